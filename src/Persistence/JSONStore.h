#pragma once

#include "Models/JSONError.h"
#include "Models/JSONWriter.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace vantle {

// The one writer of the library files: sorted keys, no pretty printing, ISO 8601 dates, and an
// atomic replacement of the file. Failures are ignored: the libraries keep working in memory.
namespace JSONStore {

// Writes the bytes atomically; returns whether they reached the file.
bool saveBytes(const QByteArray& json, const QString& path);

template <class T> void save(const T& value, const QString& path) {
    QByteArray json;
    try {
        json = JSONWriter::encodeDocument(value, JSONWriter::Format::compact);
    } catch (const JSONError&) {
        return;
    }
    saveBytes(json, path);
}

template <class T> void saveList(const QList<T>& values, const QString& path) {
    QByteArray json;
    try {
        json = JSONWriter::encodeListDocument(values, JSONWriter::Format::compact);
    } catch (const JSONError&) {
        return;
    }
    saveBytes(json, path);
}

// Moves a library file that could not be decoded out of the way of the next save, to a name
// beside it that says so: "ExportPresets (damaged 2026-03-01 101500).json". Returns the new
// path, or an empty text when nothing was there or it could not be moved (the caller must
// then not overwrite the file).
QString keepAside(const QString& path);

} // namespace JSONStore
} // namespace vantle
