// gradient_stops_test.cpp - repeated and mirrored stops, and the cap on their number.
#include "tessary/visualize/gradient_stops.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace tessary::visualize {
namespace {

using Stop = GradientStop<std::string>;

// Writes stops as colour@percent, with offsets rounded to whole percents and a space after every
// stop, so the expected texts end in a space. The rounding needs real numbers, because lround has
// no defined result for NaN.
std::string listed(const std::vector<Stop>& stops)
{
    std::string out;
    for (const Stop& s : stops)
        out += s.color + "@" + std::to_string(static_cast<int>(std::lround(s.offset * 100))) + " ";
    return out;
}

TEST(GradientStopsTest, RepeatedAndMirrored)
{
    const std::vector<Stop> red_blue = {{"red", 0}, {"blue", 1}};
    // The uneven middle offset makes mirroring visible. In the second of three passes b sits at (1
    // + 0.75) / 3, or 58%, and in the third at (2 + 0.25) / 3, or 75%.
    const std::vector<Stop> three = {{"a", 0}, {"b", 0.25}, {"c", 1}};
    struct Case {
        std::string name;
        const std::vector<Stop>& stops;
        std::uint64_t n;
        bool mirror;
        std::string repeated;
        std::string without_repeats;
    };
    const Case cases[] = {
        {"once", red_blue, 1, false, "red@0 blue@100 ", "red@0 blue@100 "},
        {"twice", red_blue, 2, false, "red@0 blue@50 red@50 blue@100 ", "red@0 blue@50 red@50 blue@100 "},
        {"twice mirrored", red_blue, 2, true, "red@0 blue@50 blue@50 red@100 ", "red@0 blue@50 red@100 "},
        {"three times mirrored", three, 3, true, "a@0 b@8 c@33 c@33 b@58 a@67 a@67 b@75 c@100 ",
         "a@0 b@8 c@33 b@58 a@67 b@75 c@100 "},
    };
    for (const Case& c : cases) {
        auto stops = gradient_repeat_stops<std::string>(c.stops, c.n, c.mirror);
        ASSERT_TRUE(stops.has_value()) << c.name;
        EXPECT_EQ(listed(*stops), c.repeated) << c.name;
        // A stop is dropped only when both offset and colour match its neighbour, so blue@50
        // red@50 survives.
        EXPECT_EQ(listed(gradient_stops_without_repeats(*stops)), c.without_repeats) << c.name;
    }
}

TEST(GradientStopsTest, NanOffsetsAndTheCap)
{
    const std::vector<Stop> odd = {{"x", std::numeric_limits<double>::quiet_NaN()}};
    auto placed = gradient_repeat_stops<std::string>(odd, 2, false);
    ASSERT_TRUE(placed.has_value());
    // Both copies land on 0. Reading NaN as 0 before placing would have put the second at 50.
    EXPECT_EQ(listed(*placed), "x@0 x@0 ");

    // Two stops a time: half the cap repetitions fit, one more does not.
    const std::vector<Stop> two = {{"a", 0}, {"b", 1}};
    const std::uint64_t fitting = foundations::max_array_len / 2;
    auto over = gradient_repeat_stops<std::string>(two, fitting + 1, false);
    ASSERT_FALSE(over.has_value());
    EXPECT_EQ(over.error().str(), "cannot repeat this gradient " + std::to_string(fitting + 1) + " times");
    // Twice this count does not fit in 64 bits, so the cap must hold there too.
    auto huge = gradient_repeat_stops<std::string>(two, std::numeric_limits<std::uint64_t>::max(), true);
    EXPECT_FALSE(huge.has_value());
    // No stops times any count is still none, so an empty list stays under the cap.
    EXPECT_TRUE(gradient_repeat_stops<std::string>(std::vector<Stop>{}, 1u << 30, false).has_value());
}

} // namespace
} // namespace tessary::visualize
