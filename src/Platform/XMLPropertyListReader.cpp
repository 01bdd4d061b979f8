#include "Platform/XMLPropertyListReader.h"

#include "Platform/PropertyListBuilder.h"

#include <QXmlStreamReader>
#include <bit>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <locale.h>
#include <vector>

namespace vantle::platform::XMLPropertyListReader {

namespace {

using Type = PropertyList::Type;
using Refusal = PropertyList::Refusal;

// Seconds between 1 January 1970 and 1 January 2001.
constexpr qint64 kReferenceDate = 978307200;

enum class Element { Plist, Dictionary, Array, String, Key, Data, Date, Integer, Real, True, False };

std::optional<Element> elementNamed(QStringView name) {
    static const std::pair<QStringView, Element> kNames[] = {
        {u"plist", Element::Plist},   {u"dict", Element::Dictionary}, {u"array", Element::Array},
        {u"string", Element::String}, {u"key", Element::Key},         {u"data", Element::Data},
        {u"date", Element::Date},     {u"integer", Element::Integer}, {u"real", Element::Real},
        {u"true", Element::True},     {u"false", Element::False},
    };
    for (const auto& [known, element] : kNames) {
        if (name == known)
            return element;
    }
    return std::nullopt;
}

// Integers as lists have always been read here: an optional sign, then a number in the C
// language's notation (0x for hexadecimal, a leading 0 for octal), cut at the first byte that is
// no digit; past 64 bits, the largest. A negative one keeps its two's complement.
quint64 integerOf(const QByteArray& text) {
    const char* digits = text.constData();
    bool negative = false;
    if (*digits == '-' || *digits == '+') {
        negative = *digits == '-';
        ++digits;
    }
    const quint64 magnitude = std::strtoull(digits, nullptr, 0);
    return negative ? quint64(0) - magnitude : magnitude;
}

// A real in the C locale's notation, whatever the process's locale says.
double realOf(const QByteArray& text) {
    static const locale_t kC = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return strtod_l(text.constData(), nullptr, kC);
}

// "2001-01-01T00:00:00Z" as seconds since 1 January 2001 (a fraction of a second and what
// follows the seconds are passed over); the start of 1970 when the text is no such date, 1 January
// 2001 itself for an empty element ("<date/>").
double dateOf(const QByteArray& text, bool emptyElement) {
    if (emptyElement)
        return 0;
    std::tm parts{};
    const int read = std::sscanf(text.constData(), "%d-%d-%dT%d:%d:%d", &parts.tm_year, &parts.tm_mon,
                                 &parts.tm_mday, &parts.tm_hour, &parts.tm_min, &parts.tm_sec);
    parts.tm_year -= 1900;
    parts.tm_mon -= 1;
    return double((read == 6 ? qint64(timegm(&parts)) : 0) - kReferenceDate);
}

// Base64 read four symbols at a time, passing over white space and anything that is no symbol;
// a group of four with '=' in it gives the bytes before it, a group cut short gives none.
QByteArray dataOf(QByteArrayView text) {
    const auto symbol = [](char c) -> int {
        if (c >= 'A' && c <= 'Z')
            return c - 'A';
        if (c >= 'a' && c <= 'z')
            return c - 'a' + 26;
        if (c >= '0' && c <= '9')
            return c - '0' + 52;
        if (c == '+')
            return 62;
        if (c == '/')
            return 63;
        return c == '=' ? -2 : -1;
    };
    QByteArray out;
    out.reserve(text.size() / 4 * 3 + 3);
    int group[4];
    int held = 0;
    for (const char c : text) {
        const int value = symbol(c);
        if (value == -1)
            continue;
        group[held++] = value;
        if (held < 4)
            continue;
        held = 0;
        if (group[0] >= 0 && group[1] >= 0)
            out.append(char((group[0] << 2) + (group[1] >> 4)));
        if (group[1] >= 0 && group[2] >= 0)
            out.append(char(((group[1] << 4) + (group[2] >> 2)) & 0xFF));
        if (group[2] >= 0 && group[3] >= 0)
            out.append(char(((group[2] << 6) + group[3]) & 0xFF));
    }
    return out;
}

class Reader {
public:
    Reader(QByteArrayView bytes, PropertyListBuilder::Caps caps)
        : m_xml(QByteArray::fromRawData(bytes.data(), bytes.size())),
          m_builder(caps, PropertyListBuilder::RepeatedKey::LastWinsInFirstPlace) {
        m_xml.setNamespaceProcessing(false);
    }

    PropertyList read() {
        while (m_root < 0) {
            switch (m_xml.readNext()) {
            case QXmlStreamReader::DTD:
                if (!m_xml.entityDeclarations().isEmpty())
                    return PropertyList(Refusal::NotWellFormed);
                break;
            case QXmlStreamReader::EntityReference:
                return PropertyList(Refusal::NotWellFormed);
            case QXmlStreamReader::Invalid:
                return PropertyList(Refusal::NotWellFormed);
            case QXmlStreamReader::EndDocument:
                return PropertyList(Refusal::NotAPropertyList);
            case QXmlStreamReader::StartElement:
                if (!start())
                    return refusal();
                break;
            case QXmlStreamReader::EndElement:
                if (!end())
                    return refusal();
                break;
            case QXmlStreamReader::Characters:
                if (!characters())
                    return refusal();
                break;
            default: // the declaration, comments, processing instructions
                break;
            }
        }
        return m_builder.finish(m_root);
    }

private:
    struct Frame {
        Element element;
        qint64 end = 0; // where the start tag ends
        // A dictionary's key waiting for its value.
        std::optional<PropertyListBuilder::Text> key;
    };

    PropertyList refusal() const {
        return PropertyList(m_builder.withinCaps() ? Refusal::NotAPropertyList : Refusal::TooCostly);
    }

    bool insideText() const { return !m_open.empty() && m_open.back().element >= Element::String; }

    bool start() {
        const std::optional<Element> element = elementNamed(m_xml.name());
        if (!element || insideText())
            return false;
        if (*element == Element::Plist) {
            if (!m_open.empty())
                return false;
        } else if ((*element == Element::Dictionary || *element == Element::Array) && !m_builder.open()) {
            return false;
        } else if (*element == Element::Key && !m_open.empty() &&
                   m_open.back().element == Element::Dictionary) {
            if (m_open.back().key)
                return false; // a key after a key
        }
        if (*element >= Element::String)
            m_builder.startBytes();
        m_open.push_back({*element, m_xml.characterOffset(), std::nullopt});
        return true;
    }

    bool characters() {
        if (insideText())
            return m_builder.addBytes(m_xml.text().toUtf8());
        return m_xml.isWhitespace();
    }

    bool end() {
        const Frame frame = m_open.back();
        m_open.pop_back();
        if (frame.element == Element::Plist)
            return false; // no value inside
        if (frame.element == Element::Key && !m_open.empty() &&
            m_open.back().element == Element::Dictionary) {
            m_open.back().key = m_builder.finishText();
            return true;
        }
        const qint32 node = valueOf(frame.element, m_xml.characterOffset() == frame.end);
        if (node < 0)
            return false;
        if (m_open.empty() || m_open.back().element == Element::Plist) {
            m_root = node;
            return true;
        }
        Frame& parent = m_open.back();
        if (parent.element == Element::Array)
            return m_builder.element(node);
        if (!parent.key)
            return false; // a value without its key
        const PropertyListBuilder::Text key = *parent.key;
        parent.key.reset();
        return m_builder.entry(key, node);
    }

    qint32 valueOf(Element element, bool emptyElement) {
        switch (element) {
        case Element::Dictionary:
            // A key left without a value is dropped.
            return m_builder.closeDictionary();
        case Element::Array:
            return m_builder.closeArray();
        case Element::String:
        case Element::Key:
            return m_builder.finishBytes(Type::String);
        default:
            break;
        }
        const QByteArray text = m_builder.addedBytes().toByteArray();
        m_builder.dropAddedBytes();
        switch (element) {
        case Element::Data:
            return m_builder.bytes(Type::Data, dataOf(text));
        case Element::Date:
            return m_builder.scalar(Type::Date, std::bit_cast<quint64>(dateOf(text, emptyElement)));
        case Element::Integer:
            return m_builder.scalar(Type::Integer, integerOf(text));
        case Element::Real:
            return m_builder.scalar(Type::Real, std::bit_cast<quint64>(realOf(text)));
        case Element::True:
            return m_builder.scalar(Type::Boolean, 1);
        default:
            return m_builder.scalar(Type::Boolean, 0);
        }
    }

    QXmlStreamReader m_xml;
    PropertyListBuilder m_builder;
    std::vector<Frame> m_open;
    qint32 m_root = -1;
};

} // namespace

PropertyList read(QByteArrayView bytes, PropertyListBuilder::Caps caps) {
    return Reader(bytes, caps).read();
}

} // namespace vantle::platform::XMLPropertyListReader
