// small_routines_test.cpp - modifier sets, type constructors, the array and version
// constructors' conversions, font-feature entries and the trace of table errors.
#include "tessary/foundations/calls/small_routines.hpp"

#include "tessary/foundations/values/array_type.hpp"
#include "tessary/foundations/values/type_table.hpp"
#include "tessary/foundations/values/version.hpp"

#include "call_helper.hpp"

#include <gtest/gtest.h>

namespace tessary::foundations {
namespace {

using namespace testing;

// Calls the helpers directly or, for arrays and versions, also through the constructor a script
// would use. In the second case `outcome` turns the result into one text beginning with "ok: " or
// "error: ", so that values and failures compare alike. The font-feature test is driven by tables,
// and the trace test builds its own errors and resolver, so that containment of one span in
// another is decided by plain numbers.
TEST(SmallRoutines, ModifierSetContains)
{
    EXPECT_TRUE(modifier_set_contains("arrow.l.double", "l"));
    EXPECT_TRUE(modifier_set_contains("arrow.l.double", "double"));
    EXPECT_TRUE(modifier_set_contains("arrow.l.double", "arrow"));
    EXPECT_FALSE(modifier_set_contains("arrow.l.double", "arrow.l"));
    EXPECT_FALSE(modifier_set_contains("arrow.l.double", ""));
    EXPECT_FALSE(modifier_set_contains("arrow.l.double", "dou"));
    EXPECT_FALSE(modifier_set_contains("", ""));
    EXPECT_FALSE(modifier_set_contains("", "l"));
    // An empty part between two dots is a part like any other.
    EXPECT_TRUE(modifier_set_contains("a..b", ""));
}

TEST(SmallRoutines, TypeConstructor)
{
    auto made = type_constructor_of(Type{&kind_type(ValueKind::Array)});
    ASSERT_TRUE(made.has_value());
    // The address is compared: the result must refer to the very table of the `array` constructor.
    EXPECT_EQ(made->native(), &array_constructor);
    // A constructor looked up from its type has no place in a source text, hence the detached
    // span.
    EXPECT_TRUE(made->span().is_detached());

    auto none = type_constructor_of(Type{&kind_type(ValueKind::None)});
    ASSERT_FALSE(none.has_value());
    EXPECT_EQ(none.error().view(), "type none does not have a constructor");
}

// Through the `array` constructor, as a script calls it.
TEST(SmallRoutines, ArrayFromValue)
{
    Array three;
    three.push(Value(1));
    auto same = call(array_constructor, ArgList().pos(three));
    ASSERT_TRUE(same);
    // An array passed in comes back on the same buffer, without its items being copied.
    EXPECT_TRUE(same->as_array().vec().shares_buffer_with(three.vec()));
    // Bytes become integers, not characters: 65 and 66 rather than "A" and "B".
    EXPECT_EQ(outcome(call(array_constructor, ArgList().pos(Bytes::from_vector({65, 66})))), "ok: (65, 66)");
    EXPECT_EQ(outcome(call(array_constructor, ArgList().pos(Version(utils::EcoVec<std::uint32_t>({1, 2, 3}))))),
              "ok: (1, 2, 3)");
    EXPECT_EQ(outcome(call(array_constructor, ArgList().pos(Version()))), "ok: ()");
    // A string is refused instead of being split into its characters.
    EXPECT_EQ(outcome(call(array_constructor, ArgList().pos(Value(Str("ab"))))),
              "error: expected array, bytes, or version, found string");
}

TEST(SmallRoutines, VersionComponentsFlatten)
{
    // A part is either one number or a list of numbers. Lists are spliced in at their place and an
    // empty one adds nothing.
    const VersionPart parts[] = {1u, std::vector<std::uint32_t>{2, 3}, std::vector<std::uint32_t>{}, 4u};
    auto flat = version_components_flatten(parts);
    EXPECT_EQ(std::vector<std::uint32_t>(flat.as_span().begin(), flat.as_span().end()),
              (std::vector<std::uint32_t>{1, 2, 3, 4}));
    EXPECT_EQ(version_components_flatten({}).size(), 0u);
    // The constructor builds its components this way.
    Array two_three;
    two_three.push(Value(2));
    two_three.push(Value(3));
    EXPECT_EQ(outcome(call(version_constructor, ArgList().pos(1).pos(two_three).pos(4))), "ok: version(1, 2, 3, 4)");
}

// Packs four characters with the first in the highest byte, so "kern" gives 0x6B65726E. The
// parameter type takes only an array of five `char`, so a literal that is not four characters long
// does not compile.
constexpr std::uint32_t tag_of(const char (&t)[5])
{
    // The cast to `std::uint8_t` comes first because a negative `char` widened directly would set
    // all the higher bits.
    return std::uint32_t(std::uint8_t(t[0])) << 24 | std::uint32_t(std::uint8_t(t[1])) << 16 |
           std::uint32_t(std::uint8_t(t[2])) << 8 | std::uint32_t(std::uint8_t(t[3]));
}

TEST(SmallRoutines, FeatureEntryToTag)
{
    struct Case {
        std::string_view name;
        Value value;
        std::uint32_t tag;
        std::uint32_t setting;
    };
    // Names shorter than four characters are padded with spaces and longer ones cut, so "kerning"
    // becomes "kern". The empty name gives tag 0, not four spaces. 4294967295 is the largest
    // setting that 32 bits hold.
    const Case cases[] = {
        {"liga", Value(0), tag_of("liga"), 0},
        {"a", Value(1), tag_of("a   "), 1},
        {"ss1", Value(2), tag_of("ss1 "), 2},
        {"kerning", Value(1), tag_of("kern"), 1},
        {"", Value(1), 0, 1},
        {"kern", Value(std::int64_t{4294967295}), tag_of("kern"), 4294967295u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto got = feature_entry_to_tag(c.name, c.value);
        ASSERT_TRUE(got.has_value()) << got.error().message().view();
        EXPECT_EQ(*got, (FeatureSetting{c.tag, c.setting}));
    }

    // One value below the range, one just above it (the 32-bit maximum plus one), and a float,
    // which is refused instead of rounded.
    const std::pair<Value, std::string_view> failures[] = {
        {Value(-1), "number must be at least zero"},
        {Value(std::int64_t{4294967296}), "number too large"},
        {Value(1.5), "expected integer, found float"},
    };
    for (const auto& [value, message] : failures) {
        auto got = feature_entry_to_tag("liga", value);
        ASSERT_FALSE(got.has_value());
        EXPECT_EQ(got.error().message().view(), message);
    }
}

// Range spans resolve by themselves; a detached span has no range.
class RangeSpans : public diag::SpanResolver {
public:
    [[nodiscard]] std::optional<diag::ByteRange> range(syntax::Span span) const override
    {
        auto r = span.range();
        if (!r)
            return std::nullopt;
        return diag::ByteRange{r->first, r->second};
    }
};

// Fails with a single error that has no trace yet, so whatever trace the tests find was added by
// `trace_table_errors`.
diag::SourceResult<int> fails_at(syntax::Span span)
{
    return std::unexpected(diag::diagnostics_of_one(diag::diagnostic_error(span, "boom")));
}

TEST(SmallRoutines, TraceTableErrors)
{
    const syntax::FileId main = *syntax::FileId::from_raw(1);
    const syntax::FileId lib = *syntax::FileId::from_raw(2);
    const syntax::Span table = syntax::Span::from_range(main, 10, 50);
    RangeSpans resolver;

    // 20 to 30 lies within the table's 10 to 50, so the error already points into the table and
    // gets no trace.
    auto inside = trace_table_errors(fails_at(syntax::Span::from_range(main, 20, 30)), table, resolver);
    EXPECT_TRUE(inside.error()[0].trace.empty());

    // The same numbers in another file: the offsets alone would look contained, so the file has to
    // count too.
    auto elsewhere = trace_table_errors(fails_at(syntax::Span::from_range(lib, 20, 30)), table, resolver);
    ASSERT_EQ(elsewhere.error()[0].trace.size(), 1u);
    const auto& point = elsewhere.error()[0].trace[0];
    EXPECT_EQ(point.entry.kind, diag::TraceEntry::Kind::Show);
    EXPECT_EQ(point.entry.name->view(), "table");
    EXPECT_EQ(point.span, table);

    // 40 to 60 starts inside the table but ends after it. Overlap is not enough; the error must
    // lie wholly inside to go untraced.
    auto overlapping = trace_table_errors(fails_at(syntax::Span::from_range(main, 40, 60)), table, resolver);
    EXPECT_EQ(overlapping.error()[0].trace.size(), 1u);

    // A detached table span gives the trace nowhere to point, so the error stays as it was, even
    // from another file.
    auto detached = trace_table_errors(fails_at(syntax::Span::from_range(lib, 20, 30)), syntax::Span::detached(),
                                       resolver);
    EXPECT_TRUE(detached.error()[0].trace.empty());

    // A successful result passes through with its value.
    EXPECT_EQ(*trace_table_errors(diag::SourceResult<int>(7), table, resolver), 7);
}

} // namespace
} // namespace tessary::foundations
