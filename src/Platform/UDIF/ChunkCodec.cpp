#include "Platform/UDIF/ChunkCodec.h"

#include "Platform/LZFSE/LZFSEDecoder.h"
#include "Platform/LZFSE/LZFSEEncoder.h"
#include "Platform/Localization.h"
#include "Platform/UDIF/AppleDataCompression.h"
#include "Platform/UDIF/CodecMemory.h"

#include <algorithm>
#include <array>
#include <bzlib.h>
#include <cstdint>
#include <libdeflate.h>
#include <limits>
#include <lzma.h>

namespace vantle::platform::udif {

namespace {

// Deflate through libdeflate, which writes the same zlib streams every reader takes, at the
// same levels: on 256 KiB chunks its level 9 came out smaller than zlib's and four times as
// fast, and it expands twice as fast. Its state is set up once per thread and level: level 9's
// is large, and fresh memory per chunk cost page faults on every core.
struct DeflateCompressors {
    std::array<libdeflate_compressor*, 13> byLevel{};
    ~DeflateCompressors() {
        for (libdeflate_compressor* compressor : byLevel)
            libdeflate_free_compressor(compressor);
    }
};

struct DeflateDecompressor {
    libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
    ~DeflateDecompressor() { libdeflate_free_decompressor(decompressor); }
};

bool zlibCompress(const char* input, size_t inputSize, int level, QByteArray& output) {
    thread_local DeflateCompressors compressors;
    if (level < 0 || size_t(level) >= compressors.byLevel.size())
        return false;
    libdeflate_compressor*& compressor = compressors.byLevel[size_t(level)];
    if (!compressor)
        compressor = libdeflate_alloc_compressor(level);
    if (!compressor)
        return false;
    output.resize(qsizetype(libdeflate_zlib_compress_bound(compressor, inputSize)));
    const size_t written =
        libdeflate_zlib_compress(compressor, input, inputSize, output.data(), size_t(output.size()));
    output.resize(qsizetype(written));
    return written > 0;
}

bool zlibDecompress(const char* input, size_t inputSize, char* output, size_t outputSize) {
    thread_local DeflateDecompressor state;
    if (!state.decompressor)
        return false;
    // Bytes after the stream's end are left alone, as inflate leaves them; a stream that
    // yields more or fewer bytes than the chunk's sectors is damaged.
    size_t read = 0;
    size_t written = 0;
    return libdeflate_zlib_decompress_ex(state.decompressor, input, inputSize, output, outputSize, &read,
                                         &written) == LIBDEFLATE_SUCCESS &&
           written == outputSize;
}

void* bzip2Allocate(void*, int count, int size) {
    if (count < 0 || size < 0)
        return nullptr;
    return CodecMemory::allocate(size_t(count) * size_t(size));
}

void bzip2Release(void*, void* block) {
    CodecMemory::release(block);
}

bz_stream bzip2Stream() {
    bz_stream stream{};
    stream.bzalloc = bzip2Allocate;
    stream.bzfree = bzip2Release;
    return stream;
}

// bzip2's level is only its block size, in 100 000-byte steps, and sets how much memory both
// the encoder and every decoder reserve. The smallest block that holds the whole chunk gives
// the same single block, and so the same bits, as level 9 would, for a third of the memory
// at 256 KiB chunks. (A block holds 19 bytes fewer than its nominal size.)
int bzip2BlockSize(size_t inputSize) {
    return int(std::clamp<size_t>((inputSize + 19 + 99999) / 100000, 1, 9));
}

bool bzip2Compress(const char* input, size_t inputSize, int, QByteArray& output) {
    if (inputSize > std::numeric_limits<unsigned>::max() / 2)
        return false;
    // bzip2 never grows data by more than 1% plus 600 bytes.
    output.resize(qsizetype(inputSize + inputSize / 100 + 600));
    bz_stream stream = bzip2Stream();
    if (BZ2_bzCompressInit(&stream, bzip2BlockSize(inputSize), 0, 0) != BZ_OK)
        return false;
    stream.next_in = const_cast<char*>(input);
    stream.avail_in = unsigned(inputSize);
    stream.next_out = output.data();
    stream.avail_out = unsigned(output.size());
    const int status = BZ2_bzCompress(&stream, BZ_FINISH);
    const unsigned written = stream.total_out_lo32;
    BZ2_bzCompressEnd(&stream);
    output.resize(qsizetype(written));
    return status == BZ_STREAM_END;
}

bool bzip2Decompress(const char* input, size_t inputSize, char* output, size_t outputSize) {
    if (inputSize > std::numeric_limits<unsigned>::max() || outputSize > std::numeric_limits<unsigned>::max())
        return false;
    bz_stream stream = bzip2Stream();
    if (BZ2_bzDecompressInit(&stream, 0, 0) != BZ_OK)
        return false;
    stream.next_in = const_cast<char*>(input);
    stream.avail_in = unsigned(inputSize);
    stream.next_out = output;
    stream.avail_out = unsigned(outputSize);
    // One call runs until the stream ends, the input runs out or the output is full; only
    // an end with every expected byte written is a whole chunk.
    const int status = BZ2_bzDecompress(&stream);
    const bool whole =
        status == BZ_STREAM_END && stream.total_out_hi32 == 0 && stream.total_out_lo32 == outputSize;
    BZ2_bzDecompressEnd(&stream);
    return whole;
}

// liblzma sets up its match finder and dictionary per chunk, megabytes each time: kept per thread.
void* lzmaAllocate(void*, size_t count, size_t size) {
    return size != 0 && count > SIZE_MAX / size ? nullptr : CodecMemory::allocate(count * size);
}

void lzmaRelease(void*, void* block) {
    CodecMemory::release(block);
}

const lzma_allocator kLZMAAllocator{lzmaAllocate, lzmaRelease, nullptr};

// The Mac's LZMA chunks are complete .xz streams holding one LZMA2 filter.
bool lzmaCompress(const char* input, size_t inputSize, int, QByteArray& output) {
    lzma_options_lzma options;
    if (lzma_lzma_preset(&options, 6))
        return false;
    // A dictionary larger than the chunk only costs memory on every core.
    options.dict_size = std::clamp<uint32_t>(uint32_t(std::min<size_t>(inputSize, 1u << 30)),
                                             LZMA_DICT_SIZE_MIN, options.dict_size);
    lzma_filter filters[] = {{LZMA_FILTER_LZMA2, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    output.resize(qsizetype(lzma_stream_buffer_bound(inputSize)));
    size_t written = 0;
    const lzma_ret status = lzma_stream_buffer_encode(
        filters, LZMA_CHECK_CRC64, &kLZMAAllocator, reinterpret_cast<const uint8_t*>(input), inputSize,
        reinterpret_cast<uint8_t*>(output.data()), &written, size_t(output.size()));
    output.resize(qsizetype(written));
    return status == LZMA_OK;
}

bool lzmaDecompress(const char* input, size_t inputSize, char* output, size_t outputSize) {
    uint64_t memoryLimit = 256u << 20; // refuses streams that would need an absurd dictionary
    size_t read = 0;
    size_t written = 0;
    const lzma_ret status =
        lzma_stream_buffer_decode(&memoryLimit, 0, &kLZMAAllocator, reinterpret_cast<const uint8_t*>(input),
                                  &read, inputSize, reinterpret_cast<uint8_t*>(output), &written, outputSize);
    return status == LZMA_OK && written == outputSize;
}

bool adcDecompress(const char* input, size_t inputSize, char* output, size_t outputSize) {
    return AppleDataCompression::decompress(input, inputSize, output, outputSize);
}

// LZFSE has no levels. A chunk it cannot shrink is reported as failed so the writer stores it
// raw: that keeps stored "bvx-" blocks, which a widely used reader rejects, out of our images.
bool lzfseCompress(const char* input, size_t inputSize, int /*level*/, QByteArray& output) {
    auto encoded = lzfse::encode(std::span(reinterpret_cast<const std::byte*>(input), inputSize));
    if (!encoded)
        return false;
    output = std::move(*encoded);
    return true;
}

bool lzfseDecompress(const char* input, size_t inputSize, char* output, size_t outputSize) {
    const lzfse::DecodeResult result =
        lzfse::decode(std::span(reinterpret_cast<const std::byte*>(input), inputSize), outputSize);
    if (!result.succeeded() || size_t(result.bytes.size()) != outputSize)
        return false;
    std::copy_n(result.bytes.constData(), outputSize, output);
    return true;
}

const std::array<ChunkCodec, 5> kCodecs{{
    {ChunkType::Zlib, "zlib", zlibCompress, zlibDecompress},
    {ChunkType::Bzip2, "bzip2", bzip2Compress, bzip2Decompress},
    {ChunkType::LZMA, "LZMA", lzmaCompress, lzmaDecompress},
    {ChunkType::ADC, "ADC", nullptr, adcDecompress},
    {ChunkType::LZFSE, "LZFSE", lzfseCompress, lzfseDecompress},
}};

} // namespace

namespace ChunkCodecs {

const ChunkCodec* find(ChunkType type) {
    for (const auto& codec : kCodecs)
        if (codec.type == type)
            return &codec;
    return nullptr;
}

QString unavailableMessage(const ChunkCodec& codec) {
    return localized("%1 compression is not available in this build yet.")
        .arg(QString::fromLatin1(codec.name));
}

} // namespace ChunkCodecs

} // namespace vantle::platform::udif
