// libFuzzer entry for the .DS_Store reader: any file must give its records or a ReadError.
#include "DMGEngine/Finder/DSStoreReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        vantle::finder::DSStoreReader::records(
            QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    } catch (const vantle::finder::DSStoreReader::ReadError&) {
    }
    return 0;
}
