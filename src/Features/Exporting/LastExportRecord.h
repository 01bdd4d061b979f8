#pragma once

#include "DMGEngine/BuildResult.h"
#include "Models/ExportRecord.h"

#include <QDateTime>

// What a project keeps of an export made from its Export page.
namespace vantle::LastExportRecord {

// Whether the DMG counts as verified: its checksum was checked and held, and the mount test, when
// it ran, passed. A build that skipped the checksum (the option off, or a read/write image) is
// never verified, whatever the mount test found.
bool verified(const BuildResult& result);

// The record of a successful export finished at `now`: never signed or notarized yet.
ExportRecord make(const BuildResult& result, const QDateTime& now);

} // namespace vantle::LastExportRecord
