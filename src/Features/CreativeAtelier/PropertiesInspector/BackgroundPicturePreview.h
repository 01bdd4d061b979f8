#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QWidget>
#include <optional>

namespace vantle {

// The background picture scaled to fit (aspect kept), at most 90 points high and as wide as the
// section, with corners of 6. Hidden while the bytes are missing or do not decode.
class BackgroundPicturePreview : public QWidget {
    Q_OBJECT

public:
    explicit BackgroundPicturePreview(QWidget* parent = nullptr);

    // Decodes only when the asset differs from the one shown.
    void showPicture(const QString& assetID, const std::optional<QByteArray>& bytes);
    bool hasPicture() const { return !m_image.isNull(); }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF pictureRect() const;

    QString m_assetID;
    QImage m_image;
};

} // namespace vantle
