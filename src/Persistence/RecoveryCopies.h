#pragma once

#include "Models/DMGProject.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace vantle {

// What a recovery copy says of the document it was taken from.
struct RecoveryCopy {
    // Names the copy; a document keeps one for as long as it is open, so a second copy of it
    // replaces the first.
    QString id;
    // The document's package; none while it was untitled.
    std::optional<QString> filePath;
    // The name its window showed ("Installer", "Untitled 2").
    QString displayName;
    QDateTime written;

    friend bool operator==(const RecoveryCopy&, const RecoveryCopy&) = default;
};

// The projects of documents with unsaved changes when the application was ended without a chance
// to ask about them (a logout without a session manager, a shutdown, a closed terminal). They wait
// in the per-user state folder until the user restores or discards them at a later start. Each
// copy is a project package written whole, with a small note of where it came from beside it; a
// copy is listed only once both are in place. Folders of our own: QDir is used.
class RecoveryCopies {
public:
    // `folder`: where the copies are kept; made when the first copy is written.
    explicit RecoveryCopies(QString folder = standardFolder());

    // "Vantle/Recovery" in the user's state folder.
    static QString standardFolder();
    const QString& folder() const { return m_folder; }

    // Writes the project as the copy `copy.id` names, replacing an older copy of that id. A
    // failure leaves the older copy whole. Throws Error.
    void write(const RecoveryCopy& copy, const DMGProject& project) const;
    // The whole copies, oldest first.
    QList<RecoveryCopy> list() const;
    // The project of a copy. Throws Error naming what could not be read.
    DMGProject read(const QString& id) const;
    // Where a copy's package is.
    QString packagePath(const QString& id) const;
    // Removes a copy; one that is not there is no failure.
    void remove(const QString& id) const;

private:
    QString notePath(const QString& id) const;

    QString m_folder;
};

} // namespace vantle
