#include "Platform/UDIF/ChunkReadAhead.h"

#include "Platform/Localization.h"
#include "Platform/UDIF/BlockTable.h"
#include "Platform/UDIF/CRC32.h"
#include "Platform/UDIF/ChunkCodec.h"
#include "Platform/UDIF/UDIFError.h"

#include <QThread>
#include <algorithm>

namespace vantle::platform::udif {

namespace {

// However large a damaged image's chunks claim to be, what is expanded ahead stays within this.
constexpr uint64_t kMaxAheadBytes = uint64_t(128) << 20;

bool storesNoCompressedBytes(ChunkType type) {
    return type == ChunkType::ZeroFill || type == ChunkType::Ignore || type == ChunkType::Raw;
}

UDIFError damaged(const QString& why) {
    return UDIFError(localized("The disk image is damaged: %1").arg(why));
}

uint64_t expandedSize(const ChunkLocation& chunk) {
    return chunk.sectorCount * BlockTable::kSectorSize;
}

// Reads one chunk's stored bytes and expands them into `bytes`, whose memory is reused when
// large enough; safe on any thread, since the file is read with positioned reads only.
void expand(RawFile& file, const ChunkLocation& chunk, QByteArray& bytes) {
    const ChunkCodec* codec = ChunkCodecs::find(chunk.type);
    if (!codec)
        throw damaged(localized("a chunk has a kind that cannot be expanded."));
    if (!codec->decompress)
        throw UDIFError(ChunkCodecs::unavailableMessage(*codec));
    // Kept by each thread: memory fresh from the system for every chunk cost page faults
    // that showed as much as the expansion itself.
    thread_local QByteArray packed;
    packed.resize(qsizetype(chunk.length));
    file.read(chunk.fileOffset, packed.data(), size_t(packed.size()));
    bytes.resize(qsizetype(expandedSize(chunk)));
    if (!codec->decompress(packed.constData(), size_t(packed.size()), bytes.data(), size_t(bytes.size())))
        throw damaged(localized("the %1 chunk at sector %2 cannot be expanded.")
                          .arg(QString::fromLatin1(codec->name))
                          .arg(chunk.firstSector));
}

} // namespace

ChunkReadAhead::ChunkReadAhead(RawFile& file, const std::vector<ChunkLocation>& chunks, int threads)
    : m_file(file), m_chunks(chunks) {
    const int workers = threads > 0 ? threads : std::max(1, QThread::idealThreadCount());
    m_pool.setMaxThreadCount(workers);
    m_maxAhead = size_t(workers) * 4;
}

ChunkReadAhead::~ChunkReadAhead() {
    discardAhead();
}

std::optional<size_t> ChunkReadAhead::nextCompressed(size_t from) const {
    for (size_t i = from; i < m_chunks.size(); ++i)
        if (!storesNoCompressedBytes(m_chunks[i].type))
            return i;
    return std::nullopt;
}

const QByteArray& ChunkReadAhead::expanded(size_t index) {
    if (m_lastServed == index)
        return m_current;
    // Chunks expanded ahead that the caller passed over are of no more use.
    while (!m_ahead.empty() && m_ahead.front()->index < index) {
        std::unique_lock lock(m_mutex);
        m_finished.wait(lock, [&] { return m_ahead.front()->done; });
        lock.unlock();
        m_aheadBytes -= expandedSize(m_chunks[m_ahead.front()->index]);
        recycle(std::move(m_ahead.front()->bytes));
        m_ahead.pop_front();
    }
    if (!m_ahead.empty() && m_ahead.front()->index == index) {
        std::shared_ptr<Job> job = m_ahead.front();
        {
            std::unique_lock lock(m_mutex);
            m_finished.wait(lock, [&] { return job->done; });
        }
        m_ahead.pop_front();
        m_aheadBytes -= expandedSize(m_chunks[index]);
        m_lastServed.reset();
        if (job->failure)
            std::rethrow_exception(job->failure);
        recycle(std::move(m_current));
        m_current = std::move(job->bytes);
        m_currentCRC = job->crc;
        m_lastServed = index;
        refill();
        return m_current;
    }
    // Not expanded ahead: a jump, or the first steps of a walk. Only a chunk that follows the
    // last one served starts expanding ahead, so reads at random cost no more than before.
    const bool inOrder = m_lastServed && nextCompressed(*m_lastServed + 1) == index;
    discardAhead();
    m_lastServed.reset();
    expand(m_file, m_chunks[index], m_current);
    m_currentCRC.reset();
    m_lastServed = index;
    if (inOrder) {
        m_nextToQueue = index + 1;
        refill();
    }
    return m_current;
}

uint32_t ChunkReadAhead::expandedChecksum(size_t index) {
    const QByteArray& bytes = expanded(index);
    if (!m_currentCRC)
        m_currentCRC = CRC32::update(0, bytes.constData(), size_t(bytes.size()));
    return *m_currentCRC;
}

void ChunkReadAhead::refill() {
    while (m_ahead.size() < m_maxAhead && (m_ahead.empty() || m_aheadBytes < kMaxAheadBytes)) {
        const std::optional<size_t> next = nextCompressed(m_nextToQueue);
        if (!next)
            return;
        m_nextToQueue = *next + 1;
        auto job = std::make_shared<Job>();
        job->index = *next;
        if (!m_spare.empty()) {
            job->bytes = std::move(m_spare.back());
            m_spare.pop_back();
        }
        // Counted at the size it will have, so the bound holds while the work is running.
        m_aheadBytes += expandedSize(m_chunks[*next]);
        m_ahead.push_back(job);
        // The job's fields are the worker's alone until it says it is done.
        m_pool.start([this, job, chunk = m_chunks[*next], checksum = m_checksums] {
            std::exception_ptr failure;
            try {
                expand(m_file, chunk, job->bytes);
                if (checksum)
                    job->crc = CRC32::update(0, job->bytes.constData(), size_t(job->bytes.size()));
            } catch (...) {
                failure = std::current_exception();
            }
            {
                std::lock_guard lock(m_mutex);
                job->failure = failure;
                job->done = true;
            }
            m_finished.notify_all();
        });
    }
}

void ChunkReadAhead::recycle(QByteArray bytes) {
    // Chunks of one image are mostly one size: their buffers serve again, up to one a job.
    if (m_spare.size() < m_maxAhead && bytes.capacity() > 0)
        m_spare.push_back(std::move(bytes));
}

void ChunkReadAhead::discardAhead() {
    // Work not yet started is dropped; what runs is waited for, as it reads the file.
    m_pool.clear();
    m_pool.waitForDone();
    for (const std::shared_ptr<Job>& job : m_ahead)
        recycle(std::move(job->bytes));
    m_ahead.clear();
    m_aheadBytes = 0;
}

} // namespace vantle::platform::udif
