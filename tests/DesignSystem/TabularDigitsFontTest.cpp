#include "DesignSystem/NumericFont/TabularDigitsFont.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace vantle;

namespace {

QByteArray inter() {
    QFile file(QStringLiteral(VANTLE_INTER_REGULAR));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << VANTLE_INTER_REGULAR;
    return file.readAll();
}

} // namespace

// A face the tool cannot give tabular digits stops the build with a message saying why, never
// with a crash or a font that only looks right.
TEST(TabularDigitsFont, AFaceItCannotMendIsRefusedWithItsReason) {
    const QByteArray font = inter();
    ASSERT_FALSE(font.isEmpty());
    QByteArray withoutFeature = font;
    withoutFeature.replace("tnum", "xnum");
    const std::pair<QByteArray, const char*> table[] = {
        {QByteArray("not a font at all"), "not an OpenType font"},
        {font.left(font.size() / 2), "damaged font"},
        {withoutFeature, "no tabular form of the digit 0"},
    };
    for (const auto& [bytes, reason] : table) {
        try {
            fonts::withTabularDigits(bytes, QStringLiteral("Vantle Numeric"));
            ADD_FAILURE() << reason;
        } catch (const fonts::TabularDigitsFontError& error) {
            EXPECT_TRUE(error.message().contains(QLatin1String(reason))) << error.message().toStdString();
        }
    }
}
