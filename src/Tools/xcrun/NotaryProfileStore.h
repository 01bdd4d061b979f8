#pragma once

#include "Tools/xcrun/APIKey.h"

#include <QString>

// The Mac keeps notarytool's profiles in the user's keychain. Here they are files in a folder of
// the user's own, $XDG_DATA_HOME/Vantle/NotaryProfiles (mode 0700, its missing parents made 0700
// too, checked to be a real folder owned by this user): "<profile>.json" (mode 0600) with the key
// id, issuer and the key itself. Profiles stored in the earlier form, the key beside as
// "<profile>.p8", are still read. Profile names are plain (docs/tools.md), so a name never reaches
// another file.
namespace vantle::xcrun::NotaryProfileStore {

QString folder();

// Writes the profile to a new file beside and renames it over, so a profile is whole or absent.
// SIGTERM and SIGINT are held meanwhile; one that came stops the rename, and the old profile stays.
// Throws NotaryError when the name is not plain, the store was cancelled or cannot be written.
void store(const QString& profile, const APIKey& key);

// Throws NotaryError naming the profile when it is missing or cannot be read.
APIKey load(const QString& profile);

} // namespace vantle::xcrun::NotaryProfileStore
