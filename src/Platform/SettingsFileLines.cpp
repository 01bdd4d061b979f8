#include "Platform/SettingsFileLines.h"

#include <QByteArrayView>
#include <QStringDecoder>

namespace vantle::platform {

namespace {

bool isLineEnd(char c) {
    return c == '\n' || c == '\r';
}

// QSettings writes every control character as an escape and the rest as UTF-8: a raw control
// character or a byte that is not UTF-8 was never written by it.
bool holdsOnlyWrittenText(QByteArrayView line) {
    for (const char c : line) {
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t')
            return false;
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(line); // the decoding is what finds a byte out of place
    return !utf8.hasError() && !decoded.isNull();
}

// "[name]": a section of QSettings' own form, its name made of escaped characters.
bool isSection(QByteArrayView line) {
    if (line.size() < 3 || !line.startsWith('[') || !line.endsWith(']'))
        return false;
    const QByteArrayView name = line.sliced(1, line.size() - 2);
    return !name.contains('[') && !name.contains(']') && !name.trimmed().isEmpty();
}

// "key=value" that QSettings reads from this line alone: no quote left open and no backslash
// escaping the line's end. A ';' outside quotes starts a comment, as QSettings reads it.
bool isKeyValue(QByteArrayView line) {
    bool inQuotes = false;
    qsizetype equals = -1;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char c = line.at(i);
        if (c == '\\') {
            if (++i == line.size())
                return false;
        } else if (c == '"') {
            inQuotes = !inQuotes;
        } else if (c == '=' && !inQuotes && equals < 0) {
            equals = i;
        } else if (c == ';' && !inQuotes) {
            break;
        }
    }
    return !inQuotes && equals > 0 && !line.first(equals).trimmed().isEmpty();
}

} // namespace

SettingsFileLines SettingsFileLines::of(const QByteArray& contents) {
    SettingsFileLines lines;
    QByteArrayView rest(contents);
    if (rest.startsWith("\xEF\xBB\xBF"))
        rest = rest.sliced(3);
    while (!rest.isEmpty()) {
        qsizetype end = 0;
        while (end < rest.size() && !isLineEnd(rest.at(end)))
            ++end;
        if (end == rest.size()) {
            // QSettings ends every line it writes: this one was cut short.
            lines.whole = false;
            break;
        }
        const QByteArrayView line = rest.first(end).trimmed();
        rest = rest.sliced(end + 1);
        if (line.isEmpty() || line.startsWith(';'))
            continue;
        if (holdsOnlyWrittenText(line) && (line.startsWith('[') ? isSection(line) : isKeyValue(line))) {
            lines.readable += line;
            lines.readable += '\n';
        } else {
            lines.whole = false;
        }
    }
    return lines;
}

} // namespace vantle::platform
