/*
 * Condenses a build's result into the record a project stores.
 */
#include "Features/Exporting/LastExportRecord.h"

namespace vantle::LastExportRecord {

bool verified(const BuildResult& result) {
    // A checksum that held without a mount test gives true; adding a failed test gives false.
    return result.checksumVerified == true && (!result.mountTest || result.mountTest->passed());
}

ExportRecord make(const BuildResult& result, const QDateTime& now) {
    ExportRecord record;
    record.path = result.outputURL;
    record.date = now;
    record.byteSize = result.byteSize;
    record.verified = verified(result);
    return record;
}

} // namespace vantle::LastExportRecord
