#pragma once

#include <QString>

// How a build's work folder in the user's temporary folder is named. The work folder holds a copy
// of the user's app and the images made from it, often gigabytes; a build that ends removes it,
// but an application that is killed or crashes cannot. So the folder of a running build carries
// its process's owner stamp (see ProcessOwner), and a later start of the application, and every
// export, removes the folders whose process is gone. A folder kept on purpose for the user drops
// the stamp, so nothing ever removes it.
namespace vantle::WorkFolderName {

// "Vantle-<owner stamp>-<UUID>" for a new build of this process; "Vantle-<UUID>" when this process
// cannot read its own stamp.
QString forNewBuild();

// "Vantle-validate-<owner stamp>-<UUID>" for the folder a validation of this process attaches a
// disk image at ("Vantle-validate-<UUID>" without a stamp): killed while the volume is open, it
// leaves the whole extracted volume there, which a later start removes the same way.
QString forValidation();

// The name a work folder called `name` takes when it is kept for the user: without the stamp.
// `name` itself when it has none.
QString kept(const QString& name);

// Whether `name` is a running build's work folder name, or a validation's, whose process is gone.
bool isAbandoned(const QString& name);

} // namespace vantle::WorkFolderName
