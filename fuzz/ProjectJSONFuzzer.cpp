// libFuzzer entry for the project reader: any project.json must give a project or a JsonError.
#include "Models/DMGProject.h"
#include "Models/JsonReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        vantle::JsonReader::decode<vantle::DMGProject>(
            QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    } catch (const vantle::JsonError&) {
    }
    return 0;
}
