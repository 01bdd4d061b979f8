#include "Tools/codesign/EmbeddedSignature.h"

#include "Platform/Binary/ByteReader.h"
#include "Platform/Localization.h"
#include "Tools/codesign/SignatureError.h"
#include "Tools/codesign/SignatureFormat.h"

#include <algorithm>

namespace vantle::codesign {

using namespace SignatureFormat;

namespace {
// A superblob header is magic, length and count; each index entry is type and offset; each blob
// begins with its magic and length.
constexpr qint64 kHeaderSize = 12;
constexpr qint64 kIndexEntrySize = 8;
constexpr qint64 kBlobHeaderSize = 8;
// Larger than any real signature (a CodeDirectory of a 4 GiB executable is some 50 MiB): what one
// signature can make the reader hold stays bounded whatever its bytes claim.
constexpr qint64 kLargestSuperBlob = qint64(64) << 20;

SignatureError malformed() {
    return SignatureError(localized("invalid signature (code or signature have been modified)"));
}
} // namespace

EmbeddedSignature EmbeddedSignature::parse(const QByteArray& bytes) {
    const binary::ByteReader reader(bytes);
    if (reader.u32(0) != kSuperBlobMagic)
        throw malformed();
    const uint32_t length = reader.u32(4).value_or(0);
    const uint32_t count = reader.u32(8).value_or(0);
    if (length < kHeaderSize || length > uint64_t(bytes.size()) || length > uint64_t(kLargestSuperBlob) ||
        uint64_t(count) * uint64_t(kIndexEntrySize) > length - uint64_t(kHeaderSize))
        throw malformed();
    const binary::ByteReader superBlob(QByteArrayView(bytes).first(length));
    const qint64 indexEnd = kHeaderSize + qint64(count) * kIndexEntrySize;
    EmbeddedSignature signature;
    signature.m_bytes = bytes;
    signature.m_length = length;
    signature.m_entries.reserve(size_t(count));
    std::vector<uint32_t> starts;
    starts.reserve(size_t(count) + 1);
    starts.push_back(length);
    for (uint32_t i = 0; i < count; ++i) {
        const qint64 at = kHeaderSize + qint64(i) * kIndexEntrySize;
        const uint32_t offset = superBlob.readU32(at + 4);
        if (offset < indexEnd || offset >= length)
            throw malformed();
        signature.m_entries.push_back({superBlob.readU32(at), offset, 0});
        starts.push_back(offset);
    }
    std::sort(starts.begin(), starts.end());
    // Blobs never share bytes and a slot is named once: entries that repeat one blob would have it
    // copied once each, so a small crafted index could ask for memory by the square of its size.
    if (std::adjacent_find(starts.begin(), starts.end()) != starts.end())
        throw malformed();
    std::vector<uint32_t>& bySlot = signature.m_bySlot;
    bySlot.resize(size_t(count));
    for (uint32_t i = 0; i < count; ++i)
        bySlot[i] = i;
    const std::vector<Entry>& entries = signature.m_entries;
    std::sort(bySlot.begin(), bySlot.end(),
              [&](uint32_t a, uint32_t b) { return entries[a].slot < entries[b].slot; });
    if (std::adjacent_find(bySlot.begin(), bySlot.end(), [&](uint32_t a, uint32_t b) {
            return entries[a].slot == entries[b].slot;
        }) != bySlot.end())
        throw malformed();
    // Packed: the first blob right after the index, then each one where the last ended.
    signature.m_packed = count == 0 ? length == indexEnd : starts.front() == indexEnd;
    for (Entry& entry : signature.m_entries) {
        // A blob reaches at most to the next one, and every blob begins with its magic and length
        // (a stapled ticket too, inside a BlobWrapper), as the reader on the Mac insists.
        const uint32_t extent = *std::upper_bound(starts.begin(), starts.end(), entry.offset) - entry.offset;
        const std::optional<uint32_t> blobLength = superBlob.u32(entry.offset + 4);
        if (!blobLength || *blobLength < kBlobHeaderSize || *blobLength > extent)
            throw malformed();
        entry.size = *blobLength;
        if (entry.size != extent)
            signature.m_packed = false;
    }
    return signature;
}

bool EmbeddedSignature::isPackedInto(qint64 room) const {
    return m_packed && m_length == room;
}

std::optional<QByteArray> EmbeddedSignature::blob(uint32_t slot) const {
    const auto found =
        std::lower_bound(m_bySlot.begin(), m_bySlot.end(), slot,
                         [&](uint32_t entry, uint32_t wanted) { return m_entries[entry].slot < wanted; });
    if (found == m_bySlot.end() || m_entries[*found].slot != slot)
        return std::nullopt;
    return m_bytes.mid(m_entries[*found].offset, m_entries[*found].size);
}

void EmbeddedSignature::forEachBlob(const std::function<void(uint32_t, QByteArrayView)>& visit) const {
    for (const Entry& entry : m_entries)
        visit(entry.slot, QByteArrayView(m_bytes).sliced(entry.offset, entry.size));
}

QList<QByteArray> EmbeddedSignature::codeDirectories() const {
    QList<QByteArray> directories;
    if (const std::optional<QByteArray> primary = blob(kCodeDirectorySlot))
        directories.append(*primary);
    for (uint32_t slot = kAlternateCodeDirectoriesFirst; slot < kAlternateCodeDirectoriesEnd; ++slot) {
        if (const std::optional<QByteArray> alternate = blob(slot))
            directories.append(*alternate);
    }
    return directories;
}

std::optional<QByteArray> EmbeddedSignature::wrappedData(uint32_t slot) const {
    const std::optional<QByteArray> wrapper = blob(slot);
    if (!wrapper)
        return std::nullopt;
    if (binary::ByteReader(*wrapper).u32(0) != kBlobWrapperMagic)
        throw malformed();
    return wrapper->mid(kBlobHeaderSize);
}

std::optional<QByteArray> EmbeddedSignature::cmsSignature() const {
    return wrappedData(kSignatureSlot);
}

std::optional<QByteArray> EmbeddedSignature::stapledTicket() const {
    return wrappedData(kTicketSlot);
}

} // namespace vantle::codesign
