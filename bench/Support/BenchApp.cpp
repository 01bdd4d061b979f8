/*
 * Lays out the bundle's folders, writes the property list and executable, then copies system
 * libraries into the frameworks folder until the byte target is met.
 */
#include "BenchApp.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

namespace vantle::bench {

QStringList makeBenchApp(const QString& app, qint64 size) {
    const QString frameworks = app + QStringLiteral("/Contents/Frameworks");
    // Opening a QFile for writing does not create missing folders, so both paths are made first.
    QDir().mkpath(frameworks);
    QDir().mkpath(app + QStringLiteral("/Contents/MacOS"));
    QFile plist(app + QStringLiteral("/Contents/Info.plist"));
    plist.open(QIODevice::WriteOnly);
    plist.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                "<key>CFBundleIdentifier</key><string>com.example.bench</string>"
                "<key>CFBundleExecutable</key><string>Bench</string>"
                "<key>CFBundleName</key><string>Bench</string></dict></plist>\n");
    plist.close();
    QFile executable(app + QStringLiteral("/Contents/MacOS/Bench"));
    executable.open(QIODevice::WriteOnly);
    executable.write(QByteArray(16 * 1024, '\x7f'));
    executable.close();

    QStringList written;
    qint64 total = 0;
    int index = 0;
    // Walks the library folder again when one pass gives too few bytes. `index` carries on, so a
    // second copy gets a new name.
    while (total < size) {
        QDirIterator it(QStringLiteral("/usr/lib/x86_64-linux-gnu"), QDir::Files,
                        QDirIterator::Subdirectories);
        while (total < size && it.hasNext()) {
            QFile source(it.next());
            if (!source.open(QIODevice::ReadOnly))
                continue;
            // Reads no more than is still missing, so the last file is cut short and the total
            // lands exactly on `size`.
            const QByteArray bytes = source.read(size - total);
            if (bytes.isEmpty())
                continue;
            const QString target = frameworks + QStringLiteral("/lib%1.dylib").arg(index++);
            QFile out(target);
            out.open(QIODevice::WriteOnly);
            out.write(bytes);
            total += bytes.size();
            written.append(target);
        }
    }
    return written;
}

} // namespace vantle::bench
