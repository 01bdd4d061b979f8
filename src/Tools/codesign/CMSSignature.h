#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace vantle::codesign {

// The CMS (PKCS #7) signature of a code signature: detached, over the bytes of the primary
// CodeDirectory. Read and checked with OpenSSL. The chain up to Apple's root certificates is not
// checked: those roots are not on this system.
class CMSSignature {
public:
    // Throws SignatureError when the bytes are no CMS signed data.
    explicit CMSSignature(const QByteArray& der);
    ~CMSSignature();
    CMSSignature(const CMSSignature&) = delete;
    CMSSignature& operator=(const CMSSignature&) = delete;

    // Whether the signature holds over `content` and the signer's certificate is in the data.
    bool verifies(const QByteArray& content) const;
    // The common names of the certificates from the signer's up its issuers, as included.
    QStringList authorities() const;
    // The time of a timestamp token (an unsigned attribute of the signer) whose own signature
    // holds and whose imprint is the hash of this signature's value; none otherwise.
    std::optional<QDateTime> timestamp() const;
    int size() const { return m_size; }

private:
    struct Data;
    Data* m_data;
    int m_size;
};

} // namespace vantle::codesign
