#pragma once

#include "Models/JSONError.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <optional>

namespace vantle {

// Writing of one JSON object of the model. It refuses what could not be read back: a number that
// is not finite (Qt would write it as null, and the file would not open again), an invalid date
// and an asset id that is not a plain file name; the error names the member's path.
// Each model type writes itself into one of these: `void toJson(JSONWriter&) const`.
class JSONWriter {
public:
    enum class Format { compact, pretty };

    explicit JSONWriter(QStringList codingPath = {}) : m_codingPath(std::move(codingPath)) {}

    // A whole document of one model value, or of a list of them. QJsonObject keeps its members
    // sorted by name, so every document comes out with sorted keys.
    template <class T> static QJsonObject encode(const T& value) {
        JSONWriter writer;
        value.toJson(writer);
        return writer.result();
    }
    template <class T> static QByteArray encodeDocument(const T& value, Format format) {
        return serialize(encode(value), format);
    }
    template <class T> static QByteArray encodeListDocument(const QList<T>& values, Format format) {
        return serialize(encodeList(values, {}), format);
    }
    static QByteArray serialize(const QJsonObject& object, Format format);
    static QByteArray serialize(const QJsonArray& array, Format format);

    void number(const QString& key, double value);
    void integer(const QString& key, qint64 value);
    void boolean(const QString& key, bool value);
    void string(const QString& key, const QString& value);
    void bytes(const QString& key, const QByteArray& value);
    void date(const QString& key, const QDateTime& value);
    void uuid(const QString& key, const QUuid& value);
    void assetID(const QString& key, const QString& id);
    void assetMap(const QString& key, const QMap<QString, QByteArray>& assets);

    // Optional members are left out when absent.
    void optionalInteger(const QString& key, const std::optional<qint64>& value);
    void optionalString(const QString& key, const std::optional<QString>& value);
    void optionalBytes(const QString& key, const std::optional<QByteArray>& value);

    template <class E> void enumeration(const QString& key, E value) { string(key, rawValue(value)); }

    template <class T> void value(const QString& key, const T& value) {
        JSONWriter child(pathTo(key));
        value.toJson(child);
        m_object.insert(key, child.result());
    }

    template <class T> void optionalValue(const QString& key, const std::optional<T>& value) {
        if (value)
            this->value(key, *value);
    }

    template <class T> void list(const QString& key, const QList<T>& values) {
        m_object.insert(key, encodeList(values, pathTo(key)));
    }

    // A writer for a nested object built by hand, and its insertion once filled.
    JSONWriter child(const QString& key) const { return JSONWriter(pathTo(key)); }
    void set(const QString& key, const JSONWriter& child) { m_object.insert(key, child.result()); }

    QStringList pathTo(const QString& key) const { return m_codingPath + QStringList{key}; }
    const QJsonObject& result() const { return m_object; }

private:
    template <class T> static QJsonArray encodeList(const QList<T>& values, const QStringList& codingPath) {
        QJsonArray array;
        for (qsizetype index = 0; index < values.size(); ++index) {
            JSONWriter element(codingPath + QStringList{QStringLiteral("[%1]").arg(index)});
            values.at(index).toJson(element);
            array.append(element.result());
        }
        return array;
    }

    QStringList m_codingPath;
    QJsonObject m_object;
};

} // namespace vantle
