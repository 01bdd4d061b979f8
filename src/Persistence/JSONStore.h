#pragma once

#include "Models/JSONError.h"
#include "Models/JSONReader.h"
#include "Models/JSONWriter.h"
#include "Persistence/RegularFile.h"
#include "Persistence/SetAsideFile.h"
#include "Platform/FileSystemError.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace vantle {

// The one reader and writer of the library files. Reading takes a file of at most
// RegularFile::kMaxReadBytes and never follows a link; writing gives sorted keys, no pretty
// printing, ISO 8601 dates, and replaces the file only once the new one is whole on the disk.
// A write that fails is reported, never ignored: the library then stays as it was, on the disk
// and in memory, and the user is told.
namespace JSONStore {

// What reading a library file found: nothing at the path, a decoded value, or a file that could
// not be read or decoded (which may be all that is left of the user's records).
template <class V> struct Loaded {
    enum class State { absent, decoded, undecodable };
    State state = State::absent;
    V value{};

    bool isDecoded() const { return state == State::decoded; }
    bool isUndecodable() const { return state == State::undecodable; }
};

// Whether anything, even a dangling link, stands at the path.
bool isPresent(const QString& path);

template <class V, class Decode> Loaded<V> loadWith(const QString& path, Decode decode) {
    if (!isPresent(path))
        return {};
    if (const std::optional<QByteArray> json = RegularFile::read(path)) {
        try {
            return {Loaded<V>::State::decoded, decode(*json)};
        } catch (const JSONError&) {
        }
    }
    return {Loaded<V>::State::undecodable, {}};
}

template <class T> Loaded<T> load(const QString& path) {
    return loadWith<T>(path, &JSONReader::decode<T>);
}

template <class T> Loaded<QList<T>> loadList(const QString& path) {
    return loadWith<QList<T>>(path, &JSONReader::decodeList<T>);
}

// Writes the bytes to a new file beside `path`, checking every write, syncs it to the disk and
// only then puts it in place of the old file. On failure the old file stays whole and the error
// names the file and the reason (a full disk, a folder that cannot be written …).
std::optional<FileSystemError> saveBytes(const QByteArray& json, const QString& path);

// Writes what `encode` gives; a value that cannot be encoded leaves the file as it was.
template <class Encode> std::optional<FileSystemError> saveWith(const QString& path, Encode encode) {
    QByteArray json;
    try {
        json = encode();
    } catch (const JSONError& error) {
        return FileSystemError(error.message());
    }
    return saveBytes(json, path);
}

template <class T> std::optional<FileSystemError> save(const T& value, const QString& path) {
    return saveWith(path, [&] { return JSONWriter::encodeDocument(value, JSONWriter::Format::compact); });
}

template <class T> std::optional<FileSystemError> saveList(const QList<T>& values, const QString& path) {
    return saveWith(path,
                    [&] { return JSONWriter::encodeListDocument(values, JSONWriter::Format::compact); });
}

// A library file found undecodable is moved out of the way at once, to a name beside it that
// says so (platform::setDamagedFileAside), so the library starts anew without writing over it.
// When it cannot be moved it stays where it is (`wasMoved()` false), and the library must then
// not write over it: its saves fail with savingOver().
SetAsideFile setAside(const QString& path);

// The error of a save refused because an unreadable file that could not be moved aside is still
// at the path.
FileSystemError savingOver(const QString& path);

} // namespace JSONStore
} // namespace vantle
