#include "Features/Home/RecentProjectCard.h"

#include "Components/ExportStatusBadge.h"
#include "Components/ProjectPreviewPicture.h"
#include "DesignSystem/DSLabel.h"
#include "DesignSystem/Typo.h"
#include "Platform/Localization.h"
#include "Platform/RelativeDateText.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QVBoxLayout>

namespace vantle {

RecentProjectCard::RecentProjectCard(const ProjectSummary& summary, const QDateTime& now, QWidget* parent)
    : TileButton(summary.name, parent), m_summary(summary),
      m_picture(new ProjectPreviewPicture(summary.thumbnail, 8, true)),
      m_name(new DSLabel(summary.name, DS::FontToken::bodyMedium, DS::ColorToken::primaryText)),
      m_badge(new ExportStatusBadge(summary.lastExport)) {
    setToolTip(summary.url.toLocalFile());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    column()->addWidget(m_picture);

    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    m_name->setTrailingElision(1);
    text->addWidget(m_name);
    auto* details = new QWidget;
    details->setFont(DS::Typo::caption()); // the badge takes its container's font
    auto* row = new QHBoxLayout(details);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    if (summary.modified) {
        m_date = new DSLabel(platform::relativeDateText(*summary.modified, now), DS::FontToken::caption,
                             DS::ColorToken::secondaryText);
        row->addWidget(m_date, 0, Qt::AlignVCenter);
    }
    row->addWidget(m_badge, 0, Qt::AlignVCenter);
    row->addStretch(1);
    text->addWidget(details);
    column()->addLayout(text);
    column()->addStretch(1);
    passPointerToTile();

    connect(this, &QAbstractButton::clicked, this, [this] { Q_EMIT openRequested(packagePath()); });
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu* menu = makeContextMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(mapToGlobal(at));
    });
}

QMenu* RecentProjectCard::makeContextMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    const QString path = packagePath();
    menu->addAction(localized("Open"), this, [this, path] { Q_EMIT openRequested(path); });
    menu->addAction(localized("Show in Finder"), this, [this, path] { Q_EMIT revealRequested(path); });
    menu->addSeparator();
    menu->addAction(localized("Remove from Recents"), this, [this, path] { Q_EMIT removeRequested(path); });
    return menu;
}

} // namespace vantle
