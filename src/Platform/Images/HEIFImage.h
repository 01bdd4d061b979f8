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

    bool isOpen() const { return handle_ != nullptr; }
    QString error() const { return error_; }
    heif_image_handle* handle() const { return handle_; }
    int width() const;
    int height() const;

    // The image's Exif block from its TIFF header on, or empty when it has none.
    QByteArray exif() const;

private:
    heif_context* context_ = nullptr;
    heif_image_handle* handle_ = nullptr;
    QString error_;
};

} // namespace vantle::platform::images
