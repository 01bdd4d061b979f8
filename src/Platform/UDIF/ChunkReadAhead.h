#pragma once

#include "Platform/UDIF/ChunkLocation.h"
#include "Platform/UDIF/RawFile.h"

#include <QByteArray>
#include <QThreadPool>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace vantle::platform::udif {

// Expands an image's compressed chunks for a reader. Asked for chunks one after another in
// disk order (verifying, expanding, converting), it expands the ones that follow on every core
// while the caller works through the current one, as the writer compresses; asked at random,
// it expands only what is asked for. At most four chunks a core, and no more than a bounded
// number of bytes, are expanded ahead. A chunk that cannot be expanded fails when it is asked
// for, not before, so the first failure in disk order is the one reported.
class ChunkReadAhead {
public:
    // `file` and `chunks` (sorted by sector) must outlive this object. `threads` 0: one a core.
    ChunkReadAhead(RawFile& file, const std::vector<ChunkLocation>& chunks, int threads = 0);
    ~ChunkReadAhead();
    ChunkReadAhead(const ChunkReadAhead&) = delete;
    ChunkReadAhead& operator=(const ChunkReadAhead&) = delete;

    // The expanded sectors of compressed chunk `index`, valid until the next call. Throws
    // UDIFError when the chunk cannot be read or expanded.
    const QByteArray& expanded(size_t index);
    // The CRC-32 of what `expanded(index)` gives. With checksums on, the thread that expanded the
    // chunk worked it out, so a walk that checks every chunk keeps every core busy.
    uint32_t expandedChecksum(size_t index);
    void setChecksums(bool on) { m_checksums = on; }

private:
    struct Job {
        size_t index = 0;
        QByteArray bytes;
        std::optional<uint32_t> crc;
        std::exception_ptr failure;
        bool done = false;
    };

    void refill();
    void discardAhead();
    void recycle(QByteArray bytes);
    std::optional<size_t> nextCompressed(size_t from) const;

    RawFile& m_file;
    const std::vector<ChunkLocation>& m_chunks;
    size_t m_maxAhead = 0;
    std::deque<std::shared_ptr<Job>> m_ahead;
    uint64_t m_aheadBytes = 0;
    size_t m_nextToQueue = 0;
    std::optional<size_t> m_lastServed;
    QByteArray m_current;
    std::optional<uint32_t> m_currentCRC;
    bool m_checksums = false;
    std::vector<QByteArray> m_spare;
    std::mutex m_mutex;
    std::condition_variable m_finished;
    QThreadPool m_pool; // last: its threads stop before the rest goes
};

} // namespace vantle::platform::udif
