#include "Platform/JSONPullReader.h"

#include <QStringList>
#include <gtest/gtest.h>

using vantle::platform::JSONPullReader;

namespace {

// Reads any document into one line of text, the way a caller walks it.
QString describe(JSONPullReader& json) {
    switch (json.peek()) {
    case JSONPullReader::Kind::object: {
        QStringList members;
        json.members([&](QByteArrayView key) { members << QString::fromUtf8(key) + u'=' + describe(json); });
        return u'{' + members.join(u',') + u'}';
    }
    case JSONPullReader::Kind::array: {
        QStringList elements;
        json.elements([&] { elements << describe(json); });
        return u'[' + elements.join(u',') + u']';
    }
    case JSONPullReader::Kind::string:
        return u'"' + json.string() + u'"';
    case JSONPullReader::Kind::number:
        return QString::number(json.number(), 'g', 17);
    case JSONPullReader::Kind::boolean:
        return json.boolean() ? QStringLiteral("true") : QStringLiteral("false");
    case JSONPullReader::Kind::null:
        json.skip();
        return QStringLiteral("null");
    }
    return {};
}

} // namespace

TEST(JSONPullReaderTest, WalksWhatJSONCanHold) {
    const QByteArray text = R"( { "a" : [1, -2.5, 3e2, 4294967295, 9007199254740992] ,
        "s":"q\"b\\s\/ \n\t\u00e9\u65e5 Größe", "pair":"\ud83d\ude00", "lone":"x\udc00",
        "e":{}, "l":[], "t":true, "f":false, "n":null, "\u0069d":7 } )";
    JSONPullReader json(text);
    EXPECT_EQ(describe(json), QString::fromUtf8("{a=[1,-2.5,300,4294967295,9007199254740992],"
                                                "s=\"q\"b\\s/ \n\té日 Größe\",pair=\"\xF0\x9F\x98\x80\","
                                                "lone=\"x") +
                                  QChar(0xDC00) + QStringLiteral("\",e={},l=[],t=true,f=false,n=null,id=7}"));
    EXPECT_NO_THROW(json.finish());
}

TEST(JSONPullReaderTest, SkipsValuesItIsNotAskedFor) {
    JSONPullReader json(R"({"skip":{"deep":[1,{"x":"y\"z"},null,true]},"keep":2})");
    double kept = 0;
    json.members([&](QByteArrayView key) {
        if (key == "keep")
            kept = json.number();
        else
            json.skip();
    });
    EXPECT_EQ(kept, 2);
    EXPECT_NO_THROW(json.finish());
}

TEST(JSONPullReaderTest, RefusesWhatIsNotJSON) {
    const QByteArray tooDeep =
        QByteArray(JSONPullReader::kMaxDepth + 1, '[') + QByteArray(JSONPullReader::kMaxDepth + 1, ']');
    const QByteArray cases[] = {
        "",
        "{",
        "{\"a\" 1}",
        "{\"a\":1,}",
        "{\"a\":1 \"b\":2}",
        "[1 2]",
        "\"open",
        "\"bad \\x\"",
        "\"\\u12\"",
        QByteArray("\"\\\0\"", 4),
        "\"tab\there\"",
        "-",
        "1.",
        "1e",
        "tru",
        "nul",
        "{} extra",
        "}",
        "@",
        tooDeep,
    };
    for (const QByteArray& text : cases) {
        JSONPullReader json(text);
        EXPECT_THROW(
            {
                json.skip();
                json.finish();
            },
            JSONPullReader::SyntaxError)
            << text.constData();
    }
    const QByteArray deepest =
        QByteArray(JSONPullReader::kMaxDepth, '[') + QByteArray(JSONPullReader::kMaxDepth, ']');
    JSONPullReader json(deepest);
    EXPECT_NO_THROW(json.skip());
}
