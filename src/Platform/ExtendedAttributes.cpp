#include "Platform/ExtendedAttributes.h"

#include "Platform/Localization.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <sys/xattr.h>

namespace vantle::platform::ExtendedAttributes {

namespace {

constexpr char kUserNamespace[] = "user.";

void report(QString* error, const QString& path, const QString& name) {
    if (error)
        *error = localized("Extended attribute “%1” of “%2”: %3")
                     .arg(name, path, QString::fromLocal8Bit(std::strerror(errno)));
}

bool isMissingAttribute(int code) {
    return code == ENODATA;
}

} // namespace

QByteArray linuxName(const QString& macName) {
    return QByteArray(kUserNamespace) + macName.toUtf8();
}

QString macName(const QByteArray& linuxName) {
    if (!linuxName.startsWith(kUserNamespace))
        return {};
    return QString::fromUtf8(linuxName.mid(qsizetype(std::strlen(kUserNamespace))));
}

std::optional<QByteArray> get(const QString& path, const QString& name, QString* error) {
    const QByteArray file = QFile::encodeName(path);
    const QByteArray attribute = linuxName(name);
    // The value may grow between asking its size and reading it: ask again when it did.
    for (int attempt = 0; attempt < 4; ++attempt) {
        const ssize_t size = ::lgetxattr(file.constData(), attribute.constData(), nullptr, 0);
        if (size < 0) {
            if (!isMissingAttribute(errno))
                report(error, path, name);
            return std::nullopt;
        }
        QByteArray value(qsizetype(size), Qt::Uninitialized);
        const ssize_t read = ::lgetxattr(file.constData(), attribute.constData(), value.data(), size_t(size));
        if (read >= 0) {
            value.truncate(qsizetype(read));
            return value;
        }
        if (errno != ERANGE) {
            if (!isMissingAttribute(errno))
                report(error, path, name);
            return std::nullopt;
        }
    }
    errno = ERANGE;
    report(error, path, name);
    return std::nullopt;
}

bool set(const QString& path, const QString& name, const QByteArray& value, QString* error) {
    if (::lsetxattr(QFile::encodeName(path).constData(), linuxName(name).constData(), value.constData(),
                    size_t(value.size()), 0) == 0)
        return true;
    report(error, path, name);
    return false;
}

bool remove(const QString& path, const QString& name, QString* error) {
    if (::lremovexattr(QFile::encodeName(path).constData(), linuxName(name).constData()) == 0 ||
        isMissingAttribute(errno))
        return true;
    report(error, path, name);
    return false;
}

std::optional<QStringList> list(const QString& path, QString* error) {
    const QByteArray file = QFile::encodeName(path);
    // The list is a run of NUL-terminated names.
    auto namesIn = [](QByteArrayView names) {
        QStringList result;
        for (const QByteArray& entry : QByteArray::fromRawData(names.data(), names.size()).split('\0')) {
            if (const QString mac = macName(entry); !mac.isEmpty())
                result.append(mac);
        }
        return result;
    };
    // Most items have few attributes or none: one call reads them, without asking the size first.
    char small[1024];
    const ssize_t got = ::llistxattr(file.constData(), small, sizeof small);
    if (got >= 0)
        return namesIn(QByteArrayView(small, got));
    if (errno != ERANGE) {
        report(error, path, QStringLiteral("*"));
        return std::nullopt;
    }
    for (int attempt = 0; attempt < 4; ++attempt) {
        const ssize_t size = ::llistxattr(file.constData(), nullptr, 0);
        if (size < 0)
            break;
        QByteArray names(qsizetype(size), Qt::Uninitialized);
        const ssize_t read = ::llistxattr(file.constData(), names.data(), size_t(size));
        if (read < 0) {
            if (errno == ERANGE)
                continue;
            break;
        }
        return namesIn(QByteArrayView(names.constData(), read));
    }
    report(error, path, QStringLiteral("*"));
    return std::nullopt;
}

} // namespace vantle::platform::ExtendedAttributes
