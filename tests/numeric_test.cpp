#include <gtest/gtest.h>
#include "platform/numeric.hpp"
using namespace lattice;
TEST(Numeric, Placeholder) { EXPECT_EQ(Single(Extended(75) + Single(-0.1f)).bits(), 0x4295CCCDu); }
