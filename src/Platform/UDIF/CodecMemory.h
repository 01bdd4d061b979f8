#pragma once

#include <cstddef>

namespace vantle::platform::udif::CodecMemory {

// The working memory of a codec set up once per chunk. bzip2 alone asks for megabytes each
// time; fresh from the system, every page of it costs a fault and zeroing, which on all cores
// at once made the kernel's share of a conversion a fifth of its time. Blocks given back are
// kept for the next request of the same size on the same thread (a few, bounded), so each
// worker faults its codec's memory in once.
void* allocate(size_t size);
// Takes back a block from allocate(), on any thread; null is ignored.
void release(void* block);

} // namespace vantle::platform::udif::CodecMemory
