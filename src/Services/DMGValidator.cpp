#include "Services/DMGValidator.h"

#include "AppBundle/InfoPlist.h"
#include "DMGEngine/BuildError.h"
#include "DMGEngine/DiskImageOperations.h"
#include "DMGEngine/Finder/FinderViewSettings.h"
#include "DMGEngine/ProcessRunner.h"
#include "DMGEngine/ToolPaths.h"
#include "DMGEngine/WorkFolderName.h"
#include "Models/CanonicalString.h"
#include "Platform/CancellationError.h"
#include "Platform/ConfinedFile.h"
#include "Platform/Error.h"
#include "Platform/Localization.h"
#include "Platform/SymbolicLinkTarget.h"
#include "Platform/UserTemporaryFolder.h"
#include "Services/CodeSigning.h"
#include "Services/VolumeListing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vantle::DMGValidator {

namespace {

const QString kApplicationsFolder = QStringLiteral("/Applications");

// The formats whose images carry no checksum: read/write and sparse.
bool hasNoChecksum(const QString& format) {
    return format == QLatin1String("UDRW") || format == QLatin1String("UDSP") ||
           format == QLatin1String("UDSB");
}

// A raw disk has no trailer, so no checksum either: hdiutil's verify finds nothing to compare and
// succeeds, which must not read as data that was checked.
bool isRawDisk(const QString& format) {
    return format == QLatin1String("RAW*");
}

// A compressed or read-only image may still have been written without a checksum: verify then
// reads every chunk and succeeds, but nothing compared the data with what was written.
bool carriesNoChecksum(const InfoPlist::Strings& facts) {
    return facts.value(QStringLiteral("Checksum Type")).compare(QLatin1String("none"), Qt::CaseInsensitive) ==
           0;
}

class Validation {
public:
    Validation(const ProgressHandler& progress, const CancellationToken& cancellation)
        : m_progress(progress), m_cancellation(cancellation) {}

    void say(const QString& message) {
        m_report.log.append(message);
        if (m_progress)
            m_progress(message);
    }
    void add(CheckItem item) { m_report.items.append(std::move(item)); }
    Report& report() { return m_report; }
    const CancellationToken& cancellation() const { return m_cancellation; }

private:
    Report m_report;
    const ProgressHandler& m_progress;
    const CancellationToken& m_cancellation;
};

// A failure's message as the engine words it; a cancellation in the middle of the attach says so.
QString messageOf(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const CancellationError&) {
        return localized("The operation was canceled.");
    } catch (...) {
        return userMessage(failure);
    }
}

// Only an empty folder goes: after a failed detach the image's tree is still there, and it is
// the image's, not ours to delete.
void removeMountFolder(const QString& mountPoint) {
    QDir().rmdir(mountPoint);
}

CheckItem appSignatureRow(const SignatureReport& signature) {
    const QString title = localized("App signature");
    const QString advice =
        localized("For downloads from a website, sign the app with a Developer ID Application certificate.");
    if (!signature.isSigned)
        return CheckItem::make(title, CheckStatus::warning, localized("The app is not signed."),
                               localized("Unsigned apps are blocked by Gatekeeper when downloaded."));
    if (!signature.verifies)
        return CheckItem::make(title, CheckStatus::fail, signature.verifyMessage);
    if (signature.authorities.isEmpty())
        return CheckItem::make(title, CheckStatus::warning, localized("Valid"), advice);
    const QString& leaf = signature.authorities.first();
    if (SignatureReport::isDeveloperID(leaf))
        return CheckItem::make(title, CheckStatus::pass, leaf);
    return CheckItem::make(title, CheckStatus::warning, leaf, advice);
}

void checkApplication(Validation& validation, const QString& mountPoint, const QStringList& listing,
                      const std::optional<QString>& expectedBundleID) {
    QString appName;
    for (const QString& name : listing) {
        if (name.toLower().endsWith(QLatin1String(".app"))) {
            appName = name;
            break;
        }
    }
    if (appName.isEmpty()) {
        validation.add(CheckItem::make(localized("Application"), CheckStatus::fail,
                                       localized("No .app found in the disk image.")));
        return;
    }

    // An app that is a link, or whose Contents or Info.plist is one, is unreadable: it may
    // lead anywhere outside the image.
    std::optional<QString> bundleID;
    if (const std::optional<QByteArray> bytes = platform::ConfinedFile::read(
            mountPoint, {appName, QStringLiteral("Contents"), QStringLiteral("Info.plist")},
            InfoPlist::kLargestSize)) {
        if (const std::optional<InfoPlist::Strings> info = InfoPlist::parse(*bytes)) {
            if (const auto found = info->constFind(QStringLiteral("CFBundleIdentifier"));
                found != info->constEnd())
                bundleID = *found;
        }
    }
    const bool matches = !expectedBundleID || (bundleID && *bundleID == *expectedBundleID);
    const QString detail = appName + QStringLiteral(" — ") + bundleID.value_or(QStringLiteral("?"));
    validation.add(matches
                       ? CheckItem::make(localized("Application"), CheckStatus::pass, detail)
                       : CheckItem::make(localized("Application"), CheckStatus::warning, detail,
                                         localized("The bundle identifier differs from the project’s app.")));

    const SignatureReport signature =
        platform::ConfinedFile::isFolder(mountPoint, {appName})
            ? CodeSigning::inspect(QDir(mountPoint).filePath(appName), SignatureReport::Target::app,
                                   validation.cancellation())
            : SignatureReport::empty(SignatureReport::Target::app);
    validation.add(appSignatureRow(signature));
}

void checkApplicationsLink(Validation& validation, const QString& mountPoint, const QStringList& listing) {
    for (const QString& name : listing) {
        if (platform::SymbolicLinkTarget::text(QDir(mountPoint).filePath(name)) == kApplicationsFolder) {
            validation.add(CheckItem::make(localized("Applications link"), CheckStatus::pass,
                                           localized("“%1” → /Applications").arg(name)));
            return;
        }
    }
    validation.add(
        CheckItem::make(localized("Applications link"), CheckStatus::warning, localized("Missing."),
                        localized("Without it users cannot drag the app straight into Applications.")));
}

// The icon view settings of the volume's own window and the items with a stored place, read as
// the Finder preview reads them.
void checkFinderLayout(Validation& validation, const QString& mountPoint) {
    const finder::FinderViewSettings::FolderView view = finder::FinderViewSettings::readFolder(mountPoint);
    if (!view.iconView) {
        validation.add(CheckItem::make(localized("Finder layout"), CheckStatus::warning,
                                       localized("No saved window layout; Finder will use its defaults.")));
        return;
    }
    const auto positioned = view.iconLocations.size();
    validation.add(
        CheckItem::make(localized("Finder layout"), positioned > 0 ? CheckStatus::pass : CheckStatus::warning,
                        localized("Icon view with %1 positioned items.").arg(qlonglong(positioned))));
}

void checkBackground(Validation& validation, const QStringList& listing) {
    validation.add(listing.contains(QStringLiteral(".background"))
                       ? CheckItem::make(localized("Background"), CheckStatus::pass,
                                         localized("Background picture present."))
                       : CheckItem::make(localized("Background"), CheckStatus::info,
                                         localized("No background picture.")));
}

} // namespace

Report validate(const QString& dmgPath, const std::optional<QString>& expectedBundleID,
                const ProgressHandler& progress, const CancellationToken& cancellation) {
    Validation validation(progress, cancellation);
    const QFileInfo file(dmgPath);
    if (!file.exists() && !file.isSymLink()) {
        validation.add(
            CheckItem::make(localized("File"), CheckStatus::fail, localized("The file could not be found.")));
        return validation.report();
    }

    // Image format.
    validation.say(localized("Reading image information…"));
    const ProcessResult information = ProcessRunner::run(
        ToolPaths::kHdiutil, {QStringLiteral("imageinfo"), QStringLiteral("-plist"), dmgPath}, {},
        cancellation);
    const std::optional<InfoPlist::Strings> facts =
        information.status == 0
            ? InfoPlist::parse(information.stdout.toUtf8(),
                               {QStringLiteral("Format"), QStringLiteral("Format Description"),
                                QStringLiteral("Checksum Type")})
            : std::nullopt;
    if (!facts) {
        validation.add(CheckItem::make(localized("Image format"), CheckStatus::fail,
                                       localized("This is not a disk image macOS can read."),
                                       information.combined()));
        return validation.report();
    }
    const QString format = facts->value(QStringLiteral("Format"), QStringLiteral("?"));
    const QString description = facts->value(QStringLiteral("Format Description"));
    validation.add(
        CheckItem::make(localized("Image format"), CheckStatus::pass,
                        CanonicalString::trimmingBlanksAndTabs(format + QLatin1Char(' ') + description)));
    cancellation.throwIfCancelled();

    // Checksum.
    if (hasNoChecksum(format)) {
        validation.add(CheckItem::make(localized("Checksum"), CheckStatus::skipped,
                                       localized("Read/write images have no checksum.")));
    } else if (isRawDisk(format)) {
        validation.add(
            CheckItem::make(localized("Checksum"), CheckStatus::info,
                            localized("A raw image carries no checksum; there is nothing to verify.")));
    } else {
        validation.say(localized("Verifying checksum…"));
        const ProcessResult verified =
            ProcessRunner::run(ToolPaths::kHdiutil, {QStringLiteral("verify"), dmgPath}, {}, cancellation);
        if (verified.status != 0)
            validation.add(CheckItem::make(
                localized("Checksum"), CheckStatus::fail, localized("The image is damaged or incomplete."),
                localized("Export the DMG again; the file may have been cut off while copying.")));
        else if (carriesNoChecksum(*facts))
            validation.add(CheckItem::make(localized("Checksum"), CheckStatus::info,
                                           localized("The image carries no checksum, so its data could "
                                                     "not be checked.")));
        else
            validation.add(CheckItem::make(localized("Checksum"), CheckStatus::pass,
                                           localized("The image data is intact.")));
    }
    cancellation.throwIfCancelled();

    // Mount.
    validation.say(localized("Mounting read-only…"));
    const std::optional<QString> temporary = platform::UserTemporaryFolder::path();
    const QString mountPoint =
        temporary ? QDir(*temporary).filePath(WorkFolderName::forValidation()) : QString();
    try {
        if (!temporary)
            throw Error(localized("No private temporary folder is available for the mount point."));
        DMGBuilder::attach(dmgPath, mountPoint, true, {}, cancellation);
    } catch (...) {
        validation.add(
            CheckItem::make(localized("Mount"), CheckStatus::fail, messageOf(std::current_exception())));
        if (!mountPoint.isEmpty()) {
            // A failed attach, or one stopped in its last moments (a cancellation as the application
            // quits), may have mounted the image all the same. What a forced detach leaves attached
            // in our owner-stamped folder, the next start's sweep takes.
            DMGBuilder::forceDetach(mountPoint);
            removeMountFolder(mountPoint);
        }
        return validation.report();
    }
    validation.add(
        CheckItem::make(localized("Mount"), CheckStatus::pass, localized("Opens without errors.")));

    // The detach runs whatever happens while the volume is looked at, and even when the work was
    // cancelled meanwhile: a cancelled token would stop it before it starts and leave the image
    // attached.
    const auto detachVolume = [&] {
        try {
            DMGBuilder::detach(mountPoint, {}, CancellationToken());
        } catch (...) {
        }
    };
    try {
        const QStringList listing = VolumeListing::entries(mountPoint);
        checkApplication(validation, mountPoint, listing, expectedBundleID);
        checkApplicationsLink(validation, mountPoint, listing);
        checkFinderLayout(validation, mountPoint);
        checkBackground(validation, listing);
    } catch (...) {
        detachVolume();
        removeMountFolder(mountPoint);
        throw;
    }
    detachVolume();
    if (cancellation.isCancelled()) {
        removeMountFolder(mountPoint);
        cancellation.throwIfCancelled();
    }

    // The disk image's own signature.
    validation.say(localized("Checking signature and Gatekeeper…"));
    for (CheckItem item :
         CodeSigning::inspect(dmgPath, SignatureReport::Target::diskImage, cancellation).checks()) {
        item.title = localized("DMG: %1").arg(item.title);
        validation.add(std::move(item));
    }
    removeMountFolder(mountPoint);
    return validation.report();
}

} // namespace vantle::DMGValidator
