#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace vantle::platform::ExtendedAttributes {

// Linux accepts only namespaced attribute names, so a Mac attribute such as
// "com.apple.FinderInfo" lives as "user.com.apple.FinderInfo". Everything that reads or writes
// Mac attributes on a Linux file (the engine and our disk-image tool alike) goes through this
// one mapping.
QByteArray linuxName(const QString& macName);
// The Mac name of a Linux attribute; empty for attributes outside the user namespace, which
// have no Mac counterpart.
QString macName(const QByteArray& linuxName);

// The value of a Mac attribute of the item itself (a symbolic link is not followed). Absent
// when the item has no such attribute; `error` tells of any other failure.
std::optional<QByteArray> get(const QString& path, const QString& macName, QString* error = nullptr);
bool set(const QString& path, const QString& macName, const QByteArray& value, QString* error = nullptr);
// Removing an attribute that is not there succeeds.
bool remove(const QString& path, const QString& macName, QString* error = nullptr);
// The Mac names of the item's attributes, in the order the file system gives them.
std::optional<QStringList> list(const QString& path, QString* error = nullptr);

} // namespace vantle::platform::ExtendedAttributes
