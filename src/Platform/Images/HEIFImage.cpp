#include "Platform/Images/HEIFImage.h"

#include "Platform/Binary/ByteReader.h"

#include <libheif/heif.h>
#include <vector>

namespace vantle::platform::images {

HEIFImage::HEIFImage(QByteArrayView bytes) {
    context_ = heif_context_alloc();
    if (!context_) {
        error_ = QStringLiteral("out of memory");
        return;
    }
    heif_error status =
        heif_context_read_from_memory_without_copy(context_, bytes.data(), size_t(bytes.size()), nullptr);
    if (status.code != heif_error_Ok) {
        error_ = QString::fromUtf8(status.message);
        return;
    }
    const int count = heif_context_get_number_of_top_level_images(context_);
    if (count <= 0) {
        error_ = QStringLiteral("no image");
        return;
    }
    std::vector<heif_item_id> ids(static_cast<size_t>(count));
    heif_context_get_list_of_top_level_image_IDs(context_, ids.data(), count);
    for (heif_item_id id : ids) {
        heif_image_handle* candidate = nullptr;
        if (heif_context_get_image_handle(context_, id, &candidate).code != heif_error_Ok)
            continue;
        // The first of equal widths wins, as for every other multi-image format.
        if (!handle_ || heif_image_handle_get_width(candidate) > heif_image_handle_get_width(handle_)) {
            if (handle_)
                heif_image_handle_release(handle_);
            handle_ = candidate;
        } else {
            heif_image_handle_release(candidate);
        }
    }
    if (!handle_)
        error_ = QStringLiteral("no readable image");
}

HEIFImage::~HEIFImage() {
    if (handle_)
        heif_image_handle_release(handle_);
    if (context_)
        heif_context_free(context_);
}

int HEIFImage::width() const {
    return handle_ ? heif_image_handle_get_width(handle_) : 0;
}

int HEIFImage::height() const {
    return handle_ ? heif_image_handle_get_height(handle_) : 0;
}

QByteArray HEIFImage::exif() const {
    if (!handle_)
        return {};
    heif_item_id id = 0;
    if (heif_image_handle_get_list_of_metadata_block_IDs(handle_, "Exif", &id, 1) < 1)
        return {};
    const size_t size = heif_image_handle_get_metadata_size(handle_, id);
    if (size < 4 || size > size_t(64 * 1024 * 1024))
        return {};
    QByteArray block(qsizetype(size), Qt::Uninitialized);
    if (heif_image_handle_get_metadata(handle_, id, block.data()).code != heif_error_Ok)
        return {};
    // HEIF's Exif item starts with the big-endian offset of the TIFF header behind it.
    const std::optional<quint32> offset = binary::ByteReader(block).u32(0);
    if (!offset || !binary::ByteReader(block).contains(4 + qint64(*offset), 8))
        return {};
    return block.sliced(4 + qsizetype(*offset));
}

} // namespace vantle::platform::images
