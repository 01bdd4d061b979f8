/*
 * Builds the panel with its two tabs and keeps the layer list in step with the workspace in both
 * directions. A row picked in the list becomes the canvas selection, and a canvas selection made
 * elsewhere is shown in the list, with m_showingSelection stopping the echo between them. The
 * rename field is a persistent editor that opens and closes only to match the workspace's renaming
 * id. A model reset discards the header widget, the selection and the editor, so all three are
 * restored after each reset and set up once at the end of construction.
 */
#include "Features/CreativeAtelier/Layers/LayersPanel.h"

#include "Components/GroupedListClicks.h"
#include "Components/GroupedListKeys.h"
#include "Components/ItemListAccessible.h"
#include "DesignSystem/Appearance.h"
#include "DesignSystem/DSLabel.h"
#include "DesignSystem/Divider.h"
#include "DesignSystem/FocusChain.h"
#include "DesignSystem/Palette.h"
#include "DesignSystem/PlainText.h"
#include "DesignSystem/Symbols.h"
#include "Features/CreativeAtelier/Layers/LayerListModel.h"
#include "Features/CreativeAtelier/Layers/LayerRowActions.h"
#include "Features/CreativeAtelier/Layers/LayerRowDelegate.h"
#include "Features/Editing/ProjectEditor.h"
#include "Features/Editing/WorkspaceState.h"
#include "Features/PictureLibrary/AssetsPicker.h"
#include "Platform/Localization.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QListView>
#include <QMenu>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace vantle {

LayersPanel::LayersPanel(ProjectEditor& editor, WorkspaceState& workspace, AssetLibrary& library,
                         QThreadPool& workers, QWidget* parent)
    : QWidget(parent), m_editor(editor), m_workspace(workspace), m_model(new LayerListModel(editor, this)),
      m_tabs(new QTabBar(this)), m_pages(new QStackedWidget(this)), m_list(new QListView(this)),
      m_assets(new AssetsPicker(editor, workspace, library, workers, this)), m_addMenu(new QMenu(this)) {
    // The tab order must match the order in which the pages are added below, as the tab's index is
    // passed straight to the page stack; tab() and setTab() rely on it too.
    m_tabs->addTab(localized("Layers"));
    m_tabs->addTab(localized("Assets"));
    m_tabs->setExpanding(true);
    m_tabs->setDocumentMode(true);
    m_tabs->setDrawBase(false);
    auto* tabRow = new QHBoxLayout;
    tabRow->setContentsMargins(8, 8, 8, 8);
    tabRow->addWidget(m_tabs);
    m_divider = new Divider(Qt::Horizontal, DS::ColorToken::hairline, this);

    m_list->setModel(m_model);
    // Each decoration row's lock and eye are buttons of their own for a screen reader, and the
    // "Add a decoration" button is published inside the Decorations heading.
    ItemListAccessible::install(
        *m_list,
        {QAccessible::List, QAccessible::ListItem, [this](const QModelIndex& row, const QRect& area) {
             QList<RowButton> buttons;
             if (const DesignLayer* layer = m_model->layerAt(row.row())) {
                 // Only the id is captured, not the layer pointer, which may be stale by the time
                 // a screen reader presses the button.
                 const QUuid id = layer->id;
                 buttons << RowButton{LayerRowActions::lockButtonName(*layer),
                                      LayerRowDelegate::buttonRect(area, LayerRowDelegate::Part::lockButton),
                                      [this, id] { LayerRowActions::toggleLocked(id, m_editor); }}
                         << RowButton{
                                LayerRowActions::visibilityButtonName(*layer),
                                LayerRowDelegate::buttonRect(area, LayerRowDelegate::Part::visibilityButton),
                                [this, id] { LayerRowActions::toggleHidden(id, m_editor); }};
             }
             return buttons;
         }});
    m_list->setAccessibleName(localized("Layers"));
    // A view does not take ownership of its delegate, so the list is given as parent to delete it.
    m_list->setItemDelegate(new LayerRowDelegate(editor, workspace, m_list));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    GroupedListKeys::install(*m_list);
    GroupedListClicks::install(*m_list);
    // The view never opens an editor by itself. A double click only sets the renaming id, and
    // syncRenameField() opens the field from there.
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setDragEnabled(true);
    m_list->setAcceptDrops(true);
    m_list->setDropIndicatorShown(true);
    m_list->setDragDropMode(QAbstractItemView::DragDrop);
    m_list->setDefaultDropAction(Qt::MoveAction);
    // Drops go between rows and do not replace the row under the pointer.
    m_list->setDragDropOverwriteMode(false);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->setMouseTracking(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lays the rows out again when the list is resized. The wrapped hint needs this, since its
    // height depends on the width, and for the same reason item sizes are not uniform.
    m_list->setResizeMode(QListView::Adjust);
    m_list->setUniformItemSizes(false);
    m_pages->addWidget(m_list);
    m_pages->addWidget(m_assets);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(tabRow);
    layout->addWidget(m_divider);
    layout->addWidget(m_pages, 1);

    // Every canvas tool except select and image gets an entry. The menu is built once and outlives
    // the header button that opens it.
    for (CanvasTool tool : allCases<CanvasTool>()) {
        if (tool == CanvasTool::select || tool == CanvasTool::image)
            continue;
        m_addMenu->addAction(mnemonicFree(title(tool)), this, [this, tool] {
            if (m_workspace.tool() != tool)
                m_workspace.setTool(tool);
        });
    }

    connect(m_tabs, &QTabBar::currentChanged, m_pages, &QStackedWidget::setCurrentIndex);
    // setModel() gives the list a new selection model, so this connection must come after it; made
    // earlier, it would listen to an object no longer in use.
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &LayersPanel::listSelectionChanged);
    connect(&workspace, &WorkspaceState::canvasSelectionChanged, this, &LayersPanel::showSelection);
    connect(&workspace, &WorkspaceState::renamingLayerChanged, this, &LayersPanel::syncRenameField);
    // The header comes first because it creates the current add button; then the selection and any
    // open rename are found again by their new rows.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        placeHeaderWidget();
        showSelection();
        syncRenameField();
    });
    connect(m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        // Below the last row indexAt() gives an invalid index with row -1. Rows without a layer
        // have no menu.
        QMenu* menu = rowMenu(m_list->indexAt(position).row(), this);
        if (!menu)
            return;
        menu->exec(m_list->viewport()->mapToGlobal(position));
        // exec() returns once the menu has closed. The panel is the menu's parent, so without this
        // each right click would leave a menu behind until the panel goes.
        menu->deleteLater();
    });
    connect(&Appearance::instance(), &Appearance::changed, this, &LayersPanel::applyColors);

    // A plain widget does not paint its background by default, and the surface color set in
    // applyColors() would not show.
    setAutoFillBackground(true);
    // The signals above only report later changes, so the starting state is applied by hand here.
    applyColors();
    placeHeaderWidget();
    showSelection();
    syncRenameField();
}

LayersPanel::Tab LayersPanel::tab() const {
    // An index other than 1 counts as the layers tab, including -1 for no current tab.
    return m_tabs->currentIndex() == 1 ? Tab::assets : Tab::layers;
}

void LayersPanel::setTab(Tab tab) {
    // Changing the tab bar is enough, as its signal switches the page.
    m_tabs->setCurrentIndex(tab == Tab::assets ? 1 : 0);
}

QList<QAction*> LayersPanel::addDecorationActions() const {
    return m_addMenu->actions();
}

QWidgetList LayersPanel::focusOrder() const {
    // Built anew for each call, because placeHeaderWidget() replaces the add button on every
    // reset.
    return {m_tabs, m_list, m_addButton, m_assets};
}

void LayersPanel::placeHeaderWidget() {
    // The decorations header holds its title and the "Add a decoration" menu; Qt drops index
    // widgets on every reset, so it is placed again after each.
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(8, 4, 4, 0);
    row->addWidget(
        new DSLabel(localized("Decorations"), DS::FontToken::sectionLabel, DS::ColorToken::secondaryText));
    row->addStretch(1);
    m_addButton = new QToolButton(header);
    m_addButton->setAutoRaise(true);
    m_addButton->setToolTip(localized("Add a decoration"));
    m_addButton->setAccessibleName(localized("Add a decoration"));
    m_addButton->setIcon(QIcon(
        Symbols::pixmap(QStringLiteral("plus"), 16, DS::Palette::secondaryText(), devicePixelRatioF())));
    // Fixed only after the icon is set, since the size hint takes the icon into account.
    m_addButton->setFixedSize(m_addButton->sizeHint());
    // Opens at the button's lower left corner. The menu belongs to the panel and is shared by each
    // new button.
    connect(m_addButton, &QToolButton::clicked, this,
            [this] { m_addMenu->popup(m_addButton->mapToGlobal(QPoint(0, m_addButton->height()))); });
    row->addWidget(m_addButton);
    // Row 4 must be the decorations header. If the model's fixed rows change, this number has to
    // follow.
    m_list->setIndexWidget(m_model->index(4), header);
    // A new button joins the window's tab chain at its end; it belongs after the list.
    FocusChain::linkControlsIn(this);
}

void LayersPanel::showSelection() {
    const int row = m_model->rowOf(m_workspace.canvasSelection());
    // The selection model emits its signal during the calls below. With the flag up,
    // listSelectionChanged() ignores it and does not write the selection back to the workspace.
    m_showingSelection = true;
    // A negative row means the canvas selection has no row here. Only the highlight is cleared;
    // the current index stays, so the arrow keys keep their place.
    if (row < 0)
        m_list->selectionModel()->clearSelection();
    else
        m_list->selectionModel()->setCurrentIndex(m_model->index(row), QItemSelectionModel::ClearAndSelect);
    m_showingSelection = false;
}

void LayersPanel::listSelectionChanged() {
    if (m_showingSelection)
        return;
    // The list allows a single selection, so the first index is the whole of it. An empty list
    // clears the canvas selection.
    const QModelIndexList selected = m_list->selectionModel()->selectedIndexes();
    m_workspace.setCanvasSelection(selected.isEmpty() ? std::nullopt
                                                      : m_model->selectionAt(selected.first().row()));
}

void LayersPanel::syncRenameField() {
    // Stays -1 when no rename is open or its layer is no longer in the list; either way an open
    // field is closed below.
    int row = -1;
    if (const std::optional<QUuid> id = m_workspace.renamingLayer()) {
        for (int r = m_model->firstLayerRow(); r < m_model->firstLayerRow() + m_model->layerCount(); ++r) {
            if (m_model->index(r).data(LayerListModel::layerIDRole).toUuid() == *id)
                row = r;
        }
    }
    // Closing comes before opening, so a rename that moves from row 5 to row 7 closes the field on
    // 5, resets the index and then opens one on 7. If the row is unchanged neither step runs, and
    // the typed text survives.
    if (m_renaming.isValid() && m_renaming.row() != row) {
        m_list->closePersistentEditor(m_renaming);
        m_renaming = QPersistentModelIndex();
    }
    if (row >= 0 && !m_renaming.isValid()) {
        m_renaming = m_model->index(row);
        m_list->openPersistentEditor(m_renaming);
        // The persistent editor is found through indexWidget(). It needs the focus at once so that
        // typing goes into the field.
        if (QWidget* field = m_list->indexWidget(m_renaming))
            field->setFocus(Qt::OtherFocusReason);
    }
    // The delegate skips the name of the row being renamed, so the rows must be repainted when
    // that row changes.
    m_list->viewport()->update();
}

QMenu* LayersPanel::rowMenu(int row, QWidget* parent) {
    const DesignLayer* layer = m_model->layerAt(row);
    if (!layer)
        return nullptr;
    auto* menu = new QMenu(parent);
    const QUuid id = layer->id;
    for (const LayerRowActions::MenuItem& item : LayerRowActions::menu(*layer)) {
        if (item.separatorBefore)
            menu->addSeparator();
        // The id and action are copied, because the items are a temporary list that is gone when
        // the menu entry is chosen.
        QAction* action = menu->addAction(mnemonicFree(item.title), this, [this, id, which = item.action] {
            LayerRowActions::perform(which, id, m_editor, m_workspace);
        });
        action->setEnabled(item.enabled);
    }
    return menu;
}

void LayersPanel::applyColors() {
    // Starts from the current palette, so only the two background roles change.
    QPalette colors = palette();
    colors.setColor(QPalette::Window, DS::Palette::surface());
    colors.setColor(QPalette::Base, DS::Palette::surface());
    setPalette(colors);
    // The icon is a pixmap drawn in a fixed color, so it must be drawn again when the appearance
    // changes. On the first call from the constructor no button has been placed yet.
    if (m_addButton)
        m_addButton->setIcon(QIcon(
            Symbols::pixmap(QStringLiteral("plus"), 16, DS::Palette::secondaryText(), devicePixelRatioF())));
}

} // namespace vantle
