#pragma once

#include "Models/AppReference.h"

#include <QWidget>
#include <functional>
#include <optional>

class QThreadPool;

namespace vantle {

class DSButton;
class DSLabel;
class ProjectEditor;
class SymbolView;

// The strip above the canvas that asks for the app to package: "No app yet" for a project
// without one, or the recorded app "was moved or deleted". Its button opens a chooser; the
// chosen bundle is inspected on a worker of `workers` and becomes the project's app as one step
// ("Choose App" or "Relink App", through AppChoice). A failed inspection shows its message where
// the hint was.
class AppBanner : public QWidget {
    Q_OBJECT

public:
    // Shows a chooser for an application bundle; none when cancelled. Injected so that tests
    // never open a dialog.
    using Chooser = std::function<std::optional<QString>(QWidget* parent)>;

    AppBanner(ProjectEditor& editor, bool missing, QThreadPool& workers, QWidget* parent = nullptr);

    // Whether the project names an app that can no longer be found: nothing at its recorded
    // path. Bookmarks cannot be resolved on this system, so a recorded bookmark never finds the
    // app again; it is kept untouched for the Mac.
    static bool appMissing(const std::optional<AppReference>& app);

    void setMissing(bool missing);
    bool isMissing() const { return m_missing; }
    void setChooser(Chooser chooser) { m_chooser = std::move(chooser); }
    // What "Choose App…" / "Relink App…" does.
    void choose();

    QString symbol() const;
    QString titleText() const;
    QString hintText() const;
    QString buttonText() const;
    std::optional<QString> error() const { return m_error; }

Q_SIGNALS:
    // After an inspection started here has ended, successful or not.
    void inspectionFinished();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    ProjectEditor& m_editor;
    QThreadPool& m_workers;
    bool m_missing;
    std::optional<QString> m_error;
    Chooser m_chooser;
    SymbolView* m_symbol;
    DSLabel* m_title;
    DSLabel* m_hint;
    DSButton* m_button;
};

} // namespace vantle
