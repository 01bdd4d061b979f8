#pragma once

#include "Platform/Error.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <variant>

namespace vantle::hdiutil {

// Bad arguments: the message is the last line the tool prints.
class UsageError : public Error {
public:
    using Error::Error;
};

struct CreateArguments {
    QString sourceFolder;
    QString volumeName;
    QString fileSystem;
    QString format = QStringLiteral("UDRW");
    quint64 sizeBytes = 0;
    bool overwrite = false;
    bool puppetStrings = false;
    QString output;
};

struct AttachArguments {
    QString image;
    QString mountPoint; // empty: the tool chooses
    bool readOnly = false;
    bool plist = false;
    bool browse = true;
    bool autoOpen = true;
    bool verify = true;
    bool owners = true;
    bool puppetStrings = false;
};

struct DetachArguments {
    QString mountPoint;
    bool force = false;
};

struct ConvertArguments {
    QString input;
    QString format;
    std::optional<int> zlibLevel;
    bool puppetStrings = false;
    bool overwrite = false;
    QString output;
};

struct VerifyArguments {
    QString image;
    bool puppetStrings = false;
};

struct ImageInfoArguments {
    QString image;
    bool plist = false;
};

using Command = std::variant<CreateArguments, AttachArguments, DetachArguments, ConvertArguments,
                             VerifyArguments, ImageInfoArguments>;

namespace CommandLine {

// The verb and its options, in hdiutil's syntax: options may come in any order around the
// positional argument. Throws UsageError.
Command parse(const QStringList& arguments);
QString usage();

} // namespace CommandLine

} // namespace vantle::hdiutil
