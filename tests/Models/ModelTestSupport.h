#pragma once

#include "Models/JSONError.h"
#include "Models/JSONReader.h"
#include "Models/JSONWriter.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace vantle::testing {

// Decodes `json` as T and returns the error it throws, or none when it reads.
template <class T> std::optional<JSONError> readError(const QByteArray& json) {
    try {
        JSONReader::decode<T>(json);
    } catch (const JSONError& error) {
        return error;
    }
    return std::nullopt;
}

// One row of a reading-error table: the document, and the error it must end in.
struct ReadingErrorCase {
    QByteArray json;
    JSONError::Kind kind;
    const char* description;
    const char* path; // the coding path, "" for the top level
};

// Reads every row's document as T and checks the kind, description and coding path of its error.
template <class T, std::size_t N> void expectReadingErrors(const ReadingErrorCase (&cases)[N]) {
    for (const ReadingErrorCase& c : cases) {
        SCOPED_TRACE(c.json.constData());
        const std::optional<JSONError> error = readError<T>(c.json);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), c.kind);
        EXPECT_EQ(error->description(), QString::fromUtf8(c.description));
        EXPECT_EQ(error->pathText(), QString::fromUtf8(c.path));
    }
}

// A value written and read back.
template <class T> T roundTrip(const T& value) {
    return JSONReader::decode<T>(JSONWriter::encodeDocument(value, JSONWriter::Format::compact));
}

// The error writing `value` throws, or none.
template <class T> std::optional<JSONError> writeError(const T& value) {
    try {
        JSONWriter::encode(value);
    } catch (const JSONError& error) {
        return error;
    }
    return std::nullopt;
}

// Text in decomposed form (NFD), to check that canonically equivalent texts compare equal.
inline QString decomposed(const QString& text) {
    return text.normalized(QString::NormalizationForm_D);
}

} // namespace vantle::testing
