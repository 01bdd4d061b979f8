#pragma once

#include "Models/DMGProject.h"
#include "Models/DesignTemplate.h"

#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

class QMenu;

namespace vantle {

class DSButton;
class ProjectEditor;
class TemplateCard;
class TemplateGrid;
class TemplateLibrary;
class WorkspaceState;

// The Templates page: the built-in styles and the user's own templates as cards. With a project
// open a click gives the project the template's design (one undo step) and shows the design page;
// without one it opens a new document made from the template. The page also saves the open
// design as a template, and renames and deletes the user's templates.
class TemplatesView : public QWidget {
    Q_OBJECT

public:
    // The rename alert and the delete dialog, injected so that tests never open one.
    struct Dialogs {
        // "Rename Template": the name as typed, none on Cancel.
        std::function<std::optional<QString>(QWidget* parent, const QString& name)> askNewName;
        // "Delete “Name”?": whether "Move to Trash" was chosen.
        std::function<bool(QWidget* parent, const QString& title, const QString& message)> confirmDelete;
        // An alert saying why a rename or a delete could not be saved.
        std::function<void(QWidget* parent, const QString& title, const QString& message)> showError;
    };
    static Dialogs standardDialogs();

    // `editor` is none in a window without a document; `newDocumentWith` opens a new untitled
    // document window holding a project.
    TemplatesView(ProjectEditor* editor, WorkspaceState& workspace, TemplateLibrary& library,
                  std::function<void(const DMGProject&)> newDocumentWith, QWidget* parent = nullptr);

    void setDialogs(Dialogs dialogs) { m_dialogs = std::move(dialogs); }

    DSButton* saveButton() const { return m_save; }
    TemplateGrid* builtInGrid() const { return m_builtIn; }
    TemplateGrid* userGrid() const { return m_user; }
    QWidget* userEmptyText() const { return m_userEmpty; }
    // The card of a template id; none when not shown.
    TemplateCard* card(const QString& id) const;

    // A card's click, and the actions of its menu.
    void activate(const DesignTemplate& designTemplate);
    void applyToProject(const DesignTemplate& designTemplate);
    void createProject(const DesignTemplate& designTemplate);
    void rename(const DesignTemplate& designTemplate);
    void remove(const DesignTemplate& designTemplate);
    // "Save Current Design…": the save-as-template sheet over the open design.
    void saveCurrentDesign();
    // The card's context menu as it would pop up.
    QMenu* contextMenu(const DesignTemplate& designTemplate, QWidget* parent);

private:
    void showError(const QString& title, const QString& message);
    QWidget* makeSection(const QString& title, TemplateGrid* grid);
    QList<QWidget*> makeCards(const QList<DesignTemplate>& templates);
    void refreshUserTemplates();
    // The cards show the open project's app and icon; the check mark follows its template.
    void followProject();

    ProjectEditor* m_editor;
    WorkspaceState& m_workspace;
    TemplateLibrary& m_library;
    std::function<void(const DMGProject&)> m_newDocumentWith;
    Dialogs m_dialogs;
    DSButton* m_save = nullptr;
    TemplateGrid* m_builtIn = nullptr;
    TemplateGrid* m_user = nullptr;
    QWidget* m_userSection = nullptr;
    QWidget* m_userEmpty = nullptr;
    // What the cards were made with, to remake them only when the app or its icon changes.
    std::optional<AppReference> m_cardApp;
    std::optional<QByteArray> m_cardIcon;
};

} // namespace vantle
