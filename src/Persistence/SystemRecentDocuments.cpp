/*
 * Reads and rewrites the desktop's XML list of recent files, where a bookmark names the
 * applications that used it. paths() streams the list once, collects one application's bookmarks
 * and sorts them by time. note() builds the whole new list in memory, copying the old one token by
 * token without the path's earlier bookmark, and only then replaces the file. No state is kept
 * between calls; the file is read afresh.
 */
#include "Persistence/SystemRecentDocuments.h"

#include "Persistence/RegularFile.h"
#include "Platform/UserFolders.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QSaveFile>
#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>

namespace vantle::SystemRecentDocuments {

namespace {

// The list is shared by every program of the desktop; anything above this is not a list.
constexpr qint64 kMaxListBytes = 16ll * 1024 * 1024;

struct Entry {
    QString path;
    QDateTime used;
};

// A missing or malformed attribute gives an invalid time, which Qt orders before every valid one,
// so it loses in std::max and sorts last.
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
                // A remote address gives an empty path, which keeps the bookmark out at its end
                // tag. The later of the bookmark's own two times serves only until the
                // application's entry supplies a valid one.
                current = {url.isLocalFile() ? url.toLocalFile() : QString(),
                           std::max(timestamp(xml.attributes(), "modified"),
                                    timestamp(xml.attributes(), "visited"))};
            } else if (inBookmark && xml.name() == u"application" &&
                       xml.attributes().value(QLatin1String("name")) == applicationName) {
                forApplication = true;
                const QDateTime used = timestamp(xml.attributes(), "modified");
                // The application's own time wins even when it is older: a bookmark visited at
                // 12:00 whose entry for this application says 09:00 counts as used at 09:00.
                if (used.isValid())
                    current.used = used;
            }
        } else if (token == QXmlStreamReader::EndElement && xml.name() == u"bookmark") {
            if (forApplication && !current.path.isEmpty())
                entries.append(current);
            inBookmark = false;
        }
    }
    // Newest first. A bookmark noted again is written last, so of two noted within the same
    // millisecond the later in the file is the newer.
    std::reverse(entries.begin(), entries.end());
    // The sort must be stable to keep the reversed order among equal times: A 10:00, B 10:05, C
    // 10:05 in the file come out as C, B, A.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.used > b.used; });
    QStringList result;
    for (const Entry& entry : entries)
        result.append(entry.path);
    return result;
}

bool note(const QString& xbelFile, const QString& path, const QString& applicationName) {
    // Absolute and percent-encoded (a space becomes %20), because the old bookmark is found below
    // by comparing this text exactly.
    const QString href =
        QString::fromUtf8(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded());
    const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
    std::optional<QByteArray> content;
    // A list that exists but cannot be read must not pass for a missing one, or it would be
    // replaced by a list of one bookmark.
    if (QFileInfo::exists(xbelFile)) {
        content = RegularFile::read(xbelFile, kMaxListBytes);
        if (!content)
            return false;
    }
    QByteArray output;
    QXmlStreamWriter writer(&output);
    writer.setAutoFormatting(true);
    const auto writeBookmark = [&] {
        writer.writeStartElement(QStringLiteral("bookmark"));
        writer.writeAttribute(QStringLiteral("href"), href);
        writer.writeAttribute(QStringLiteral("added"), now);
        writer.writeAttribute(QStringLiteral("modified"), now);
        writer.writeAttribute(QStringLiteral("visited"), now);
        writer.writeStartElement(QStringLiteral("info"));
        writer.writeStartElement(QStringLiteral("metadata"));
        writer.writeAttribute(QStringLiteral("owner"), QStringLiteral("http://freedesktop.org"));
        // Attributes written straight after an empty element still belong to it, so the order of
        // these calls matters.
        writer.writeEmptyElement(QStringLiteral("mime:mime-type"));
        writer.writeAttribute(QStringLiteral("type"), QStringLiteral("inode/directory"));
        writer.writeStartElement(QStringLiteral("bookmark:applications"));
        writer.writeEmptyElement(QStringLiteral("bookmark:application"));
        writer.writeAttribute(QStringLiteral("name"), applicationName);
        writer.writeAttribute(QStringLiteral("exec"),
                              QStringLiteral("'%1 %u'").arg(applicationName.toLower()));
        writer.writeAttribute(QStringLiteral("modified"), now);
        writer.writeAttribute(QStringLiteral("count"), QStringLiteral("1"));
        writer.writeEndElement();
        writer.writeEndElement();
        writer.writeEndElement();
        writer.writeEndElement();
    };
    if (!content) {
        writer.writeStartDocument();
        writer.writeStartElement(QStringLiteral("xbel"));
        writer.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
        writer.writeAttribute(QStringLiteral("xmlns:bookmark"),
                              QStringLiteral("http://www.freedesktop.org/standards/desktop-bookmarks"));
        writer.writeAttribute(QStringLiteral("xmlns:mime"),
                              QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info"));
        writeBookmark();
        writer.writeEndElement();
        writer.writeEndDocument();
    } else {
        // Every token is copied as read, except this file's old bookmark, which is written anew
        // last in the list.
        QXmlStreamReader reader(*content);
        // The depth counts open elements: the root is 1, its direct bookmarks 2. skippingFrom
        // holds the depth of the bookmark being left out, or -1 while tokens are copied.
        int depth = 0;
        int skippingFrom = -1;
        while (!reader.atEnd()) {
            const QXmlStreamReader::TokenType token = reader.readNext();
            if (reader.hasError())
                return false;
            if (token == QXmlStreamReader::StartElement) {
                ++depth;
                if (skippingFrom < 0 && depth == 2 && reader.name() == u"bookmark" &&
                    reader.attributes().value(QLatin1String("href")) == href)
                    skippingFrom = depth;
            }
            if (token == QXmlStreamReader::EndElement) {
                // The root is about to close, so the new bookmark goes in before that end tag is
                // copied.
                if (depth == 1 && skippingFrom < 0)
                    writeBookmark();
                // The skipped bookmark's end tag is dropped too, but depth must still fall from 2
                // to 1; otherwise the root's end would not be met at depth 1 and the new bookmark
                // would never be written.
                if (skippingFrom == depth) {
                    skippingFrom = -1;
                    --depth;
                    continue;
                }
                --depth;
            }
            if (skippingFrom < 0)
                writer.writeCurrentToken(reader);
        }
    }
    QDir().mkpath(QFileInfo(xbelFile).absolutePath());
    // QSaveFile writes to a temporary file and replaces the list only in commit(), so a failed
    // open or a short write leaves the old list in place.
    QSaveFile file(xbelFile);
    if (!file.open(QIODevice::WriteOnly) || file.write(output) != output.size())
        return false;
    return file.commit();
}

// The name must stay the same as in projectPaths(), since paths() compares it exactly, letter case
// included.
bool noteProject(const QString& packagePath) {
    return note(standardFilePath(), packagePath, QStringLiteral("Vantle"));
}

QStringList projectPaths() {
    return paths(standardFilePath(), QStringLiteral("Vantle"));
}

} // namespace vantle::SystemRecentDocuments
