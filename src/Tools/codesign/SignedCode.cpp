/*
 * Opens a bundle, a Mach-O file or a disk image, and describes its code signature or checks it
 * against what is on disk. Opening finds the signature and loads the parts it refers to into one
 * shared state, without comparing a hash; describing and verifying then only read that state.
 * Verification follows a chain: the CMS signature vouches for the first CodeDirectory, each
 * CodeDirectory for the code pages and components it hashes, and a bundle's sealed resource list
 * for the remaining files. Nested code runs through the same open and verify calls, sharing one
 * per-thread record of what was already checked.
 */
#include "Tools/codesign/SignedCode.h"

#include "AppBundle/InfoPlist.h"
#include "Persistence/RegularFile.h"
#include "Platform/Binary/ByteReader.h"
#include "Platform/Localization.h"
#include "Platform/PathInsideFolder.h"
#include "Platform/PropertyListReader.h"
#include "Platform/UDIF/ImageTrailer.h"
#include "Tools/codesign/CMSSignature.h"
#include "Tools/codesign/CodeDirectory.h"
#include "Tools/codesign/EmbeddedSignature.h"
#include "Tools/codesign/MachOFile.h"
#include "Tools/codesign/SealedResources.h"
#include "Tools/codesign/SignatureError.h"
#include "Tools/codesign/SignatureFormat.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <optional>

namespace vantle::codesign {

using namespace SignatureFormat;
using platform::udif::ImageTrailer;

namespace {

// How deep nested code may go inside a bundle, and how many pieces one check may open, before it
// counts as invalid: far past any real bundle, near enough that a crafted one cannot keep the
// tool busy without end.
constexpr int kMaxNestingDepth = 16;
// The count runs over the whole verification, not per bundle or per level, so many small bundles
// use it up together.
constexpr int kMostNestedCode = 100'000;

// What one verification has learnt of the nested code it checked, by the path each resolves to.
struct NestedCodeRun {
    // The outcome of one nested piece. A failure is kept as text so that a second path to the same
    // code reports the same message without opening it again.
    struct Result {
        QByteArray cdHash;
        QString error; // empty when the code holds
    };
    // The keys are canonical paths: two links to one framework share one entry, and the second
    // costs a lookup instead of a full check.
    QHash<QString, Result> checked;
    // The number of nested verifications now in progress, one inside another. It falls again as
    // each returns, while the opened count only grows.
    int depth = 0;
    int opened = 0;

    // Nested verification starts through the ordinary verify call, which has no parameter for the
    // run, so the run is found here. Being per thread, it keeps verifications on different threads
    // from mixing their results and limits.
    static thread_local NestedCodeRun* current;
    // Makes `run` the current one while a bundle is verified, the outermost one setting it.
    class Scope {
    public:
        // A nested verification finds the pointer already set and leaves it alone, so only the
        // outermost scope clears it. Clearing it from an inner scope would make the next sibling
        // start with fresh limits and an empty record.
        explicit Scope(NestedCodeRun& run) : m_outermost(current == nullptr) {
            if (m_outermost)
                current = &run;
        }
        ~Scope() {
            if (m_outermost)
                current = nullptr;
        }
        // A copy would clear the shared pointer a second time, possibly while the run is still in
        // use.
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        bool m_outermost;
    };
};
thread_local NestedCodeRun* NestedCodeRun::current = nullptr;

// Larger than any real executable, resource seal or signature: a crafted file cannot make
// the program read without bound.
constexpr qint64 kLargestExecutable = qint64(4) << 30;
// 64 MiB. It bounds both a bundle's CodeResources file and the signature a disk image's trailer
// announces, which is read into memory in one piece.
constexpr qint64 kLargestSmallFile = 64 << 20;
// Bytes of the trailer that hold the signature's size: left out (zeroed) of the trailer's hash,
// since the size is known only after signing.
constexpr qsizetype kTrailerSignatureLength = 304;

// For code where no signature can be found. Like its neighbour below it returns the error instead
// of throwing it, so the throw stays visible at the call.
SignatureError notSigned() {
    return SignatureError(localized("code object is not signed at all"));
}
// The general failure for a signature that is present but does not match. Slots with a more
// specific message in codesign are handled in verifySignature.
SignatureError modified() {
    return SignatureError(localized("invalid signature (code or signature have been modified)"));
}

// Whether `path` stays inside `root` once every link on the way is followed: a bundle's items
// never lead the reader out of the bundle.
bool staysInside(const QString& root, const QString& path) {
    return platform::resolvedPathInside(root, path).has_value();
}

QString hex(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toHex());
}

// The names come out in table order, joined by commas: 0x10002 gives "adhoc,runtime". Bits outside
// the table are left out, so flags made only of such bits read "none", though describe prints the
// raw number beside the names.
QString flagNames(uint32_t flags) {
    static const std::pair<uint32_t, const char*> kNames[] = {
        {0x1, "host"},           {0x2, "adhoc"},
        {0x100, "hard"},         {0x200, "kill"},
        {0x400, "expires"},      {0x800, "restrict"},
        {0x1000, "enforcement"}, {0x2000, "library-validation"},
        {0x10000, "runtime"},    {0x20000, "linker-signed"}};
    QStringList names;
    for (const auto& [flag, name] : kNames) {
        if (flags & flag)
            names.append(QString::fromLatin1(name));
    }
    return names.isEmpty() ? QStringLiteral("none") : names.join(QLatin1Char(','));
}

// An all-zero entry in a special slot means that nothing is bound there. An empty array counts as
// zero too.
bool isZero(const QByteArray& hash) {
    return std::all_of(hash.cbegin(), hash.cend(), [](char byte) { return byte == 0; });
}

} // namespace

// Everything read at opening. Which fields are filled depends on the kind: disk images use the
// trailer and its offset, the other two the executable and its slices, and bundles also the roots
// and property lists.
struct SignedCode::State {
    enum class Kind { Bundle, MachO, DiskImage };
    Kind kind = Kind::MachO;
    QString path;

    // Bundles and Mach-O files.
    QString executable;
    // The whole file, all slices included, since slice offsets count from its start and verify
    // goes through every slice, not only the preferred one.
    QByteArray executableBytes;
    std::optional<MachOFile> machO;
    // The two roots serve different purposes: the bundle root is the border nested code may not
    // cross, while the content root is the folder sealed names are relative to. For an app the
    // latter is the Contents folder inside the former.
    QString bundleRoot;
    QString contentRoot;
    // Handed to the resource check as the path to skip, because the code hashes already cover the
    // main executable and the resource list does not name it as a sealed file.
    QString executableRelative; // to the content root
    std::optional<QByteArray> infoPlist;
    std::optional<QByteArray> codeResources;

    // Disk images.
    QByteArray trailer;
    // Where the signature starts in the image. The CodeDirectory's code limit must equal it, so
    // that the hashed part ends exactly where the signature begins.
    uint64_t signatureOffset = 0;

    // The signature described: the preferred slice's, or the disk image's.
    EmbeddedSignature signature;

    // The components a CodeDirectory's special slots hash, as this code holds them now.
    std::optional<QByteArray> specialComponent(int slot, const EmbeddedSignature& embedded) const {
        // The cases are slot numbers of a CodeDirectory, while blob() takes slots of the
        // superblob's index; some share a value, but they are separate numberings. An unknown slot
        // gives none, which verifySignature treats as a mismatch if a hash is stored there, so an
        // unknown binding fails instead of being ignored.
        switch (slot) {
        case kInfoPlistSpecialSlot:
            return infoPlist;
        case kRequirementsSpecialSlot:
            return embedded.blob(kRequirementsSlot);
        case kResourceDirectorySpecialSlot:
            return codeResources;
        case kEntitlementsSpecialSlot:
            return embedded.blob(kEntitlementsSlot);
        case kRepresentationSpecialSlot:
            if (kind != Kind::DiskImage)
                return std::nullopt;
            {
                QByteArray hashed = trailer;
                // Works on a copy and replaces eight bytes by eight, so the stored trailer stays
                // as read and every later field keeps its offset.
                hashed.replace(kTrailerSignatureLength, 8, QByteArray(8, '\0'));
                return hashed;
            }
        case kDEREntitlementsSpecialSlot:
            return embedded.blob(kDEREntitlementsSlot);
        default:
            return std::nullopt;
        }
    }
};

SignedCode::SignedCode(std::unique_ptr<State> state) : m_state(std::move(state)) {}
// Defined here, where State is complete: the unique pointer must be able to delete it.
SignedCode::~SignedCode() = default;
SignedCode::SignedCode(SignedCode&&) noexcept = default;

namespace {

// The bundle's layout: an app ("Contents/Info.plist"), a framework ("Versions/Current/Resources/
// Info.plist") or a shallow bundle ("Info.plist" at its root).
bool openBundle(SignedCode::State& state, const QString& path) {
    const QDir bundle(path);
    struct Layout {
        QString contentRoot;
        QString infoPlist;
    };
    // Tried in this order, and the first layout with a usable Info.plist decides. Later failures
    // in that layout end the search instead of moving on to the next one.
    const Layout layouts[] = {
        {bundle.filePath(QStringLiteral("Contents")), bundle.filePath(QStringLiteral("Contents/Info.plist"))},
        {bundle.filePath(QStringLiteral("Versions/Current")),
         bundle.filePath(QStringLiteral("Versions/Current/Resources/Info.plist"))},
        {path, bundle.filePath(QStringLiteral("Info.plist"))},
    };
    for (const Layout& layout : layouts) {
        if (!QFileInfo(layout.infoPlist).isFile() || !staysInside(path, layout.infoPlist))
            continue;
        state.bundleRoot = path;
        // Resolved because Versions/Current is normally a link to a version folder; sealed paths
        // are then checked in the real folder.
        state.contentRoot = QFileInfo(layout.contentRoot).canonicalFilePath();
        state.infoPlist =
            RegularFile::read(QFileInfo(layout.infoPlist).canonicalFilePath(), InfoPlist::kLargestSize);
        const std::optional<InfoPlist::Strings> info =
            state.infoPlist ? InfoPlist::parse(*state.infoPlist) : std::nullopt;
        // Which code the bundle holds is unknown: saying it is unsigned would be a guess.
        if (!info)
            throw SignatureError(localized("the bundle's Info.plist could not be read"));
        const QString name = info->value(QStringLiteral("CFBundleExecutable"));
        // The name must be a single path component, since it is appended to a folder below.
        // Returning false makes open report the bundle as not signed.
        if (name.isEmpty() || name.contains(QLatin1Char('/')))
            return false;
        // Only the app layout keeps its executable in a subfolder: the name Tool becomes
        // MacOS/Tool there and stays Tool in a framework or a shallow bundle.
        const bool app = layout.contentRoot.endsWith(QLatin1String("/Contents"));
        state.executableRelative = app ? QStringLiteral("MacOS/") + name : name;
        state.executable = QDir(layout.contentRoot).filePath(state.executableRelative);
        // The executable itself must be a file of the bundle, not a link to one elsewhere.
        if (QFileInfo(state.executable).isSymLink() || !staysInside(path, state.executable))
            return false;
        const QString resources =
            QDir(layout.contentRoot).filePath(QStringLiteral("_CodeSignature/CodeResources"));
        // A missing list is no error yet. Whether the signature requires one is decided during
        // verification, so an unsealed bundle can still be opened and described.
        if (QFileInfo::exists(resources) && staysInside(path, resources))
            state.codeResources = RegularFile::read(resources, kLargestSmallFile);
        return true;
    }
    return false;
}

// The signature offset counts from the start of the slice, not of the file: a slice at 16384 with
// its signature at 50000 is read from byte 66384.
EmbeddedSignature signatureOfSlice(const QByteArray& bytes, const MachOFile::Slice& slice) {
    if (!slice.signatureOffset)
        throw notSigned();
    return EmbeddedSignature::parse(bytes.mid(slice.offset + *slice.signatureOffset, slice.signatureSize));
}

// Receives every regular file that does not begin like a Mach-O, so a plain text file ends here
// too and is reported as not signed. Only a decodable trailer that announces a signature can lead
// to the "modified" error.
void openDiskImage(SignedCode::State& state, QFile& file) {
    const qint64 size = file.size();
    if (size < ImageTrailer::kSize || !file.seek(size - ImageTrailer::kSize))
        throw notSigned();
    state.trailer = file.read(ImageTrailer::kSize);
    ImageTrailer trailer;
    try {
        trailer = ImageTrailer::decode(state.trailer);
    } catch (const std::exception&) {
        throw notSigned();
    }
    // The bytes before the trailer. With 1,000,000 of them and a signature offset of 990,000, the
    // length must be exactly 10,000. The offset is compared with this value first, because the
    // unsigned subtraction that follows would otherwise wrap around.
    const uint64_t body = uint64_t(size - ImageTrailer::kSize);
    if (trailer.codeSignatureLength == 0)
        throw notSigned();
    // The signature fills the room from its offset to the trailer exactly.
    if (trailer.codeSignatureOffset > body ||
        trailer.codeSignatureLength != body - trailer.codeSignatureOffset ||
        trailer.codeSignatureLength > uint64_t(kLargestSmallFile) ||
        !file.seek(qint64(trailer.codeSignatureOffset)))
        throw modified();
    state.kind = SignedCode::State::Kind::DiskImage;
    state.signatureOffset = trailer.codeSignatureOffset;
    state.signature = EmbeddedSignature::parse(file.read(qint64(trailer.codeSignatureLength)));
    if (!state.signature.isPackedInto(qint64(trailer.codeSignatureLength)))
        throw modified();
}

// Checks one CodeDirectory's hashes of the code itself.
void verifyCodeSlots(const SignedCode::State& state, const CodeDirectory& directory,
                     QByteArrayView sliceBytes) {
    const uint64_t limit = directory.codeLimit();
    if (state.kind == SignedCode::State::Kind::DiskImage) {
        // The whole image before its signature is one page, and the trailer is bound in slot 6.
        const std::optional<QByteArray> trailerHash = directory.specialSlot(kRepresentationSpecialSlot);
        // The trailer's slot is demanded here because verifySignature skips empty slots: without
        // this test an image whose trailer is not bound would pass. Page size 0 stands for a
        // single page over everything up to the limit.
        if (limit != state.signatureOffset || directory.codeSlotCount() != 1 || directory.pageSize() != 0 ||
            !trailerHash || isZero(*trailerHash))
            throw modified();
        QFile file(state.path);
        if (!file.open(QIODevice::ReadOnly))
            throw modified();
        QByteArray content;
        QCryptographicHash::Algorithm algorithm = directory.hashType() == kHashSHA1 ? QCryptographicHash::Sha1
                                                  : directory.hashType() == kHashSHA384
                                                      ? QCryptographicHash::Sha384
                                                      : QCryptographicHash::Sha256;
        QCryptographicHash hash(algorithm);
        qint64 left = qint64(limit);
        // Read in pieces of at most 1 MiB, so the size of an image does not decide the memory
        // used. An empty read before the limit means the file is shorter than the signature says,
        // or unreadable.
        while (left > 0) {
            const QByteArray chunk = file.read(std::min<qint64>(left, 1 << 20));
            if (chunk.isEmpty())
                throw modified();
            hash.addData(chunk);
            left -= chunk.size();
        }
        // The truncated SHA-256 type is computed as full SHA-256 above, so the result is cut to
        // the directory's hash size before comparing.
        if (hash.result().left(directory.hashSize()) != directory.codeSlot(0))
            throw modified();
        return;
    }
    // Must come before the loop: slicing a view beyond its end is not allowed, and every page
    // range below is derived from this limit.
    if (limit > uint64_t(sliceBytes.size()))
        throw modified();
    // Page size 0 makes the whole code one page. The minimum of 1 keeps the division below defined
    // when the limit is 0 as well.
    const uint64_t page = directory.pageSize() == 0 ? std::max<uint64_t>(limit, 1) : directory.pageSize();
    // Rounds up: a limit of 10,000 with pages of 4096 gives 3 pages, the last one 1808 bytes long.
    const uint64_t pages = limit == 0 ? 0 : (limit + page - 1) / page;
    // The counts must be equal: with fewer slots some pages would have no hash, and with more some
    // hashes would belong to no page.
    if (pages != directory.codeSlotCount())
        throw modified();
    for (uint64_t i = 0; i < pages; ++i) {
        const uint64_t at = i * page;
        const QByteArrayView bytes = sliceBytes.sliced(qsizetype(at), qsizetype(std::min(page, limit - at)));
        if (directory.hash(bytes) != directory.codeSlot(uint32_t(i)))
            throw modified();
    }
}

// Every CodeDirectory must match, not just the strongest or the first, while the CMS signature is
// checked against the first one only. The slice bytes are empty for a disk image, whose content is
// read from the file instead.
void verifySignature(const SignedCode::State& state, const EmbeddedSignature& embedded,
                     QByteArrayView sliceBytes) {
    const QList<QByteArray> directories = embedded.codeDirectories();
    if (directories.isEmpty())
        throw modified();
    std::optional<CodeDirectory> primary;
    for (const QByteArray& blob : directories) {
        const CodeDirectory directory = CodeDirectory::parse(blob);
        if (!primary)
            primary = directory;
        for (int slot = 1; slot <= int(directory.specialSlotCount()); ++slot) {
            const QByteArray stored = *directory.specialSlot(slot);
            if (isZero(stored))
                continue;
            // A bare Mach-O binds its information list inside itself, which is not read here.
            if (slot == kInfoPlistSpecialSlot && state.kind == SignedCode::State::Kind::MachO)
                continue;
            const std::optional<QByteArray> component = state.specialComponent(slot, embedded);
            // A missing component counts the same as a changed one. The two specific messages come
            // before the general test, which would otherwise hide which part failed.
            if (slot == kInfoPlistSpecialSlot && (!component || directory.hash(*component) != stored))
                throw SignatureError(localized("invalid Info.plist (plist or signature have been modified)"));
            if (slot == kResourceDirectorySpecialSlot && (!component || directory.hash(*component) != stored))
                throw SignatureError(localized("a sealed resource is missing or invalid"));
            if (!component || directory.hash(*component) != stored)
                throw modified();
        }
        verifyCodeSlots(state, directory, sliceBytes);
    }
    const std::optional<QByteArray> cms = embedded.cmsSignature();
    // An empty CMS blob is treated like none. The ad-hoc flag lies inside the CodeDirectory, so
    // stripping the CMS data from a certificate signature leaves the flag unset and is rejected
    // here.
    if (!cms || cms->isEmpty()) {
        // Without a CMS signature only an ad-hoc signature is complete.
        if (!(primary->flags() & kFlagAdHoc))
            throw modified();
        return;
    }
    if (!CMSSignature(*cms).verifies(primary->bytes()))
        throw modified();
}

// The first CodeDirectory is the one described, hashed for the code's identity and checked against
// the CMS signature, so callers must not pick another.
CodeDirectory primaryDirectory(const EmbeddedSignature& signature) {
    const QList<QByteArray> directories = signature.codeDirectories();
    if (directories.isEmpty())
        throw modified();
    return CodeDirectory::parse(directories.first());
}

} // namespace

// Success means that a signature was found and could be parsed, not that it holds; that takes a
// call to verify. For a universal file only the preferred slice needs a signature here, whereas
// verify requires one in each slice.
SignedCode SignedCode::open(const QString& path) {
    auto state = std::make_unique<State>();
    // Made absolute because a disk image is opened again by this path during verification, when
    // the working directory may have changed.
    state->path = QFileInfo(path).absoluteFilePath();
    const QFileInfo info(path);
    if (info.isDir()) {
        if (!openBundle(*state, state->path))
            throw notSigned();
        state->kind = State::Kind::Bundle;
    } else {
        QFile file(path);
        if (!info.isFile() || !file.open(QIODevice::ReadOnly))
            throw SignatureError(localized("No such file or directory"));
        // Peeking leaves the file position where it was. Whatever is not a Mach-O is tried as a
        // disk image, recognized by its end and not its beginning.
        if (!MachOFile::looksLikeMachO(file.peek(4))) {
            openDiskImage(*state, file);
            return SignedCode(std::move(state));
        }
        state->kind = State::Kind::MachO;
        state->executable = state->path;
    }
    const std::optional<QByteArray> bytes = RegularFile::read(state->executable, kLargestExecutable);
    // A bundle whose main executable is a script, for instance, has no embedded signature to read
    // and is reported as not signed.
    if (!bytes || !MachOFile::looksLikeMachO(bytes->left(4)))
        throw notSigned();
    state->executableBytes = *bytes;
    state->machO = MachOFile::parse(state->executableBytes);
    state->signature = signatureOfSlice(state->executableBytes, state->machO->preferredSlice());
    return SignedCode(std::move(state));
}

// Judged by the missing CMS signature alone; the ad-hoc flag is not consulted here but is required
// by verify.
bool SignedCode::isAdHoc() const {
    const std::optional<QByteArray> cms = m_state->signature.cmsSignature();
    return !cms || cms->isEmpty();
}

// For a universal file this is the preferred slice's hash. The resource check compares it with the
// hash sealed for nested code, after cutting it to the sealed length.
QByteArray SignedCode::cdHash() const {
    return primaryDirectory(m_state->signature).cdHash();
}

bool SignedCode::hasStapledTicket() const {
    if (m_state->kind != State::Kind::DiskImage)
        return false;
    const std::optional<QByteArray> ticket = m_state->signature.stapledTicket();
    return ticket && !ticket->isEmpty();
}

// Reports what the signature states without checking any of it, so code that fails verification
// can still be described.
QStringList SignedCode::describe() const {
    const State& state = *m_state;
    const CodeDirectory directory = primaryDirectory(state.signature);
    QStringList lines;
    if (state.kind != State::Kind::DiskImage)
        lines << QStringLiteral("Executable=") + state.executable;
    lines << QStringLiteral("Identifier=") + directory.identifier();

    QString format;
    if (state.kind == State::Kind::DiskImage) {
        format = QStringLiteral("disk image");
    } else {
        QStringList architectures;
        for (const MachOFile::Slice& slice : state.machO->slices())
            architectures.append(slice.architecture);
        format = (state.machO->isUniversal() ? QStringLiteral("Mach-O universal (%1)")
                                             : QStringLiteral("Mach-O thin (%1)"))
                     .arg(architectures.join(QLatin1Char(' ')));
        if (state.kind == State::Kind::Bundle)
            format = (state.bundleRoot.endsWith(QLatin1String(".app")) ? QStringLiteral("app bundle with ")
                                                                       : QStringLiteral("bundle with ")) +
                     format;
    }
    lines << QStringLiteral("Format=") + format;
    lines << QStringLiteral("CodeDirectory v=%1 size=%2 flags=0x%3(%4) hashes=%5+%6 location=embedded")
                 .arg(QString::number(directory.version(), 16))
                 .arg(directory.bytes().size())
                 .arg(QString::number(directory.flags(), 16), flagNames(directory.flags()))
                 .arg(directory.codeSlotCount())
                 .arg(directory.specialSlotCount());
    lines << QStringLiteral("Hash type=%1 size=%2").arg(directory.hashTypeName()).arg(directory.hashSize());
    QStringList choices;
    for (const QByteArray& blob : state.signature.codeDirectories()) {
        const CodeDirectory candidate = CodeDirectory::parse(blob);
        // At most 20 bytes, or 40 hex digits, whatever the hash type.
        lines << QStringLiteral("CandidateCDHash %1=%2")
                     .arg(candidate.hashTypeName(), hex(candidate.cdHash().left(20)));
        // Hashed again from the directory's bytes with the full algorithm, so a SHA-256 entry has
        // 64 digits here and a SHA-384 entry 96.
        lines << QStringLiteral("CandidateCDHashFull %1=%2")
                     .arg(candidate.hashTypeName(),
                          hex(QCryptographicHash::hash(
                              candidate.bytes(), candidate.hashType() == kHashSHA1 ? QCryptographicHash::Sha1
                                                 : candidate.hashType() == kHashSHA384
                                                     ? QCryptographicHash::Sha384
                                                     : QCryptographicHash::Sha256)));
        choices.append(candidate.hashTypeName());
    }
    lines << QStringLiteral("Hash choices=") + choices.join(QLatin1Char(','));
    lines << QStringLiteral("Page size=") +
                 (directory.pageSize() == 0 ? QStringLiteral("none") : QString::number(directory.pageSize()));
    lines << QStringLiteral("CDHash=") + hex(directory.cdHash().left(20));

    const std::optional<QByteArray> cms = state.signature.cmsSignature();
    if (!cms || cms->isEmpty()) {
        lines << QStringLiteral("Signature=adhoc");
    } else {
        const CMSSignature signature(*cms);
        lines << QStringLiteral("Signature size=%1").arg(signature.size());
        for (const QString& authority : signature.authorities())
            lines << QStringLiteral("Authority=") + authority;
        // Shown in the machine's time zone, but with the C locale, so month names stay English
        // whatever the user's language is.
        if (const std::optional<QDateTime> time = signature.timestamp())
            lines << QStringLiteral("Timestamp=") +
                         QLocale::c().toString(time->toLocalTime(),
                                               QStringLiteral("MMM d, yyyy 'at' h:mm:ss AP"));
    }
    if (state.kind == State::Kind::Bundle) {
        // Every entry of the dictionary counts, not only the keys the system reads.
        const platform::PropertyList info =
            state.infoPlist ? platform::PropertyListReader::read(*state.infoPlist) : platform::PropertyList();
        if (info.root().isDictionary())
            lines << QStringLiteral("Info.plist entries=%1").arg(info.root().size());
    } else {
        lines << QStringLiteral("Info.plist=not bound");
    }
    lines << QStringLiteral("TeamIdentifier=") +
                 directory.teamIdentifier().value_or(QStringLiteral("not set"));
    // Packed as major, minor and patch: 0x000D0100 prints as 13.1.0. Zero means there is no
    // version to show, and the line is left out.
    if (const uint32_t runtime = directory.runtimeVersion(); runtime != 0)
        lines << QStringLiteral("Runtime Version=%1.%2.%3")
                     .arg(runtime >> 16)
                     .arg((runtime >> 8) & 0xff)
                     .arg(runtime & 0xff);
    if (state.kind == State::Kind::Bundle) {
        const QString summary =
            state.codeResources ? SealedResources::summary(*state.codeResources) : QString();
        lines << (summary.isEmpty() ? QStringLiteral("Sealed Resources=none")
                                    : QStringLiteral("Sealed Resources ") + summary);
    }
    if (const std::optional<QByteArray> requirements = state.signature.blob(kRequirementsSlot)) {
        // The count follows two 32-bit fields, magic and length, hence offset 8. A blob too short
        // to hold it reads as 0.
        const binary::ByteReader reader(*requirements);
        lines << QStringLiteral("Internal requirements count=%1 size=%2")
                     .arg(reader.u32(8).value_or(0))
                     .arg(requirements->size());
    }
    return lines;
}

// The signature is checked before the resource list is used, since the list's hashes only mean
// something once the list itself has matched its slot. Nested code is opened and its hash compared
// in either mode; deep also verifies what is inside it.
void SignedCode::verify(bool deep) const {
    const State& state = *m_state;
    if (state.kind == State::Kind::DiskImage) {
        verifySignature(state, state.signature, {});
        return;
    }
    // One unsigned or altered slice fails the whole file, even if this machine would run another.
    for (const MachOFile::Slice& slice : state.machO->slices()) {
        const EmbeddedSignature embedded = signatureOfSlice(state.executableBytes, slice);
        verifySignature(state, embedded,
                        QByteArrayView(state.executableBytes).sliced(slice.offset, slice.size));
    }
    if (state.kind != State::Kind::Bundle)
        return;
    if (!state.codeResources) {
        const CodeDirectory directory = primaryDirectory(state.signature);
        const std::optional<QByteArray> sealed = directory.specialSlot(kResourceDirectorySpecialSlot);
        if (sealed && !isZero(*sealed))
            throw SignatureError(
                localized("code has no resources but signature indicates they must be present"));
        return;
    }
    // One run checks each nested piece of code once, however many sealed links lead to it: links
    // from bundle to bundle would otherwise multiply the work level by level.
    NestedCodeRun own;
    // The outermost call uses its own run. A nested one finds the outer run and leaves its own
    // unused, so records and limits carry on across levels.
    NestedCodeRun& run = NestedCodeRun::current ? *NestedCodeRun::current : own;
    const NestedCodeRun::Scope scope(run);
    const QStringList problems = SealedResources::problems(
        *state.codeResources, state.contentRoot, {state.executableRelative}, [&](const QString& nested) {
            // Nested code reached through a link that leaves this bundle is refused before
            // anything is opened.
            if (!staysInside(state.bundleRoot, nested))
                throw modified();
            const QString identity = QFileInfo(nested).canonicalFilePath();
            if (const auto known = run.checked.constFind(identity); known != run.checked.cend()) {
                if (!known->error.isEmpty())
                    throw SignatureError(known->error);
                return known->cdHash;
            }
            // A nested item that is a link back up the bundle would be verified inside itself
            // forever; real bundles nest only a few levels and hold some thousands of pieces.
            if (run.depth >= kMaxNestingDepth)
                throw SignatureError(localized("nested code is nested too deeply"));
            // The increment comes first, so the 100,000th piece is still opened and the next one
            // refused. Both limits throw before a result exists, so hitting one is not recorded as
            // this piece's outcome.
            if (++run.opened > kMostNestedCode)
                throw SignatureError(localized("the bundle holds too much nested code"));
            NestedCodeRun::Result result;
            try {
                const SignedCode code = SignedCode::open(nested);
                if (deep) {
                    // The level is lowered again on both ways out. If a failing piece left it
                    // raised, its siblings would run into the depth limit although they are not
                    // nested that deeply.
                    ++run.depth;
                    try {
                        code.verify(true);
                    } catch (...) {
                        --run.depth;
                        throw;
                    }
                    --run.depth;
                }
                result.cdHash = code.cdHash();
            } catch (const SignatureError& error) {
                // Stored rather than passed on at once, so that the failure reaches the record
                // below before it is thrown. Other kinds of error leave unrecorded.
                result.error = error.message();
            }
            // A path that cannot be resolved has an empty identity; recording it would make all
            // such paths share one result.
            if (!identity.isEmpty())
                run.checked.insert(identity, result);
            if (!result.error.isEmpty())
                throw SignatureError(result.error);
            return result.cdHash;
        });
    // The general message comes first and each problem follows on its own line, so one run reports
    // every damaged item instead of stopping at the first.
    if (!problems.isEmpty())
        throw SignatureError(localized("a sealed resource is missing or invalid") + QLatin1Char('\n') +
                             problems.join(QLatin1Char('\n')));
}

} // namespace vantle::codesign
