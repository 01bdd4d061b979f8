#pragma once

#include "Features/CreativeAtelier/PropertiesInspector/BackgroundPreviewPicture.h"

#include <QByteArray>
#include <QString>
#include <QWidget>
#include <optional>

class QThreadPool;

namespace vantle {

// The background picture scaled to fit (aspect kept), at most 90 points high and as wide as the
// section, with corners of 6. Hidden while the picture decodes on a worker, and while the bytes
// are missing or do not decode.
class BackgroundPicturePreview : public QWidget {
    Q_OBJECT

public:
    // The picture is decoded on `workers`.
    explicit BackgroundPicturePreview(QThreadPool& workers, QWidget* parent = nullptr);

    // Decodes only when the picture differs from the one shown.
    void showPicture(const QString& assetID, const std::optional<QByteArray>& bytes);
    bool hasPicture() const { return !m_picture.image().isNull(); }
    const BackgroundPreviewPicture& picture() const { return m_picture; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF pictureRect() const;

    BackgroundPreviewPicture m_picture;
};

} // namespace vantle
