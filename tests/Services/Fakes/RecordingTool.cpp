// A stand-in for any tool, named by the link it is started through ("codesign", "xcrun" …).
// Every run appends its arguments as one JSON array line to $FAKE_TOOLS_DIR/<name>.runs (so tabs
// and line feeds in arguments survive) and, for the variables named in $FAKE_TOOLS_RECORD_ENV
// (comma-separated), one JSON object line to <name>.env. It then replays the first rule of
// <name>.json (a JSON array) whose "when" texts all appear among its arguments:
//   {"when": ["-dvvv"], "stdout": "…", "stderr": "…", "exit": 1, "pauseMs": 30000,
//    "touchAfter": "-mountpoint", "emptyAfter": "detach"}
// "touchAfter" leaves a file "Volume.txt" in the folder named by the argument after that option,
// as a mounted volume would show it; "emptyAfter" removes it again, as an unmount does.
// A "when" text that begins with "*" matches an argument ending with the rest ("*.app"). A tool
// without a matching rule prints nothing and exits with 0.
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace {

void appendLine(const QString& path, const QByteArray& line) {
    QFile file(path);
    if (file.open(QIODevice::Append))
        file.write(line + '\n');
}

} // namespace

int main(int argc, char** argv) {
    const QString folder = qEnvironmentVariable("FAKE_TOOLS_DIR");
    const QString name = QFileInfo(QFile::decodeName(argv[0])).fileName();
    QStringList arguments;
    QJsonArray recorded;
    for (int i = 1; i < argc; ++i) {
        arguments.append(QString::fromUtf8(argv[i]));
        recorded.append(arguments.last());
    }
    const QString base = folder + QLatin1Char('/') + name;
    appendLine(base + QStringLiteral(".runs"), QJsonDocument(recorded).toJson(QJsonDocument::Compact));
    QJsonObject environment;
    for (const QString& variable :
         qEnvironmentVariable("FAKE_TOOLS_RECORD_ENV").split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (qEnvironmentVariableIsSet(variable.toUtf8().constData()))
            environment.insert(variable, qEnvironmentVariable(variable.toUtf8().constData()));
    }
    appendLine(base + QStringLiteral(".env"), QJsonDocument(environment).toJson(QJsonDocument::Compact));

    QFile script(base + QStringLiteral(".json"));
    if (!script.open(QIODevice::ReadOnly))
        return 0;
    for (const QJsonValue& value : QJsonDocument::fromJson(script.readAll()).array()) {
        const QJsonObject rule = value.toObject();
        bool matches = true;
        for (const QJsonValue& needed : rule.value(QLatin1String("when")).toArray()) {
            const QString text = needed.toString();
            matches =
                matches && std::any_of(arguments.cbegin(), arguments.cend(), [&](const QString& argument) {
                    return text.startsWith(QLatin1Char('*')) ? argument.endsWith(text.mid(1))
                                                             : argument == text;
                });
        }
        if (!matches)
            continue;
        const QByteArray out = rule.value(QLatin1String("stdout")).toString().toUtf8();
        const QByteArray err = rule.value(QLatin1String("stderr")).toString().toUtf8();
        std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
        std::fflush(stdout);
        std::fwrite(err.constData(), 1, size_t(err.size()), stderr);
        std::fflush(stderr);
        if (const QString option = rule.value(QLatin1String("touchAfter")).toString(); !option.isEmpty()) {
            const qsizetype at = arguments.indexOf(option);
            QFile volume(arguments.value(at + 1) + QStringLiteral("/Volume.txt"));
            if (at >= 0 && volume.open(QIODevice::WriteOnly))
                volume.write("mounted\n");
        }
        if (const QString option = rule.value(QLatin1String("emptyAfter")).toString(); !option.isEmpty()) {
            if (const qsizetype at = arguments.indexOf(option); at >= 0)
                QFile::remove(arguments.value(at + 1) + QStringLiteral("/Volume.txt"));
        }
        if (const int pause = rule.value(QLatin1String("pauseMs")).toInt(); pause > 0)
            ::usleep(useconds_t(pause) * 1000);
        return rule.value(QLatin1String("exit")).toInt();
    }
    return 0;
}
