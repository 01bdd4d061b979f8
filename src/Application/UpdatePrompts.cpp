/*
 * Turns the updater's signals into message boxes. The constructor connects one handler to each of
 * four outcomes: nothing newer, an update found, a download finished, a failure. Two of them only
 * inform; the other two offer a button, and the handler acts on it once the box has closed. Each
 * box blocks its handler until it is answered.
 */
#include "Application/UpdatePrompts.h"

#include "DesignSystem/PlainText.h"
#include "Platform/Localization.h"
#include "Services/Updates/AppUpdater.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

namespace vantle {

namespace {

// Message boxes by default render text that looks like HTML, so the box is made plain before it is
// shown. Without an active window the parent is null and the box stands alone.
void inform(QMessageBox::Icon icon, const QString& text, const QString& detail = {}) {
    QMessageBox box(icon, localized("Software Update"), text, QMessageBox::Ok, QApplication::activeWindow());
    box.setInformativeText(detail);
    makePlainText(box);
    box.exec();
}

} // namespace

// Every connection has this object as its context, so the prompts stop when it is destroyed.
UpdatePrompts::UpdatePrompts(AppUpdater& updater, QObject* parent) : QObject(parent) {
    SoftwareUpdater& component = updater.controller();
    connect(&component, &SoftwareUpdater::noUpdateFound, this, [] {
        inform(QMessageBox::Information,
               localized("Vantle %1 is the newest version.").arg(QCoreApplication::applicationVersion()));
    });
    connect(&component, &SoftwareUpdater::updateFound, this, [&component](const UpdateFeed& feed) {
        // The two-argument arg() fills both places in one pass, so a "%2" inside the feed's
        // version would stay as it is instead of being replaced.
        QMessageBox box(QMessageBox::Question, localized("Software Update"),
                        localized("Vantle %1 is available. You have %2.")
                            .arg(feed.version, QCoreApplication::applicationVersion()),
                        QMessageBox::NoButton, QApplication::activeWindow());
        box.setInformativeText(feed.notes);
        makePlainText(box);
        QAbstractButton* download = box.addButton(localized("Download"), QMessageBox::AcceptRole);
        box.addButton(localized("Not Now"), QMessageBox::RejectRole);
        box.exec();
        // Only the Download button starts the download; "Not Now" or closing the box leaves things
        // as they are.
        if (box.clickedButton() == download)
            component.downloadUpdate(feed);
    });
    connect(&component, &SoftwareUpdater::updateDownloaded, this, [](const QString& path) {
        QMessageBox box(QMessageBox::Information, localized("Software Update"),
                        localized("The update was downloaded and verified."), QMessageBox::NoButton,
                        QApplication::activeWindow());
        box.setInformativeText(
            localized("Install “%1” with your package manager; Vantle does not replace an installed copy.")
                .arg(QFileInfo(path).fileName()));
        makePlainText(box);
        QAbstractButton* show = box.addButton(localized("Show in Folder"), QMessageBox::AcceptRole);
        box.addButton(QMessageBox::Ok);
        box.exec();
        // Opens the containing folder, not the file: for /tmp/a/update.pkg that is /tmp/a.
        if (box.clickedButton() == show)
            QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
    });
    connect(&component, &SoftwareUpdater::updateFailed, this, [](const QString& message) {
        inform(QMessageBox::Warning, localized("The update check failed."), message);
    });
}

} // namespace vantle
