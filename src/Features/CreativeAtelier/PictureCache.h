#pragma once

#include "CanvasEngine/BackgroundRenderer.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <optional>

namespace vantle {

// Decoded pictures kept by asset id and bytes between renders of the canvas bitmap, so a drag
// never decodes a picture again. An entry is used only while its bytes are the same (the same
// shared storage, or equal content), so new bytes under an old id are decoded afresh. Pictures
// that no render asked for since the last sweep are dropped. Main thread only.
class PictureCache {
public:
    std::optional<BackgroundRenderer::DecodedPicture> picture(const QString& assetID,
                                                              const QByteArray& bytes);

    // Forgets the entries that picture() was not asked for since the previous sweep.
    void sweep();

    // Decodes done so far, failed ones included.
    int decodeCount() const { return m_decodeCount; }

private:
    struct Entry {
        QByteArray bytes;
        std::optional<BackgroundRenderer::DecodedPicture> picture; // none: the bytes do not decode
        bool used = true;
    };

    QHash<QString, Entry> m_entries;
    int m_decodeCount = 0;
};

} // namespace vantle
