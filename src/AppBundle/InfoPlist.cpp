/*
 * Picks string values out of a property list. read() fetches the bundle's file and hands the bytes
 * to the short parse(), which adds the known keys and calls the longer one, where the decoding
 * happens. Failure at any stage comes back as none.
 */
#include "AppBundle/InfoPlist.h"

#include "Platform/ConfinedFile.h"
#include "Platform/PropertyListReader.h"

namespace vantle::InfoPlist {

const QStringList& knownKeys() {
    // Built once, on the first call, so the returned reference stays valid afterwards.
    static const QStringList kKeys{
        QStringLiteral("CFBundleDisplayName"), QStringLiteral("CFBundleName"),
        QStringLiteral("CFBundleIdentifier"),  QStringLiteral("CFBundleShortVersionString"),
        QStringLiteral("CFBundleVersion"),     QStringLiteral("LSMinimumSystemVersion"),
        QStringLiteral("CFBundleIconFile"),    QStringLiteral("CFBundleExecutable"),
    };
    return kKeys;
}

std::optional<Strings> parse(const QByteArray& bytes) {
    return parse(bytes, knownKeys());
}

std::optional<Strings> parse(const QByteArray& bytes, const QStringList& keys) {
    // Checked here as well as in read(), because callers may pass bytes from elsewhere. Exactly
    // kLargestSize bytes are still accepted.
    if (bytes.isEmpty() || bytes.size() > kLargestSize)
        return std::nullopt;
    const platform::PropertyList list = platform::PropertyListReader::read(bytes);
    const platform::PropertyList::Value root = list.root();
    if (!root.isDictionary())
        return std::nullopt;
    Strings strings;
    for (const QString& key : keys) {
        if (const std::optional<QString> text = root.value(key.toUtf8()).string())
            strings.insert(key, *text);
    }
    return strings;
}

std::optional<Strings> read(const QString& bundlePath) {
    const std::optional<QByteArray> bytes = platform::ConfinedFile::read(
        bundlePath, {QStringLiteral("Contents"), QStringLiteral("Info.plist")}, kLargestSize);
    return bytes ? parse(*bytes) : std::nullopt;
}

} // namespace vantle::InfoPlist
