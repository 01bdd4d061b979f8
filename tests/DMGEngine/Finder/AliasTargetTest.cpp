/*
 * Builds alias records from a volume name and a path with AliasRecord::encode and checks that
 * AliasTarget::read gets both back, or returns nullopt for damaged bytes.
 */
#include "DMGEngine/Finder/AliasTarget.h"

#include "DMGEngine/Finder/AliasRecord.h"
#include "DMGEngine/QtPrinters.h"

#include <gtest/gtest.h>

namespace vantle::finder {
namespace {

// The file and parent names are cut from the end of the path: "/.background/background.tiff" gives
// "background.tiff" and ".background", while a file at the root, such as "/b.png", gets an empty
// parent name.
QByteArray recordFor(const QString& volume, const QString& path) {
    AliasRecord::Fields fields;
    fields.volumeName = volume;
    fields.fileName = path.section(u'/', -1);
    fields.parentName = path.section(u'/', -2, -2);
    fields.pathInVolume = path;
    return AliasRecord::encode(fields);
}

TEST(AliasTarget, ReadsTheVolumeAndThePathBelowItsRoot) {
    EXPECT_EQ(AliasTarget::read(
                  recordFor(QStringLiteral("Foo Installer"), QStringLiteral("/.background/background.tiff"))),
              (AliasTarget::Target{QStringLiteral("Foo Installer"),
                                   QStringLiteral("/.background/background.tiff")}));
    // The Unicode name wins over the fixed part's Mac OS Roman one.
    EXPECT_EQ(AliasTarget::read(recordFor(QStringLiteral("Café ☕"), QStringLiteral("/b.png")))->volumeName,
              QStringLiteral("Café ☕").normalized(QString::NormalizationForm_D));
}

TEST(AliasTarget, RefusesWhatIsNotAWholeRecord) {
    const QByteArray record =
        recordFor(QStringLiteral("Foo"), QStringLiteral("/.background/background.tiff"));
    QByteArray otherVersion = record;
    // One byte changes and the length stays right, so a length check alone would let this record
    // through.
    otherVersion[7] = 3;
    for (const QByteArray& bytes :
         {QByteArray(), record.left(149), record.left(record.size() - 40), otherVersion})
        EXPECT_EQ(AliasTarget::read(bytes), std::nullopt) << bytes.size();
}

} // namespace
} // namespace vantle::finder
