#include "Models/JSONWriter.h"

#include "Models/AssetID.h"
#include "Models/InternetDateTime.h"
#include "Platform/Localization.h"

#include <QJsonDocument>
#include <cmath>

namespace vantle {

namespace {

QJsonDocument::JsonFormat qtFormat(JSONWriter::Format format) {
    return format == JSONWriter::Format::pretty ? QJsonDocument::Indented : QJsonDocument::Compact;
}

[[noreturn]] void refuse(const QStringList& codingPath, const QString& description) {
    throw JSONError(JSONError::Kind::invalidValue, codingPath, description);
}

} // namespace

QByteArray JSONWriter::serialize(const QJsonObject& object, Format format) {
    return QJsonDocument(object).toJson(qtFormat(format));
}

QByteArray JSONWriter::serialize(const QJsonArray& array, Format format) {
    return QJsonDocument(array).toJson(qtFormat(format));
}

void JSONWriter::number(const QString& key, double value) {
    if (!std::isfinite(value)) {
        refuse(pathTo(key),
               localized("Unable to encode the number %1 in JSON: it is not finite.")
                   .arg(std::isnan(value) ? QStringLiteral("NaN")
                                          : (value > 0 ? QStringLiteral("∞") : QStringLiteral("-∞"))));
    }
    m_object.insert(key, value);
}

void JSONWriter::integer(const QString& key, qint64 value) {
    m_object.insert(key, value);
}

void JSONWriter::boolean(const QString& key, bool value) {
    m_object.insert(key, value);
}

void JSONWriter::string(const QString& key, const QString& value) {
    m_object.insert(key, value);
}

void JSONWriter::bytes(const QString& key, const QByteArray& value) {
    m_object.insert(key, QString::fromLatin1(value.toBase64()));
}

void JSONWriter::date(const QString& key, const QDateTime& value) {
    const auto text = InternetDateTime::format(value);
    if (!text)
        refuse(pathTo(key), localized("Unable to encode the date in JSON: it is invalid or out of range."));
    m_object.insert(key, *text);
}

void JSONWriter::uuid(const QString& key, const QUuid& value) {
    m_object.insert(key, value.toString(QUuid::WithoutBraces).toUpper());
}

void JSONWriter::assetID(const QString& key, const QString& id) {
    if (!AssetID::isValid(id))
        refuse(pathTo(key),
               localized("\"%1\" is not a valid asset id: an asset id must be a plain file name.").arg(id));
    m_object.insert(key, id);
}

void JSONWriter::assetMap(const QString& key, const QMap<QString, QByteArray>& assets) {
    JSONWriter entries(pathTo(key));
    for (auto it = assets.cbegin(); it != assets.cend(); ++it) {
        if (!AssetID::isValid(it.key())) {
            refuse(pathTo(key),
                   localized("\"%1\" is not a valid asset id: an asset id must be a plain file name.")
                       .arg(it.key()));
        }
        entries.bytes(it.key(), it.value());
    }
    m_object.insert(key, entries.result());
}

void JSONWriter::optionalInteger(const QString& key, const std::optional<qint64>& value) {
    if (value)
        integer(key, *value);
}

void JSONWriter::optionalString(const QString& key, const std::optional<QString>& value) {
    if (value)
        string(key, *value);
}

void JSONWriter::optionalBytes(const QString& key, const std::optional<QByteArray>& value) {
    if (value)
        bytes(key, *value);
}

} // namespace vantle
