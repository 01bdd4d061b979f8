#pragma once

#include "Models/ExportSettings.h"

#include <QString>

namespace vantle {

// Which rows of the export options form show and which take input, for the settings shown.
// Hiding or greying a row never changes a setting: a compression hidden while the image is not
// compressed, or a checksum check greyed for a read/write image (whose export plans no check),
// keeps its value for when the row returns.
struct ExportOptionsLayout {
    // The Folder row: the destination as text, "~" for the home folder, else "Ask when
    // exporting"; and whether the button that clears it shows.
    QString folderText;
    bool clearFolderShown = false;
    // The Compression picker and the line of its format's detail.
    bool compressionShown = false;
    QString compressionDetail;
    // "Verify checksum after export".
    bool verifyChecksumEnabled = false;

    // `home` is the home folder, written as "~" where the destination starts with it.
    static ExportOptionsLayout of(const ExportSettings& settings, const QString& home);

    friend bool operator==(const ExportOptionsLayout&, const ExportOptionsLayout&) = default;
};

} // namespace vantle
