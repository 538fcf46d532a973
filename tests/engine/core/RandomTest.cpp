#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/core/Random.h"

namespace wf {
namespace {

// A seed replays the same on every platform: these values are what seed 7
// gives, written down once; a mapping that leans on a standard library's
// distributions would change them on another library.
TEST(RandomTest, ASeedGivesTheSameSequenceEverywhere) {
    Random::InitState(7u);
    for (int expected : {0, 2, 7, 3}) EXPECT_EQ(Random::Range(0, 10), expected);
    for (float expected : {0.438409299f, 0.978223026f, 0.723465264f}) EXPECT_EQ(Random::Value(), expected);
    // A span wider than int's positive half.
    for (int expected : {1933968548, -75961700, -208387479}) EXPECT_EQ(Random::Range(-1000000000, 2000000000), expected);
}

#ifdef __GLIBCXX__
// On the desktop's library the mappings give exactly what its distributions
// gave, so traces and replays recorded before stay valid.
TEST(RandomTest, TheMappingsMatchTheDesktopLibrarysDistributions) {
    struct Span { int min, max; };
    for (uint32_t seed : {1u, 12345u, 0xDEADBEEFu}) {
        std::mt19937 reference(seed);
        Random::InitState(seed);
        for (int i = 0; i < 2000; ++i) {
            for (Span s : {Span{0, 1}, Span{0, 3}, Span{-5, 17}, Span{0, 1 << 30}, Span{-2000000000, 2000000000}})
                ASSERT_EQ(Random::Range(s.min, s.max), std::uniform_int_distribution<int>(s.min, s.max - 1)(reference))
                    << "seed " << seed << " draw " << i << " span " << s.min << ".." << s.max;
            ASSERT_EQ(Random::Value(), std::uniform_real_distribution<float>(0.0f, std::nextafter(1.0f, 2.0f))(reference));
            ASSERT_EQ(Random::Range(-3.0f, 8.0f), -3.0f + 11.0f * std::uniform_real_distribution<float>(
                                                                       0.0f, std::nextafter(1.0f, 2.0f))(reference));
        }
    }
}
#endif

TEST(RandomTest, RangesStayInsideTheirBounds) {
    Random::InitState(99u);
    for (int i = 0; i < 10000; ++i) {
        const int n = Random::Range(-3, 4);
        ASSERT_GE(n, -3);
        ASSERT_LT(n, 4);
        const float v = Random::Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
    }
    EXPECT_EQ(Random::Range(5, 5), 5) << "an empty range gives its minimum";
    EXPECT_EQ(Random::Range(5, 2), 5);
}

} // namespace
} // namespace wf
