#include "Platform/CompactJSONWriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using vantle::platform::CompactJSONWriter;

namespace {

QString fromUnits(std::initializer_list<char16_t> units) {
    return QString(reinterpret_cast<const QChar*>(std::data(units)), qsizetype(units.size()));
}

} // namespace

// Whatever the writer puts down, Qt's own reader must give back unchanged: the records it writes
// are read that way.
TEST(CompactJSONWriterTest, StringsReadBackUnchanged) {
    const QString cases[] = {
        QString(),
        QStringLiteral("plain"),
        QStringLiteral("quote \" backslash \\ slash /"),
        fromUnits({u'a', 0x01, 0x1f, u'\n', u'\t', u'b'}),
        QStringLiteral("Größe Ω 名前"),
        fromUnits({0xD83D, 0xDE00}),     // a pair: one character beyond the BMP
        fromUnits({u'x', 0xD800, u'y'}), // a high surrogate alone
        fromUnits({0xDC00}),             // a low surrogate alone
        fromUnits({0xDBFF}),             // a high surrogate at the very end
        fromUnits({0xDC00, 0xD800}),     // both halves, in the wrong order
    };
    for (const QString& text : cases) {
        CompactJSONWriter json;
        json.beginObject();
        json.key(text);
        json.value(text);
        json.endObject();
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(json.text(), &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << json.text().constData();
        const QJsonObject object = document.object();
        ASSERT_EQ(object.size(), 1);
        EXPECT_EQ(object.begin().key(), text);
        EXPECT_EQ(object.begin().value().toString(), text);
    }
}

TEST(CompactJSONWriterTest, NestsObjectsArraysAndNumbers) {
    CompactJSONWriter json;
    json.beginObject();
    json.key(QLatin1String("numbers"));
    json.beginArray();
    json.value(uint64_t(0));
    json.value(uint32_t(4294967295u));
    json.value(uint64_t(9'007'199'254'740'992)); // 2^53, the largest a double keeps exactly
    json.value(int64_t(-42));
    json.endArray();
    json.key(QLatin1String("empty"));
    json.beginObject();
    json.endObject();
    json.key(QLatin1String("list"));
    json.beginArray();
    json.beginArray();
    json.endArray();
    json.beginObject();
    json.key(QLatin1String("yes"));
    json.value(true);
    json.key(QLatin1String("no"));
    json.value(false);
    json.endObject();
    json.value(QLatin1String("latin"));
    json.endArray();
    json.endObject();

    EXPECT_EQ(json.text(), QByteArray("{\"numbers\":[0,4294967295,9007199254740992,-42],\"empty\":{},"
                                      "\"list\":[[],{\"yes\":true,\"no\":false},\"latin\"]}"));
    const QJsonObject object = QJsonDocument::fromJson(json.text()).object();
    const QJsonArray numbers = object.value(QLatin1String("numbers")).toArray();
    EXPECT_EQ(numbers.at(1).toDouble(), 4294967295.0);
    EXPECT_EQ(numbers.at(2).toDouble(), 9007199254740992.0);
    EXPECT_EQ(numbers.at(3).toInteger(), -42);
}
