// libFuzzer entry for the project reader: any project.json must give a project or a JSONError.
#include "Models/DMGProject.h"
#include "Models/JSONReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        vantle::JSONReader::decode<vantle::DMGProject>(
            QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    } catch (const vantle::JSONError&) {
    }
    return 0;
}
