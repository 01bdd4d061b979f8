#include "Models/DMGProject.h"

#include <gtest/gtest.h>

namespace vantle {
namespace {
TEST(ValueTypes, Builds) {
    DMGProject project;
    EXPECT_EQ(project, DMGProject());
}
} // namespace
} // namespace vantle
