/*
 * Reads and writes the JSON record that keeps what a volume extracted into a folder cannot store
 * in plain Linux files. Saving streams the in-memory record out through a writer and replaces the
 * file in one step; loading pulls it back value by value, refuses fields that do not fit, and
 * remembers the last record read in one mutex-guarded slot, which counts only while the file's
 * identity is unchanged. Item lookups climb from a path to the nearest folder with a record, load
 * it, and find the item and its parent by decomposed relative path. The rest empties an extraction
 * folder and converts between 1904-based seconds and instants.
 */
#include "Platform/HFSPlus/ExtractedVolume.h"

#include "Platform/CompactJSONWriter.h"
#include "Platform/FileDescriptor.h"
#include "Platform/FolderListing.h"
#include "Platform/HFSPlus/HFSPlusError.h"
#include "Platform/HFSPlus/HFSPlusFormat.h"
#include "Platform/JSONPullReader.h"
#include "Platform/Localization.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <array>
#include <charconv>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vantle::platform::hfsplus {

namespace {

// Removes everything inside an open folder without following any symbolic link.
void removeContents(int folder) {
    // A folder whose names cannot be had is left as it is, without an error; the caller's attempt
    // to remove it then fails if it still holds something.
    const std::optional<std::vector<QByteArray>> names = FolderListing::names(folder);
    if (!names)
        return;
    for (const QByteArray& name : *names) {
        // Without AT_REMOVEDIR this removes files and symbolic links themselves but fails on a
        // folder, so only what is left over goes on to be opened below.
        if (::unlinkat(folder, name.constData(), 0) == 0)
            continue;
        // Opening relative to the parent's descriptor with O_NOFOLLOW keeps the walk inside the
        // tree: a name that is a symbolic link by now fails to open instead of leading elsewhere.
        const FileDescriptor child(
            ::openat(folder, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!child.isOpen())
            continue;
        ::fchmod(child.get(), 0700);
        // The contents must go first, since a folder can only be removed once empty; the mode set
        // just before gives the owner the write and search permission that unlinking entries
        // needs.
        removeContents(child.get());
        ::unlinkat(folder, name.constData(), AT_REMOVEDIR);
    }
}

// An empty `root` stands for the file system's root and gives "/.vantle-volume/manifest.json";
// identity relies on this.
QString manifestPath(const QString& root) {
    return root + QLatin1Char('/') + ExtractedVolume::folderName() + QStringLiteral("/manifest.json");
}

[[noreturn]] void damagedField(const char* name) {
    throw HFSPlusError(
        localized("The extracted volume's record is damaged (field “%1”).").arg(QLatin1String(name)));
}

// What a value reads as when the record holds another kind of value there (or none): what
// QJsonValue's conversions gave, so that every record read before reads the same.
double numberOr(JSONPullReader& json, double fallback) {
    if (json.peek() == JSONPullReader::Kind::number)
        return json.number();
    // The unwanted value still has to be consumed, or the reader would take it for the next
    // member.
    json.skip();
    return fallback;
}
QString stringOr(JSONPullReader& json) {
    if (json.peek() == JSONPullReader::Kind::string)
        return json.string();
    json.skip();
    return {};
}
bool booleanOr(JSONPullReader& json) {
    if (json.peek() == JSONPullReader::Kind::boolean)
        return json.boolean();
    json.skip();
    return false;
}

// Turns a JSON number into 32 bits, or refuses the record. The -1 that the readers use for a
// missing or wrong-kind value ends here as a damaged field.
uint32_t number(double value, const char* name) {
    // Written as a negated range so that NaN fails too, and tested first because converting an
    // out-of-range double to an integer is undefined. The second test refuses fractions: 3.5
    // becomes 3, which differs.
    if (!(value >= 0 && value <= 4294967295.0) || value != double(uint64_t(value)))
        damagedField(name);
    return uint32_t(value);
}

// Decoding is strict: a character outside Base64 makes the record damaged rather than being passed
// over. An empty text is valid and gives an empty value.
QByteArray bytes(const QString& text) {
    auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw HFSPlusError(localized("The extracted volume's record is damaged (an attribute value)."));
    return *decoded;
}

// A fork as one array, so that records of thousands of files stay quick to read: logical size,
// clump size, total blocks, then start and count of each extent up to the last one used.
void writeFork(CompactJSONWriter& json, const format::ForkData& fork) {
    json.beginArray();
    json.value(fork.logicalSize);
    json.value(fork.clumpSize);
    json.value(fork.totalBlocks);
    // Only empty extents at the end are dropped; one between used extents is written as 0, 0 so
    // that later ones keep their position. A 5000-byte fork with clump size 0 and two blocks from
    // block 100 becomes [5000,0,2,100,2], and an empty fork is just three zeros.
    size_t used = fork.extents.size();
    while (used > 0 && fork.extents[used - 1] == format::Extent{})
        --used;
    for (size_t i = 0; i < used; ++i) {
        json.value(fork.extents[i].startBlock);
        json.value(fork.extents[i].blockCount);
    }
    json.endArray();
}
// Reverses writeFork. All numbers are gathered before any is checked, so the array is consumed to
// its end whatever it holds.
format::ForkData forkFrom(JSONPullReader& json) {
    constexpr size_t kMostNumbers = 3 + 2 * 8;
    // The spare slot makes an overlong array visible: the count stops at 20, which is above the 19
    // allowed, while the surplus values are still read and dropped.
    std::array<double, kMostNumbers + 1> numbers{};
    size_t count = 0;
    if (json.peek() == JSONPullReader::Kind::array)
        json.elements([&] {
            // An element that is not a number becomes -1, which the checks below refuse.
            const double value = numberOr(json, -1);
            if (count < numbers.size())
                numbers[count++] = value;
        });
    else
        json.skip();
    // Three leading numbers plus pairs always make an odd count: 5 is one extent, while 4 would be
    // an extent without its length.
    if (count < 3 || count % 2 == 0 || count > kMostNumbers)
        damagedField("fork");
    format::ForkData fork;
    const double size = numbers[0];
    // The bound lies just below 2^53, so every whole number under it is held exactly by a double
    // and nothing was rounded in reading.
    if (!(size >= 0 && size < 9.0e15) || size != double(uint64_t(size)))
        damagedField("fork");
    fork.logicalSize = uint64_t(size);
    fork.clumpSize = number(numbers[1], "fork");
    fork.totalBlocks = number(numbers[2], "fork");
    // Index 3 fills extent 0, index 5 extent 1, and so on to index 17 for extent 7; extents not
    // listed keep their empty default, which is what writeFork left out.
    for (size_t i = 3; i < count; i += 2)
        fork.extents[(i - 3) / 2] = {number(numbers[i], "fork"), number(numbers[i + 1], "fork")};
    return fork;
}

// The identity as decimal text, "device inode size modified changed": device and inode numbers
// and nanosecond times need 64 bits, which a JSON number does not keep.
QByteArray identityText(const ExtractedVolume::LinuxIdentity& identity) {
    char text[128]; // five numbers of at most 20 characters, each with a blank after it
    char* end = text;
    const auto put = [&](auto number) {
        // The limit stops one character short of the buffer's end, which leaves room for the blank
        // that follows.
        end = std::to_chars(end, std::end(text) - 1, number).ptr;
        *end++ = ' ';
    };
    put(identity.device);
    put(identity.inode);
    put(identity.size);
    put(identity.modified);
    put(identity.changed);
    // Leaves off the blank after the last number, because identityFrom refuses text that ends in
    // one.
    return QByteArray(text, end - text - 1);
}
// Absent when the text is not five such numbers.
std::optional<ExtractedVolume::LinuxIdentity> identityFrom(QByteArrayView text) {
    ExtractedVolume::LinuxIdentity identity;
    const char* at = text.data();
    const char* end = text.data() + text.size();
    bool ok = true;
    // Takes one number and the single blank after it, if more text follows. With "7 12" the first
    // call reads 7 and steps over the blank to the 1. Once `ok` is false it stays false, so the
    // calls below need no checks between them.
    const auto take = [&](auto& field) {
        const std::from_chars_result parsed = std::from_chars(at, end, field);
        ok = ok && parsed.ec == std::errc() && parsed.ptr != at;
        at = parsed.ptr;
        // A blank must be followed by something, so a trailing blank fails here.
        if (ok && at != end)
            ok = *at++ == ' ' && at != end;
    };
    take(identity.device);
    take(identity.inode);
    take(identity.size);
    take(identity.modified);
    take(identity.changed);
    // Text left after the fifth number is refused as well; with fewer than five, a later call has
    // found no digits and cleared `ok`.
    if (!ok || at != end)
        return std::nullopt;
    return identity;
}

} // namespace

ExtractedVolume::LinuxIdentity ExtractedVolume::LinuxIdentity::of(const struct stat& status) {
    // Widened to 64 bits before multiplying, since seconds times a billion would overflow 32: 2 s
    // and 5 ns give 2000000005.
    auto nanoseconds = [](const struct timespec& t) { return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec; };
    // The change time is included because a program can set the modification time back after
    // writing, whereas the system moves the change time on by itself.
    return {uint64_t(status.st_dev), uint64_t(status.st_ino), uint64_t(status.st_size),
            nanoseconds(status.st_mtim), nanoseconds(status.st_ctim)};
}

void ExtractedVolume::clear(const QString& root) {
    // Here a symbolic link is followed, so `root` may itself be one; only the links inside are
    // not. A folder that cannot be opened is left alone without an error.
    const FileDescriptor folder(
        ::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.isOpen())
        removeContents(folder.get());
}

// An "é" typed as one character and one stored as "e" plus a combining accent give the same key.
// Both reading the record and looking items up go through here, so they must keep using the same
// form.
QString ExtractedVolume::key(const QString& relativePath) {
    return relativePath.normalized(QString::NormalizationForm_D);
}

QString ExtractedVolume::valuesFolder(const QString& root) {
    return root + QLatin1Char('/') + folderName() + QStringLiteral("/values");
}

namespace {

// The last manifest read, while its file stays as it was: a layout asks about the same volume
// item after item, and a write-back reads it twice.
struct LastManifest {
    // Guards the three fields below, which must always be read and replaced together.
    std::mutex mutex;
    QString path;
    // The manifest file's identity from before it was read; absent until a first manifest is kept.
    std::optional<ExtractedVolume::LinuxIdentity> file;
    // Shared, so a caller still using an older manifest keeps it alive when another takes its
    // place here.
    std::shared_ptr<const ExtractedVolume> manifest;
};

LastManifest& lastManifest() {
    static LastManifest last;
    return last;
}

// Absent for a missing file or anything but a regular one; load then neither uses nor fills the
// remembered manifest.
std::optional<ExtractedVolume::LinuxIdentity> fileIdentity(const QString& path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return ExtractedVolume::LinuxIdentity::of(status);
}

} // namespace

std::shared_ptr<const ExtractedVolume> ExtractedVolume::load(const QString& root) {
    const QString path = manifestPath(root);
    // Taken before reading, so that a change during the read shows up as a difference afterwards.
    const std::optional<LinuxIdentity> before = fileIdentity(path);
    LastManifest& last = lastManifest();
    if (before) {
        const std::lock_guard lock(last.mutex);
        if (last.path == path && last.file == before)
            return last.manifest;
    }
    // Read without holding the lock, so a long read does not hold up other callers. Two threads
    // may read the same file at once; each gets a valid manifest and the later one is remembered.
    std::optional<ExtractedVolume> record = read(root);
    if (!record)
        return nullptr;
    auto manifest = std::make_shared<const ExtractedVolume>(std::move(*record));
    // Kept only when the file did not change while it was read.
    if (before && fileIdentity(path) == before) {
        const std::lock_guard lock(last.mutex);
        last.path = path;
        last.file = before;
        last.manifest = manifest;
    }
    return manifest;
}

namespace {

void readVolume(JSONPullReader& json, ExtractedVolume::Volume& volume) {
    double size = -1;
    // -1 marks a field not seen. Members may come in any order, so they are only collected while
    // reading and checked once the object has ended.
    double numbers[4] = {-1, -1, -1, -1}; // blockSize, created, nextCatalogID, writeCount
    if (json.peek() != JSONPullReader::Kind::object)
        json.skip();
    else
        json.members([&](QByteArrayView key) {
            if (key == "name")
                volume.name = stringOr(json);
            else if (key == "size")
                size = numberOr(json, -1);
            else if (key == "blockSize")
                numbers[0] = numberOr(json, -1);
            else if (key == "created")
                numbers[1] = numberOr(json, -1);
            else if (key == "caseSensitive")
                volume.caseSensitive = booleanOr(json);
            else if (key == "nextCatalogID")
                numbers[2] = numberOr(json, -1);
            else if (key == "writeCount")
                numbers[3] = numberOr(json, -1);
            else if (key == "finderInfo")
                volume.finderInfo = bytes(stringOr(json));
            else if (key == "allocationFile")
                volume.allocationFile = forkFrom(json);
            else
                json.skip();
        });
    // Unlike the 32-bit fields, the volume's size may not be zero; a missing one is still -1 and
    // fails here too.
    if (!(size > 0 && size < 9.0e15))
        throw HFSPlusError(localized("The extracted volume's record is damaged (field “size”)."));
    volume.size = uint64_t(size);
    volume.blockSize = number(numbers[0], "blockSize");
    volume.created = number(numbers[1], "created");
    volume.nextCatalogID = number(numbers[2], "nextCatalogID");
    volume.writeCount = number(numbers[3], "writeCount");
}

// The numbers every item carries, in the order readItem takes them; views, so that comparing a
// key with them counts no lengths.
constexpr QByteArrayView kItemNumbers[] = {
    "id",    "created", "attributesModified", "backedUp",   "dateAdded",   "owner",
    "group", "mode",    "adminFlags",         "ownerFlags", "textEncoding"};
// The names, the array that save fills and the indices in readItem share one order. A new number
// has to be added at the same place in all three, or values end up under the wrong name.
constexpr size_t kItemNumberCount = std::size(kItemNumbers);

// Reads the forks and identity of a file extracted byte for byte. The data fork and identity are
// required, while a missing resource fork means an empty one, as save leaves it out then.
ExtractedVolume::PlacedFile readPlaced(JSONPullReader& json) {
    std::optional<format::ForkData> dataFork;
    format::ForkData resourceFork;
    std::optional<ExtractedVolume::LinuxIdentity> identity;
    if (json.peek() != JSONPullReader::Kind::object)
        json.skip();
    else
        json.members([&](QByteArrayView key) {
            if (key == "dataFork")
                dataFork = forkFrom(json);
            else if (key == "resourceFork")
                resourceFork = forkFrom(json);
            else if (key == "identity")
                identity = json.peek() == JSONPullReader::Kind::string ? identityFrom(json.utf8())
                                                                       : (json.skip(), std::nullopt);
            else
                json.skip();
        });
    // A value that is not an object also ends here, since no data fork was read. An item without
    // placement must therefore lack the "placed" member altogether.
    if (!dataFork)
        damagedField("fork");
    // Absent both when the member is missing and when its text is not five well-formed numbers.
    if (!identity)
        damagedField("identity");
    return {*dataFork, resourceFork, *identity};
}

// One item of the record; its path goes to `path`.
ExtractedVolume::Item readItem(JSONPullReader& json, QString& path) {
    ExtractedVolume::Item item;
    double numbers[kItemNumberCount];
    // A number the item lacks stays -1 and is refused below, so every item must carry all of them.
    std::fill(std::begin(numbers), std::end(numbers), -1.0);
    if (json.peek() != JSONPullReader::Kind::object)
        json.skip();
    else
        json.members([&](QByteArrayView key) {
            // The number members are tried first; the return inside ends the handling of this one
            // member, not the reading of the item.
            for (size_t i = 0; i < kItemNumberCount; ++i) {
                if (key == kItemNumbers[i]) {
                    numbers[i] = numberOr(json, -1);
                    return;
                }
            }
            if (key == "path") {
                path = stringOr(json);
            } else if (key == "attributes" && json.peek() == JSONPullReader::Kind::object) {
                json.members([&](QByteArrayView name) {
                    item.attributes[QString::fromUtf8(name)] = bytes(stringOr(json));
                });
            } else if (key == "storedValues" && json.peek() == JSONPullReader::Kind::object) {
                json.members([&](QByteArrayView name) {
                    const QString file = stringOr(json);
                    // Value files are named by us; anything else would point outside the folder.
                    if (file.isEmpty() || file.contains(QLatin1Char('/')) ||
                        file.startsWith(QLatin1Char('.')))
                        throw HFSPlusError(
                            localized("The extracted volume's record is damaged (a value file name)."));
                    item.storedValues[QString::fromUtf8(name)] = file;
                });
            } else if (key == "placed") {
                item.placed = readPlaced(json);
            } else {
                json.skip();
            }
        });
    // Each index is the position of the name in kItemNumbers.
    item.id = number(numbers[0], "id");
    item.created = number(numbers[1], "created");
    item.attributesModified = number(numbers[2], "attributesModified");
    item.backedUp = number(numbers[3], "backedUp");
    item.dateAdded = number(numbers[4], "dateAdded");
    item.owner = number(numbers[5], "owner");
    item.group = number(numbers[6], "group");
    item.mode = uint16_t(number(numbers[7], "mode"));
    item.adminFlags = uint8_t(number(numbers[8], "adminFlags"));
    item.ownerFlags = uint8_t(number(numbers[9], "ownerFlags"));
    item.textEncoding = number(numbers[10], "textEncoding");
    return item;
}

} // namespace

std::optional<ExtractedVolume> ExtractedVolume::read(const QString& root) {
    QFile file(manifestPath(root));
    // No manifest is an ordinary answer, a folder that holds no extracted volume; one that exists
    // but cannot be opened or parsed throws instead.
    if (!file.exists())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly))
        throw HFSPlusError(localized("Could not read “%1”: %2").arg(file.fileName(), file.errorString()));
    const QByteArray text = file.readAll();
    ExtractedVolume result;
    JSONPullReader json(text);
    try {
        // Any other top-level value is reported like broken syntax, through the handler below,
        // whose message names the file.
        if (json.peek() != JSONPullReader::Kind::object)
            throw JSONPullReader::SyntaxError{};
        bool hasVolume = false;
        json.members([&](QByteArrayView key) {
            if (key == "volume") {
                hasVolume = true;
                readVolume(json, result.volume);
            } else if (key == "items" && json.peek() == JSONPullReader::Kind::array) {
                json.elements([&] {
                    QString path;
                    Item item = readItem(json, path);
                    // The path is decomposed again here, so a record with composed names is still
                    // found by key. If two items share a key, the later one replaces the earlier.
                    result.items[ExtractedVolume::key(path)] = std::move(item);
                });
            } else {
                json.skip();
            }
        });
        json.finish();
        // Without this check a record lacking "volume" would pass with the defaults, among them a
        // size of 0.
        if (!hasVolume)
            throw HFSPlusError(localized("The extracted volume's record is damaged (field “size”)."));
    } catch (const JSONPullReader::SyntaxError&) {
        throw HFSPlusError(localized("The extracted volume's record “%1” is damaged.").arg(file.fileName()));
    }
    return result;
}

// Writes the record in the form read takes back. Optional parts are left out when empty, and their
// absence reads back as the same empty state.
void ExtractedVolume::save(const QString& root) const {
    CompactJSONWriter json;
    json.beginObject();
    json.key(QLatin1String("volume"));
    json.beginObject();
    json.member(QLatin1String("name"), volume.name);
    json.member(QLatin1String("size"), volume.size);
    json.member(QLatin1String("blockSize"), volume.blockSize);
    json.member(QLatin1String("created"), volume.created);
    json.member(QLatin1String("caseSensitive"), volume.caseSensitive);
    json.member(QLatin1String("nextCatalogID"), volume.nextCatalogID);
    json.member(QLatin1String("writeCount"), volume.writeCount);
    json.member(QLatin1String("finderInfo"), QLatin1String(volume.finderInfo.toBase64()));
    if (volume.allocationFile) {
        json.key(QLatin1String("allocationFile"));
        writeFork(json, *volume.allocationFile);
    }
    json.endObject();
    json.key(QLatin1String("items"));
    json.beginArray();
    for (const auto& [path, item] : items) {
        json.beginObject();
        json.member(QLatin1String("path"), path);
        // The narrower fields widen to 32 bits here so that one loop can write them all, in the
        // order of kItemNumbers.
        const uint32_t numbers[kItemNumberCount] = {
            item.id,    item.created, item.attributesModified, item.backedUp,   item.dateAdded,   item.owner,
            item.group, item.mode,    item.adminFlags,         item.ownerFlags, item.textEncoding};
        for (size_t i = 0; i < kItemNumberCount; ++i)
            json.member(QLatin1StringView(kItemNumbers[i].data(), kItemNumbers[i].size()), numbers[i]);
        if (!item.attributes.empty()) {
            json.key(QLatin1String("attributes"));
            json.beginObject();
            for (const auto& [name, value] : item.attributes) {
                json.key(name);
                json.value(QLatin1String(value.toBase64()));
            }
            json.endObject();
        }
        if (!item.storedValues.empty()) {
            json.key(QLatin1String("storedValues"));
            json.beginObject();
            for (const auto& [name, file] : item.storedValues) {
                json.key(name);
                json.value(file);
            }
            json.endObject();
        }
        if (item.placed) {
            json.key(QLatin1String("placed"));
            json.beginObject();
            json.key(QLatin1String("dataFork"));
            writeFork(json, item.placed->dataFork);
            // An empty resource fork is not written; readPlaced starts from the same empty value.
            if (item.placed->resourceFork != format::ForkData{}) {
                json.key(QLatin1String("resourceFork"));
                writeFork(json, item.placed->resourceFork);
            }
            json.key(QLatin1String("identity"));
            json.value(QLatin1StringView(identityText(item.placed->identity)));
            json.endObject();
        }
        json.endObject();
    }
    json.endArray();
    json.endObject();
    // The result is not needed: if the folder could not be made, opening the file below fails and
    // reports it.
    QDir().mkpath(root + QLatin1Char('/') + folderName());
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failed write
    // leaves the previous manifest whole. The replaced file has a new identity, which makes load
    // read it again.
    QSaveFile file(manifestPath(root));
    if (!file.open(QIODevice::WriteOnly) || file.write(json.text()) < 0 || !file.commit())
        throw HFSPlusError(localized("Could not write “%1”: %2").arg(file.fileName(), file.errorString()));
}

// Finds the manifest above the item, then looks up the item and its parent folder in it. With a
// manifest in /m, "/m/a/b.txt" is looked up as "a/b.txt" and its parent as "a".
std::optional<ExtractedVolume::ItemIdentity> ExtractedVolume::identity(const QString& itemPath,
                                                                       QString* error) {
    const QString path = QDir::cleanPath(QFileInfo(itemPath).absoluteFilePath());
    // The extraction root is the nearest folder above the item that holds a manifest.
    QString root = path;
    // Each round cuts the last path component before testing, so the search starts at the item's
    // parent and the item itself is never taken for the root.
    while (true) {
        const int slash = root.lastIndexOf(QLatin1Char('/'));
        if (slash < 0) {
            if (error)
                *error = localized("“%1” is not on an attached volume.").arg(itemPath);
            return std::nullopt;
        }
        // Cutting at the first character would leave an empty path, so the file system's root is
        // spelled out; that also lets the end of the climb be recognised below.
        root = slash == 0 ? QStringLiteral("/") : root.left(slash);
        if (QFile::exists(manifestPath(root == QLatin1String("/") ? QString() : root)))
            break;
        if (root == QLatin1String("/")) {
            if (error)
                *error = localized("“%1” is not on an attached volume.").arg(itemPath);
            return std::nullopt;
        }
    }
    try {
        // Empty for the file system's root, so that manifestPath adds no second slash and the
        // length used below is right in both cases.
        const QString base = root == QLatin1String("/") ? QString() : root;
        const std::shared_ptr<const ExtractedVolume> manifest = load(base);
        // Skips the base and the slash after it: with base "/m", three characters of "/m/a/b.txt"
        // go.
        const QString relative = path.mid(base.size() + 1);
        // An item at the top level has the empty path as its parent, which is the key of the
        // volume's root folder.
        const QString parentRelative = relative.contains(QLatin1Char('/'))
                                           ? relative.left(relative.lastIndexOf(QLatin1Char('/')))
                                           : QString();
        const auto item = manifest->items.find(key(relative));
        const auto parent = manifest->items.find(key(parentRelative));
        // Both are needed, since the answer carries the parent's id too; items added after the
        // extraction have no entry.
        if (item == manifest->items.end() || parent == manifest->items.end()) {
            if (error)
                *error = localized("“%1” was not on the volume when it was attached.").arg(itemPath);
            return std::nullopt;
        }
        // The two dates are stored differently: the item's in GMT, the volume's as local
        // wall-clock time.
        return ItemIdentity{item->second.id, parent->second.id, fromGMT(item->second.created),
                            fromLocal(manifest->volume.created)};
    } catch (const HFSPlusError& e) {
        if (error)
            *error = e.message();
        return std::nullopt;
    }
}

QDateTime ExtractedVolume::fromGMT(uint32_t seconds) {
    // Widened to signed 64 bits first, so that dates before 1970 come out negative instead of
    // wrapping around.
    return QDateTime::fromSecsSinceEpoch(int64_t(seconds) - format::kSecondsFrom1904To1970, Qt::UTC);
}

QDateTime ExtractedVolume::fromLocal(uint32_t seconds) {
    // The volume header keeps its creation date as a local wall-clock time.
    const QDateTime wall = fromGMT(seconds);
    // Keeps the clock reading but takes it as local time: in a zone two hours ahead of UTC, a
    // stored 12:00 becomes 10:00 UTC. The result therefore depends on the zone of the machine.
    return QDateTime(wall.date(), wall.time(), Qt::LocalTime).toUTC();
}

uint32_t ExtractedVolume::toGMT(const QDateTime& instant) {
    const int64_t seconds = instant.toSecsSinceEpoch() + format::kSecondsFrom1904To1970;
    // Instants before 1904 become 0 and those past the 32-bit range its largest value, rather than
    // wrapping to an unrelated date.
    return uint32_t(std::clamp<int64_t>(seconds, 0, 4294967295LL));
}

uint32_t ExtractedVolume::toLocal(const QDateTime& instant) {
    const QDateTime local = instant.toLocalTime();
    // Seconds since the epoch are the same in every zone, so the offset is added to get the wall
    // clock: 10:00 UTC two hours ahead is stored as 12:00, which fromLocal turns back. The offset
    // is the one in force at that instant, daylight saving included.
    const int64_t seconds = local.toSecsSinceEpoch() + local.offsetFromUtc() + format::kSecondsFrom1904To1970;
    return uint32_t(std::clamp<int64_t>(seconds, 0, 4294967295LL));
}

} // namespace vantle::platform::hfsplus
