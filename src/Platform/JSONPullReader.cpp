#include "Platform/JSONPullReader.h"

#include <charconv>
#include <cstring>

namespace vantle::platform {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// An escape starting at `text[at]` (a backslash): how many bytes it takes and the UTF-16 unit it
// stands for (a surrogate of a \u escape stays the unit it is, paired or not, as QJsonDocument
// has it); a length of 0 when it is no escape JSON knows.
struct Escape {
    qsizetype length = 0;
    char16_t unit = 0;
};

Escape escapeAt(QByteArrayView text, qsizetype at) {
    // Each named escape's letter, then what it stands for.
    static constexpr char kNamed[] = "\"\"\\\\//b\bf\fn\nr\rt\t";
    if (at + 1 >= text.size())
        return {};
    const char letter = text[at + 1];
    if (letter == 'u') {
        if (text.size() - at < 6)
            return {};
        char16_t unit = 0;
        for (qsizetype i = at + 2; i < at + 6; ++i) {
            const int digit = hexValue(text[i]);
            if (digit < 0)
                return {};
            unit = char16_t(unit * 16 + digit);
        }
        return {6, unit};
    }
    for (size_t i = 0; i + 1 < sizeof kNamed; i += 2)
        if (kNamed[i] == letter)
            return {2, char16_t(uchar(kNamed[i + 1]))};
    return {};
}

} // namespace

void JSONPullReader::skipSpace() {
    while (m_at < m_text.size()) {
        const char c = m_text[m_at];
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            return;
        ++m_at;
    }
}

JSONPullReader::Kind JSONPullReader::peek() {
    skipSpace();
    if (m_at >= m_text.size())
        fail();
    const char c = m_text[m_at];
    switch (c) {
    case '{':
        return Kind::object;
    case '[':
        return Kind::array;
    case '"':
        return Kind::string;
    case 't':
    case 'f':
        return Kind::boolean;
    case 'n':
        return Kind::null;
    default:
        if (c == '-' || isDigit(c))
            return Kind::number;
        fail();
    }
}

void JSONPullReader::expect(char c) {
    skipSpace();
    if (m_at >= m_text.size() || m_text[m_at] != c)
        fail();
    ++m_at;
}

void JSONPullReader::enter(char open) {
    if (++m_depth > kMaxDepth)
        fail();
    expect(open);
}

bool JSONPullReader::closes(char close) {
    skipSpace();
    if (m_at < m_text.size() && m_text[m_at] == close) {
        ++m_at;
        return true;
    }
    return false;
}

bool JSONPullReader::separates(char close) {
    skipSpace();
    if (m_at < m_text.size()) {
        const char c = m_text[m_at++];
        if (c == ',')
            return true;
        if (c == close)
            return false;
    }
    fail();
}

QByteArrayView JSONPullReader::rawString(bool& escaped) {
    expect('"');
    escaped = false;
    const qsizetype start = m_at;
    while (m_at < m_text.size()) {
        const char c = m_text[m_at];
        if (c == '"') {
            const QByteArrayView raw = m_text.sliced(start, m_at - start);
            ++m_at;
            return raw;
        }
        if (c == '\\') {
            // Checked here already, so that a string skipped is as valid as one read.
            const Escape escape = escapeAt(m_text, m_at);
            if (escape.length == 0)
                fail();
            escaped = true;
            m_at += escape.length;
            continue;
        }
        if (uchar(c) < 0x20)
            fail();
        ++m_at;
    }
    fail();
}

void JSONPullReader::decodeInto(QByteArrayView raw, QString& out) const {
    out.clear();
    out.reserve(raw.size());
    qsizetype at = 0;
    while (at < raw.size()) {
        const qsizetype backslash = raw.indexOf('\\', at);
        const qsizetype runEnd = backslash < 0 ? raw.size() : backslash;
        out.append(QString::fromUtf8(raw.sliced(at, runEnd - at)));
        if (backslash < 0)
            return;
        const Escape escape = escapeAt(raw, backslash);
        if (escape.length == 0)
            fail();
        out.append(QChar(escape.unit));
        at = backslash + escape.length;
    }
}

QByteArrayView JSONPullReader::readKey() {
    bool escaped = false;
    const QByteArrayView raw = rawString(escaped);
    if (!escaped)
        return raw;
    QString decoded;
    decodeInto(raw, decoded);
    m_keyBuffer = decoded.toUtf8();
    return m_keyBuffer;
}

QByteArrayView JSONPullReader::utf8() {
    return readKey();
}

QString JSONPullReader::string() {
    bool escaped = false;
    const QByteArrayView raw = rawString(escaped);
    if (!escaped)
        return QString::fromUtf8(raw);
    QString decoded;
    decodeInto(raw, decoded);
    return decoded;
}

double JSONPullReader::number() {
    skipSpace();
    const qsizetype start = m_at;
    auto digits = [&] {
        const qsizetype from = m_at;
        while (m_at < m_text.size() && isDigit(m_text[m_at]))
            ++m_at;
        if (m_at == from)
            fail();
    };
    if (m_at < m_text.size() && m_text[m_at] == '-')
        ++m_at;
    digits();
    if (m_at < m_text.size() && m_text[m_at] == '.') {
        ++m_at;
        digits();
    }
    if (m_at < m_text.size() && (m_text[m_at] == 'e' || m_text[m_at] == 'E')) {
        ++m_at;
        if (m_at < m_text.size() && (m_text[m_at] == '+' || m_text[m_at] == '-'))
            ++m_at;
        digits();
    }
    double value = 0;
    const char* first = m_text.data() + start;
    const char* last = m_text.data() + m_at;
    const std::from_chars_result parsed = std::from_chars(first, last, value);
    // Out of range reads as the largest magnitude, which every caller refuses.
    if (parsed.ptr != last && parsed.ec != std::errc::result_out_of_range)
        fail();
    if (parsed.ec == std::errc::result_out_of_range)
        value = *first == '-' ? -1e308 : 1e308;
    return value;
}

bool JSONPullReader::boolean() {
    skipSpace();
    for (const char* word : {"true", "false"}) {
        const qsizetype length = qsizetype(std::strlen(word));
        if (m_text.sliced(m_at).startsWith(QByteArrayView(word, length))) {
            m_at += length;
            return word[0] == 't';
        }
    }
    fail();
}

void JSONPullReader::skip() {
    switch (peek()) {
    case Kind::object:
        members([this](QByteArrayView) { skip(); });
        return;
    case Kind::array:
        elements([this] { skip(); });
        return;
    case Kind::string: {
        bool escaped = false;
        rawString(escaped);
        return;
    }
    case Kind::number:
        number();
        return;
    case Kind::boolean:
        boolean();
        return;
    case Kind::null:
        if (!m_text.sliced(m_at).startsWith("null"))
            fail();
        m_at += 4;
        return;
    }
}

void JSONPullReader::finish() {
    skipSpace();
    if (m_at != m_text.size())
        fail();
}

} // namespace vantle::platform
