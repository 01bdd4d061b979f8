#include "Features/CreativeAtelier/PropertiesInspector/BackgroundPreviewPicture.h"

#include "CanvasEngine/BackgroundRenderer.h"
#include "Platform/GUIThread.h"

#include <QPointer>
#include <QThreadPool>
#include <new>

namespace vantle {

namespace {

// The same bytes: a project's bytes are shared between its copies, so this is mostly a pointer
// comparison, not a comparison of a large picture's every byte on each change.
bool sameBytes(const std::optional<QByteArray>& a, const std::optional<QByteArray>& b) {
    if (a.has_value() != b.has_value())
        return false;
    if (!a)
        return true;
    return a->size() == b->size() && (a->constData() == b->constData() || *a == *b);
}

} // namespace

BackgroundPreviewPicture::BackgroundPreviewPicture(QThreadPool& workers, Decoder decode, QObject* parent)
    : QObject(parent), m_workers(workers), m_decode(std::move(decode)) {}

QImage BackgroundPreviewPicture::previewOf(const QByteArray& bytes) {
    try {
        std::optional<QImage> image = BackgroundRenderer::cgImage(bytes);
        if (!image)
            return {};
        if (image->width() <= kLargestSide && image->height() <= kLargestSide)
            return std::move(*image);
        return image->scaled(kLargestSide, kLargestSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    } catch (const std::bad_alloc&) {
        return {};
    }
}

bool BackgroundPreviewPicture::isRequested(const QString& assetID,
                                           const std::optional<QByteArray>& bytes) const {
    return m_requested && assetID == m_assetID && sameBytes(bytes, m_bytes);
}

void BackgroundPreviewPicture::request(const QString& assetID, const std::optional<QByteArray>& bytes) {
    if (isRequested(assetID, bytes))
        return;
    m_requested = true;
    m_assetID = assetID;
    m_bytes = bytes;
    const quint64 generation = ++m_generation;
    m_decoding = bytes.has_value();
    m_image = QImage();
    Q_EMIT imageChanged();
    if (!bytes)
        return;
    QPointer<BackgroundPreviewPicture> self(this); // taken here, on the GUI thread
    m_workers.start([self, generation, bytes = *bytes, decode = m_decode]() mutable {
        QImage image;
        // Nothing may escape a worker: an exception there would end the application.
        try {
            image = decode(bytes);
        } catch (...) {
        }
        platform::postToGUIThread(std::move(self),
                                  [generation, image = std::move(image)](BackgroundPreviewPicture& picture) {
                                      // Another picture was asked for meanwhile: its decode brings the
                                      // picture to keep.
                                      if (generation != picture.m_generation)
                                          return;
                                      picture.m_decoding = false;
                                      picture.m_image = image;
                                      Q_EMIT picture.imageChanged();
                                  });
    });
}

} // namespace vantle
