// libFuzzer entry for the sealed resources: any CodeResources bytes, checked against a small
// bundle made once in a private temporary folder, must give problems, a summary, or a refusal,
// and never read outside that bundle.
#include "Platform/Error.h"
#include "Tools/codesign/SealedResources.h"

#include <QDir>
#include <QFile>
#include <cstdlib>
#include <unistd.h>

namespace {

QString bundleRoot;

void removeBundle() {
    if (!bundleRoot.isEmpty())
        QDir(bundleRoot).removeRecursively();
}

void write(const QString& relative, const QByteArray& bytes) {
    const QString path = bundleRoot + QStringLiteral("/App.app/Contents/") + relative;
    QDir().mkpath(path.left(path.lastIndexOf(u'/')));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        std::abort();
}

// Info.plist, the main executable, resources in a folder and a localization, a link, and a
// nested framework: one of each kind of sealed item.
QString makeBundle() {
    QByteArray pattern = QDir::tempPath().toLocal8Bit() + "/vantle-fuzz-bundle-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        std::abort();
    bundleRoot = QString::fromLocal8Bit(pattern);
    std::atexit(removeBundle);
    write(QStringLiteral("Info.plist"), "<plist><dict/></plist>");
    write(QStringLiteral("MacOS/App"), "main executable");
    write(QStringLiteral("Resources/a.txt"), "a");
    write(QStringLiteral("Resources/en.lproj/Strings.strings"), "strings");
    write(QStringLiteral("Frameworks/Kit.framework/Kit"), "nested code");
    QFile::link(QStringLiteral("a.txt"), bundleRoot + QStringLiteral("/App.app/Contents/Resources/link"));
    return bundleRoot + QStringLiteral("/App.app/Contents");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vantle::codesign;
    static const QString contents = makeBundle();
    const QByteArray codeResources(reinterpret_cast<const char*>(data), qsizetype(size));
    SealedResources::summary(codeResources);
    const auto nested = [](const QString& path) -> QByteArray {
        if (!path.startsWith(contents))
            std::abort();
        return QByteArray(20, '\x5a');
    };
    try {
        SealedResources::problems(codeResources, contents, {QStringLiteral("MacOS/App")}, nested);
    } catch (const vantle::Error&) {
    }
    return 0;
}
