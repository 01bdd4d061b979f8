#pragma once

#include <QByteArrayView>
#include <QString>
#include <memory>

struct heif_context;
struct heif_image_handle;

namespace vantle::platform::images {

// One HEIF file opened in memory and the widest of its top-level images, the one a reader of
// the file takes as its picture. The bytes must outlive the object: libheif reads them in place.
class HEIFImage {
public:
    explicit HEIFImage(QByteArrayView bytes);
    ~HEIFImage();
    HEIFImage(const HEIFImage&) = delete;
    HEIFImage& operator=(const HEIFImage&) = delete;

    bool isOpen() const { return m_handle != nullptr; }
    QString error() const { return m_error; }
    heif_image_handle* handle() const { return m_handle; }
    int width() const;
    int height() const;

    // The image's Exif block from its TIFF header on, or empty when it has none.
    QByteArray exif() const;

private:
    heif_context* m_context = nullptr;
    heif_image_handle* m_handle = nullptr;
    QString m_error;
};

} // namespace vantle::platform::images
