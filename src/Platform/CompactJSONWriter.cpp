#include "Platform/CompactJSONWriter.h"

#include <charconv>

namespace vantle::platform {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

void appendEscape(QByteArray& out, char16_t unit) {
    const char escape[] = {'\\',
                           'u',
                           kHexDigits[(unit >> 12) & 0xf],
                           kHexDigits[(unit >> 8) & 0xf],
                           kHexDigits[(unit >> 4) & 0xf],
                           kHexDigits[unit & 0xf]};
    out.append(escape, sizeof escape);
}

void appendUtf8(QByteArray& out, char32_t code) {
    if (code < 0x80) {
        out.append(char(code));
    } else if (code < 0x800) {
        out.append(char(0xc0 | (code >> 6)));
        out.append(char(0x80 | (code & 0x3f)));
    } else if (code < 0x10000) {
        out.append(char(0xe0 | (code >> 12)));
        out.append(char(0x80 | ((code >> 6) & 0x3f)));
        out.append(char(0x80 | (code & 0x3f)));
    } else {
        out.append(char(0xf0 | (code >> 18)));
        out.append(char(0x80 | ((code >> 12) & 0x3f)));
        out.append(char(0x80 | ((code >> 6) & 0x3f)));
        out.append(char(0x80 | (code & 0x3f)));
    }
}

} // namespace

void CompactJSONWriter::beforeValue() {
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (!m_firstInLevel.empty()) {
        if (!m_firstInLevel.back())
            m_text.append(',');
        m_firstInLevel.back() = false;
    }
}

void CompactJSONWriter::open(char bracket) {
    beforeValue();
    m_text.append(bracket);
    m_firstInLevel.push_back(true);
}

void CompactJSONWriter::close(char bracket) {
    m_firstInLevel.pop_back();
    m_text.append(bracket);
}

template <typename Text> void CompactJSONWriter::writeKey(const Text& name) {
    beforeValue();
    appendString(name);
    m_text.append(':');
    m_afterKey = true;
}

void CompactJSONWriter::key(QLatin1StringView name) {
    writeKey(name);
}

void CompactJSONWriter::key(const QString& name) {
    writeKey(name);
}

void CompactJSONWriter::value(const QString& text) {
    beforeValue();
    appendString(text);
}

void CompactJSONWriter::value(QLatin1StringView text) {
    beforeValue();
    appendString(text);
}

void CompactJSONWriter::value(uint64_t number) {
    beforeValue();
    appendNumber(number);
}

void CompactJSONWriter::value(int64_t number) {
    beforeValue();
    appendNumber(number);
}

template <typename Integer> void CompactJSONWriter::appendNumber(Integer number) {
    char digits[24];
    const std::to_chars_result end = std::to_chars(std::begin(digits), std::end(digits), number);
    m_text.append(digits, end.ptr - digits);
}

void CompactJSONWriter::value(bool truth) {
    beforeValue();
    m_text.append(truth ? "true" : "false");
}

void CompactJSONWriter::appendUnit(char16_t unit) {
    if (unit == u'"' || unit == u'\\') {
        m_text.append('\\');
        m_text.append(char(unit));
    } else if (unit < 0x20) {
        appendEscape(m_text, unit);
    } else {
        appendUtf8(m_text, unit);
    }
}

void CompactJSONWriter::appendString(QLatin1StringView text) {
    m_text.append('"');
    for (const char c : text)
        appendUnit(char16_t(uchar(c)));
    m_text.append('"');
}

void CompactJSONWriter::appendString(const QString& text) {
    m_text.append('"');
    const char16_t* units = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = units[i];
        if (QChar::isHighSurrogate(unit) && i + 1 < size && QChar::isLowSurrogate(units[i + 1])) {
            appendUtf8(m_text, QChar::surrogateToUcs4(unit, units[i + 1]));
            ++i;
        } else if (QChar::isSurrogate(unit)) {
            appendEscape(m_text, unit); // alone, it has no UTF-8 form
        } else {
            appendUnit(unit);
        }
    }
    m_text.append('"');
}

} // namespace vantle::platform
