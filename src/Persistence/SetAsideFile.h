#pragma once

#include <QList>
#include <QString>

namespace vantle {

// A settings or library file that could not be read, so what it holds is not shown: where it
// was found and where it is kept now. Vantle says so once, naming both, so records that vanish
// from view are never a silent loss.
struct SetAsideFile {
    QString foundAt;
    // Where the file is now: a name beside it that says it is damaged, or `foundAt` itself
    // when it was left where it was.
    QString keptAt;
    // When it was left where it is because it could not be set aside: why, what that means and
    // what to do, in a sentence or two.
    QString whyLeft;

    bool wasMoved() const { return keptAt != foundAt; }
    // One sentence or two for a person: the file's name, its new name and the folder.
    QString notice() const;

    bool operator==(const SetAsideFile&) const = default;
};

// The notices of several files as one text, a paragraph each.
QString setAsideNotice(const QList<SetAsideFile>& files);

} // namespace vantle
