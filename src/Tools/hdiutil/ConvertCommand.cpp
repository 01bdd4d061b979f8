#include "Platform/Localization.h"
#include "Platform/OwnedWorkFile.h"
#include "Platform/UDIF/UDIFReader.h"
#include "Platform/UDIF/UDIFWriter.h"
#include "Tools/hdiutil/Commands.h"
#include "Tools/hdiutil/OutputPath.h"
#include "Tools/hdiutil/ToolOutput.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vantle::hdiutil::Commands {

using namespace platform::udif;

namespace {

// Real signatures are a few kilobytes to a few hundred; this bounds what a crafted trailer can
// make us read.
constexpr uint64_t kLargestCodeSignature = 16 * 1024 * 1024;

// The input's embedded code signature, carried into the output so a conversion never drops it
// unseen. One that does not lie wholly between the property list and the trailer is not read.
QByteArray codeSignatureOf(const QString& image, const ImageTrailer& trailer) {
    QFile file(image);
    if (trailer.codeSignatureLength == 0 || !file.open(QIODevice::ReadOnly))
        return {};
    const uint64_t body = uint64_t(file.size()) - ImageTrailer::kSize;
    if (uint64_t(file.size()) < ImageTrailer::kSize || trailer.codeSignatureOffset > body ||
        trailer.codeSignatureLength > body - trailer.codeSignatureOffset ||
        trailer.codeSignatureLength > kLargestCodeSignature ||
        !file.seek(qint64(trailer.codeSignatureOffset)))
        return {};
    return file.read(qint64(trailer.codeSignatureLength));
}

} // namespace

int convert(const ConvertArguments& arguments) {
    const auto format = formatFromCode(arguments.format);
    if (!format)
        throw UsageError(
            localized("convert: unknown format \"%1\"; use UDRW, UDRO, UDZO, UDBZ, ULFO or ULMO.")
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
    // Work files that killed runs left beside the image they were making.
    platform::OwnedWorkFile::removeAbandoned(output.absolutePath());
    const platform::OwnedWorkFile::FolderNote note(output.absolutePath());

    UDIFReader reader(arguments.input);
    WriteOptions options;
    options.format = *format;
    options.zlibLevel = arguments.zlibLevel.value_or(WriteOptions::kDefaultZlibLevel);
    options.codeSignature = codeSignatureOf(arguments.input, reader.trailer());
    ToolOutput out(arguments.puppetStrings);
    out.percent(0);
    UDIFWriter::write(reader, reader.coveringLayout(), arguments.output, options, out.progress());
    out.percent(1);
    out.line(QStringLiteral("created: ") + output.absoluteFilePath());
    return 0;
}

} // namespace vantle::hdiutil::Commands
