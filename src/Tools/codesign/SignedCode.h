#pragma once

#include <QString>
#include <QStringList>
#include <memory>

namespace vantle::codesign {

// A piece of code as codesign meets it: an app or framework bundle (through its main
// executable), a bare Mach-O file, or a disk image (through its UDIF trailer), with the code
// signature embedded in it.
class SignedCode {
public:
    // Throws SignatureError ("code object is not signed at all", or what is malformed) when the
    // path holds no code signature that can be read.
    static SignedCode open(const QString& path);
    ~SignedCode();
    SignedCode(SignedCode&&) noexcept;

    // What `codesign -dvvv` prints, in its line forms: only what the signature holds.
    QStringList describe() const;
    // Recomputes every hash the signature covers and checks the CMS signature over the
    // CodeDirectory; `deep` checks nested code as well. Throws SignatureError with codesign's
    // words, followed by lines naming each problem.
    void verify(bool deep) const;
    bool isAdHoc() const;
    // The hash of the primary CodeDirectory (its "CDHash").
    QByteArray cdHash() const;
    // Whether a notarization ticket is stapled into the signature (disk images only).
    bool hasStapledTicket() const;

    struct State;

private:
    explicit SignedCode(std::unique_ptr<State> state);
    std::unique_ptr<State> m_state;
};

} // namespace vantle::codesign
