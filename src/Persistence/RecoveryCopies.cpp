#include "Persistence/RecoveryCopies.h"

#include "Persistence/JSONStore.h"
#include "Persistence/ProjectDocument.h"
#include "Persistence/RegularFile.h"
#include "Platform/Localization.h"
#include "Platform/UserFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>
#include <algorithm>

namespace vantle {

namespace {

const QString kNoteSuffix = QStringLiteral(".json");
const QString kFileKey = QStringLiteral("file");
const QString kNameKey = QStringLiteral("name");
const QString kWrittenKey = QStringLiteral("written");

// Copies are named by the ids we make; anything else in the folder is not one of them, and an id
// from a note never reaches a path unless it is one.
bool isCopyID(const QString& id) {
    return !QUuid::fromString(id).isNull() && QUuid::fromString(id).toString(QUuid::WithoutBraces) == id;
}

QByteArray noteJSON(const RecoveryCopy& copy) {
    QJsonObject note{{kNameKey, copy.displayName},
                     {kWrittenKey, copy.written.toUTC().toString(Qt::ISODateWithMs)}};
    if (copy.filePath)
        note.insert(kFileKey, *copy.filePath);
    return QJsonDocument(note).toJson(QJsonDocument::Compact);
}

std::optional<RecoveryCopy> noteOf(const QString& id, const QByteArray& json) {
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject note = document.object();
    RecoveryCopy copy;
    copy.id = id;
    copy.displayName = note.value(kNameKey).toString();
    copy.written = QDateTime::fromString(note.value(kWrittenKey).toString(), Qt::ISODateWithMs);
    if (note.contains(kFileKey))
        copy.filePath = note.value(kFileKey).toString();
    if (copy.displayName.isEmpty() || !copy.written.isValid())
        return std::nullopt;
    return copy;
}

} // namespace

RecoveryCopies::RecoveryCopies(QString folder) : m_folder(std::move(folder)) {}

QString RecoveryCopies::standardFolder() {
    return platform::UserFolders::stateHome() + QStringLiteral("/Vantle/Recovery");
}

QString RecoveryCopies::packagePath(const QString& id) const {
    return m_folder + QLatin1Char('/') + id + QLatin1Char('.') + ProjectDocument::kFileExtension;
}

QString RecoveryCopies::notePath(const QString& id) const {
    return m_folder + QLatin1Char('/') + id + kNoteSuffix;
}

void RecoveryCopies::write(const RecoveryCopy& copy, const DMGProject& project) const {
    if (!isCopyID(copy.id))
        throw FileSystemError(localized("A recovery copy needs an id of its own."));
    // What the user designed is private: only they may read the copies.
    if (!QDir().mkpath(m_folder))
        throw FileSystemError(localized("The folder \u201C%1\u201D could not be made.")
                                  .arg(QDir::toNativeSeparators(m_folder)));
    QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // No preview picture: the copy is written while the application is being ended, and only
    // its project is wanted.
    ProjectDocument::save(project, packagePath(copy.id), [](const DMGProject&) { return QImage(); });
    if (const std::optional<FileSystemError> failed = JSONStore::saveBytes(noteJSON(copy), notePath(copy.id)))
        throw *failed;
}

QList<RecoveryCopy> RecoveryCopies::list() const {
    QList<RecoveryCopy> copies;
    const QStringList notes = QDir(m_folder).entryList({QLatin1Char('*') + kNoteSuffix}, QDir::Files);
    for (const QString& name : notes) {
        const QString id = name.chopped(kNoteSuffix.size());
        if (!isCopyID(id) || !QFileInfo(packagePath(id)).isDir())
            continue;
        const std::optional<QByteArray> json = RegularFile::read(notePath(id));
        if (!json)
            continue;
        if (std::optional<RecoveryCopy> copy = noteOf(id, *json))
            copies << *std::move(copy);
    }
    std::sort(copies.begin(), copies.end(),
              [](const RecoveryCopy& a, const RecoveryCopy& b) { return a.written < b.written; });
    return copies;
}

DMGProject RecoveryCopies::read(const QString& id) const {
    if (!isCopyID(id))
        throw FileSystemError(localized("There is no recovery copy of that name."));
    return ProjectDocument::read(packagePath(id));
}

void RecoveryCopies::remove(const QString& id) const {
    if (!isCopyID(id))
        return;
    // The note first: a copy half removed is no longer listed.
    QFile::remove(notePath(id));
    QDir(packagePath(id)).removeRecursively();
}

} // namespace vantle
