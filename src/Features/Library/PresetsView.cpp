#include "Features/Library/PresetsView.h"

#include "Components/ContentUnavailableView.h"
#include "Components/PageHeader.h"
#include "Components/RenameQuestion.h"
#include "DesignSystem/DSButton.h"
#include "DesignSystem/DSContainer.h"
#include "DesignSystem/Palette.h"
#include "Features/Library/PresetActions.h"
#include "Features/Library/PresetListModel.h"
#include "Features/Library/PresetRow.h"
#include "Features/Library/PresetRowDelegate.h"
#include "Persistence/PresetLibrary.h"
#include "Platform/Localization.h"

#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

namespace vantle {

namespace {

std::optional<ExportPreset> presetOf(const PresetLibrary& library, const QUuid& id) {
    for (const ExportPreset& preset : library.presets()) {
        if (preset.id == id)
            return preset;
    }
    return std::nullopt;
}

} // namespace

PresetsView::Dialogs PresetsView::standardDialogs() {
    Dialogs dialogs;
    dialogs.askNewName = [](QWidget* parent, const QString& name) -> std::optional<QString> {
        return askNewName(parent, localized("Rename Preset"), name);
    };
    dialogs.showError = showPlainError;
    return dialogs;
}

PresetsView::PresetsView(ProjectEditor* editor, PresetLibrary& library, QWidget* parent)
    : QWidget(parent), m_editor(editor), m_library(library), m_dialogs(standardDialogs()),
      m_model(new PresetListModel(this)), m_list(new QListView),
      m_empty(new ContentUnavailableView(
          QStringLiteral("slider.horizontal.3"), localized("No Presets"),
          localized("In Export, open Presets ▸ Save Current Settings as Preset."))) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    column->addWidget(new PageHeader(localized("Saved Presets"),
                                     localized("Export settings — format, compression, destination and "
                                               "checks. Save them from the Export page.")));

    m_list->setModel(m_model);
    m_list->setItemDelegate(new PresetRowDelegate(m_list));
    m_list->setAccessibleName(localized("Saved Presets"));
    m_list->setFrameShape(QFrame::NoFrame);
    // The group behind shows through: the list is drawn as an inset list on the raised colour.
    m_list->setAutoFillBackground(false);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The rows follow the list's width, so "Apply" stays in sight as the window narrows.
    m_list->setResizeMode(QListView::Adjust);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        if (QMenu* menu = contextMenuAt(position)) {
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(m_list->viewport()->mapToGlobal(position));
        }
    });
    // The list's delete action is its own keys: only while it has the focus.
    m_list->installEventFilter(this);

    m_listGroup = dsGroup(m_list, 6);
    column->addWidget(m_listGroup, 1);
    column->addWidget(m_empty, 1);

    connect(&m_library, &PresetLibrary::presetsChanged, this, &PresetsView::showPresets);
    showPresets();
}

PresetRow* PresetsView::row(int row) const {
    return qobject_cast<PresetRow*>(m_list->indexWidget(m_model->index(row)));
}

void PresetsView::showPresets() {
    const bool empty = m_library.presets().isEmpty();
    m_empty->setVisible(empty);
    m_listGroup->setVisible(!empty);

    // The selection and the current row outlive the list being read again.
    QList<QUuid> selected;
    for (const QModelIndex& index : m_list->selectionModel()->selectedRows())
        selected << index.data(PresetListModel::kIDRole).toUuid();
    const QUuid current = m_list->currentIndex().data(PresetListModel::kIDRole).toUuid();

    m_model->setPresets(m_library.presets());
    for (int index = 0; index < m_model->rowCount(); ++index) {
        const QModelIndex item = m_model->index(index);
        const QUuid id = item.data(PresetListModel::kIDRole).toUuid();
        auto* rowWidget =
            new PresetRow(item.data(Qt::DisplayRole).toString(),
                          item.data(PresetListModel::kDescriptionRole).toString(), m_editor != nullptr);
        if (DSButton* applyButton = rowWidget->applyButton())
            connect(applyButton, &DSButton::clicked, this, [this, id] { apply(id); });
        m_list->setIndexWidget(item, rowWidget);
        if (selected.contains(id))
            m_list->selectionModel()->select(item, QItemSelectionModel::Select);
        if (id == current)
            m_list->selectionModel()->setCurrentIndex(item, QItemSelectionModel::NoUpdate);
    }
    // The rows are as tall as their widgets, which exist only now.
    m_list->doItemsLayout();
}

void PresetsView::apply(const QUuid& id) {
    if (!m_editor)
        return;
    if (const std::optional<ExportPreset> preset = presetOf(m_library, id))
        PresetActions::apply(*preset, *m_editor);
}

void PresetsView::rename(const QUuid& id) {
    const std::optional<ExportPreset> preset = presetOf(m_library, id);
    if (!preset || !m_dialogs.askNewName)
        return;
    // Stored as typed, blanks and all; an empty name renames nothing.
    const std::optional<QString> name = m_dialogs.askNewName(this, preset->name);
    if (name && !name->isEmpty())
        showError(localized("“%1” could not be renamed.").arg(preset->name), m_library.rename(id, *name));
}

void PresetsView::remove(const QUuid& id) {
    if (const std::optional<ExportPreset> preset = presetOf(m_library, id))
        showError(localized("“%1” could not be deleted.").arg(preset->name), m_library.remove(id));
}

void PresetsView::removeRows(const QList<int>& rows) {
    const QList<QUuid> ids = PresetActions::idsAt(m_library.presets(), rows);
    if (ids.size() == 1) {
        remove(ids.first());
        return;
    }
    // One save for all of them: every row goes, or none does.
    if (!ids.isEmpty())
        showError(localized("The presets could not be deleted."), m_library.remove(ids));
}

void PresetsView::showError(const QString& title, const std::optional<FileSystemError>& error) {
    if (error && m_dialogs.showError)
        m_dialogs.showError(this, title, error->message());
}

void PresetsView::removeSelectedRows() {
    QList<int> rows;
    for (const QModelIndex& index : m_list->selectionModel()->selectedRows())
        rows << index.row();
    removeRows(rows);
}

QMenu* PresetsView::contextMenuAt(const QPoint& position) {
    const QModelIndex index = m_list->indexAt(position);
    if (!index.isValid())
        return nullptr;
    const QUuid id = index.data(PresetListModel::kIDRole).toUuid();
    auto* menu = new QMenu(this);
    menu->addAction(localized("Rename…"), this, [this, id] { rename(id); });
    menu->addAction(localized("Delete"), this, [this, id] { remove(id); });
    return menu;
}

bool PresetsView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const auto* press = static_cast<QKeyEvent*>(event);
        const bool plain = (press->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (plain && (press->key() == Qt::Key_Delete || press->key() == Qt::Key_Backspace)) {
            removeSelectedRows();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void PresetsView::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), DS::Palette::surface());
}

} // namespace vantle
