#include "Platform/OwnedWorkFile.h"

#include "Platform/FileDescriptor.h"
#include "Platform/FolderListing.h"
#include "Platform/ProcessOwner.h"
#include "Platform/SymbolicLinkTarget.h"
#include "Platform/UserFolders.h"
#include "Platform/UserTemporaryFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantle::platform::OwnedWorkFile {

namespace {

const QString kStamp = QLatin1Char('(') + ProcessOwner::pattern() + QLatin1Char(')');
const QString kRandom = QStringLiteral("[A-Za-z0-9]{6,}");

const QRegularExpression& besidePattern() {
    static const QRegularExpression pattern(QStringLiteral("^\\..+\\.[A-Za-z]+\\.") + kStamp +
                                                QStringLiteral("\\.") + kRandom + QLatin1Char('$'),
                                            QRegularExpression::DotMatchesEverythingOption);
    return pattern;
}

const QRegularExpression& expandedDiskPattern() {
    static const QRegularExpression pattern(QStringLiteral("^vantle-attach-") + kStamp + QLatin1Char('-') +
                                            kRandom + QStringLiteral("\\.raw$"));
    return pattern;
}

// Folder notes: "<owner stamp>-<random>" links to the folder, in the user's state folder.
QString notesFolder() {
    return UserFolders::stateHome() + QStringLiteral("/Vantle/work-folders");
}

const QRegularExpression& notePattern() {
    static const QRegularExpression pattern(QLatin1Char('^') + kStamp + QLatin1Char('-') + kRandom +
                                            QLatin1Char('$'));
    return pattern;
}

QString randomName() {
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString name;
    for (int i = 0; i < 8; ++i)
        name += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)]);
    return name;
}

} // namespace

FolderNote::FolderNote(const QString& folder) {
    const QString notes = notesFolder();
    // A note that cannot be made only loses the early clean-up; the work goes on.
    if (!QDir().mkpath(notes))
        return;
    for (int attempt = 0; attempt < 4 && m_note.isEmpty(); ++attempt) {
        const QByteArray note = QFile::encodeName(notes + QLatin1Char('/') + ProcessOwner::current().stamp() +
                                                  QLatin1Char('-') + randomName());
        if (::symlink(QFile::encodeName(QFileInfo(folder).absoluteFilePath()).constData(),
                      note.constData()) == 0)
            m_note = note;
        else if (errno != EEXIST)
            return;
    }
}

FolderNote::~FolderNote() {
    if (!m_note.isEmpty())
        ::unlink(m_note.constData());
}

void removeAbandonedInNotedFolders() {
    const QByteArray notes = QFile::encodeName(notesFolder());
    const std::optional<std::vector<QByteArray>> names = FolderListing::names(notes);
    if (!names)
        return;
    for (const QByteArray& name : *names) {
        const QRegularExpressionMatch match = notePattern().match(QFile::decodeName(name));
        if (!match.hasMatch() || !ProcessOwner::isGone(match.captured(1)))
            continue;
        const QByteArray note = notes + '/' + name;
        if (const std::optional<QByteArray> folder = SymbolicLinkTarget::read(note))
            removeAbandoned(QFile::decodeName(*folder));
        ::unlink(note.constData());
    }
}

QString besideTemplate(const QString& path, const QString& purpose) {
    const QFileInfo file(path);
    return file.absolutePath() + QStringLiteral("/.") + file.fileName() + QLatin1Char('.') + purpose +
           QLatin1Char('.') + ProcessOwner::current().stamp() + QStringLiteral(".XXXXXX");
}

std::optional<QString> expandedDiskFolder() {
    return UserTemporaryFolder::path();
}

QString expandedDiskTemplate(const QString& folder) {
    return folder + QStringLiteral("/vantle-attach-") + ProcessOwner::current().stamp() +
           QStringLiteral("-XXXXXX.raw");
}

int removeAbandoned(const QString& folder) {
    const FileDescriptor directory(
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!directory.isOpen())
        return 0;
    const std::optional<std::vector<QByteArray>> names = FolderListing::names(directory.get());
    if (!names)
        return 0;
    const QString thisBoot = ProcessOwner::current().bootID;
    int removed = 0;
    for (const QByteArray& name : *names) {
        const QString text = QFile::decodeName(name);
        QRegularExpressionMatch match = besidePattern().match(text);
        const bool besideImage = match.hasMatch();
        if (!besideImage)
            match = expandedDiskPattern().match(text);
        if (!match.hasMatch())
            continue;
        // Beside an image, in a folder another machine may share, an owner of another boot may
        // still be writing; the temporary folder is this machine's, where another boot is an
        // earlier one.
        const std::optional<ProcessOwner> owner = ProcessOwner::fromStamp(match.captured(1));
        if (!owner || (besideImage && owner->bootID != thisBoot) || !ProcessOwner::isGone(match.captured(1)))
            continue;
        // Only a file of this user's: a name alone is no proof that one of our tools made it.
        struct stat status {};
        if (::fstatat(directory.get(), name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(status.st_mode) || status.st_uid != ::geteuid())
            continue;
        if (::unlinkat(directory.get(), name.constData(), 0) == 0)
            ++removed;
    }
    return removed;
}

} // namespace vantle::platform::OwnedWorkFile
