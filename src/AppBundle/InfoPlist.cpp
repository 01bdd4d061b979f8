#include "AppBundle/InfoPlist.h"

#include "Platform/ConfinedFile.h"
#include "Platform/PropertyListTree.h"

namespace vantle::InfoPlist {

const QStringList& knownKeys() {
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
    if (bytes.isEmpty() || bytes.size() > kLargestSize)
        return std::nullopt;
    const platform::PropertyListTree root =
        platform::parsePropertyList(bytes.constData(), std::size_t(bytes.size()));
    if (!root || plist_get_node_type(root.get()) != PLIST_DICT)
        return std::nullopt;

    // A lookup by key compares the stored keys in place; iterating the dictionary would copy
    // every key, which is where libplist asserts on a key with U+0000 inside.
    Strings strings;
    for (const QString& key : keys) {
        const plist_t value = plist_dict_get_item(root.get(), key.toUtf8().constData());
        if (!value || plist_get_node_type(value) != PLIST_STRING)
            continue;
        uint64_t length = 0;
        const char* text = plist_get_string_ptr(value, &length);
        if (text)
            strings.insert(key, QString::fromUtf8(text, qsizetype(length)));
    }
    return strings;
}

std::optional<Strings> read(const QString& bundlePath) {
    const std::optional<QByteArray> bytes = platform::ConfinedFile::read(
        bundlePath, {QStringLiteral("Contents"), QStringLiteral("Info.plist")}, kLargestSize);
    return bytes ? parse(*bytes) : std::nullopt;
}

} // namespace vantle::InfoPlist
