#include "Components/TemplateCard.h"

#include "Components/DesignThumbnail.h"
#include "DesignSystem/DSLabel.h"
#include "DesignSystem/NumberText.h"
#include "DesignSystem/Palette.h"
#include "DesignSystem/SymbolView.h"
#include "Platform/Localization.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vantle {

namespace {
constexpr int kCheckSize = 18;
constexpr int kCheckInset = 6;
} // namespace

DMGProject TemplateCard::previewProject(const DesignTemplate& designTemplate,
                                        const std::optional<QByteArray>& appIcon,
                                        const std::optional<AppReference>& app) {
    DMGProject project;
    designTemplate.apply(project);
    project.app = app;
    if (appIcon)
        project.assets.insert(QStringLiteral("app-icon"), *appIcon);
    if (app)
        project.appItem.label = QFileInfo(app->path).fileName();
    return project;
}

QString TemplateCard::sizeText(const WindowSettings& window) {
    return localized("%1×%2").arg(NumberText::wholePart(window.width), NumberText::wholePart(window.height));
}

TemplateCard::TemplateCard(const DesignTemplate& designTemplate, const std::optional<QByteArray>& appIcon,
                           const std::optional<AppReference>& app, bool isCurrent, QWidget* parent)
    : TileButton(designTemplate.name, parent),
      m_thumbnail(new DesignThumbnail(previewProject(designTemplate, appIcon, app), 8)),
      m_check(new SymbolView(QStringLiteral("checkmark.circle.fill"), kCheckSize, DS::ColorToken::accent)),
      m_summary(nullptr) {
    setAccessibleDescription(designTemplate.summary);

    column()->addWidget(m_thumbnail);
    m_check->setParent(m_thumbnail);
    m_check->setVisible(isCurrent);

    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    auto* name = new DSLabel(designTemplate.name, DS::FontToken::bodyMedium, DS::ColorToken::primaryText);
    name->setMiddleElision(1);
    row->addWidget(name, 1);
    row->addWidget(
        new DSLabel(sizeText(designTemplate.window), DS::FontToken::caption, DS::ColorToken::tertiaryText));
    column()->addLayout(row);
    if (!designTemplate.summary.isEmpty()) {
        auto* summary =
            new DSLabel(designTemplate.summary, DS::FontToken::caption, DS::ColorToken::secondaryText);
        summary->setTrailingElision(2);
        column()->addWidget(summary);
        m_summary = summary;
    }
    column()->addStretch(1);
    passPointerToTile();
}

void TemplateCard::setCurrent(bool isCurrent) {
    m_check->setVisible(isCurrent);
}

bool TemplateCard::showsCheckMark() const {
    return !m_check->isHidden();
}

bool TemplateCard::showsSummary() const {
    return m_summary != nullptr;
}

void TemplateCard::resizeEvent(QResizeEvent* event) {
    QAbstractButton::resizeEvent(event);
    // Over the top-trailing corner of the picture itself, not of the thumbnail's whole area.
    const QRectF picture = DesignThumbnail::fittedRect(
        m_thumbnail->rect(), m_thumbnail->project().window.width, m_thumbnail->project().window.height);
    m_check->move(int(picture.right()) - kCheckInset - kCheckSize, int(picture.top()) + kCheckInset);
    m_check->raise();
}

} // namespace vantle
