#include "Models/JSONReader.h"

#include "Models/AssetID.h"
#include "Models/InternetDateTime.h"
#include "Platform/Localization.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QRegularExpression>
#include <cmath>

namespace vantle {

namespace {

QString kindOf(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return QStringLiteral("a bool");
    case QJsonValue::Double:
        return QStringLiteral("a number");
    case QJsonValue::String:
        return QStringLiteral("a string");
    case QJsonValue::Array:
        return QStringLiteral("an array");
    case QJsonValue::Object:
        return QStringLiteral("a dictionary");
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("nothing");
}

// Base64 as the Mac's data decoder takes it by default: the standard alphabet, padded to a
// multiple of four, no white space. Qt's decoder alone would also take unpadded text.
std::optional<QByteArray> strictBase64(const QString& text) {
    if (text.size() % 4 != 0)
        return std::nullopt;
    auto result = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return std::nullopt;
    return result.decoded;
}

bool isUUIDText(const QString& text) {
    static const QRegularExpression form(
        QStringLiteral("^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    return form.match(text).hasMatch();
}

} // namespace

JSONReader::JSONReader(const QJsonValue& value, QStringList codingPath)
    : m_codingPath(std::move(codingPath)) {
    if (!value.isObject())
        mismatch(value, m_codingPath, "Dictionary<String, Any>");
    m_object = value.toObject();
}

QJsonValue JSONReader::parse(const QByteArray& json) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || document.isNull())
        fail(JSONError::Kind::dataCorrupted, {}, localized("The given data was not valid JSON."));
    if (document.isArray())
        return document.array();
    return document.object();
}

void JSONReader::fail(JSONError::Kind kind, const QStringList& codingPath, const QString& description) {
    throw JSONError(kind, codingPath, description);
}

void JSONReader::mismatch(const QJsonValue& found, const QStringList& codingPath, const char* expected) {
    if (found.isNull() || found.isUndefined()) {
        fail(JSONError::Kind::valueNotFound, codingPath,
             localized("Expected %1 value but found null instead.").arg(QLatin1String(expected)));
    }
    fail(
        JSONError::Kind::typeMismatch, codingPath,
        localized("Expected to decode %1 but found %2 instead.").arg(QLatin1String(expected), kindOf(found)));
}

bool JSONReader::contains(const QString& key) const {
    const auto it = m_object.constFind(key);
    return it != m_object.constEnd() && !it->isNull();
}

QJsonValue JSONReader::member(const QString& key) const {
    const auto it = m_object.constFind(key);
    if (it == m_object.constEnd()) {
        fail(JSONError::Kind::keyNotFound, m_codingPath,
             localized("No value associated with key \"%1\".").arg(key));
    }
    return *it;
}

double JSONReader::number(const QString& key) const {
    const QJsonValue value = member(key);
    if (!value.isDouble())
        mismatch(value, pathTo(key), "Double");
    return value.toDouble();
}

qint64 JSONReader::integer(const QString& key) const {
    const QJsonValue value = member(key);
    if (!value.isDouble())
        mismatch(value, pathTo(key), "Int64");
    // isDouble() holds for 3 and 1.5 alike: only a whole number in range is an integer.
    const qint64 first = value.toInteger(0);
    if (first != value.toInteger(1)) {
        fail(JSONError::Kind::dataCorrupted, pathTo(key),
             localized("Parsed JSON number <%1> does not fit in Int64.").arg(value.toDouble()));
    }
    return first;
}

bool JSONReader::boolean(const QString& key) const {
    const QJsonValue value = member(key);
    if (!value.isBool())
        mismatch(value, pathTo(key), "Bool");
    return value.toBool();
}

QString JSONReader::string(const QString& key) const {
    const QJsonValue value = member(key);
    if (!value.isString())
        mismatch(value, pathTo(key), "String");
    return value.toString();
}

QByteArray JSONReader::bytes(const QString& key) const {
    const QJsonValue value = member(key);
    if (!value.isString())
        mismatch(value, pathTo(key), "Data");
    const auto decoded = strictBase64(value.toString());
    if (!decoded)
        fail(JSONError::Kind::dataCorrupted, pathTo(key), localized("Encountered Data is not valid Base64."));
    return *decoded;
}

QDateTime JSONReader::date(const QString& key) const {
    const QJsonValue value = member(key);
    if (!value.isString())
        mismatch(value, pathTo(key), "Date");
    const auto date = InternetDateTime::parse(value.toString());
    if (!date)
        fail(JSONError::Kind::dataCorrupted, pathTo(key),
             localized("Expected date string to be ISO8601-formatted."));
    return *date;
}

QUuid JSONReader::uuid(const QString& key) const {
    const QJsonValue value = member(key);
    if (!value.isString())
        mismatch(value, pathTo(key), "UUID");
    // QUuid alone also takes braces and other forms that other readers of these files refuse.
    if (!isUUIDText(value.toString())) {
        fail(JSONError::Kind::dataCorrupted, pathTo(key),
             localized("Attempted to decode UUID from invalid UUID string."));
    }
    return QUuid::fromString(value.toString());
}

QString JSONReader::assetID(const QString& key) const {
    const QString id = string(key);
    if (!AssetID::isValid(id)) {
        fail(JSONError::Kind::dataCorrupted, pathTo(key),
             localized("\"%1\" is not a valid asset id: an asset id must be a plain file name.").arg(id));
    }
    return id;
}

QMap<QString, QByteArray> JSONReader::assetMap(const QString& key) const {
    const JSONReader entries = nested(key);
    QMap<QString, QByteArray> result;
    for (auto it = entries.object().constBegin(); it != entries.object().constEnd(); ++it) {
        if (!AssetID::isValid(it.key())) {
            fail(JSONError::Kind::dataCorrupted, pathTo(key),
                 localized("\"%1\" is not a valid asset id: an asset id must be a plain file name.")
                     .arg(it.key()));
        }
        result.insert(it.key(), entries.bytes(it.key()));
    }
    return result;
}

JSONReader JSONReader::nested(const QString& key) const {
    return JSONReader(member(key), pathTo(key));
}

std::optional<qint64> JSONReader::optionalInteger(const QString& key) const {
    if (!contains(key))
        return std::nullopt;
    return integer(key);
}

std::optional<QString> JSONReader::optionalString(const QString& key) const {
    if (!contains(key))
        return std::nullopt;
    return string(key);
}

std::optional<QByteArray> JSONReader::optionalBytes(const QString& key) const {
    if (!contains(key))
        return std::nullopt;
    return bytes(key);
}

} // namespace vantle
