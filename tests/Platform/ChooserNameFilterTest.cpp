/*
 * A chooser's filter text is built from a label and a list of MIME types, whose file patterns go
 * in brackets after the label.
 */
#include "Platform/ChooserNameFilter.h"

#include <gtest/gtest.h>

namespace vantle::platform {
namespace {

TEST(ChooserNameFilter, ListsThePatternsOfEachTypeInOrderAndOnce) {
    struct Case {
        QStringList types;
        const char* filter;
    };
    // Patterns follow the order of the types, so TIFF's two come before PNG's. A repeated type
    // adds nothing, and an unknown one is skipped.
    const Case cases[] = {
        {{"image/png"}, "Pictures (*.png)"},
        {{"image/tiff", "image/png"}, "Pictures (*.tif *.tiff *.png)"},
        {{"image/gif", "image/gif"}, "Pictures (*.gif)"},
        {{"image/x-no-such-type", "image/png"}, "Pictures (*.png)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chooserNameFilter(QStringLiteral("Pictures"), c.types), QString::fromUtf8(c.filter))
            << c.types.join(' ').toStdString();
}

} // namespace
} // namespace vantle::platform
