#pragma once

#include "CanvasEngine/BackgroundRenderer.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QString>
#include <optional>

namespace vantle {

// Decoded pictures kept by asset id and bytes between renders of the canvas bitmap, so a drag
// never decodes a picture again. An entry is used only while its bytes are the same (the same
// shared storage, or equal content), so new bytes under an old id are decoded afresh. Pictures
// that no render asked for since the last sweep are dropped. Main thread only.
//
// Each picture also keeps at most one copy of itself scaled for the background, the placement
// last drawn, so renders at the same size copy it instead of scaling it again. A placement is
// scaled ahead only when it is asked for a second time running: while the window is resized or
// the picture moved, every step has a new placement, and scaling into a copy first would only
// add to each step.
class PictureCache {
public:
    std::optional<BackgroundRenderer::DecodedPicture> picture(const QString& assetID,
                                                              const QByteArray& bytes);

    // The picture of the asset scaled for `placement`, or nothing when it does not decode or
    // the placement was not also the one asked for last.
    std::optional<QImage> scaledPicture(const QString& assetID, const QByteArray& bytes,
                                        const BackgroundRenderer::PicturePlacement& placement);

    // The copy scaledPicture() keeps for `placement`, without asking for the placement: nothing
    // is scaled, and it counts as handed out.
    std::optional<QImage> keptScaledPicture(const QString& assetID, const QByteArray& bytes,
                                            const BackgroundRenderer::PicturePlacement& placement);

    // Forgets the entries that picture() was not asked for since the previous sweep, and the
    // scaled copies that scaledPicture() did not hand out since then.
    void sweep();

    // Decodes done so far, failed ones included.
    int decodeCount() const { return m_decodeCount; }

    // Pictures scaled ahead so far.
    int scaleCount() const { return m_scaleCount; }

private:
    struct ScaledCopy {
        BackgroundRenderer::PicturePlacement placement;
        QImage image;
    };

    struct Entry {
        QByteArray bytes;
        std::optional<BackgroundRenderer::DecodedPicture> picture; // none: the bytes do not decode
        bool used = true;
        std::optional<BackgroundRenderer::PicturePlacement> lastPlacement; // asked for last
        std::optional<ScaledCopy> scaled;
        bool scaledUsed = false;
    };

    Entry& entry(const QString& assetID, const QByteArray& bytes);

    QHash<QString, Entry> m_entries;
    int m_decodeCount = 0;
    int m_scaleCount = 0;
};

} // namespace vantle
