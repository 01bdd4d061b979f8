#pragma once

#include <QList>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <optional>

namespace vantle {

class DSButton;
class DSLabel;
class SymbolView;

// The place where the user hands over an ".app" bundle: by dropping it, or with "Choose App…".
// `picked` is emitted at most once per drop or choice, with the bundle's path. The system's
// chooser takes any folder, so a chosen one that is no app is refused with a message under the
// button, which stays until the next pick; a drop without an app is refused silently.
class AppDropZone : public QWidget {
    Q_OBJECT

public:
    // Shows a chooser for an application bundle; none when the user cancelled. Injected so that
    // tests never open a dialog.
    using Chooser = std::function<std::optional<QString>(QWidget* parent)>;

    AppDropZone(const QString& title, const QString& subtitle, bool compact, QWidget* parent = nullptr);

    void setChooser(Chooser chooser) { m_chooser = std::move(chooser); }

    bool isTargeted() const { return m_targeted; }
    bool isPicking() const { return m_picking; }
    bool isCompact() const { return m_compact; }

    // The first URL, in the drop's order, that is a local ".app" folder (extension in any letter
    // case); none when there is none.
    static std::optional<QString> firstAppBundle(const QList<QUrl>& urls);

    // The file chooser of the system for the folder of an application bundle, opening where the
    // last one was chosen; any folder chosen is returned, an app or not.
    static std::optional<QString> chooseWithDialog(QWidget* parent);

    // Runs the chooser as "Choose App…" does; `picked` only for an app bundle, the refusal's
    // message otherwise. A cancelled chooser changes nothing.
    void choose();

    // Why the last choice was refused; hidden while there is nothing to say.
    DSLabel* refusal() const { return m_refusal; }

Q_SIGNALS:
    void picked(const QString& bundlePath);

protected:
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void setTargeted(bool targeted);
    void pick(const QString& bundlePath);
    void showRefusal(const QString& message);

    bool m_compact;
    bool m_targeted = false;
    bool m_picking = false;
    Chooser m_chooser;
    SymbolView* m_symbol;
    DSLabel* m_refusal;
};

} // namespace vantle
