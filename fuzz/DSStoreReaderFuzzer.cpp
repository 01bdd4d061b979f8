// libFuzzer entry for the .DS_Store reader: any file must give its records or a ReadError.
#include "DMGEngine/DSStoreReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        vantle::DSStoreReader::records(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    } catch (const vantle::DSStoreReader::ReadError&) {
    }
    return 0;
}
