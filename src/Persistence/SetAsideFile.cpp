/*
 * Turns a record of an unreadable file into text for the user. notice() picks one of three
 * messages: moved, left for a stated reason, or simply left; setAsideNotice() joins several with a
 * blank line between them.
 */
#include "Persistence/SetAsideFile.h"

#include "Platform/AbbreviatedPath.h"
#include "Platform/Localization.h"

#include <QFileInfo>
#include <QStringList>

namespace vantle {

QString SetAsideFile::notice() const {
    const QString name = QFileInfo(foundAt).fileName();
    const QString folder = platform::abbreviatedPath(QFileInfo(keptAt).path());
    // The names go in through one arg() call, so a file name that itself holds “%2” is not filled
    // in again.
    if (wasMoved())
        return localized("“%1” could not be read, so Vantle set it aside as “%2” in %3 and started "
                         "anew. Nothing in it was deleted.")
            .arg(name, QFileInfo(keptAt).fileName(), folder);
    if (!whyLeft.isEmpty())
        return localized("“%1” in %2 could not be read whole. %3").arg(name, folder, whyLeft);
    return localized("“%1” in %2 could not be read, so what it holds is not shown. The file is left "
                     "where it is.")
        .arg(name, folder);
}

QString setAsideNotice(const QList<SetAsideFile>& files) {
    QStringList paragraphs;
    for (const SetAsideFile& file : files)
        paragraphs.append(file.notice());
    return paragraphs.join(QStringLiteral("\n\n"));
}

} // namespace vantle
