#pragma once

#include "Models/Enumeration.h"
#include "Models/JSONError.h"
#include "Platform/Localization.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <optional>

namespace vantle {

// Strict reading of one JSON object of the model. A required member that is missing, null or of
// the wrong type throws JSONError with the path of the member; the optional forms take a
// missing member and null alike as absent, but a present value must still be right.
// Each model type reads itself from one of these: `static T fromJson(const JSONReader&)`.
class JSONReader {
public:
    // Throws typeMismatch when the value is not an object.
    explicit JSONReader(const QJsonValue& value, QStringList codingPath = {});

    // Parses a whole document; malformed JSON throws dataCorrupted.
    static QJsonValue parse(const QByteArray& json);

    // A model value from a whole document, or a list of them from a document that is an array.
    template <class T> static T decode(const QByteArray& json) {
        return T::fromJson(JSONReader(parse(json)));
    }
    template <class T> static QList<T> decodeList(const QByteArray& json) {
        return readList<T>(parse(json), {});
    }

    const QJsonObject& object() const { return m_object; }
    const QStringList& codingPath() const { return m_codingPath; }
    QStringList pathTo(const QString& key) const { return m_codingPath + QStringList{key}; }

    // Present and not null.
    bool contains(const QString& key) const;

    double number(const QString& key) const;
    qint64 integer(const QString& key) const;
    bool boolean(const QString& key) const;
    QString string(const QString& key) const;
    QByteArray bytes(const QString& key) const;
    QDateTime date(const QString& key) const;
    QUuid uuid(const QString& key) const;
    // A string that must be a valid asset id (AssetID).
    QString assetID(const QString& key) const;
    // An object whose members are asset ids and whose values are Base64 bytes.
    QMap<QString, QByteArray> assetMap(const QString& key) const;
    // The reader of a nested object.
    JSONReader nested(const QString& key) const;

    std::optional<qint64> optionalInteger(const QString& key) const;
    std::optional<QString> optionalString(const QString& key) const;
    std::optional<QByteArray> optionalBytes(const QString& key) const;

    template <class E> E enumeration(const QString& key) const {
        const QString raw = string(key);
        if (const auto value = enumFromRawValue<E>(raw))
            return *value;
        fail(JSONError::Kind::dataCorrupted, pathTo(key),
             localized("Cannot initialize %1 from invalid String value %2")
                 .arg(QLatin1String(enumTable(E{}).name), raw));
    }

    template <class T> T value(const QString& key) const { return T::fromJson(nested(key)); }

    template <class T> std::optional<T> optionalValue(const QString& key) const {
        if (!contains(key))
            return std::nullopt;
        return value<T>(key);
    }

    template <class T> QList<T> list(const QString& key) const {
        return readList<T>(member(key), pathTo(key));
    }

    [[noreturn]] void fail(JSONError::Kind kind, const QString& description) const {
        fail(kind, m_codingPath, description);
    }
    [[noreturn]] static void fail(JSONError::Kind kind, const QStringList& codingPath,
                                  const QString& description);

private:
    // The member's value; throws when it is missing or null.
    QJsonValue member(const QString& key) const;

    template <class T> static QList<T> readList(const QJsonValue& value, const QStringList& codingPath) {
        if (!value.isArray())
            mismatch(value, codingPath, "Array<Any>");
        const QJsonArray array = value.toArray();
        QList<T> result;
        result.reserve(array.size());
        for (qsizetype index = 0; index < array.size(); ++index) {
            result.append(T::fromJson(
                JSONReader(array.at(index), codingPath + QStringList{QStringLiteral("[%1]").arg(index)})));
        }
        return result;
    }

    [[noreturn]] static void mismatch(const QJsonValue& found, const QStringList& codingPath,
                                      const char* expected);

    QJsonObject m_object;
    QStringList m_codingPath;
};

} // namespace vantle
