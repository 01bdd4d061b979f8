#include "Features/Templates/TemplatesView.h"

#include "Components/PageHeader.h"
#include "Components/RenameQuestion.h"
#include "Components/SaveTemplateSheet.h"
#include "Components/TemplateCard.h"
#include "DesignSystem/DSButton.h"
#include "DesignSystem/DSLabel.h"
#include "DesignSystem/PageScroller.h"
#include "DesignSystem/PageSurface.h"
#include "DesignSystem/PlainText.h"
#include "Features/Editing/ChangeAfterClick.h"
#include "Features/Editing/ProjectEditor.h"
#include "Features/Editing/WorkspaceState.h"
#include "Features/Templates/TemplateGallery.h"
#include "Features/Templates/TemplateGrid.h"
#include "Persistence/TemplateLibrary.h"
#include "Platform/Localization.h"

#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vantle {

namespace {

const QString kAppIconKey = QStringLiteral("app-icon");

std::optional<QByteArray> appIcon(const DMGProject& project) {
    const auto icon = project.assets.constFind(kAppIconKey);
    return icon == project.assets.cend() ? std::nullopt : std::optional<QByteArray>(*icon);
}

} // namespace

TemplatesView::Dialogs TemplatesView::standardDialogs() {
    Dialogs dialogs;
    dialogs.askNewName = [](QWidget* parent, const QString& name) -> std::optional<QString> {
        return askNewName(parent, localized("Rename Template"), name);
    };
    dialogs.confirmDelete = [](QWidget* parent, const QString& title, const QString& message) {
        QMessageBox box(parent);
        box.setIcon(QMessageBox::Warning);
        box.setWindowTitle(title);
        box.setText(title);
        box.setTextFormat(Qt::PlainText);
        box.setInformativeText(message);
        QPushButton* trash =
            box.addButton(mnemonicFree(localized("Move to Trash")), QMessageBox::DestructiveRole);
        box.setDefaultButton(box.addButton(QMessageBox::Cancel));
        box.exec();
        return box.clickedButton() == trash;
    };
    dialogs.showError = showPlainError;
    return dialogs;
}

TemplatesView::TemplatesView(ProjectEditor* editor, WorkspaceState& workspace, TemplateLibrary& library,
                             std::function<void(const DMGProject&)> newDocumentWith, QWidget* parent)
    : QWidget(parent), m_editor(editor), m_workspace(workspace), m_library(library),
      m_newDocumentWith(std::move(newDocumentWith)), m_dialogs(standardDialogs()) {
    auto* surface = new PageSurface;
    QScrollArea* scroll = pageScroller(localized("Templates"), surface);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* rows = new QVBoxLayout(surface);
    rows->setContentsMargins(24, 24, 24, 24);
    rows->setSpacing(24);

    if (m_editor) {
        m_save = secondaryButton(localized("Save Current Design…"));
        connect(m_save, &QPushButton::clicked, this, &TemplatesView::saveCurrentDesign);
    }
    rows->addWidget(
        new PageHeader(localized("Templates"),
                       localized("A template keeps the whole design — background, window size, icon "
                                 "positions, decorations and export settings. Any app can be swapped in."),
                       m_save));

    if (m_editor) {
        m_cardApp = m_editor->project().app;
        m_cardIcon = appIcon(m_editor->project());
    }
    m_builtIn = new TemplateGrid;
    m_builtIn->setCards(makeCards(DesignTemplate::builtIn()));
    rows->addWidget(makeSection(localized("Built-in Styles"), m_builtIn));

    m_user = new TemplateGrid;
    rows->addWidget(m_userSection = makeSection(localized("My Templates"), m_user));
    m_userEmpty = new QWidget;
    auto* empty = new QVBoxLayout(m_userEmpty);
    empty->setContentsMargins(0, 0, 0, 0);
    empty->setSpacing(4);
    empty->addWidget(
        new DSLabel(localized("My Templates"), DS::FontToken::headline, DS::ColorToken::primaryText));
    auto* hint = new DSLabel(
        localized("Save a design from Creative Atelier (File ▸ Save Design as Template) to reuse it here."),
        DS::FontToken::callout, DS::ColorToken::tertiaryText);
    hint->setWordWrap(true);
    empty->addWidget(hint);
    rows->addWidget(m_userEmpty);
    rows->addStretch(1);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(scroll);

    refreshUserTemplates();
    connect(&m_library, &TemplateLibrary::userTemplatesChanged, this, &TemplatesView::refreshUserTemplates);
    if (m_editor)
        connect(m_editor, &ProjectEditor::projectChanged, this, &TemplatesView::followProject);
}

QWidget* TemplatesView::makeSection(const QString& title, TemplateGrid* grid) {
    auto* section = new QWidget;
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(new DSLabel(title, DS::FontToken::headline, DS::ColorToken::primaryText));
    column->addWidget(grid);
    return section;
}

QList<QWidget*> TemplatesView::makeCards(const QList<DesignTemplate>& templates) {
    const DMGProject* project = m_editor ? &m_editor->project() : nullptr;
    QList<QWidget*> cards;
    for (const DesignTemplate& designTemplate : templates) {
        auto* card = new TemplateCard(designTemplate, m_cardIcon, m_cardApp,
                                      TemplateGallery::isCurrent(designTemplate, project));
        card->setObjectName(designTemplate.id);
        card->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(card, &TemplateCard::clicked, this, [this, designTemplate] { activate(designTemplate); });
        connect(card, &TemplateCard::customContextMenuRequested, this,
                [this, card, designTemplate](QPoint at) {
                    QMenu* menu = contextMenu(designTemplate, this);
                    menu->setAttribute(Qt::WA_DeleteOnClose);
                    menu->popup(card->mapToGlobal(at));
                });
        cards << card;
    }
    return cards;
}

TemplateCard* TemplatesView::card(const QString& id) const {
    for (TemplateGrid* grid : {m_builtIn, m_user})
        for (QWidget* card : grid->cards())
            if (card->objectName() == id)
                return static_cast<TemplateCard*>(card);
    return nullptr;
}

void TemplatesView::refreshUserTemplates() {
    const QList<DesignTemplate>& templates = m_library.userTemplates();
    m_user->setCards(makeCards(templates));
    m_userSection->setVisible(!templates.isEmpty());
    m_userEmpty->setVisible(templates.isEmpty());
}

void TemplatesView::followProject() {
    const DMGProject& project = m_editor->project();
    const std::optional<QByteArray> icon = appIcon(project);
    if (project.app != m_cardApp || icon != m_cardIcon) {
        m_cardApp = project.app;
        m_cardIcon = icon;
        m_builtIn->setCards(makeCards(DesignTemplate::builtIn()));
        refreshUserTemplates();
        return;
    }
    const auto follow = [&](const QList<DesignTemplate>& templates) {
        for (const DesignTemplate& designTemplate : templates)
            if (TemplateCard* shown = card(designTemplate.id))
                shown->setCurrent(TemplateGallery::isCurrent(designTemplate, &project));
    };
    follow(DesignTemplate::builtIn());
    follow(m_library.userTemplates());
}

void TemplatesView::activate(const DesignTemplate& designTemplate) {
    if (m_editor)
        applyToProject(designTemplate);
    else
        createProject(designTemplate);
}

void TemplatesView::applyToProject(const DesignTemplate& designTemplate) {
    if (!m_editor)
        return;
    changeAfterClick(m_workspace, m_editor,
                     [designTemplate](ProjectEditor& editor, WorkspaceState& workspace) {
                         TemplateGallery::apply(designTemplate, editor, workspace);
                     });
}

void TemplatesView::createProject(const DesignTemplate& designTemplate) {
    if (m_newDocumentWith)
        m_newDocumentWith(TemplateGallery::newProject(designTemplate));
}

void TemplatesView::rename(const DesignTemplate& designTemplate) {
    if (designTemplate.isBuiltIn || !m_dialogs.askNewName)
        return;
    const std::optional<QString> name = m_dialogs.askNewName(this, designTemplate.name);
    if (!name)
        return;
    if (const std::optional<FileSystemError> error =
            TemplateGallery::rename(m_library, designTemplate, *name))
        showError(localized("“%1” could not be renamed.").arg(designTemplate.name), error->message());
}

void TemplatesView::showError(const QString& title, const QString& message) {
    if (m_dialogs.showError)
        m_dialogs.showError(this, title, message);
}

void TemplatesView::remove(const DesignTemplate& designTemplate) {
    if (designTemplate.isBuiltIn || !m_dialogs.confirmDelete)
        return;
    if (m_dialogs.confirmDelete(this, TemplateGallery::deleteTitle(designTemplate),
                                TemplateGallery::deleteMessage())) {
        if (const std::optional<FileSystemError> error = m_library.remove(designTemplate.id))
            showError(localized("“%1” could not be deleted.").arg(designTemplate.name), error->message());
    }
}

void TemplatesView::saveCurrentDesign() {
    if (!m_editor)
        return;
    auto* sheet = new SaveTemplateSheet(m_editor->project(), m_library, this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
}

QMenu* TemplatesView::contextMenu(const DesignTemplate& designTemplate, QWidget* parent) {
    auto* menu = new QMenu(parent);
    for (const TemplateGallery::MenuItem item :
         TemplateGallery::menuItems(designTemplate, m_editor != nullptr)) {
        if (item == TemplateGallery::MenuItem::divider) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(mnemonicFree(TemplateGallery::title(item)));
        // The menu lives on after this page may be gone (a click can change the page).
        connect(action, &QAction::triggered, this, [this, item, designTemplate] {
            switch (item) {
            case TemplateGallery::MenuItem::applyToProject:
                applyToProject(designTemplate);
                break;
            case TemplateGallery::MenuItem::newProject:
                createProject(designTemplate);
                break;
            case TemplateGallery::MenuItem::rename:
                rename(designTemplate);
                break;
            case TemplateGallery::MenuItem::remove:
                remove(designTemplate);
                break;
            case TemplateGallery::MenuItem::divider:
                break;
            }
        });
    }
    return menu;
}

} // namespace vantle
