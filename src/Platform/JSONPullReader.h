#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstddef>

namespace vantle::platform {

// Reads JSON text value by value, straight into the caller's own types: no document is built on
// the way. Records of thousands of entries that a tool reads before its real work (an attached
// volume's, say) took longer to turn into a QJsonDocument than everything else the tool did.
//
// The caller walks the text as it nests: at an object, `members` hands over each key and the
// caller reads (or skips) its value; at an array, `elements` does the same for each element.
// Anything that is not JSON throws SyntaxError, as does nesting deeper than kMaxDepth.
class JSONPullReader {
public:
    struct SyntaxError {};
    enum class Kind { object, array, string, number, boolean, null };
    static constexpr int kMaxDepth = 64;

    explicit JSONPullReader(QByteArrayView text) : m_text(text) {}

    // What the next value is, without reading it.
    Kind peek();

    // `member(key)` for each member, the key as UTF-8 (valid until the next key or `utf8()` is
    // read); the callee must read or skip the value.
    template <typename Member> void members(Member&& member) {
        enter('{');
        if (!closes('}')) {
            do {
                const QByteArrayView key = readKey();
                expect(':');
                member(key);
            } while (separates('}'));
        }
        --m_depth;
    }
    // `element()` for each element; the callee must read or skip it.
    template <typename Element> void elements(Element&& element) {
        enter('[');
        if (!closes(']')) {
            do
                element();
            while (separates(']'));
        }
        --m_depth;
    }

    QString string();
    // A string as UTF-8, valid until the next read: for text that is parsed further.
    QByteArrayView utf8();
    double number();
    bool boolean();
    void skip();
    // Throws unless only white space is left.
    void finish();

private:
    void skipSpace();
    [[noreturn]] static void fail() { throw SyntaxError{}; }
    void expect(char c);
    void enter(char open);
    bool closes(char close);    // after the opening bracket: whether the container is empty
    bool separates(char close); // after a value: true at a comma, false at the closing bracket
    QByteArrayView readKey();
    // The raw bytes of a string's contents (the cursor past its closing quote), and whether it
    // holds escapes.
    QByteArrayView rawString(bool& escaped);
    void decodeInto(QByteArrayView raw, QString& out) const;

    QByteArrayView m_text;
    qsizetype m_at = 0;
    int m_depth = 0;
    QByteArray m_keyBuffer;
};

} // namespace vantle::platform
