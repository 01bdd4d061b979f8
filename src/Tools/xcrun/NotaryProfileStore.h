#pragma once

#include "Tools/xcrun/APIKey.h"

#include <QString>

// The Mac keeps notarytool's profiles in the user's keychain. Here they are files in a folder of
// the user's own, $XDG_DATA_HOME/Vantle/NotaryProfiles (mode 0700, checked to be a real folder
// owned by this user): "<profile>.json" with the key id and issuer, and the key itself as
// "<profile>.p8" (mode 0600). Profile names are plain (docs/tools.md), so a name never reaches
// another file.
namespace vantle::xcrun::NotaryProfileStore {

QString folder();

// Writes both files, each to a new file beside and renamed over, so a profile is whole or
// absent. Throws NotaryError when the name is not plain or the store cannot be written.
void store(const QString& profile, const APIKey& key);

// Throws NotaryError naming the profile when it is missing or cannot be read.
APIKey load(const QString& profile);

} // namespace vantle::xcrun::NotaryProfileStore
