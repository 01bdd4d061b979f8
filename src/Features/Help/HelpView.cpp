#include "Features/Help/HelpView.h"

#include "Components/LinkButton.h"
#include "Components/PageHeader.h"
#include "DesignSystem/DSContainer.h"
#include "DesignSystem/DSLabel.h"
#include "DesignSystem/PageScroller.h"
#include "DesignSystem/PageSurface.h"
#include "DesignSystem/SymbolView.h"
#include "Platform/Localization.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vantle {

namespace {

constexpr int kMaximumWidth = 820;

struct Topic {
    const char* symbol;
    const char* title;
    const char* text;
};

// The texts about the user's Mac app (Xcode, Developer ID, notarization) hold wherever the DMG
// is made; the DMG itself is built by Vantle's own disk-image tools here, not Apple's hdiutil.
const Topic kTopics[] = {
    {"hammer", "1. Build and sign your app",
     "In Xcode, archive the app (Product ▸ Archive) and distribute it with Direct Distribution. This signs "
     "it "
     "with your Developer ID Application certificate, enables the Hardened Runtime and adds a secure "
     "timestamp. "
     "Export the .app."},
    {"paintbrush.pointed", "2. Design the installer",
     "Create a project, drop the .app on the canvas and pick a style. Move the app and the Applications "
     "link, "
     "add text and arrows, or use a picture made in another design tool. Use Preview in Finder to see the "
     "real "
     "window."},
    {"square.and.arrow.up", "3. Export",
     "The Export page builds the DMG with Vantle’s own disk-image tools, then verifies its checksum and "
     "mounts "
     "it to check the app, the Applications link, the background and the icon positions."},
    {"checkmark.seal", "4. Sign and notarize the DMG",
     "Sign the DMG with Developer ID, submit it to Apple’s notary service, and staple the ticket. Notarizing "
     "the DMG also covers the app inside. Then upload the DMG to your website."},
};

DSLabel* paragraph(const QString& text) {
    auto* label = new DSLabel(text, DS::FontToken::body, DS::ColorToken::secondaryText);
    label->setWordWrap(true);
    return label;
}

QWidget* topic(const Topic& topic) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    auto* symbol = new SymbolView(QString::fromLatin1(topic.symbol), 16, DS::ColorToken::accent);
    symbol->setFrameWidth(24);
    layout->addWidget(symbol, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(
        new DSLabel(localized(topic.title), DS::FontToken::headline, DS::ColorToken::primaryText));
    texts->addWidget(paragraph(localized(topic.text)));
    layout->addLayout(texts, 1);
    return row;
}

// A section: its title over its content, in a raised group.
DSContainer* section(const QString& title, QLayout* content) {
    auto* group = new DSContainer(DSContainer::Style::group, 16);
    group->contentLayout()->setSpacing(8);
    group->contentLayout()->addWidget(
        new DSLabel(title, DS::FontToken::headline, DS::ColorToken::primaryText));
    group->contentLayout()->addLayout(content);
    group->setAccessibleName(title);
    return group;
}

} // namespace

const QList<std::pair<const char*, const char*>>& HelpView::documentationLinks() {
    static const QList<std::pair<const char*, const char*>> links = {
        {"Notarizing macOS software before distribution",
         "https://developer.apple.com/documentation/security/notarizing-macos-software-before-distribution"},
        {"Developer ID", "https://developer.apple.com/developer-id/"},
        {"Customizing the notarization workflow",
         "https://developer.apple.com/documentation/security/customizing-the-notarization-workflow"},
    };
    return links;
}

HelpView::HelpView(QList<KeyboardShortcutRow> keyboard, std::function<void(const QString& url)> openLink,
                   QWidget* parent)
    : QWidget(parent), m_openLink(std::move(openLink)) {
    auto* content = new QWidget;
    content->setMaximumWidth(kMaximumWidth);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(24);
    column->addWidget(
        new PageHeader(localized("Help"), localized("From a finished app to a download on your website.")));
    for (const Topic& each : kTopics)
        column->addWidget(topic(each));

    auto* finder = new QVBoxLayout;
    finder->addWidget(paragraph(localized(
        "A DMG window is an ordinary Finder window. It can show one background picture, the real items (your "
        "app "
        "and the Applications link) at fixed positions, a window size, an icon size and a label size. "
        "Everything "
        "else you design — text, arrows, shapes, images — is flattened into the background picture when you "
        "export. Finder draws the icon labels itself: light in Dark Mode, dark in Light Mode, so check both "
        "with "
        "the moon button under the canvas.")));
    column->addWidget(section(localized("What Finder can and cannot show"), finder));
    column->addWidget(makeKeyboardSection(keyboard));
    column->addWidget(makeDocumentationSection());
    column->addStretch(1);

    // The column keeps to the leading side of a wide page; a narrow one wraps its texts.
    auto* surface = new PageSurface;
    auto* row = new QHBoxLayout(surface);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(content, 1);
    row->addStretch(0);

    QScrollArea* scroll = pageScroller(localized("Help"), surface);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(scroll);
}

QWidget* HelpView::makeKeyboardSection(const QList<KeyboardShortcutRow>& keyboard) {
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(6);
    for (const KeyboardShortcutRow& row : keyboard) {
        const int line = grid->rowCount();
        auto* keys = new DSLabel(row.keys, DS::FontToken::mono, DS::ColorToken::primaryText);
        grid->addWidget(keys, line, 0, Qt::AlignLeft | Qt::AlignTop);
        auto* meaning = new DSLabel(row.meaning, DS::FontToken::callout, DS::ColorToken::secondaryText);
        meaning->setWordWrap(true);
        grid->addWidget(meaning, line, 1, Qt::AlignTop);
        m_keyLabels << keys;
    }
    grid->setColumnStretch(1, 1);
    return section(localized("Keyboard"), grid);
}

QWidget* HelpView::makeDocumentationSection() {
    auto* lines = new QVBoxLayout;
    lines->setSpacing(2);
    for (const auto& [label, address] : documentationLinks()) {
        auto* link = new LinkButton(localized(label));
        connect(link, &QPushButton::clicked, this, [this, url = QString::fromLatin1(address)] {
            if (m_openLink)
                m_openLink(url);
        });
        lines->addWidget(link, 0, Qt::AlignLeft);
        m_links << link;
    }
    return section(localized("Apple documentation"), lines);
}

} // namespace vantle
