#include "Features/Library/LibraryPictureTile.h"

#include "DesignSystem/DSButton.h"
#include "DesignSystem/DSLabel.h"
#include "DesignSystem/HoverHighlight.h"
#include "DesignSystem/Palette.h"
#include "DesignSystem/PlainText.h"
#include "DesignSystem/RoundedShape.h"
#include "Features/Library/PixelSizeText.h"

#include <QPainter>
#include <QVBoxLayout>

namespace vantle {

namespace {

constexpr int kPadding = 8;
constexpr qreal kRadius = 8;

// The tile's picture area: the tile's thumbnail scaled to fill it and cropped, or the raised colour.
// Faded with the tile while no project can take it.
class PictureArea : public QWidget {
public:
    explicit PictureArea(const QImage& thumbnail) : m_thumbnail(thumbnail) {
        setFixedHeight(LibraryPictureTile::kPictureHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setOpacity(isEnabled() ? 1.0 : DSButton::kDisabledOpacity);
        const QRectF area = rect();
        if (m_thumbnail.isNull()) {
            DS::fillRounded(painter, area, kRadius, DS::Palette::raised());
        } else {
            painter.save();
            painter.setClipPath(DS::roundedPath(area, kRadius));
            const QSizeF size =
                QSizeF(m_thumbnail.size()).scaled(area.size(), Qt::KeepAspectRatioByExpanding);
            painter.drawImage(QRectF(area.center().x() - size.width() / 2,
                                     area.center().y() - size.height() / 2, size.width(), size.height()),
                              m_thumbnail);
            painter.restore();
        }
        DS::strokeInside(painter, area, kRadius, DS::Palette::hairline(), 1);
    }

private:
    const QImage& m_thumbnail;
};

} // namespace

LibraryPictureTile::LibraryPictureTile(const LibraryAsset& asset, QWidget* parent)
    : QAbstractButton(parent), m_asset(asset), m_picture(new PictureArea(m_thumbnail)) {
    setText(mnemonicFree(asset.name));
    setAccessibleName(asset.name);
    setAccessibleDescription(pixelSizeText(asset));
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    HoverHighlight::install(this, 10);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(8);
    column->addWidget(m_picture);
    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    auto* name = new DSLabel(asset.name, DS::FontToken::bodyMedium, DS::ColorToken::primaryText);
    name->setTrailingElision(1);
    text->addWidget(name);
    text->addWidget(new DSLabel(pixelSizeText(asset), DS::FontToken::caption, DS::ColorToken::secondaryText));
    column->addLayout(text);
    // The whole padded rectangle is the button.
    for (QWidget* child : findChildren<QWidget*>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void LibraryPictureTile::setThumbnail(const QImage& thumbnail) {
    m_thumbnail = thumbnail;
    m_picture->update();
}

QSize LibraryPictureTile::sizeHint() const {
    return {216, layout()->sizeHint().height()};
}

void LibraryPictureTile::paintEvent(QPaintEvent*) {
    // The hover highlight paints behind; the tile itself only marks keyboard focus.
    if (!hasFocus())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    DS::strokeFocusRing(painter, rect(), 10);
}

} // namespace vantle
