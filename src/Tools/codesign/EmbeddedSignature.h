#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace vantle::codesign {

// The superblob of an embedded code signature: its blobs by slot, each kept whole (magic and
// length included), since the hashes cover blobs whole.
class EmbeddedSignature {
public:
    // Throws SignatureError when the bytes are not a well-formed superblob: every index entry
    // and blob length is checked against the superblob's own length.
    static EmbeddedSignature parse(const QByteArray& bytes);

    // Whether the superblob is `room` bytes long with its blobs end to end from its index to its
    // end, no gap and none shared, as a disk image's signature must be.
    bool isPackedInto(qint64 room) const;

    std::optional<QByteArray> blob(uint32_t slot) const;
    // Every blob in the order of the index, with its slot.
    void forEachBlob(const std::function<void(uint32_t slot, QByteArrayView blob)>& visit) const;
    // The CodeDirectory of slot 0, then the alternate ones in slot order.
    QList<QByteArray> codeDirectories() const;
    // The DER bytes of the CMS signature; none, or empty for an ad-hoc signature.
    std::optional<QByteArray> cmsSignature() const;
    // The notarization ticket stapled into the ticket slot, taken out of its BlobWrapper.
    std::optional<QByteArray> stapledTicket() const;

private:
    // The data of a BlobWrapper in the slot; throws SignatureError when the slot holds another blob.
    std::optional<QByteArray> wrappedData(uint32_t slot) const;
    // Where a blob lies in the superblob: the blobs are not copied one by one, since a signature
    // of many small blobs would cost far more in copies than its own size.
    struct Entry {
        uint32_t slot;
        uint32_t offset;
        uint32_t size;
    };
    QByteArray m_bytes;
    std::vector<Entry> m_entries;   // in index order
    std::vector<uint32_t> m_bySlot; // their places in m_entries, by slot, to look one up
    qint64 m_length = 0;
    bool m_packed = false;
};

} // namespace vantle::codesign
