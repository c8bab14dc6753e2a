// shaping_inputs_test.cpp - what shaping takes from a run's styles: families, language,
// font variant and OpenType features, and the default-ignorable characters.
#include "tessary/text_elements/shaping_inputs.hpp"

#include "tessary/text_elements/text_set_rule.hpp"
#include "tessary/text_elements/text_styles.hpp"

#include "tessary/foundations/calls/sink.hpp"

#include "call_helper.hpp"
#include "style_fixtures.hpp"
#include "text_rules.hpp"

#include <hb.h>

#include <gtest/gtest.h>

namespace tessary::text {
namespace {

namespace fnd = foundations;
using fnd::Value;
using fnd::testing::ArgList;
using fnd::testing::ChainBuilder;
using testing::array;
using testing::rules;

// Builds style chains, outermost list first, and compares what shaping derives from them with
// plain strings and numbers. Settings that scripts can name come from argument lists through
// rules(), while fields whose names start with # are pushed straight into a style list, which this
// helper assembles. Every table row gets its own chain, so rows share no state. Families and
// features are flattened to one string before the comparison, which makes their order part of the
// check.
fnd::Styles with(std::initializer_list<fnd::StyleProperty> properties)
{
    fnd::Styles out;
    for (const auto& p : properties)
        out.push(p);
    return out;
}
// Makes a property for a text field whose name is resolved to an id at compile time, with no set
// rule in between. The cases use it for the # fields, which the text element's lookup by name does
// not find.
template <typename T, fnd::FieldName Name>
fnd::StyleProperty shaping_inputs_internal(T value)
{
    return fnd::StyleProperty::make(TextElem::table, fnd::field_id<TextElem, Name>, value);
}

std::string names(const FontFamilies& families)
{
    std::string out;
    for (std::size_t i = 0; i < families.size(); ++i)
        out += (i ? ", " : "") + families[i].name;
    return out;
}

TEST(ShapingInputs, FamiliesAndLanguage)
{
    // Libertinus serif appears twice by default: first as the text's own font, then as the head of
    // the five fallback families. With fallback off the own font stands alone, and names come out
    // in lower case. Language and region fold independently, so an outer region BR joins an inner
    // language pt as pt-br.
    struct Case {
        const char* name;
        std::vector<fnd::Styles> lists;
        const char* families;
        const char* language;
    } cases[] = {
        {"nothing set", {},
         "libertinus serif, libertinus serif, twitter color emoji, noto color emoji, apple color emoji, segoe ui emoji",
         "en"},
        {"without fallback", rules({ArgList().named("font", Value("A")).named("fallback", Value(false))}), "a", "en"},
        {"a region", rules({ArgList().named("lang", Value("de")).named("region", Value("CH"))}),
         "libertinus serif, libertinus serif, twitter color emoji, noto color emoji, apple color emoji, segoe ui emoji",
         "de-ch"},
        {"the inner language, the outer region",
         rules({ArgList().named("region", Value("BR")), ArgList().named("lang", Value("pt"))}),
         "libertinus serif, libertinus serif, twitter color emoji, noto color emoji, apple color emoji, segoe ui emoji",
         "pt-br"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChainBuilder chain(c.lists);
        EXPECT_EQ(names(text_font_families(chain.chain())), c.families);
        EXPECT_EQ(shaping_language_tag(chain.chain()), c.language);
        // The length -1 tells HarfBuzz that the string ends at its null byte. HarfBuzz keeps one
        // pointer per distinct language, so equal pointers mean equal languages.
        EXPECT_EQ(shaping_language(chain.chain()), hb_language_from_string(c.language, -1));
    }
    ChainBuilder three(rules({ArgList().named("font", Value(array({Value("A"), Value("B"), Value("C")})))}));
    // Three own families followed by the five fallbacks make 8, so a list of fonts replaces the
    // default font but keeps the fallbacks.
    EXPECT_EQ(text_font_families(three.chain()).size(), 8U);
}

TEST(ShapingInputs, FontVariant)
{
    // Weight deltas are summed over the chain, added to the weight and clamped to 100..900: 800 +
    // 300 + 300 = 1400 gives 900, and 400 - 1000 = -600 gives 100. Two maximal deltas must
    // saturate, since a wrapped sum would turn negative and give 100. Italic toggles cancel in
    // pairs, and a single one turns oblique text back to normal.
    struct Case {
        const char* name;
        std::vector<fnd::Styles> lists;
        // Style, weight and stretch, the last in thousandths: a ratio of 0.875 is 875 and full
        // width is 1000.
        FontVariant want;
    } cases[] = {
        {"default text", {}, {FontStyle::Normal, 400, 1000}},
        {"two strong emphases over 800",
         {rules({ArgList().named("weight", Value(800))})[0], with({shaping_inputs_internal<WeightDelta, "#weight-delta">({300})}),
          with({shaping_inputs_internal<WeightDelta, "#weight-delta">({300})})},
         {FontStyle::Normal, 900, 1000}},
        {"a delta of -1000", {with({shaping_inputs_internal<WeightDelta, "#weight-delta">({-1000})})}, {FontStyle::Normal, 100, 1000}},
        {"a delta past the 16-bit range",
         {with({shaping_inputs_internal<WeightDelta, "#weight-delta">({std::numeric_limits<std::int64_t>::max()})}),
          with({shaping_inputs_internal<WeightDelta, "#weight-delta">({std::numeric_limits<std::int64_t>::max()})})},
         {FontStyle::Normal, 900, 1000}},
        {"emphasis", {with({shaping_inputs_internal<ItalicToggle, "#italic-toggle">({true})})}, {FontStyle::Italic, 400, 1000}},
        {"emphasis inside emphasis",
         {with({shaping_inputs_internal<ItalicToggle, "#italic-toggle">({true})}), with({shaping_inputs_internal<ItalicToggle, "#italic-toggle">({true})})},
         {FontStyle::Normal, 400, 1000}},
        {"emphasis over oblique",
         {rules({ArgList().named("style", Value("oblique"))})[0], with({shaping_inputs_internal<ItalicToggle, "#italic-toggle">({true})})},
         {FontStyle::Normal, 400, 1000}},
        {"a stretch", rules({ArgList().named("stretch", Value(layout::Ratio{0.875}))}), {FontStyle::Normal, 400, 875}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChainBuilder chain(c.lists);
        EXPECT_EQ(text_font_variant(chain.chain()), c.want);
    }
}

std::string shown(const std::vector<ShapingFeature>& features)
{
    std::string out;
    for (const ShapingFeature& f : features) {
        // Start 0 and the largest unsigned end are HarfBuzz's bounds for a feature that covers the
        // whole buffer.
        EXPECT_EQ(f.start, 0U);
        EXPECT_EQ(f.end, 0xFFFFFFFFU);
        // A tag packs four characters into 32 bits with the first in the highest byte; each shift
        // brings one down and the cast drops the rest. The fifth element ends the string.
        char tag[5] = {static_cast<char>(f.tag >> 24), static_cast<char>(f.tag >> 16), static_cast<char>(f.tag >> 8),
                       static_cast<char>(f.tag), 0};
        out += (out.empty() ? "" : " ") + std::string(tag) + "=" + std::to_string(f.value);
    }
    return out;
}

TEST(ShapingInputs, Features)
{
    fnd::Dictionary kern;
    kern.insert(fnd::Str("kern"), Value(1));
    // A switch left at its default adds no feature; turning kerning off has to add kern=0, because
    // shapers apply it unless told otherwise. In the last row the inner list sets both the switch
    // and a raw kern. The switch comes first, then the outer liga, then the inner kern=1. HarfBuzz
    // lets the later of two equal tags win, so the raw value decides.
    struct Case {
        const char* name;
        std::vector<fnd::Styles> lists;
        const char* want;
    } cases[] = {
        {"default text", {}, ""},
        {"no kerning, no ligatures",
         rules({ArgList().named("kerning", Value(false)).named("ligatures", Value(false))}), "kern=0 liga=0 clig=0"},
        {"stylistic sets in ascending order",
         rules({ArgList().named("stylistic-set", Value(array({Value(20), Value(1), Value(3)})))}),
         "ss01=1 ss03=1 ss20=1"},
        {"small capitals of all letters", {with({shaping_inputs_internal<SmallcapsMode, "#smallcaps">(SmallcapsMode::All)})},
         "smcp=1 c2sc=1"},
        {"small capitals of lower-case letters", {with({shaping_inputs_internal<SmallcapsMode, "#smallcaps">(SmallcapsMode::Minimal)})},
         "smcp=1"},
        {"every switch, in order",
         rules({ArgList()
                    .named("alternates", Value(true))
                    .named("discretionary-ligatures", Value(true))
                    .named("historical-ligatures", Value(true))
                    .named("number-type", Value("old-style"))
                    .named("number-width", Value("tabular"))
                    .named("slashed-zero", Value(true))
                    .named("fractions", Value(true))}),
         "salt=1 dlig=1 hlig=1 onum=1 tnum=1 zero=1 frac=1"},
        {"raw features last, outer rules first",
         rules({ArgList().named("features", Value(array({Value("liga")}))),
                ArgList().named("kerning", Value(false)).named("features", Value(kern))}),
         "kern=0 liga=1 kern=1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChainBuilder chain(c.lists);
        EXPECT_EQ(shown(text_font_features(chain.chain())), c.want);
    }
}

TEST(ShapingInputs, DefaultIgnorable)
{
    // The zero-width space and the soft hyphen have no visible form of their own, whereas an
    // ordinary space has a width that layout needs and so must not count as ignorable.
    EXPECT_TRUE(is_default_ignorable(U'\u200B'));
    EXPECT_TRUE(is_default_ignorable(U'\u00AD'));
    EXPECT_FALSE(is_default_ignorable(U'a'));
    EXPECT_FALSE(is_default_ignorable(U' '));
}

} // namespace
} // namespace tessary::text
