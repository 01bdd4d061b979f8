#pragma once

#include "Platform/Progress.h"
#include "Platform/UDIF/BlockTable.h"
#include "Platform/UDIF/ChunkLocation.h"
#include "Platform/UDIF/ChunkReadAhead.h"
#include "Platform/UDIF/ImageFormat.h"
#include "Platform/UDIF/ImageTrailer.h"
#include "Platform/UDIF/PartitionEntry.h"
#include "Platform/UDIF/RawFile.h"
#include "Platform/UDIF/SectorSource.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace vantle::platform::udif {

// Reads a disk image as the disk it holds: a UDIF image, or, as the Mac does, a raw disk with
// no trailer (a bare HFS+ volume, or a disk with a GUID or Apple partition map), which is read
// only. Only the trailer and the block tables are kept in memory; chunks are read and expanded
// when their sectors are asked for, and those that follow on every core while the disk is
// read in order.
class UDIFReader : public SectorSource {
public:
    // Throws UDIFError when the file is no disk image this reader can open (an encrypted image,
    // neither a UDIF image nor a raw disk) or its tables are damaged or claim more than the
    // file could hold.
    explicit UDIFReader(const QString& path);

    const ImageTrailer& trailer() const { return m_trailer; }
    const std::vector<PartitionEntry>& partitions() const { return m_partitions; }
    // The entries in disk order with any sectors no entry names given to free-space entries,
    // so that together they cover the disk, as a writer needs.
    std::vector<PartitionEntry> coveringLayout() const;
    const std::vector<BlockTable>& tables() const { return m_tables; }
    ImageFormat format() const { return m_format; }
    // A raw disk: no trailer, no tables, no checksums.
    bool isRaw() const { return m_format == ImageFormat::RAW; }

    const RawFile& file() const { return m_file; }
    uint64_t size() const override { return m_sectorCount * BlockTable::kSectorSize; }
    void read(uint64_t offset, char* buffer, size_t length) override;
    uint64_t knownZeroBytes(uint64_t offset, uint64_t limit) const override;

    // Writes the whole disk into a new raw file at `rawPath` (runs of zeros left as holes),
    // a scratch copy that is not forced to the disk. With `verifying`, the checksums are
    // checked as verify() checks them in the same pass, so each chunk is expanded only once.
    void expandTo(const QString& rawPath, const Progress& progress = {}, bool verifying = false);
    // Checks the data fork's checksum, every block table's checksum of its expanded sectors
    // and the master checksum over the tables; throws UDIFError naming the first that fails.
    // A table's checksum follows the Mac's rule: zero-fill sectors count as zeros, the sectors
    // of "ignore" chunks are left out.
    void verify(const Progress& progress = {});

    // Where the disk's first byte lies in the image file when the image stores the disk
    // verbatim (a read/write image or a raw disk), so the volume can be read from the file.
    std::optional<uint64_t> verbatimOffset() const;
    // The same, only for images that may take changes in place (read/write UDIF images).
    std::optional<uint64_t> inPlaceOffset() const;

private:
    // The first chunk that ends after `sector`; the sector lies in it unless it starts later
    // (a gap no table describes).
    std::vector<ChunkLocation>::const_iterator chunkEndingAfter(uint64_t sector) const;
    void openUDIF(uint64_t fileSize, const QByteArray& trailer);
    void openRawDisk(uint64_t fileSize);
    void readTables(const QByteArray& propertyList);
    void index(uint64_t fileSize);
    ImageFormat detectFormat() const;
    void check(const Progress& progress, RawFile* copy);
    // The sums of the block tables and the master sum over them; `done` of `total` is reported.
    void checkTables(const Progress& progress, RawFile* copy, double done, double total);
    uint32_t tableChecksum(const BlockTable& table, const Progress& progress, double& done, double total,
                           RawFile* copy);

    RawFile m_file;
    ImageTrailer m_trailer;
    std::vector<PartitionEntry> m_partitions;
    std::vector<BlockTable> m_tables;
    std::vector<ChunkLocation> m_chunks; // sorted by firstSector, not overlapping
    uint64_t m_sectorCount = 0;
    ImageFormat m_format = ImageFormat::UDRO;
    ChunkReadAhead m_readAhead{m_file, m_chunks};
};

} // namespace vantle::platform::udif
