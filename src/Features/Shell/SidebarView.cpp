#include "Features/Shell/SidebarView.h"

#include "Components/GroupedListKeys.h"
#include "Components/ItemListAccessible.h"
#include "DesignSystem/Appearance.h"
#include "DesignSystem/CombinedElement.h"
#include "DesignSystem/DSLabel.h"
#include "DesignSystem/Palette.h"
#include "DesignSystem/SymbolView.h"
#include "DesignSystem/Symbols.h"
#include "DesignSystem/Typo.h"
#include "Platform/Localization.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vantle {

namespace {
constexpr int kItemRole = Qt::UserRole + 1;
constexpr int kRowSymbolSize = 16;
} // namespace

SidebarView::SidebarView(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // One element to a screen reader, "Project …", rather than a picture and a label.
    m_projectLine = new CombinedElement(QAccessible::StaticText, this);
    auto* line = new QHBoxLayout(m_projectLine);
    line->setContentsMargins(16, 8, 16, 8);
    line->setSpacing(8);
    line->addWidget(
        new SymbolView(QStringLiteral("shippingbox"), 16, DS::ColorToken::secondaryText, m_projectLine));
    m_projectName =
        new DSLabel(QString(), DS::FontToken::bodyMedium, DS::ColorToken::primaryText, m_projectLine);
    m_projectName->setTrailingElision(1);
    line->addWidget(m_projectName, 1);
    m_projectLine->hide();
    layout->addWidget(m_projectLine);

    m_list = new QTreeWidget(this);
    // A row activated by a screen reader opens its page as a click does; rows stay table cells of
    // a tree, as Qt's own tree publishes them.
    ItemListAccessible::install(*m_list, {QAccessible::Tree, QAccessible::Cell, {}});
    m_list->setAccessibleName(localized("Sidebar"));
    m_list->setHeaderHidden(true);
    m_list->setRootIsDecorated(false);
    m_list->setIndentation(8);
    m_list->setFrameShape(QFrame::NoFrame);
    // Rows shorten their titles to fit; while the column slides narrower than that, a scroll bar
    // would only flash up at its foot.
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The sidebar paints its own background so that the list can keep a margin inside it.
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setAutoFillBackground(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    GroupedListKeys::install(*m_list);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->setIconSize(QSize(kRowSymbolSize, kRowSymbolSize));
    m_list->setFont(DS::Typo::body());
    for (SidebarSection section : allCases<SidebarSection>()) {
        auto* header = new QTreeWidgetItem(m_list, {title(section)});
        header->setFlags(Qt::ItemIsEnabled);
        header->setFont(0, DS::Typo::sectionLabel());
        for (SidebarItem item : items(section)) {
            auto* entry = new QTreeWidgetItem(header, {title(item)});
            entry->setData(0, kItemRole, static_cast<int>(item));
        }
    }
    paintRows();
    // The headings and symbols are drawn in the appearance's colours, again when it changes.
    connect(&Appearance::instance(), &Appearance::changed, this, &SidebarView::paintRows);
    m_list->expandAll();
    m_list->setItemsExpandable(false);
    auto* listMargins = new QVBoxLayout;
    listMargins->setContentsMargins(8, 4, 8, 8);
    listMargins->addWidget(m_list);
    layout->addLayout(listMargins, 1);

    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &SidebarView::onSelectionChanged);
    connect(m_list, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        const QTreeWidgetItem* hit = m_list->itemAt(position);
        if (!hit || !hit->data(0, kItemRole).isValid())
            return;
        QMenu* menu = contextMenu(static_cast<SidebarItem>(hit->data(0, kItemRole).toInt()), this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(m_list->viewport()->mapToGlobal(position));
    });
    setSelection(SidebarItem::home);
}

void SidebarView::paintRows() {
    for (int s = 0; s < m_list->topLevelItemCount(); ++s) {
        QTreeWidgetItem* header = m_list->topLevelItem(s);
        header->setForeground(0, DS::Palette::secondaryText());
        for (int r = 0; r < header->childCount(); ++r) {
            QTreeWidgetItem* entry = header->child(r);
            const auto item = static_cast<SidebarItem>(entry->data(0, kItemRole).toInt());
            entry->setIcon(0, QIcon(Symbols::pixmap(symbol(item), kRowSymbolSize,
                                                    DS::Palette::secondaryText(), devicePixelRatioF())));
        }
    }
}

void SidebarView::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), palette().base());
}

QTreeWidgetItem* SidebarView::row(SidebarItem item) const {
    for (int s = 0; s < m_list->topLevelItemCount(); ++s) {
        QTreeWidgetItem* header = m_list->topLevelItem(s);
        for (int r = 0; r < header->childCount(); ++r)
            if (header->child(r)->data(0, kItemRole).toInt() == static_cast<int>(item))
                return header->child(r);
    }
    return nullptr;
}

void SidebarView::setSelection(SidebarItem item) {
    m_selection = item;
    const QSignalBlocker blocker(m_list);
    QTreeWidgetItem* target = row(item);
    m_list->setCurrentItem(target);
    m_list->clearSelection();
    target->setSelected(true);
    m_list->viewport()->update();
}

void SidebarView::onSelectionChanged() {
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty() || !selected.front()->data(0, kItemRole).isValid()) {
        // Nothing or a heading selected: the window must keep showing a page.
        setSelection(m_selection);
        return;
    }
    const auto item = static_cast<SidebarItem>(selected.front()->data(0, kItemRole).toInt());
    if (item == m_selection)
        return;
    m_selection = item;
    Q_EMIT selectionRequested(item);
}

void SidebarView::setProjectName(const std::optional<QString>& name) {
    m_projectLine->setVisible(name.has_value());
    m_projectName->setFullText(name.value_or(QString()));
    m_projectLine->setAccessibleName(name ? localized("Project %1").arg(*name) : QString());
}

std::optional<QString> SidebarView::projectName() const {
    if (m_projectLine->isHidden())
        return std::nullopt;
    return m_projectName->fullText();
}

QMenu* SidebarView::contextMenu(SidebarItem item, QWidget* parent) {
    auto* menu = new QMenu(parent);
    QString openTitle = localized("Open %1").arg(title(item));
    menu->addAction(openTitle.replace(QLatin1Char('&'), QStringLiteral("&&")), this, [this, item] {
        setSelection(item);
        Q_EMIT selectionRequested(item);
    });
    if (item == SidebarItem::quickCreate || item == SidebarItem::atelier) {
        menu->addSeparator();
        menu->addAction(localized("New Project"), this, &SidebarView::newProjectRequested);
    }
    return menu;
}

} // namespace vantle
