#pragma once

#include "Models/JSONError.h"
#include "Models/JSONReader.h"
#include "Models/JSONWriter.h"
#include "Persistence/RegularFile.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace vantle {

// The one reader and writer of the library files. Reading takes a file of at most
// RegularFile::kMaxReadBytes and never follows a link; writing gives sorted keys, no pretty
// printing, ISO 8601 dates, and an atomic replacement of the file. Write failures are ignored:
// the libraries keep working in memory.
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

// Writes the bytes atomically; returns whether they reached the file.
bool saveBytes(const QByteArray& json, const QString& path);

// Writes what `encode` gives; a value that cannot be encoded leaves the file as it was.
template <class Encode> void saveWith(const QString& path, Encode encode) {
    QByteArray json;
    try {
        json = encode();
    } catch (const JSONError&) {
        return;
    }
    saveBytes(json, path);
}

template <class T> void save(const T& value, const QString& path) {
    saveWith(path, [&] { return JSONWriter::encodeDocument(value, JSONWriter::Format::compact); });
}

template <class T> void saveList(const QList<T>& values, const QString& path) {
    saveWith(path, [&] { return JSONWriter::encodeListDocument(values, JSONWriter::Format::compact); });
}

// Moves a library file that could not be decoded out of the way of the next save, to a name
// beside it that says so: "ExportPresets (damaged 2026-03-01 101500).json". Returns the new
// path, or an empty text when nothing was there or it could not be moved (the caller must
// then not overwrite the file).
QString keepAside(const QString& path);

// Before the first save over a file that was found undecodable: the records it holds must
// survive the shorter list written now, so it is moved aside and `undecodable` cleared. False
// when it could not be moved and is still in the way.
bool clearUndecodable(const QString& path, bool& undecodable);

} // namespace JSONStore
} // namespace vantle
