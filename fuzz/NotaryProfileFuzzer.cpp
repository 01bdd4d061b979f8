// libFuzzer entry for the notary profile: any profile file, read from a store in a private
// temporary folder (never the user's), and any key text must give an API key that signs a token,
// or a refusal.
#include "Platform/Error.h"
#include "Tools/xcrun/APIKey.h"
#include "Tools/xcrun/NotaryProfileStore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <cstdlib>
#include <unistd.h>

namespace {

QString storeRoot;

void removeStore() {
    if (!storeRoot.isEmpty())
        QDir(storeRoot).removeRecursively();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    QByteArray pattern = QDir::tempPath().toLocal8Bit() + "/vantle-fuzz-profiles-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        std::abort();
    storeRoot = QString::fromLocal8Bit(pattern);
    std::atexit(removeStore);
    // The store lies under the data folder; this one is the fuzzer's own.
    ::setenv("XDG_DATA_HOME", pattern.constData(), 1);
    if (!QDir().mkpath(vantle::xcrun::NotaryProfileStore::folder()))
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using vantle::xcrun::APIKey;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    QFile profile(vantle::xcrun::NotaryProfileStore::folder() + QStringLiteral("/fuzz.json"));
    if (!profile.open(QIODevice::WriteOnly | QIODevice::Truncate) || profile.write(bytes) != bytes.size())
        std::abort();
    profile.close();
    try {
        vantle::xcrun::NotaryProfileStore::load(QStringLiteral("fuzz")).token(now);
    } catch (const vantle::Error&) {
    }
    // The key text alone, as store-credentials reads a .p8 file.
    try {
        APIKey::load(bytes, QStringLiteral("ABC123DEF4"),
                     QStringLiteral("69a6de7e-0000-47e3-e053-5b8c7c11a4d1"))
            .token(now);
    } catch (const vantle::Error&) {
    }
    return 0;
}
