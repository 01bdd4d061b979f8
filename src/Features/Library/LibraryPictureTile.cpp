#include "Features/Library/LibraryPictureTile.h"

#include "DesignSystem/DSButton.h"
#include "DesignSystem/DSLabel.h"
#include "DesignSystem/PicturePainting.h"
#include "Features/Library/PixelSizeText.h"

#include <QPainter>
#include <QVBoxLayout>

namespace vantle {

namespace {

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
        painter.setOpacity(isEnabled() ? 1.0 : DSButton::kDisabledOpacity);
        const QRectF area = rect();
        std::function<void(QPainter&)> picture;
        if (!m_thumbnail.isNull()) {
            picture = [&](QPainter& target) { DS::drawImageCovering(target, area, m_thumbnail); };
        }
        DS::paintRoundedPicture(painter, area, kRadius, picture, true);
    }

private:
    const QImage& m_thumbnail;
};

} // namespace

LibraryPictureTile::LibraryPictureTile(const LibraryAsset& asset, QWidget* parent)
    : TileButton(asset.name, parent), m_asset(asset), m_picture(new PictureArea(m_thumbnail)) {
    setAccessibleDescription(pixelSizeText(asset));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    column()->addWidget(m_picture);
    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    auto* name = new DSLabel(asset.name, DS::FontToken::bodyMedium, DS::ColorToken::primaryText);
    name->setTrailingElision(1);
    text->addWidget(name);
    text->addWidget(new DSLabel(pixelSizeText(asset), DS::FontToken::caption, DS::ColorToken::secondaryText));
    column()->addLayout(text);
    passPointerToTile();
}

void LibraryPictureTile::setThumbnail(const QImage& thumbnail) {
    m_thumbnail = thumbnail;
    m_picture->update();
}

QSize LibraryPictureTile::sizeHint() const {
    return {216, layout()->sizeHint().height()};
}

} // namespace vantle
