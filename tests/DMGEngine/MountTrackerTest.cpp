#include "DMGEngine/MountTracker.h"

#include <gtest/gtest.h>

namespace vantle {
namespace {

TEST(MountTracker, KeepsOrderAndRemovesEveryEntryOfAMountPoint) {
    MountTracker mounts;
    mounts.add(QStringLiteral("/work/mnt"));
    mounts.add(QStringLiteral("/work/test"));
    mounts.add(QStringLiteral("/work/mnt/"));
    EXPECT_EQ(mounts.all(), (QStringList{"/work/mnt", "/work/test", "/work/mnt"}));

    mounts.remove(QStringLiteral("/work/never-added"));
    EXPECT_EQ(mounts.all(), (QStringList{"/work/mnt", "/work/test", "/work/mnt"}));

    mounts.remove(QStringLiteral("/work/mnt"));
    EXPECT_EQ(mounts.all(), QStringList{"/work/test"});
}

} // namespace
} // namespace vantle
