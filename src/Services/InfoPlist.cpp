#include "Services/InfoPlist.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdlib>
#include <memory>
#include <plist/plist.h>

namespace vantle::InfoPlist {

namespace {

// Real information lists hold a few kilobytes; anything this large is not one.
constexpr qint64 kLargestInfoPlist = 16 * 1024 * 1024;

struct PlistFree {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using PlistHandle = std::unique_ptr<void, PlistFree>;

} // namespace

std::optional<Strings> parse(const QByteArray& bytes) {
    if (bytes.isEmpty() || bytes.size() > kLargestInfoPlist)
        return std::nullopt;
    plist_t parsed = nullptr;
    plist_from_memory(bytes.constData(), uint32_t(bytes.size()), &parsed);
    const PlistHandle root(parsed);
    if (!root || plist_get_node_type(root.get()) != PLIST_DICT)
        return std::nullopt;

    Strings strings;
    plist_dict_iter iterator = nullptr;
    plist_dict_new_iter(root.get(), &iterator);
    if (!iterator)
        return strings;
    for (;;) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(root.get(), iterator, &key, &value);
        if (!value) {
            std::free(key);
            break;
        }
        if (key && plist_get_node_type(value) == PLIST_STRING) {
            uint64_t length = 0;
            const char* text = plist_get_string_ptr(value, &length);
            if (text)
                strings.insert(QString::fromUtf8(key), QString::fromUtf8(text, qsizetype(length)));
        }
        std::free(key);
    }
    std::free(iterator);
    return strings;
}

std::optional<Strings> read(const QString& bundlePath) {
    const QString path = QDir(bundlePath).filePath(QStringLiteral("Contents/Info.plist"));
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.read(kLargestInfoPlist + 1);
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return parse(bytes);
}

} // namespace vantle::InfoPlist
