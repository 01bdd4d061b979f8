#include "VolumeFixture.h"

#include "Platform/ExtendedAttributes.h"
#include "Platform/HFSPlus/ExtractedVolume.h"
#include "Platform/HFSPlus/HFSPlusNames.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace vantle::platform::hfsplus::testing {

void makeFile(const QString& path, const QByteArray& contents, int mode) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(contents), contents.size());
    file.close();
    ::chmod(QFile::encodeName(path).constData(), mode_t(mode));
}

void makeFolder(const QString& path) {
    ASSERT_TRUE(QDir().mkpath(path));
}

void makeLink(const QString& path, const QByteArray& target) {
    QDir().mkpath(QFileInfo(path).path());
    ASSERT_EQ(::symlink(target.constData(), QFile::encodeName(path).constData()), 0);
}

void setAttribute(const QString& path, const QString& macName, const QByteArray& value) {
    QString error;
    ASSERT_TRUE(ExtendedAttributes::set(path, macName, value, &error)) << error.toStdString();
}

namespace {

void readFolder(const QByteArray& root, const QByteArray& relative, TreeState& tree) {
    QDir dir(QFile::decodeName(relative.isEmpty() ? root : root + '/' + relative));
    for (const QFileInfo& info :
         dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        const QByteArray name = QFile::encodeName(info.fileName());
        if (relative.isEmpty() && name == QFile::encodeName(ExtractedVolume::folderName()))
            continue;
        const QByteArray path = relative.isEmpty() ? name : relative + '/' + name;
        const QByteArray full = root + '/' + path;
        struct stat st {};
        ::lstat(full.constData(), &st);
        ItemState item;
        item.mode = int(st.st_mode & 07777);
        if (S_ISLNK(st.st_mode)) {
            item.kind = 'l';
            item.mode = 0;
            char buffer[4096];
            const ssize_t n = ::readlink(full.constData(), buffer, sizeof buffer);
            item.contents = QByteArray(buffer, n > 0 ? qsizetype(n) : 0);
        } else {
            for (const QString& attribute :
                 ExtendedAttributes::list(QFile::decodeName(full)).value_or(QStringList()))
                item.attributes[attribute] =
                    ExtendedAttributes::get(QFile::decodeName(full), attribute).value_or(QByteArray());
            if (S_ISDIR(st.st_mode)) {
                item.kind = 'd';
                readFolder(root, path, tree);
            } else {
                QFile file(QFile::decodeName(full));
                file.open(QIODevice::ReadOnly);
                // Large contents compare by digest, so that a big tree does not fill the memory.
                if (file.size() > 65536) {
                    QCryptographicHash digest(QCryptographicHash::Sha256);
                    digest.addData(&file);
                    item.contents = "sha256:" + digest.result().toHex();
                } else {
                    item.contents = file.readAll();
                }
            }
        }
        tree[path] = item;
    }
}

} // namespace

TreeState readTree(const QString& root, bool decomposeNames) {
    TreeState tree;
    readFolder(QFile::encodeName(root), QByteArray(), tree);
    if (decomposeNames) {
        // Paths below decomposed folder names decompose too.
        TreeState fixed;
        for (auto& [path, item] : tree) {
            QByteArray decomposed;
            for (const QByteArray& part : path.split('/'))
                decomposed += (decomposed.isEmpty() ? QByteArray() : QByteArray("/")) +
                              HFSPlusNames::toPosix(*HFSPlusNames::fromPosix(part));
            fixed[decomposed] = item;
        }
        return fixed;
    }
    return tree;
}

std::string describe(const TreeState& tree) {
    std::ostringstream out;
    for (const auto& [path, item] : tree) {
        out << item.kind << ' ' << std::oct << item.mode << std::dec << ' ' << path.toStdString() << " ("
            << item.contents.size() << " bytes";
        for (const auto& [name, value] : item.attributes)
            out << ", " << name.toStdString() << '=' << value.size();
        out << ")\n";
    }
    return out.str();
}

void PrintTo(const ItemState& item, std::ostream* out) {
    *out << item.kind << ' ' << std::oct << item.mode << std::dec << " (" << item.contents.size() << " bytes";
    for (const auto& [name, value] : item.attributes)
        *out << ", " << name.toStdString() << '=' << value.size();
    *out << ')';
}

void PrintTo(const TreeState& tree, std::ostream* out) {
    *out << '\n' << describe(tree);
}

int run(const QString& program, const QStringList& arguments, QByteArray* output) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted())
        return -1;
    process.closeWriteChannel();
    process.waitForFinished(300000);
    if (output)
        *output = process.readAll();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

} // namespace vantle::platform::hfsplus::testing
