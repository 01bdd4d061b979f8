#include "Platform/PlainFileName.h"

#include <gtest/gtest.h>

namespace vantle::platform {
namespace {

TEST(PlainFileName, OnlyANameThatStaysInItsFolderIsPlain) {
    struct Case {
        QString name;
        bool plain;
    };
    const Case cases[] = {
        {QStringLiteral("Vantle.app"), true},
        {QStringLiteral(".DS_Store"), true},
        {QStringLiteral("..."), true},
        {QStringLiteral("a:b"), true}, // the Mac's classic separator is a plain character here
        {QString(), false},
        {QStringLiteral("."), false},
        {QStringLiteral(".."), false},
        {QStringLiteral("a/b"), false},
        {QStringLiteral("/"), false},
        {QStringLiteral("x") + QChar(0) + QStringLiteral("y"), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isPlainFileName(c.name), c.plain) << c.name.toStdString();
}

} // namespace
} // namespace vantle::platform
