#pragma once

#include "Platform/Error.h"

#include <QString>
#include <QStringList>

namespace vantle {

// Why a stored value could not be read or written, and where: the coding path names the
// members from the top of the document down to the one at fault ("layers", "[2]", "content").
// The message is the description and, below the top level, the path.
class JSONError : public Error {
public:
    enum class Kind {
        keyNotFound,   // a required member is missing
        valueNotFound, // a required member is null
        typeMismatch,  // a member holds the wrong kind of JSON value
        dataCorrupted, // the JSON is malformed, or a value is not one the type allows
        invalidValue,  // writing: the value cannot be stored (a number that is not finite)
    };

    JSONError(Kind kind, QStringList codingPath, QString description);

    Kind kind() const { return m_kind; }
    const QStringList& codingPath() const { return m_codingPath; }
    // What was wrong, without the path: "Invalid number of keys found, expected one."
    const QString& description() const { return m_description; }
    // The path as one text: "layers[2].content".
    QString pathText() const { return pathTextOf(m_codingPath); }

private:
    static QString pathTextOf(const QStringList& codingPath);
    static QString composedMessage(const QStringList& codingPath, const QString& description);

    Kind m_kind;
    QStringList m_codingPath;
    QString m_description;
};

} // namespace vantle
