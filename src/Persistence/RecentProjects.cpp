#include "Persistence/RecentProjects.h"

#include "Persistence/ProjectDocument.h"
#include "Persistence/ProjectPackage.h"
#include "Persistence/SystemRecentDocuments.h"
#include "Platform/GUIThread.h"
#include "Platform/Images/ImageDecoder.h"
#include "Platform/UserDefaults.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QSet>
#include <QThreadPool>
#include <QVariant>
#include <atomic>
#include <new>
#include <utility>

namespace vantle {

namespace {

// The way a path is kept: absolute and clean ("/a/B.vantle/" and "/a/./B.vantle" are one entry,
// whose location is "/a"), but not resolved, so the list shows what the user opened.
QString storedForm(const QString& path) {
    return path.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// Removes every spelling of the stored path, those kept before paths were cleaned too.
void removeSpellings(QStringList& paths, const QString& path) {
    paths.removeIf([&](const QString& stored) { return storedForm(stored) == path; });
}

// The preview as a card shows it: decoded within the picture caps, never larger than the card.
QImage thumbnailOf(const std::optional<QByteArray>& preview) {
    if (!preview)
        return {};
    try {
        platform::images::DecodedImage decoded = platform::images::ImageDecoder::decode(*preview);
        if (!decoded.succeeded() || decoded.image.isNull())
            return {};
        const QSize largest = RecentProjects::kMaxThumbnailSize;
        if (decoded.image.width() <= largest.width() && decoded.image.height() <= largest.height())
            return std::move(decoded.image);
        return decoded.image.scaled(largest, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    } catch (const std::bad_alloc&) {
        return {}; // on a worker an exception would end the application
    }
}

// The package's summary as the list keeps it: the thumbnail made, the preview's bytes let go.
std::optional<ProjectSummary> listed(const QString& path) {
    std::optional<ProjectSummary> summary = ProjectDocument::summary(path);
    if (!summary)
        return std::nullopt;
    summary->thumbnail = thumbnailOf(summary->preview);
    if (summary->preview)
        summary->previewDigest = QCryptographicHash::hash(*summary->preview, QCryptographicHash::Sha256);
    summary->preview.reset();
    return summary;
}

// Reads the packages: runs on a worker. None once `latest` has moved past `generation`: a
// newer refresh has started, so the rest of this one would be thrown away.
std::optional<QList<ProjectSummary>> summarize(QStringList paths,
                                               const RecentProjects::SystemList& systemList,
                                               quint64 generation, const std::atomic<quint64>& latest) {
    if (systemList) {
        try {
            paths += systemList();
        } catch (...) {
            // the desktop's list is a guest: without it the stored paths still count
        }
    }
    QSet<QString> seen;
    QList<ProjectSummary> summaries;
    for (const QString& listedPath : std::as_const(paths)) {
        if (latest.load() != generation)
            return std::nullopt;
        const QString path = storedForm(listedPath); // the desktop's spelling may differ from ours
        if (path.isEmpty() || seen.contains(path))
            continue;
        seen.insert(path);
        try {
            if (std::optional<ProjectSummary> summary = listed(path))
                summaries.append(*std::move(summary));
        } catch (...) {
            // nothing may escape a worker; one package that cannot be read costs only its card
        }
    }
    return summaries;
}

// A save killed half-way (a crash, a kill, the session ending) leaves a hidden folder beside its
// package that only a later save into that folder would remove: the first refresh of a run, at
// the start, clears the folders of the recent projects too.
void removeAbandonedSaves(const QStringList& paths) {
    QSet<QString> folders;
    for (const QString& path : paths) {
        const QString folder = QFileInfo(storedForm(path)).path();
        if (!path.isEmpty() && !folders.contains(folder)) {
            folders.insert(folder);
            ProjectPackage::removeAbandonedSaves(folder);
        }
    }
}

} // namespace

RecentProjects::RecentProjects(QString key, platform::UserDefaults& defaults, SystemList systemList,
                               QObject* parent)
    : QObject(parent), m_key(std::move(key)), m_defaults(defaults), m_systemList(std::move(systemList)) {}

RecentProjects::RecentProjects(QString key, QObject* parent)
    : RecentProjects(std::move(key), platform::UserDefaults::standard(), &SystemRecentDocuments::projectPaths,
                     parent) {}

QStringList RecentProjects::storedPaths() const {
    // Anything but a list of texts counts as no list. The settings file keeps no types for
    // plain values, so a one-element list reads back as its one text.
    const QVariant value = m_defaults.value(m_key);
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList();
    if (value.typeId() == QMetaType::QString)
        return {value.toString()}; // a one-element list reads back as its element
    if (value.typeId() != QMetaType::QVariantList)
        return {};
    QStringList paths;
    for (const QVariant& element : value.toList()) {
        if (element.typeId() != QMetaType::QString)
            return {};
        paths.append(element.toString());
    }
    return paths;
}

void RecentProjects::store(QStringList paths) {
    if (paths.size() > kMaxStoredPaths)
        paths.resize(kMaxStoredPaths);
    m_defaults.setValue(m_key, paths);
}

void RecentProjects::note(const QString& packagePath) {
    const QString path = storedForm(packagePath);
    QStringList paths = storedPaths();
    removeSpellings(paths, path);
    paths.prepend(path);
    store(paths);
    refresh();
}

void RecentProjects::remove(const QString& packagePath) {
    QStringList paths = storedPaths();
    removeSpellings(paths, storedForm(packagePath));
    store(paths);
    refresh();
}

void RecentProjects::refresh() {
    // The settings are read here, on the main thread; the packages on the worker.
    const QStringList stored = storedPaths();
    const quint64 generation = ++m_generation;
    m_latestGeneration->store(generation);
    m_refreshing = true;
    const QPointer<RecentProjects> receiver(this); // taken here, on the GUI thread
    QThreadPool::globalInstance()->start(
        [stored, generation, receiver, systemList = m_systemList, latest = m_latestGeneration] {
            std::optional<QList<ProjectSummary>> summaries;
            try {
                if (generation == 1)
                    removeAbandonedSaves(stored);
                summaries = summarize(stored, systemList, generation, *latest);
            } catch (...) {
                summaries = QList<ProjectSummary>(); // nothing may escape a worker
            }
            if (!summaries)
                return; // overtaken: the newer refresh lands instead
            platform::postToGUIThread(
                receiver, [generation, summaries = *std::move(summaries)](RecentProjects& recents) mutable {
                    recents.land(generation, std::move(summaries));
                });
        });
}

void RecentProjects::land(quint64 generation, QList<ProjectSummary> summaries) {
    // A refresh started later has read newer paths: an older one finishing after it must not win.
    if (generation != m_generation)
        return;
    m_refreshing = false;
    if (summaries != m_summaries) {
        m_summaries = std::move(summaries);
        Q_EMIT summariesChanged();
    }
    Q_EMIT refreshed();
}

} // namespace vantle
