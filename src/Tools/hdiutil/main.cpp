// Our hdiutil: the Mac's disk-image tool for the command lines the engine runs.

#include "Platform/Localization.h"
#include "Platform/OwnedWorkFile.h"
#include "Platform/UDIF/UDIFError.h"
#include "Tools/hdiutil/AttachmentRegistry.h"
#include "Tools/hdiutil/CommandLine.h"
#include "Tools/hdiutil/Commands.h"
#include "Tools/hdiutil/ToolOutput.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStringList>
#include <cstdio>

using namespace vantle;
using namespace vantle::hdiutil;

namespace {

// Errors go last on standard error, one line each, after everything printed on stdout.
int fail(const QString& verb, const QString& message) {
    std::fflush(stdout);
    const QString line = verb.isEmpty() ? QStringLiteral("hdiutil: ") + message
                                        : QStringLiteral("hdiutil: %1 failed - %2").arg(verb, message);
    std::fprintf(stderr, "%s\n", line.toUtf8().constData());
    return 1;
}

// What killed tools and vanished programs left: expanded disks in the private temporary folder,
// and attachments nobody can use any more. Never a reason to fail the command at hand. A detach
// leaves the attachments alone: the one it is asked to end must still be found, and is ended by
// it, as asked.
void removeLeftovers(const QString& verb) {
    if (const std::optional<QString> expanded = platform::OwnedWorkFile::expandedDiskFolder())
        platform::OwnedWorkFile::removeAbandoned(*expanded);
    platform::OwnedWorkFile::removeAbandonedInNotedFolders();
    AttachmentRegistry registry;
    try {
        registry.removeUnfinishedRecords();
    } catch (const std::exception&) {
    }
    // A write-back killed before its rename left its copy beside an image still attached.
    QSet<QString> imageFolders;
    for (const Attachment& attachment : registry.all())
        imageFolders.insert(QFileInfo(attachment.image).absolutePath());
    for (const QString& folder : imageFolders)
        platform::OwnedWorkFile::removeAbandoned(folder);
    if (verb == QLatin1String("detach"))
        return;
    try {
        registry.endStale();
    } catch (const std::exception&) {
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    installTerminationHandlers();
    const QStringList arguments = application.arguments().mid(1);
    const QString verb = arguments.value(0);
    removeLeftovers(verb);
    try {
        const Command command = CommandLine::parse(arguments);
        return std::visit(
            [](const auto& parsed) -> int {
                using T = std::decay_t<decltype(parsed)>;
                if constexpr (std::is_same_v<T, CreateArguments>)
                    return Commands::create(parsed);
                else if constexpr (std::is_same_v<T, AttachArguments>)
                    return Commands::attach(parsed);
                else if constexpr (std::is_same_v<T, DetachArguments>)
                    return Commands::detach(parsed);
                else if constexpr (std::is_same_v<T, ConvertArguments>)
                    return Commands::convert(parsed);
                else if constexpr (std::is_same_v<T, VerifyArguments>)
                    return Commands::verify(parsed);
                else
                    return Commands::imageInfo(parsed);
            },
            command);
    } catch (const UsageError& error) {
        return fail(QString(), error.message());
    } catch (const Error& error) {
        return fail(verb, error.message());
    } catch (const CancellationError&) {
        return fail(verb, localized("interrupted"));
    } catch (const std::exception& error) {
        return fail(verb, QString::fromLocal8Bit(error.what()));
    }
}
