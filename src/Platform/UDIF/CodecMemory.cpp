#include "Platform/UDIF/CodecMemory.h"

#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

namespace vantle::platform::udif::CodecMemory {

namespace {

// Enough for one codec's set of buffers and a decoder's beside it.
constexpr size_t kKeptBlocks = 8;
constexpr size_t kKeptBytes = size_t(64) << 20;

// Each block is preceded by its size, so it can be kept by size when given back.
struct alignas(std::max_align_t) Header {
    size_t size;
};

class Kept {
public:
    ~Kept() {
        for (Header* block : m_blocks)
            std::free(block);
    }
    Header* take(size_t size) {
        for (size_t i = 0; i < m_blocks.size(); ++i) {
            if (m_blocks[i]->size == size) {
                Header* block = m_blocks[i];
                m_blocks.erase(m_blocks.begin() + std::ptrdiff_t(i));
                m_bytes -= size;
                return block;
            }
        }
        return nullptr;
    }
    void keep(Header* block) {
        if (m_blocks.size() == kKeptBlocks || block->size > kKeptBytes - m_bytes) {
            // The oldest block makes room; one too large for the bound is not kept at all.
            if (block->size > kKeptBytes) {
                std::free(block);
                return;
            }
            while (!m_blocks.empty() &&
                   (m_blocks.size() == kKeptBlocks || block->size > kKeptBytes - m_bytes)) {
                m_bytes -= m_blocks.front()->size;
                std::free(m_blocks.front());
                m_blocks.erase(m_blocks.begin());
            }
        }
        m_blocks.push_back(block);
        m_bytes += block->size;
    }

private:
    std::vector<Header*> m_blocks;
    size_t m_bytes = 0;
};

thread_local Kept t_kept;

} // namespace

void* allocate(size_t size) {
    Header* block = t_kept.take(size);
    if (!block) {
        if (size > SIZE_MAX - sizeof(Header))
            return nullptr;
        block = static_cast<Header*>(std::malloc(sizeof(Header) + size));
        if (!block)
            return nullptr;
        block->size = size;
    }
    return block + 1;
}

void release(void* memory) {
    if (!memory)
        return;
    t_kept.keep(static_cast<Header*>(memory) - 1);
}

} // namespace vantle::platform::udif::CodecMemory
