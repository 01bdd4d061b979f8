#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QString>
#include <cstdint>
#include <optional>

namespace vantle::codesign {

// One CodeDirectory: the hashes of the code's pages and of its special components (Info.plist,
// requirements, sealed resources, entitlements, a disk image's trailer), the identifier, the team
// and the flags. Every offset is checked against the blob's own length when it is parsed.
class CodeDirectory {
public:
    // Throws SignatureError when the blob is no well-formed CodeDirectory.
    static CodeDirectory parse(const QByteArray& blob);

    const QByteArray& bytes() const { return m_bytes; }
    uint32_t version() const { return m_version; }
    uint32_t flags() const { return m_flags; }
    const QString& identifier() const { return m_identifier; }
    const std::optional<QString>& teamIdentifier() const { return m_team; }
    uint64_t codeLimit() const { return m_codeLimit; }
    uint32_t codeSlotCount() const { return m_codeSlots; }
    uint32_t specialSlotCount() const { return m_specialSlots; }
    uint8_t hashType() const { return m_hashType; }
    uint8_t hashSize() const { return m_hashSize; }
    // Bytes per page; 0 means the whole code is one page (a disk image).
    uint64_t pageSize() const { return m_pageSize; }
    // The hardened runtime's version (major << 16 | minor << 8 | patch); 0 when none.
    uint32_t runtimeVersion() const { return m_runtime; }

    QByteArray codeSlot(uint32_t index) const;
    // The stored hash of special slot n (1 Info.plist, 2 requirements …); none when the
    // directory has fewer special slots.
    std::optional<QByteArray> specialSlot(int slot) const;

    // The hash of `data` in this directory's hash type, truncated to its hash size.
    QByteArray hash(QByteArrayView data) const;
    // The directory's own hash, the "CDHash" that identifies the code.
    QByteArray cdHash() const { return hash(m_bytes); }
    // "sha1", "sha256" …
    QString hashTypeName() const;

private:
    QByteArray m_bytes;
    uint32_t m_version = 0;
    uint32_t m_flags = 0;
    uint32_t m_hashOffset = 0;
    QString m_identifier;
    std::optional<QString> m_team;
    uint32_t m_specialSlots = 0;
    uint32_t m_codeSlots = 0;
    uint64_t m_codeLimit = 0;
    uint8_t m_hashSize = 0;
    uint8_t m_hashType = 0;
    uint64_t m_pageSize = 0;
    uint32_t m_runtime = 0;
    QCryptographicHash::Algorithm m_algorithm = QCryptographicHash::Sha256;
};

} // namespace vantle::codesign
