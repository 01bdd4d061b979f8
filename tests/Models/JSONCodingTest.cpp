#include "ModelTestSupport.h"
#include "Models/AssetID.h"
#include "Models/CanonicalString.h"
#include "Models/DMGProject.h"
#include "Models/DesignTemplate.h"
#include "Models/InternetDateTime.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vantle {
namespace {

QDateTime utc(int y, int mo, int d, int h, int mi, int s) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
}

TEST(InternetDateTime, ParsesOnlyTheInternetForm) {
    const struct {
        const char* text;
        std::optional<QDateTime> expected;
    } cases[] = {
        {"2025-03-01T10:00:00Z", utc(2025, 3, 1, 10, 0, 0)},
        {"2025-03-01T12:30:00+02:30", utc(2025, 3, 1, 10, 0, 0)},
        {"2025-03-01T00:00:00-01:00", utc(2025, 3, 1, 1, 0, 0)},
        {"2024-02-29T23:59:59Z", utc(2024, 2, 29, 23, 59, 59)},
        {"2025-03-01T10:00:00.000Z", std::nullopt},
        {"2025-03-01", std::nullopt},
        {"2025-03-01T10:00Z", std::nullopt},
        {"2025-03-01T10:00:00", std::nullopt},
        {"2025-03-01 10:00:00Z", std::nullopt},
        {"2025-03-01t10:00:00z", std::nullopt},
        {"2025-02-30T10:00:00Z", std::nullopt},
        {"2025-03-01T24:00:00Z", std::nullopt},
        {"2025-03-01T10:00:60Z", std::nullopt},
        {"2025-03-01T10:00:00+0200", std::nullopt},
        {" 2025-03-01T10:00:00Z", std::nullopt},
        {"20250301T100000Z", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(InternetDateTime::parse(QLatin1String(c.text)), c.expected);
    }
}

TEST(InternetDateTime, FormatsUTCWholeSeconds) {
    const QDateTime withOffset(QDate(2025, 3, 1), QTime(12, 0, 0, 999), Qt::OffsetFromUTC, 7200);
    EXPECT_EQ(InternetDateTime::format(withOffset), QStringLiteral("2025-03-01T10:00:00Z"));
    EXPECT_EQ(InternetDateTime::format(utc(1969, 12, 31, 23, 59, 59)),
              QStringLiteral("1969-12-31T23:59:59Z"));
    EXPECT_FALSE(InternetDateTime::format(QDateTime()));
    EXPECT_FALSE(InternetDateTime::format(utc(10000, 1, 1, 0, 0, 0)));
}

struct Holder {
    QByteArray data;
    QUuid id;
    static Holder fromJson(const JSONReader& reader) {
        return {reader.bytes(QStringLiteral("data")), reader.uuid(QStringLiteral("id"))};
    }
};

TEST(JSONReader, BytesAndIDsReadStrictly) {
    const struct {
        const char* data;
        const char* id;
        bool reads;
    } cases[] = {
        {"QQ==", "E621E1F8-C36C-495A-93FC-0C247A3E6E5F", true},
        {"", "e621e1f8-c36c-495a-93fc-0c247a3e6e5f", true},
        {"QQ", "E621E1F8-C36C-495A-93FC-0C247A3E6E5F", false},      // unpadded
        {"QQ==\\n", "E621E1F8-C36C-495A-93FC-0C247A3E6E5F", false}, // white space
        {"Q Q=", "E621E1F8-C36C-495A-93FC-0C247A3E6E5F", false},
        {"QQ-_", "E621E1F8-C36C-495A-93FC-0C247A3E6E5F", false}, // URL alphabet
        {"QQ==", "{E621E1F8-C36C-495A-93FC-0C247A3E6E5F}", false},
        {"QQ==", "E621E1F8C36C495A93FC0C247A3E6E5F", false},
        {"QQ==", "E621E1F8-C36C-495A-93FC-0C247A3E6E5", false},
        {"QQ==", "G621E1F8-C36C-495A-93FC-0C247A3E6E5F", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.data) + " " + c.id);
        const QByteArray json = QByteArray("{\"data\":\"") + c.data + "\",\"id\":\"" + c.id + "\"}";
        const auto error = testing::readError<Holder>(json);
        EXPECT_EQ(!error, c.reads) << (error ? error->message().toStdString() : "");
        if (error) {
            EXPECT_EQ(error->kind(), JSONError::Kind::dataCorrupted);
        }
    }
}

TEST(JSONReader, IntegersMustBeWholeAndInRange) {
    const struct {
        const char* number;
        std::optional<qint64> expected;
    } cases[] = {
        {"0", 0},
        {"-5", -5},
        {"3.0", 3},
        {"9223372036854775807", std::numeric_limits<qint64>::max()},
        {"1.5", std::nullopt},
        {"1e300", std::nullopt},
        {"9223372036854775808", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        const QJsonValue document = JSONReader::parse(QByteArray("{\"n\":") + c.number + "}");
        try {
            EXPECT_EQ(JSONReader(document).integer(QStringLiteral("n")), c.expected);
        } catch (const JSONError& error) {
            EXPECT_FALSE(c.expected) << error.message().toStdString();
        }
    }
}

TEST(JSONError, MessageNamesThePath) {
    const auto error = testing::readError<DMGProject>(R"({"layers":[{"id":"x"}]})");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message(),
              QStringLiteral("Attempted to decode UUID from invalid UUID string. (at “layers[0].id”)"));
    EXPECT_STREQ(error->what(), error->message().toUtf8().constData());
    const auto topLevel = testing::readError<DMGProject>("nonsense");
    ASSERT_TRUE(topLevel);
    EXPECT_EQ(topLevel->message(), QStringLiteral("The given data was not valid JSON."));
}

TEST(AssetID, OnlyPlainFileNames) {
    const struct {
        QString id;
        bool valid;
    } cases[] = {
        {QStringLiteral("app-icon"), true},
        {QStringLiteral("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"), true},
        {QStringLiteral(".hidden"), true},
        {QStringLiteral("..."), true},
        {QStringLiteral("picture.v2"), true},
        {QStringLiteral("Café ☕"), true},
        {QString(), false},
        {QStringLiteral("."), false},
        {QStringLiteral(".."), false},
        {QStringLiteral("a/b"), false},
        {QStringLiteral("/abs"), false},
        {QStringLiteral("dir/"), false},
        {QString(QStringLiteral("nul") + QChar(0)), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        EXPECT_EQ(AssetID::isValid(c.id), c.valid);
    }
}

TEST(CanonicalString, EquivalenceAndTrimming) {
    const QString composed = QStringLiteral("Caf\u00e9 \u00c5ngstr\u00f6m \uac00");
    const QString decomposed = composed.normalized(QString::NormalizationForm_D);
    ASSERT_NE(composed, decomposed);
    EXPECT_TRUE(CanonicalString::equal(composed, decomposed));
    EXPECT_EQ(CanonicalString::hash(composed), CanonicalString::hash(decomposed));
    EXPECT_FALSE(CanonicalString::equal(QStringLiteral("Cafe"), QStringLiteral("Café")));
    EXPECT_FALSE(CanonicalString::equal(QStringLiteral("A"), QStringLiteral("a")));
    // The Angstrom sign and the letter Å are canonically equivalent too.
    EXPECT_TRUE(CanonicalString::equal(QStringLiteral("\u212b"), QStringLiteral("\u00c5")));

    EXPECT_EQ(CanonicalString::trimmingBlanksAndTabs(QStringLiteral(" \t\u00a0\u2003x y\u3000 ")),
              QStringLiteral("x y"));
    EXPECT_EQ(CanonicalString::trimmingBlanksAndTabs(QStringLiteral("\nx\r\n")), QStringLiteral("\nx\r\n"));
    EXPECT_EQ(CanonicalString::trimmingBlanksAndTabs(QStringLiteral(" \t ")), QString());
}

// Python's json module reads what we write: sorted keys, no NaN, dates and ids in their forms.
TEST(JSONWriter, DocumentsReadWithAnIndependentReader) {
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        GTEST_SKIP() << "python3 is not installed";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    DMGProject project;
    project.name = QStringLiteral("Caf\u00e9 \"quoted\" /slash");
    project.layers = DesignTemplate::professional().layers;
    project.lastExport =
        ExportRecord{QStringLiteral("/a.dmg"), utc(2025, 3, 1, 10, 0, 0), 1, true, false, false};
    const struct {
        const char* file;
        QByteArray bytes;
    } documents[] = {
        {"project.json", JSONWriter::encodeDocument(project, JSONWriter::Format::pretty)},
        {"template.dmgtemplate",
         JSONWriter::encodeDocument(DesignTemplate::developer(), JSONWriter::Format::compact)},
    };
    for (const auto& document : documents) {
        QFile file(folder.filePath(QLatin1String(document.file)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(document.bytes);
    }
    const QString script = QStringLiteral(R"(
import json, re, sys
def strict(text):
    raise ValueError('non-finite number ' + text)
def check_sorted(node):
    if isinstance(node, dict):
        keys = list(node.keys())
        assert keys == sorted(keys), keys
        for value in node.values(): check_sorted(value)
    elif isinstance(node, list):
        for value in node: check_sorted(value)
for name in sys.argv[1:]:
    with open(name, encoding='utf-8') as f:
        text = f.read()
    data = json.loads(text, parse_constant=strict)
    check_sorted(data)
    layers = data['layers']
    for layer in layers:
        assert re.fullmatch('[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}', layer['id']), layer['id']
    if 'lastExport' in data:
        assert data['lastExport']['date'] == '2025-03-01T10:00:00Z'
        assert data['name'] == 'Caf\u00e9 "quoted" /slash'
    if 'createdAt' in data:
        assert re.fullmatch(r'\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ', data['createdAt'])
        assert list(data['background']['fill'].keys()) == ['linear']
print('ok')
)");
    QProcess process;
    process.start(python, {QStringLiteral("-c"), script, folder.filePath(QStringLiteral("project.json")),
                           folder.filePath(QStringLiteral("template.dmgtemplate"))});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    EXPECT_EQ(process.readAllStandardOutput().trimmed(), QByteArray("ok"));
}

} // namespace
} // namespace vantle
