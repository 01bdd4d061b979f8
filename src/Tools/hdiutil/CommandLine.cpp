#include "Tools/hdiutil/CommandLine.h"

#include "Platform/Localization.h"

#include <QMap>
#include <QRegularExpression>
#include <QSet>

namespace vantle::hdiutil::CommandLine {

namespace {

// What one verb accepts: flags alone, options with one value, and how many positionals.
struct Grammar {
    QSet<QString> flags;
    QSet<QString> options;
    int positionals = 1;
};

struct Scanned {
    QSet<QString> flags;
    QMap<QString, QString> options;
    QStringList positionals;
};

Scanned scan(const QString& verb, const QStringList& arguments, const Grammar& grammar) {
    Scanned scanned;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (grammar.flags.contains(argument)) {
            scanned.flags.insert(argument);
        } else if (grammar.options.contains(argument)) {
            if (i + 1 >= arguments.size())
                throw UsageError(localized("%1: the option %2 needs a value.").arg(verb, argument));
            if (scanned.options.contains(argument))
                throw UsageError(localized("%1: the option %2 is given twice.").arg(verb, argument));
            scanned.options.insert(argument, arguments[++i]);
        } else if (argument.startsWith(QLatin1Char('-')) && argument.size() > 1) {
            throw UsageError(localized("%1: unknown option %2.").arg(verb, argument));
        } else {
            scanned.positionals.append(argument);
        }
    }
    if (scanned.positionals.size() != grammar.positionals)
        throw UsageError(
            scanned.positionals.size() < grammar.positionals
                ? localized("%1: an image or path argument is missing.").arg(verb)
                : localized("%1: unexpected argument \"%2\".").arg(verb, scanned.positionals.last()));
    for (const QString& positional : scanned.positionals)
        if (positional.isEmpty())
            throw UsageError(localized("%1: an empty path was given.").arg(verb));
    return scanned;
}

QString required(const QString& verb, const Scanned& scanned, const QString& option) {
    const QString value = scanned.options.value(option);
    if (value.isEmpty())
        throw UsageError(localized("%1: the option %2 is required.").arg(verb, option));
    return value;
}

// hdiutil's sizes: a number with a unit letter (b for 512-byte sectors, k, m, g, t).
quint64 parseSize(const QString& text) {
    static const QRegularExpression kPattern(QStringLiteral("^([0-9]+)([bkmgt])$"),
                                             QRegularExpression::CaseInsensitiveOption);
    const auto match = kPattern.match(text);
    bool ok = false;
    const quint64 number = match.hasMatch() ? match.captured(1).toULongLong(&ok) : 0;
    if (!ok || number == 0)
        throw UsageError(localized("create: invalid size \"%1\".").arg(text));
    const QChar unit = match.captured(2).at(0).toLower();
    const int shift = unit == QLatin1Char('b')   ? 9
                      : unit == QLatin1Char('k') ? 10
                      : unit == QLatin1Char('m') ? 20
                      : unit == QLatin1Char('g') ? 30
                                                 : 40;
    if (number > (quint64(1) << (63 - shift)))
        throw UsageError(localized("create: invalid size \"%1\".").arg(text));
    return number << shift;
}

CreateArguments parseCreate(const QStringList& arguments) {
    const QString verb = QStringLiteral("create");
    const Scanned s = scan(verb, arguments,
                           {{QStringLiteral("-ov"), QStringLiteral("-puppetstrings")},
                            {QStringLiteral("-srcfolder"), QStringLiteral("-volname"), QStringLiteral("-fs"),
                             QStringLiteral("-format"), QStringLiteral("-size")}});
    CreateArguments create;
    create.sourceFolder = required(verb, s, QStringLiteral("-srcfolder"));
    create.volumeName = required(verb, s, QStringLiteral("-volname"));
    create.fileSystem = s.options.value(QStringLiteral("-fs"), QStringLiteral("HFS+"));
    if (create.fileSystem != QLatin1String("HFS+"))
        throw UsageError(
            localized("create: the file system \"%1\" is not supported; use HFS+.").arg(create.fileSystem));
    create.format = s.options.value(QStringLiteral("-format"), QStringLiteral("UDRW"));
    create.sizeBytes = parseSize(required(verb, s, QStringLiteral("-size")));
    create.overwrite = s.flags.contains(QStringLiteral("-ov"));
    create.puppetStrings = s.flags.contains(QStringLiteral("-puppetstrings"));
    create.output = s.positionals.first();
    return create;
}

AttachArguments parseAttach(const QStringList& arguments) {
    const QString verb = QStringLiteral("attach");
    const Scanned s =
        scan(verb, arguments,
             {{QStringLiteral("-nobrowse"), QStringLiteral("-noautoopen"), QStringLiteral("-noverify"),
               QStringLiteral("-verify"), QStringLiteral("-readwrite"), QStringLiteral("-readonly"),
               QStringLiteral("-plist"), QStringLiteral("-puppetstrings")},
              {QStringLiteral("-mountpoint"), QStringLiteral("-owners")}});
    if (s.flags.contains(QStringLiteral("-readwrite")) && s.flags.contains(QStringLiteral("-readonly")))
        throw UsageError(localized("attach: -readwrite and -readonly exclude each other."));
    const QString owners = s.options.value(QStringLiteral("-owners"), QStringLiteral("on"));
    if (owners != QLatin1String("on") && owners != QLatin1String("off"))
        throw UsageError(localized("attach: -owners takes on or off."));
    if (s.options.contains(QStringLiteral("-mountpoint")) &&
        s.options.value(QStringLiteral("-mountpoint")).isEmpty())
        throw UsageError(localized("attach: an empty mount point was given."));
    AttachArguments attach;
    attach.image = s.positionals.first();
    attach.mountPoint = s.options.value(QStringLiteral("-mountpoint"));
    attach.readOnly = s.flags.contains(QStringLiteral("-readonly"));
    attach.plist = s.flags.contains(QStringLiteral("-plist"));
    attach.browse = !s.flags.contains(QStringLiteral("-nobrowse"));
    attach.autoOpen = !s.flags.contains(QStringLiteral("-noautoopen"));
    attach.verify = !s.flags.contains(QStringLiteral("-noverify"));
    attach.owners = owners == QLatin1String("on");
    attach.puppetStrings = s.flags.contains(QStringLiteral("-puppetstrings"));
    return attach;
}

DetachArguments parseDetach(const QStringList& arguments) {
    const Scanned s =
        scan(QStringLiteral("detach"), arguments, {{QStringLiteral("-force"), QStringLiteral("-quiet")}, {}});
    return {s.positionals.first(), s.flags.contains(QStringLiteral("-force"))};
}

ConvertArguments parseConvert(const QStringList& arguments) {
    const QString verb = QStringLiteral("convert");
    const Scanned s = scan(verb, arguments,
                           {{QStringLiteral("-puppetstrings"), QStringLiteral("-ov")},
                            {QStringLiteral("-format"), QStringLiteral("-imagekey"), QStringLiteral("-o")}});
    ConvertArguments convert;
    convert.input = s.positionals.first();
    convert.format = required(verb, s, QStringLiteral("-format"));
    convert.output = required(verb, s, QStringLiteral("-o"));
    convert.puppetStrings = s.flags.contains(QStringLiteral("-puppetstrings"));
    convert.overwrite = s.flags.contains(QStringLiteral("-ov"));
    if (s.options.contains(QStringLiteral("-imagekey"))) {
        static const QRegularExpression kImageKey(QStringLiteral("^zlib-level=([0-9])$"));
        const auto match = kImageKey.match(s.options.value(QStringLiteral("-imagekey")));
        if (!match.hasMatch())
            throw UsageError(localized("convert: unsupported image key \"%1\"; only zlib-level=0…9 is known.")
                                 .arg(s.options.value(QStringLiteral("-imagekey"))));
        convert.zlibLevel = match.captured(1).toInt();
    }
    return convert;
}

} // namespace

Command parse(const QStringList& arguments) {
    if (arguments.isEmpty())
        throw UsageError(usage());
    const QString verb = arguments.first();
    const QStringList rest = arguments.mid(1);
    if (verb == QLatin1String("create"))
        return parseCreate(rest);
    if (verb == QLatin1String("attach"))
        return parseAttach(rest);
    if (verb == QLatin1String("detach") || verb == QLatin1String("eject"))
        return parseDetach(rest);
    if (verb == QLatin1String("convert"))
        return parseConvert(rest);
    if (verb == QLatin1String("verify")) {
        const Scanned s =
            scan(verb, rest, {{QStringLiteral("-puppetstrings"), QStringLiteral("-quiet")}, {}});
        return VerifyArguments{s.positionals.first(), s.flags.contains(QStringLiteral("-puppetstrings"))};
    }
    if (verb == QLatin1String("imageinfo")) {
        const Scanned s = scan(verb, rest, {{QStringLiteral("-plist")}, {}});
        return ImageInfoArguments{s.positionals.first(), s.flags.contains(QStringLiteral("-plist"))};
    }
    throw UsageError(
        localized("unknown verb \"%1\"; the verbs are create, attach, detach, convert, verify and imageinfo.")
            .arg(verb));
}

QString usage() {
    return localized("Usage: hdiutil <verb> <options>, where the verb is create, attach, detach, convert, "
                     "verify or imageinfo.");
}

} // namespace vantle::hdiutil::CommandLine
