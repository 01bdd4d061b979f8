#include "Persistence/SystemRecentDocuments.h"

#include "Persistence/RegularFile.h"
#include "Platform/UserFolders.h"

#include <QDateTime>
#include <QList>
#include <QUrl>
#include <QXmlStreamReader>
#include <algorithm>

namespace vantle::SystemRecentDocuments {

namespace {

// The list is shared by every program of the desktop; anything above this is not a list.
constexpr qint64 kMaxListBytes = 16ll * 1024 * 1024;

struct Entry {
    QString path;
    QDateTime used;
};

QDateTime timestamp(const QXmlStreamAttributes& attributes, const char* name) {
    return QDateTime::fromString(attributes.value(QLatin1String(name)).toString(), Qt::ISODate);
}

} // namespace

QString standardFilePath() {
    return platform::UserFolders::dataHome() + QStringLiteral("/recently-used.xbel");
}

QStringList paths(const QString& xbelFile, const QString& applicationName) {
    const std::optional<QByteArray> content = RegularFile::read(xbelFile, kMaxListBytes);
    if (!content)
        return {};
    QList<Entry> entries;
    QXmlStreamReader xml(*content);
    Entry current;
    bool inBookmark = false;
    bool forApplication = false;
    while (!xml.atEnd() && !xml.hasError()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (xml.name() == u"bookmark") {
                const QUrl url(xml.attributes().value(QLatin1String("href")).toString());
                inBookmark = true;
                forApplication = false;
                current = {url.isLocalFile() ? url.toLocalFile() : QString(),
                           std::max(timestamp(xml.attributes(), "modified"),
                                    timestamp(xml.attributes(), "visited"))};
            } else if (inBookmark && xml.name() == u"application" &&
                       xml.attributes().value(QLatin1String("name")) == applicationName) {
                forApplication = true;
                const QDateTime used = timestamp(xml.attributes(), "modified");
                if (used.isValid())
                    current.used = used;
            }
        } else if (token == QXmlStreamReader::EndElement && xml.name() == u"bookmark") {
            if (forApplication && !current.path.isEmpty())
                entries.append(current);
            inBookmark = false;
        }
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.used > b.used; });
    QStringList result;
    for (const Entry& entry : entries)
        result.append(entry.path);
    return result;
}

QStringList projectPaths() {
    return paths(standardFilePath(), QStringLiteral("Vantle"));
}

} // namespace vantle::SystemRecentDocuments
