// A position read from a dictionary: the page and point it gives, and its errors.
#include "tessary/introspection/position_dict.hpp"

#include "tessary/foundations/values/dict.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tessary::introspection {
namespace {

namespace fnd = tessary::foundations;

// The elements of an initializer list are const, so each value is copied into the dictionary.
fnd::Value dict(std::initializer_list<std::pair<std::string_view, fnd::Value>> entries)
{
    fnd::Dictionary d;
    for (const auto& [key, value] : entries)
        d.insert(fnd::Str(key), value);
    return fnd::Value(std::move(d));
}

// A length with only an absolute part, which is what coordinates must be.
fnd::Value pt(double points) { return fnd::Value(layout::Length::from_pt(points)); }

// Turns success and failure into one text, so a single table covers both. std::to_string prints
// six decimals, hence "10.000000" for 10pt.
std::string outcome(const fnd::Value& value)
{
    auto position = position_from_dict(value);
    if (!position)
        return "error: " + std::string(position.error().message().view());
    return std::to_string(position->page) + " at " + std::to_string(position->point.x.to_pt()) + ", " +
           std::to_string(position->point.y.to_pt());
}

TEST(PositionFromDict, PageAndPoint)
{
    // Page numbers start at one, so 0 is refused. A coordinate must be a length: a bare 3 fails by
    // type, and 1em fails because it has no fixed size. A key beyond the three is an error, not
    // ignored.
    struct Case {
        fnd::Value value;
        std::string expected;
    } cases[] = {
        {dict({{"page", 2}, {"x", pt(10)}, {"y", pt(20)}}), "2 at 10.000000, 20.000000"},
        {dict({{"page", 0}, {"x", pt(10)}, {"y", pt(20)}}), "error: number must be positive"},
        {dict({{"x", pt(10)}, {"y", pt(20)}}), "error: dictionary does not contain key \"page\""},
        {dict({{"page", 1}, {"x", 3}, {"y", pt(20)}}), "error: expected length, found integer"},
        {dict({{"page", 1}, {"x", pt(1)}, {"y", pt(2)}, {"z", pt(3)}}),
         "error: unexpected key \"z\", valid keys are \"page\", \"x\", and \"y\""},
        {dict({{"page", 1}, {"x", fnd::Value(layout::Length{{}, layout::Em(1.0)})}, {"y", pt(2)}}),
         "error: position coordinates must be absolute lengths"},
        {fnd::Value(std::int64_t{3}), "error: expected dictionary, found integer"},
    };
    // The expected text doubles as the failure label, since the cases have no names.
    for (const Case& c : cases)
        EXPECT_EQ(outcome(c.value), c.expected) << c.expected;
}

} // namespace
} // namespace tessary::introspection
