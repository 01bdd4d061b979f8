#include "Tools/hdiutil/Commands.h"

#include "Platform/Localization.h"
#include "Platform/UDIF/UDIFReader.h"
#include "Platform/UDIF/UDIFWriter.h"
#include "Tools/hdiutil/OutputPath.h"
#include "Tools/hdiutil/ToolOutput.h"

#include <QDir>
#include <QFileInfo>

namespace vantle::hdiutil::Commands {

using namespace platform::udif;

int convert(const ConvertArguments& arguments) {
    const auto format = formatFromCode(arguments.format);
    if (!format)
        throw UsageError(localized("convert: unknown format \"%1\"; use UDRW, UDRO, UDZO, UDBZ, ULFO or ULMO.")
                             .arg(arguments.format));
    if (arguments.zlibLevel && *format != ImageFormat::UDZO)
        throw UsageError(localized("convert: zlib-level applies only to UDZO."));
    const QFileInfo input(arguments.input);
    const QFileInfo output(arguments.output);
    if (!input.exists())
        throw CommandError(localized("No such file: \"%1\".").arg(arguments.input));
    if (output.exists() && input.canonicalFilePath() == output.canonicalFilePath())
        throw CommandError(localized("The output would replace the input \"%1\".").arg(arguments.input));
    checkOutputPath(arguments.output, arguments.overwrite);

    UDIFReader reader(arguments.input);
    WriteOptions options;
    options.format = *format;
    options.zlibLevel = arguments.zlibLevel.value_or(WriteOptions::kDefaultZlibLevel);
    ToolOutput out(arguments.puppetStrings);
    out.percent(0);
    UDIFWriter::write(reader, reader.coveringLayout(), arguments.output, options, out.progress());
    out.percent(1);
    out.line(QStringLiteral("created: ") + output.absoluteFilePath());
    return 0;
}

} // namespace vantle::hdiutil::Commands
