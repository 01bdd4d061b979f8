#include "Tools/codesign/SealedResources.h"

#include "Platform/FileDescriptor.h"
#include "Platform/FolderListing.h"
#include "Platform/Localization.h"
#include "Platform/PathInsideFolder.h"
#include "Platform/PlainFileName.h"
#include "Platform/PropertyListReader.h"
#include "Platform/SymbolicLinkTarget.h"
#include "Tools/codesign/SignatureError.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <fcntl.h>
#include <optional>
#include <vector>

namespace vantle::codesign::SealedResources {

namespace {

struct Rule {
    QRegularExpression pattern;
    double weight = 1;
    bool omit = false;
    bool optional = false;
};

struct Seal {
    std::optional<QByteArray> sha1;
    std::optional<QByteArray> sha256;
    std::optional<QString> symlink;
    std::optional<QByteArray> cdHash;
    bool optional = false;
};

using Value = platform::PropertyList::Value;
using Type = platform::PropertyList::Type;

bool flagOf(const Value& value) {
    return value.boolean().value_or(false);
}

template <typename Visit> void forEachEntry(const Value& dictionary, Visit visit) {
    for (qsizetype index = 0; index < dictionary.size() && dictionary.isDictionary(); ++index)
        visit(QString::fromUtf8(dictionary.keyAt(index)), dictionary.at(index));
}

Seal sealOf(const Value& value) {
    Seal seal;
    if (value.is(Type::Data)) { // the first format: the SHA-1 hash alone
        seal.sha1 = value.data();
        return seal;
    }
    seal.sha1 = value.value("hash").data();
    seal.sha256 = value.value("hash2").data();
    seal.symlink = value.value("symlink").string();
    seal.cdHash = value.value("cdhash").data();
    seal.optional = flagOf(value.value("optional"));
    return seal;
}

// The resource list's rules; the second format's when present, as the Mac uses them.
QList<Rule> rulesOf(const Value& root) {
    QList<Rule> rules;
    Value list = root.value("rules2");
    if (!list)
        list = root.value("rules");
    forEachEntry(list, [&](const QString& pattern, const Value& value) {
        Rule rule{QRegularExpression(pattern)};
        if (value.isDictionary()) {
            rule.omit = flagOf(value.value("omit"));
            rule.optional = flagOf(value.value("optional"));
            const Value weight = value.value("weight");
            if (const std::optional<double> real = weight.real())
                rule.weight = *real;
            else if (const std::optional<quint64> integer = weight.integer())
                rule.weight = double(*integer);
        }
        if (rule.pattern.isValid())
            rules.append(rule);
    });
    return rules;
}

// The rule of the greatest weight that matches the path; none when no rule does.
const Rule* ruleFor(const QList<Rule>& rules, const QString& path) {
    const Rule* best = nullptr;
    for (const Rule& rule : rules) {
        if (rule.pattern.match(path).hasMatch() && (!best || rule.weight > best->weight))
            best = &rule;
    }
    return best;
}

std::optional<QByteArray> hashOfFile(const QString& path, QCryptographicHash::Algorithm algorithm) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QCryptographicHash hash(algorithm);
    if (!hash.addData(&file))
        return std::nullopt;
    return hash.result();
}

// A sealed name from the bundle's own CodeResources is outside input: it must be a relative path
// of plain names, and the folder it names must really lie in the bundle (no folder link leading
// out), or checking it would read files elsewhere on the system.
bool staysInBundle(const QString& contentRoot, const QString& relative) {
    if (relative.isEmpty() || relative.startsWith(QLatin1Char('/')))
        return false;
    for (const QString& part : relative.split(QLatin1Char('/'))) {
        if (!platform::isPlainFileName(part))
            return false;
    }
    const QString root = QFileInfo(contentRoot).canonicalFilePath();
    const QString folder = QFileInfo(QDir(contentRoot).filePath(relative)).dir().canonicalPath();
    if (root.isEmpty() || folder.isEmpty())
        return true; // a missing folder is reported as a missing file
    return folder == root || platform::isBelow(root, folder);
}

// The names in a folder of the bundle; the content root may be reached through a link, as the
// caller named it, a folder below it never is. None when the folder cannot be read to its end.
std::optional<std::vector<QByteArray>> entriesOf(const QString& folder, bool isContentRoot) {
    const QByteArray path = QFile::encodeName(folder);
    if (!isContentRoot)
        return platform::FolderListing::names(path);
    const FileDescriptor root(::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!root.isOpen())
        return std::nullopt;
    return platform::FolderListing::names(root.get());
}

} // namespace

QStringList problems(const QByteArray& codeResources, const QString& contentRoot, const QStringList& skipped,
                     const NestedCheck& nested) {
    const platform::PropertyList list = platform::PropertyListReader::read(codeResources);
    const Value root = list.root();
    if (!root.isDictionary())
        throw SignatureError(localized("a sealed resource is missing or invalid"));
    Value files = root.value("files2");
    if (!files)
        files = root.value("files");
    const QList<Rule> rules = rulesOf(root);
    const QDir base(contentRoot);

    QStringList found;
    QSet<QString> sealed;
    QSet<QString> nestedCode;
    forEachEntry(files, [&](const QString& relative, const Value& value) {
        sealed.insert(relative);
        const Seal seal = sealOf(value);
        const QString path = base.filePath(relative);
        if (!staysInBundle(contentRoot, relative)) {
            found.append(localized("file modified: %1").arg(path));
            return;
        }
        const QFileInfo info(path);
        if (seal.cdHash) {
            nestedCode.insert(relative);
            try {
                if (nested(path).left(seal.cdHash->size()) != *seal.cdHash)
                    found.append(localized("nested code is modified or invalid: %1").arg(path));
            } catch (const Error&) {
                // Any failure to read the nested code (a cut Mach-O header too) is this item's.
                found.append(localized("nested code is modified or invalid: %1").arg(path));
            }
            return;
        }
        if (!info.exists() && !info.isSymLink()) {
            if (!seal.optional)
                found.append(localized("file missing: %1").arg(path));
            return;
        }
        if (seal.symlink) {
            if (platform::SymbolicLinkTarget::text(path) != seal.symlink)
                found.append(localized("file modified: %1").arg(path));
            return;
        }
        // A link where a file was sealed is a modification; it is never followed.
        std::optional<QByteArray> actual;
        if (!info.isSymLink() && info.isFile()) {
            actual = seal.sha256 ? hashOfFile(path, QCryptographicHash::Sha256)
                                 : hashOfFile(path, QCryptographicHash::Sha1);
        }
        const std::optional<QByteArray>& expected = seal.sha256 ? seal.sha256 : seal.sha1;
        if (!actual || !expected || *actual != *expected)
            found.append(localized("file modified: %1").arg(path));
    });

    // Files that are there but were never sealed.
    QStringList pending{QString()};
    while (!pending.isEmpty()) {
        const QString folder = pending.takeFirst();
        const QString here = folder.isEmpty() ? contentRoot : base.filePath(folder);
        // A folder that cannot be read may hide added files: checked as empty, it would pass.
        const std::optional<std::vector<QByteArray>> entries = entriesOf(here, folder.isEmpty());
        if (!entries) {
            found.append(localized("cannot read folder: %1").arg(here));
            continue;
        }
        QStringList names;
        for (const QByteArray& name : *entries)
            names.append(QFile::decodeName(name));
        names.sort();
        for (const QString& name : names) {
            const QString relative = folder.isEmpty() ? name : folder + QLatin1Char('/') + name;
            if (relative == QLatin1String("_CodeSignature") || relative == QLatin1String("CodeResources") ||
                skipped.contains(relative) || sealed.contains(relative) || nestedCode.contains(relative))
                continue;
            const QFileInfo entry(base.filePath(relative));
            if (entry.isDir() && !entry.isSymLink()) {
                pending.append(relative);
                continue;
            }
            const Rule* rule = ruleFor(rules, relative);
            if (rule && rule->omit)
                continue;
            found.append(localized("file added: %1").arg(base.filePath(relative)));
        }
    }
    return found;
}

QString summary(const QByteArray& codeResources) {
    const platform::PropertyList list = platform::PropertyListReader::read(codeResources);
    const Value root = list.root();
    if (!root.isDictionary())
        return {};
    const bool second = bool(root.value("files2"));
    const auto count = [](const Value& dictionary) {
        return dictionary.isDictionary() ? int(dictionary.size()) : 0;
    };
    return QStringLiteral("version=%1 rules=%2 files=%3")
        .arg(second ? 2 : 1)
        .arg(count(root.value(second ? "rules2" : "rules")))
        .arg(count(root.value(second ? "files2" : "files")));
}

} // namespace vantle::codesign::SealedResources
