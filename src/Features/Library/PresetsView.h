#pragma once

#include "Platform/FileSystemError.h"

#include <QList>
#include <QUuid>
#include <QWidget>
#include <functional>
#include <optional>

class QListView;
class QMenu;

namespace vantle {

class DSLabel;
class PresetLibrary;
class PresetListModel;
class PresetRow;
class ProjectEditor;

// The Saved Presets page: the export presets saved from the Export page, each with the one-line
// summary of its settings. With a project open a row's "Apply" gives the project the preset's
// settings as one undo step, keeping its file name and volume name. Presets are renamed and
// deleted from a row's menu, and the selected rows deleted with Delete or Backspace; a change the
// presets file could not take is not made, and an alert says why. Presets are made only on the
// Export page. Follows the library while shown.
class PresetsView : public QWidget {
    Q_OBJECT

public:
    // The rename alert and the alert of a change the presets file did not take, injected so that
    // tests never open one.
    struct Dialogs {
        // "Rename Preset": the text as typed, none on Cancel.
        std::function<std::optional<QString>(QWidget* parent, const QString& name)> askNewName;
        std::function<void(QWidget* parent, const QString& title, const QString& message)> showError;
    };
    static Dialogs standardDialogs();

    // `editor` is none in a window without a document: the rows then offer no "Apply".
    PresetsView(ProjectEditor* editor, PresetLibrary& library, QWidget* parent = nullptr);

    void setDialogs(Dialogs dialogs) { m_dialogs = std::move(dialogs); }

    QListView* list() const { return m_list; }
    PresetListModel* model() const { return m_model; }
    // The row widget of a list row; none outside the list.
    PresetRow* row(int row) const;
    // "No Presets", shown in place of the list while the library is empty.
    QWidget* emptyView() const { return m_empty; }

    // A row's "Apply", its menu's "Rename…" and "Delete", and the list's delete action.
    void apply(const QUuid& id);
    void rename(const QUuid& id);
    void remove(const QUuid& id);
    void removeRows(const QList<int>& rows);
    // The menu of a click at `position` in the list's viewport: none on empty space. The caller
    // owns it.
    QMenu* contextMenuAt(const QPoint& position);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void showPresets();
    void removeSelectedRows();
    void showError(const QString& title, const std::optional<FileSystemError>& error);

    ProjectEditor* m_editor;
    PresetLibrary& m_library;
    Dialogs m_dialogs;
    PresetListModel* m_model;
    QListView* m_list;
    QWidget* m_listGroup;
    QWidget* m_empty;
};

} // namespace vantle
