#include "Platform/Images/HEIFImage.h"

#include "Platform/Binary/ByteReader.h"

#include <libheif/heif.h>
#include <vector>

namespace vantle::platform::images {

HEIFImage::HEIFImage(QByteArrayView bytes) {
    m_context = heif_context_alloc();
    if (!m_context) {
        m_error = QStringLiteral("out of memory");
        return;
    }
    heif_error status =
        heif_context_read_from_memory_without_copy(m_context, bytes.data(), size_t(bytes.size()), nullptr);
    if (status.code != heif_error_Ok) {
        m_error = QString::fromUtf8(status.message);
        return;
    }
    const int count = heif_context_get_number_of_top_level_images(m_context);
    if (count <= 0) {
        m_error = QStringLiteral("no image");
        return;
    }
    std::vector<heif_item_id> ids(static_cast<size_t>(count));
    heif_context_get_list_of_top_level_image_IDs(m_context, ids.data(), count);
    for (heif_item_id id : ids) {
        heif_image_handle* candidate = nullptr;
        if (heif_context_get_image_handle(m_context, id, &candidate).code != heif_error_Ok)
            continue;
        // The first of equal widths wins, as for every other multi-image format.
        if (!m_handle || heif_image_handle_get_width(candidate) > heif_image_handle_get_width(m_handle)) {
            if (m_handle)
                heif_image_handle_release(m_handle);
            m_handle = candidate;
        } else {
            heif_image_handle_release(candidate);
        }
    }
    if (!m_handle)
        m_error = QStringLiteral("no readable image");
}

HEIFImage::~HEIFImage() {
    if (m_handle)
        heif_image_handle_release(m_handle);
    if (m_context)
        heif_context_free(m_context);
}

int HEIFImage::width() const {
    return m_handle ? heif_image_handle_get_width(m_handle) : 0;
}

int HEIFImage::height() const {
    return m_handle ? heif_image_handle_get_height(m_handle) : 0;
}

QByteArray HEIFImage::exif() const {
    if (!m_handle)
        return {};
    heif_item_id id = 0;
    if (heif_image_handle_get_list_of_metadata_block_IDs(m_handle, "Exif", &id, 1) < 1)
        return {};
    const size_t size = heif_image_handle_get_metadata_size(m_handle, id);
    if (size < 4 || size > size_t(64 * 1024 * 1024))
        return {};
    QByteArray block(qsizetype(size), Qt::Uninitialized);
    if (heif_image_handle_get_metadata(m_handle, id, block.data()).code != heif_error_Ok)
        return {};
    // HEIF's Exif item starts with the big-endian offset of the TIFF header behind it.
    const std::optional<quint32> offset = binary::ByteReader(block).u32(0);
    if (!offset || !binary::ByteReader(block).contains(4 + qint64(*offset), 8))
        return {};
    return block.sliced(4 + qsizetype(*offset));
}

} // namespace vantle::platform::images
