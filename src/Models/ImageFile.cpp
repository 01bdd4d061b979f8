#include "Models/ImageFile.h"

#include <array>

namespace vantle::ImageFile {

const QStringList& importableTypes() {
    static const QStringList types{QStringLiteral("image/png"), QStringLiteral("image/jpeg"),
                                   QStringLiteral("image/tiff"), QStringLiteral("image/heic"),
                                   QStringLiteral("image/gif")};
    return types;
}

QString fileExtension(QByteArrayView bytes) {
    struct Signature {
        QByteArrayView prefix;
        const char* extension;
    };
    static constexpr std::array<Signature, 5> kSignatures{{
        {QByteArrayView("\x89PNG", 4), "png"},
        {QByteArrayView("\xff\xd8", 2), "jpg"},
        {QByteArrayView("II", 2), "tiff"},
        {QByteArrayView("MM", 2), "tiff"},
        {QByteArrayView("GIF", 3), "gif"},
    }};
    const QByteArrayView head = bytes.first(std::min<qsizetype>(bytes.size(), 4));
    for (const Signature& signature : kSignatures) {
        if (head.startsWith(signature.prefix))
            return QString::fromLatin1(signature.extension);
    }
    return QStringLiteral("png");
}

} // namespace vantle::ImageFile
