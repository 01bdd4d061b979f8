#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace vantle::codesign {

// The sealed resources of a bundle ("_CodeSignature/CodeResources"): the hash of every file
// under the bundle's content folder, the destination of every link, and the CodeDirectory hash
// of every nested piece of code, with the rules that leave files out.
namespace SealedResources {

// Checks nested code at an absolute path and returns the hash of its CodeDirectory; throws
// SignatureError when it is unsigned or (with a deep check) does not hold.
using NestedCheck = std::function<QByteArray(const QString& path)>;

// The problems found, in codesign's words ("file modified: PATH", "file missing: PATH",
// "file added: PATH", "nested code is modified or invalid: PATH"); empty when every sealed
// item is as sealed. `skipped` names the paths relative to `contentRoot` that the signature
// covers in other ways (the main executable). Throws SignatureError when the file is no
// resource list.
QStringList problems(const QByteArray& codeResources, const QString& contentRoot, const QStringList& skipped,
                     const NestedCheck& nested);

// "version=2 rules=N files=M", as codesign describes a resource list; empty when the bytes are
// no resource list.
QString summary(const QByteArray& codeResources);

} // namespace SealedResources

} // namespace vantle::codesign
