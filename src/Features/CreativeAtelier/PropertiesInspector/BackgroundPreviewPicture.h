#pragma once

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QThreadPool;

namespace vantle {

// The background picture as the inspector previews it: decoded on a worker by the decoder the
// renderers use (HEIC too, within the picture caps), scaled down to what the preview can show,
// and kept while the picture stays the same. A picture that does not decode is kept as such too:
// the inspector asks again on every change of the project, and a large file that fails would
// otherwise be read again on each of them. Main thread only.
class BackgroundPreviewPicture : public QObject {
    Q_OBJECT

public:
    // The longest side kept: the preview's widest column at 2× for sharp high-density screens.
    static constexpr int kLargestSide = 2 * 360;

    // The preview of a picture's bytes; null when they do not decode. Runs on a worker. Replaced
    // in tests.
    using Decoder = std::function<QImage(const QByteArray& bytes)>;

    explicit BackgroundPreviewPicture(QThreadPool& workers, Decoder decode = &previewOf,
                                      QObject* parent = nullptr);

    // The picture under `assetID`, with its bytes; none when the project holds none under it.
    // Decodes only when this is another picture than the one asked for last; of decodes that
    // overlap, only the newest one's picture is kept.
    void request(const QString& assetID, const std::optional<QByteArray>& bytes);

    // Null while decoding, without bytes and when they do not decode.
    const QImage& image() const { return m_image; }
    bool isDecoding() const { return m_decoding; }

    // The picture of the bytes as the renderers decode it, no larger than kLargestSide; null when
    // they do not decode or memory runs out.
    static QImage previewOf(const QByteArray& bytes);

Q_SIGNALS:
    // Another picture was asked for, or its decode ended, with a picture or without.
    void imageChanged();

private:
    bool isRequested(const QString& assetID, const std::optional<QByteArray>& bytes) const;

    QThreadPool& m_workers;
    Decoder m_decode;
    bool m_requested = false;
    QString m_assetID;
    // Kept shared with the project's copy, which makes telling the same bytes again cheap.
    std::optional<QByteArray> m_bytes;
    // Which request a landing decode answers: only the newest one's picture is kept.
    quint64 m_generation = 0;
    bool m_decoding = false;
    QImage m_image;
};

} // namespace vantle
