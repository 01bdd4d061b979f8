#pragma once

#include <QByteArray>
#include <QString>
#include <map>
#include <ostream>

namespace vantle::platform::hfsplus::testing {

// Builds source trees in a few lines.
void makeFile(const QString& path, const QByteArray& contents, int mode = 0644);
void makeFolder(const QString& path);
void makeLink(const QString& path, const QByteArray& target);
void setAttribute(const QString& path, const QString& macName, const QByteArray& value);

// What a reader should see of one item: its kind, permission bits, contents (files) or target
// (links) and Mac attributes (Finder info and resource fork included, as on a Mac).
struct ItemState {
    char kind = 'f';
    int mode = 0;
    QByteArray contents;
    std::map<QString, QByteArray> attributes;
    bool operator==(const ItemState&) const = default;
};
using TreeState = std::map<QByteArray, ItemState>; // by POSIX path below the root
void PrintTo(const ItemState& item, std::ostream* out);
void PrintTo(const TreeState& tree, std::ostream* out);

// The state of a Linux folder, leaving out the extracted volume's own record. With
// `decomposeNames`, paths are given in the form a Mac volume stores them.
TreeState readTree(const QString& root, bool decomposeNames = false);
std::string describe(const TreeState& tree);

// Runs a program and returns its exit status; its output goes to `output`.
int run(const QString& program, const QStringList& arguments, QByteArray* output = nullptr);

} // namespace vantle::platform::hfsplus::testing
