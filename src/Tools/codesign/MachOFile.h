#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

namespace vantle::codesign {

// A Mach-O executable, thin or universal ("fat"): its architecture slices and where each one's
// code signature lies (its LC_CODE_SIGNATURE load command).
class MachOFile {
public:
    struct Slice {
        QString architecture; // "arm64", "x86_64" …
        qint64 offset = 0;    // of the slice in the file
        qint64 size = 0;
        // The signature's place inside the slice; none for an unsigned slice.
        std::optional<qint64> signatureOffset;
        qint64 signatureSize = 0;
    };

    // Whether the bytes begin like a Mach-O or universal file.
    static bool looksLikeMachO(const QByteArray& head);
    // Throws SignatureError when the file is no well-formed Mach-O: every slice and load
    // command is checked against the file's size.
    static MachOFile parse(const QByteArray& bytes);

    const QList<Slice>& slices() const { return m_slices; }
    bool isUniversal() const { return m_universal; }
    // The slice a Mac on Apple silicon runs: arm64, else the first.
    const Slice& preferredSlice() const;

private:
    QList<Slice> m_slices;
    bool m_universal = false;
};

} // namespace vantle::codesign
