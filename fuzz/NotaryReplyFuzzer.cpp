// libFuzzer entry for the notary service's replies: any body, under any status, must give the
// submission, upload, log address or history each call reads, or a refusal. The first byte picks
// the status so error bodies are read too.
#include "Platform/Error.h"
#include "Tools/xcrun/NotaryReply.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace NotaryReply = vantle::xcrun::NotaryReply;
    if (size == 0)
        return 0;
    static constexpr int kStatuses[] = {200, 201, 401, 404, 500};
    const int status = kStatuses[data[0] % std::size(kStatuses)];
    const QByteArray body(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    try {
        const QJsonObject document = NotaryReply::document(status, body);
        for (const auto& read : {+[](const QJsonObject& d) { NotaryReply::upload(d); },
                                 +[](const QJsonObject& d) { NotaryReply::submission(d); },
                                 +[](const QJsonObject& d) { NotaryReply::logAddress(d); },
                                 +[](const QJsonObject& d) { NotaryReply::history(d); }}) {
            try {
                read(document);
            } catch (const vantle::Error&) {
            }
        }
    } catch (const vantle::Error&) {
    }
    return 0;
}
