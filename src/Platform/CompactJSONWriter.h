#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

namespace vantle::platform {

// Writes compact JSON text straight into one buffer, for records of thousands of entries that a
// tool writes on its way to work it was asked for: built as QJsonObjects first, such a record
// took longer to write than the files it describes. The text reads back with QJsonDocument as
// the same values, lone UTF-16 surrogates in strings included (written as \u escapes).
//
// The caller nests the calls as the document nests; inside an object every value follows its key.
class CompactJSONWriter {
public:
    void beginObject() { open('{'); }
    void endObject() { close('}'); }
    void beginArray() { open('['); }
    void endArray() { close(']'); }

    void key(QLatin1StringView name);
    void key(const QString& name);

    void value(const QString& text);
    void value(QLatin1StringView text);
    void value(uint64_t number);
    void value(int64_t number);
    void value(uint32_t number) { value(uint64_t(number)); }
    void value(bool truth);

    // A key and its value in one call.
    template <typename Value> void member(QLatin1StringView name, const Value& v) {
        key(name);
        value(v);
    }

    const QByteArray& text() const { return m_text; }

private:
    void beforeValue();
    void open(char bracket);
    void close(char bracket);
    template <typename Text> void writeKey(const Text& name);
    void appendString(const QString& text);
    void appendString(QLatin1StringView text);
    void appendUnit(char16_t unit); // one UTF-16 unit that is no surrogate, escaped as JSON needs
    template <typename Integer> void appendNumber(Integer number);

    QByteArray m_text;
    std::vector<bool> m_firstInLevel; // whether the open object or array has no entry yet
    bool m_afterKey = false;
};

} // namespace vantle::platform
