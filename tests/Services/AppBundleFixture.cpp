#include "Services/AppBundleFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdlib>
#include <plist/plist.h>

namespace vantle::test {

namespace {

plist_t node(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Bool:
        return plist_new_bool(value.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::LongLong:
        return plist_new_uint(uint64_t(value.toLongLong()));
    case QMetaType::QStringList: {
        plist_t array = plist_new_array();
        for (const QString& item : value.toStringList())
            plist_array_append_item(array, plist_new_string(item.toUtf8().constData()));
        return array;
    }
    default:
        return plist_new_string(value.toString().toUtf8().constData());
    }
}

} // namespace

QByteArray plistBytes(const QVariantMap& entries, bool binary) {
    plist_t dictionary = plist_new_dict();
    for (auto entry = entries.constBegin(); entry != entries.constEnd(); ++entry)
        plist_dict_set_item(dictionary, entry.key().toUtf8().constData(), node(entry.value()));
    char* bytes = nullptr;
    uint32_t length = 0;
    if (binary)
        plist_to_bin(dictionary, &bytes, &length);
    else
        plist_to_xml(dictionary, &bytes, &length);
    const QByteArray result(bytes, qsizetype(length));
    std::free(bytes);
    plist_free(dictionary);
    return result;
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool makeAppBundle(const QString& path, const QVariantMap& entries, bool binary) {
    return writeFile(path + QStringLiteral("/Contents/Info.plist"), plistBytes(entries, binary));
}

} // namespace vantle::test
