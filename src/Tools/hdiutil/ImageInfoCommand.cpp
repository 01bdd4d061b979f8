#include "Platform/Localization.h"
#include "Platform/PropertyListData.h"
#include "Platform/PropertyListTree.h"
#include "Platform/UDIF/UDIFReader.h"
#include "Tools/hdiutil/Commands.h"
#include "Tools/hdiutil/ToolOutput.h"

#include <QFileInfo>
#include <plist/plist.h>

namespace vantle::hdiutil::Commands {

using namespace platform::udif;

namespace {

plist_t text(const QString& value) {
    return plist_new_string(value.toUtf8().constData());
}

QString checksumText(uint32_t type, uint32_t value) {
    if (type != ImageTrailer::kChecksumCRC32)
        return {};
    return QLatin1Char('$') + QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0')).toUpper();
}

} // namespace

int imageInfo(const ImageInfoArguments& arguments) {
    if (!QFileInfo::exists(arguments.image))
        throw CommandError(localized("No such file: \"%1\".").arg(arguments.image));
    UDIFReader reader(arguments.image);
    const ImageTrailer& trailer = reader.trailer();
    const bool checksummed = trailer.masterChecksumType == ImageTrailer::kChecksumCRC32;
    ToolOutput out(false);

    const platform::PropertyListTree tree(plist_new_dict());
    plist_t root = tree.get();
    plist_dict_set_item(root, "Format", text(formatCode(reader.format())));
    plist_dict_set_item(root, "Format Description", text(formatDescription(reader.format())));
    plist_dict_set_item(root, "Checksum Type",
                        text(checksummed ? QStringLiteral("CRC32") : QStringLiteral("none")));
    if (checksummed)
        plist_dict_set_item(root, "Checksum Value",
                            text(checksumText(trailer.masterChecksumType, trailer.masterChecksum)));
    plist_t size = plist_new_dict();
    plist_dict_set_item(size, "Total Bytes", plist_new_uint(reader.size()));
    plist_dict_set_item(size, "Sector Count", plist_new_uint(reader.size() / 512));
    plist_dict_set_item(size, "Compressed Bytes", plist_new_uint(trailer.dataForkLength));
    plist_dict_set_item(root, "Size Information", size);
    plist_t partitions = plist_new_array();
    for (const PartitionEntry& entry : reader.partitions()) {
        plist_t partition = plist_new_dict();
        plist_dict_set_item(partition, "partition-name", text(entry.name));
        plist_dict_set_item(partition, "partition-number", plist_new_uint(uint64_t(entry.id + 1)));
        plist_dict_set_item(partition, "partition-start", plist_new_uint(entry.firstSector));
        plist_dict_set_item(partition, "partition-length", plist_new_uint(entry.sectorCount));
        plist_array_append_item(partitions, partition);
    }
    plist_t partitionInfo = plist_new_dict();
    plist_dict_set_item(partitionInfo, "partitions", partitions);
    plist_dict_set_item(root, "partitions", partitionInfo);

    if (arguments.plist) {
        out.raw(platform::PropertyListData::xml(root));
    } else {
        out.line(QStringLiteral("Format: ") + formatCode(reader.format()));
        out.line(QStringLiteral("Format Description: ") + formatDescription(reader.format()));
        if (checksummed)
            out.line(QStringLiteral("Checksum Value: ") +
                     checksumText(trailer.masterChecksumType, trailer.masterChecksum));
        out.line(QStringLiteral("Total Bytes: ") + QString::number(reader.size()));
    }
    return 0;
}

} // namespace vantle::hdiutil::Commands
