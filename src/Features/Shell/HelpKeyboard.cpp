#include "Features/Shell/HelpKeyboard.h"

#include "Features/Editing/CanvasTool.h"
#include "Platform/Localization.h"

#include <QStringList>

namespace vantle::HelpKeyboard {

namespace {

using C = MenuCommand;

// How a row writes the keys of its commands: each after the other ("Ctrl+N / Ctrl+O"), or the
// first and the last of a run ("Ctrl+1 – Ctrl+4").
enum class Joined { each, run };

QString firstKey(MenuCommand command) {
    const QList<QKeySequence> keys = shortcuts(command);
    return keys.isEmpty() ? QString() : keys.first().toString(QKeySequence::NativeText);
}

// The canvas picks a tool by its letter; the image tool's "i" is left to the menus.
QString toolKeys() {
    QStringList letters;
    for (const CanvasTool tool : allCases<CanvasTool>()) {
        if (tool != CanvasTool::image)
            letters << QString(shortcut(tool)).toUpper();
    }
    return letters.join(QLatin1Char(' '));
}

// The first key of each command, in the desktop's own spelling.
QString keysOf(const QList<MenuCommand>& commands, Joined joined) {
    if (commands.isEmpty())
        return {};
    if (joined == Joined::run)
        return firstKey(commands.first()) + QStringLiteral(" – ") + firstKey(commands.last());
    QStringList keys;
    for (const MenuCommand command : commands)
        keys << firstKey(command);
    return keys.join(QStringLiteral(" / "));
}

KeyboardShortcutRow menuRow(const QList<MenuCommand>& commands, Joined joined, const char* meaning) {
    return {keysOf(commands, joined), localized(meaning)};
}

} // namespace

QList<KeyboardShortcutRow> rows() {
    return {
        menuRow({C::newProject, C::openProject, C::save}, Joined::each, "New, open, save project"),
        menuRow({C::quickCreate}, Joined::each, "Quick Create"),
        menuRow({C::exportDMG}, Joined::each, "Export"),
        menuRow({C::modeDesign, C::modeExport, C::modeSigning, C::modeValidation}, Joined::run,
                "Design, Export, Sign & Notarize, Validate"),
        {toolKeys(), localized("Canvas tools: select, text, rectangle, ellipse, line, arrow")},
        menuRow({C::duplicateLayer, C::deleteLayer}, Joined::each, "Duplicate / delete layer"),
        // The canvas's own keys (CanvasKeyboard): Shift makes a nudge ten points.
        {QStringLiteral("← ↑ → ↓"), localized("Nudge 1 pt (Shift 10 pt)")},
        menuRow({C::zoomIn, C::zoomOut, C::actualSize}, Joined::each, "Zoom in, out, actual size"),
        menuRow({C::quickLook}, Joined::each, "Quick Look the finished window"),
        menuRow({C::toggleInspector, C::toggleLayers}, Joined::each, "Show or hide Inspector / Layers"),
    };
}

} // namespace vantle::HelpKeyboard
