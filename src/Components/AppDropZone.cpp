#include "Components/AppDropZone.h"

#include "AppBundle/AppInspector.h"
#include "AppBundle/AppInspectorError.h"
#include "DesignSystem/Appearance.h"
#include "DesignSystem/DSButton.h"
#include "DesignSystem/DSLabel.h"
#include "DesignSystem/Palette.h"
#include "DesignSystem/RoundedShape.h"
#include "DesignSystem/SymbolView.h"
#include "Platform/ChooserFolder.h"
#include "Platform/Localization.h"
#include "Platform/UserDefaults.h"

#include <QDragEnterEvent>
#include <QFileDialog>
#include <QMimeData>
#include <QPainter>
#include <QVBoxLayout>

namespace vantle {

namespace {
constexpr qreal kRadius = 12;
constexpr qreal kDashWidth = 1.5;
constexpr qreal kDash = 6;
constexpr qreal kGap = 5;

bool carriesLocalFiles(const QMimeData* mime) {
    if (!mime || !mime->hasUrls())
        return false;
    for (const QUrl& url : mime->urls()) {
        if (url.isLocalFile())
            return true;
    }
    return false;
}
} // namespace

AppDropZone::AppDropZone(const QString& title, const QString& subtitle, bool compact, QWidget* parent)
    : QWidget(parent), m_compact(compact), m_chooser(&AppDropZone::chooseWithDialog),
      m_symbol(new SymbolView(QStringLiteral("app.dashed"), compact ? 24 : 36, DS::ColorToken::tertiaryText)),
      m_refusal(new DSLabel(QString(), DS::FontToken::callout, DS::ColorToken::danger)) {
    setAcceptDrops(true);
    setAccessibleName(title);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);

    const int padding = compact ? 16 : 32;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(compact ? 8 : 12);
    column->addWidget(m_symbol, 0, Qt::AlignHCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    auto* titleLabel = new DSLabel(title, DS::FontToken::bodyMedium, DS::ColorToken::primaryText);
    auto* subtitleLabel = new DSLabel(subtitle, DS::FontToken::callout, DS::ColorToken::secondaryText);
    for (DSLabel* label : {titleLabel, subtitleLabel}) {
        label->setAlignment(Qt::AlignHCenter);
        label->setWordWrap(true);
        texts->addWidget(label);
    }
    column->addLayout(texts);

    auto* button = secondaryButton(localized("Choose App…"));
    connect(button, &QPushButton::clicked, this, &AppDropZone::choose);
    column->addWidget(button, 0, Qt::AlignHCenter);
    // A folder's name may be of any length: the message wraps instead of widening the page.
    m_refusal->setAlignment(Qt::AlignHCenter);
    m_refusal->setWordWrap(true);
    m_refusal->hide();
    column->addWidget(m_refusal);
    connect(&Appearance::instance(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

std::optional<QString> AppDropZone::firstAppBundle(const QList<QUrl>& urls) {
    for (const QUrl& url : urls) {
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
        if (AppInspector::isAppBundle(path))
            return path;
    }
    return std::nullopt;
}

std::optional<QString> AppDropZone::chooseWithDialog(QWidget* parent) {
    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    const QString key = QString::fromLatin1(platform::UserDefaultKeys::lastAppFolder);
    // Bundles are folders on Linux, so the chooser takes any folder; one that is no app is
    // handed over all the same, for the caller to say so instead of doing nothing.
    const QString path = QFileDialog::getExistingDirectory(parent, localized("Choose App"),
                                                           platform::ChooserFolder::start(defaults, key));
    if (path.isEmpty())
        return std::nullopt;
    platform::ChooserFolder::remember(defaults, key, path);
    return path;
}

void AppDropZone::choose() {
    if (m_picking || !m_chooser)
        return;
    m_picking = true;
    const std::optional<QString> path = m_chooser(window());
    m_picking = false;
    if (!path)
        return; // cancelled: an earlier message stays
    if (const std::optional<AppInspectorError> refusal = AppInspector::bundleRefusal(*path))
        showRefusal(refusal->message());
    else
        pick(*path);
}

void AppDropZone::pick(const QString& bundlePath) {
    showRefusal(QString());
    Q_EMIT picked(bundlePath);
}

void AppDropZone::showRefusal(const QString& message) {
    m_refusal->setFullText(message);
    m_refusal->setVisible(!message.isEmpty());
}

void AppDropZone::setTargeted(bool targeted) {
    if (m_targeted == targeted)
        return;
    m_targeted = targeted;
    m_symbol->setColorToken(targeted ? DS::ColorToken::accent : DS::ColorToken::tertiaryText);
    update();
}

void AppDropZone::dragEnterEvent(QDragEnterEvent* event) {
    if (!carriesLocalFiles(event->mimeData()))
        return event->ignore();
    setTargeted(true);
    event->acceptProposedAction();
}

void AppDropZone::dragLeaveEvent(QDragLeaveEvent*) {
    setTargeted(false);
}

void AppDropZone::dropEvent(QDropEvent* event) {
    setTargeted(false);
    const std::optional<QString> path =
        event->mimeData() ? firstAppBundle(event->mimeData()->urls()) : std::nullopt;
    if (!path) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    pick(*path);
}

void AppDropZone::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRectF area = rect();
    QColor fill = m_targeted ? DS::Palette::accent() : DS::Palette::raised();
    fill.setAlphaF(m_targeted ? 0.06f : float(fill.alphaF() * 0.5));
    DS::fillRounded(painter, area, kRadius, fill);

    const qreal half = kDashWidth / 2;
    QPen pen(m_targeted ? DS::Palette::accent() : DS::Palette::border(), kDashWidth);
    // Qt counts dashes in pen widths.
    pen.setDashPattern({kDash / kDashWidth, kGap / kDashWidth});
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(DS::roundedPath(area.adjusted(half, half, -half, -half), kRadius - half));
}

} // namespace vantle
