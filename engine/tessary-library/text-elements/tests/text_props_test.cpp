// text_props_test.cpp - the text element's properties: what set rules and calls accept,
// how each reads back, how nested values fold, and the font checks of the set rule.
#include "tessary/text_elements/text_set_rule.hpp"
#include "tessary/text_elements/text_styles.hpp"

#include "tessary/foundations/elements/element_styled.hpp"
#include "tessary/foundations/calls/func.hpp"
#include "tessary/foundations/values/regex.hpp"
#include "tessary/foundations/values/repr.hpp"
#include "tessary/foundations/calls/routines.hpp"
#include "tessary/foundations/calls/sink.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/text/font_index.hpp"
#include "tessary/visualize/gradient.hpp"
#include "tessary/visualize/tiling.hpp"

#include "call_helper.hpp"
#include "style_fixtures.hpp"
#include "text_rules.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace tessary::text {
namespace {

namespace fnd = foundations;
using fnd::Value;
using fnd::testing::ArgList;
using fnd::testing::ChainBuilder;
using layout::Length;
using testing::array;
using testing::dict;
using testing::em;
using testing::pt;
using testing::rules;

// Runs the text set rule and text calls through a small engine, then reads the properties back
// from a style chain as scripts would see them, so one table can hold both values and error
// messages. Later tests stack several style lists, outermost first, to check how sizes, weight
// deltas, toggles, costs and features fold. The last ones cover calls with a body, warnings
// against a font index, the styles of raw text and lookup by field name. These assertions pin
// field ids at compile time, as the ids are positions in the field table.
static_assert(fnd::field_id<TextElem, "font"> == 0 && fnd::field_id<TextElem, "size"> == 5);
// These two constants are used without a lookup by name, so they have to move along whenever a
// field is inserted before them.
static_assert(text_lang_field == 15 && text_dir_field == 18);
static_assert(fnd::field_id<TextElem, "features"> == 31 && fnd::field_id<TextElem, "text"> == 33);
// The # fields sit after the named ones, starting right behind text at 33.
static_assert(fnd::field_id<TextElem, "#span-offset"> == 34 && fnd::field_id<TextElem, "#shift"> == 40);

// Names the set rule that evaluation calls for the text element; the other routines stay at their
// defaults. Engines keep its address, so it lives at namespace scope.
const fnd::Routines routines{.text_set = &text_set_rule};

// Runs the text function (a set rule first, then the body) as evaluation does.
struct Engine {
    // The sink and the route have to be declared before the context, because members are
    // initialised in declaration order and the context is built from both.
    fnd::Sink sink;
    diag::RecursionTrack route;
    fnd::EngineContext context{sink, route, nullptr, &routines};

    // Runs the set rule directly, with a font index if one is given. Without one no font is looked
    // up, so tests that pass none see no font warnings.
    diag::SourceResult<fnd::Styles> set(const ArgList& given, const FontIndex* book = nullptr)
    {
        fnd::Arguments args = given.build();
        auto styles = text_set_rule_with_book(context, args, book);
        // The rule takes the arguments it knows out of the list. Anything left means that a
        // property was not recognised, and it is turned into an error so that a misspelt field in
        // a table cannot pass unnoticed.
        if (styles && !args.items().empty())
            return std::unexpected(diag::diagnostics_of_one(diag::diagnostic_error(syntax::Span::detached(), "left over")));
        return styles;
    }
    // Goes through the general function call, which reaches the text set rule by way of the
    // routines table and then deals with the body.
    diag::SourceResult<Value> call(const ArgList& given)
    {
        return fnd::func_call(fnd::Func(TextElem::table), context, given.build());
    }
};

// Gives the message of the first error alone, or "ok", which matches none of the expected
// messages.
std::string error_of(const diag::SourceResult<fnd::Styles>& r) { return r ? "ok" : r.error()[0].message.str(); }

// The representation on one line: a long dictionary is laid out over several.
std::string one_line(std::string repr)
{
    std::string out;
    for (std::size_t i = 0; i < repr.size(); ++i) {
        // A line break and the indentation after it become one space, or nothing right after an
        // opening parenthesis. The inner loop stops on the last space, and the outer loop's step
        // then moves past it.
        if (repr[i] == '\n') {
            while (i + 1 < repr.size() && repr[i + 1] == ' ')
                ++i;
            // Reads the last character written, so the text must not begin with a line break.
            if (out.back() != '(')
                out += ' ';
            continue;
        }
        out += repr[i];
    }
    // The comma after the last entry has become ", )" by now. "(", "a: 1," and ")" on three lines
    // give "(a: 1, )" and here "(a: 1)". Each replacement shortens the text, so the loop ends.
    for (std::size_t at; (at = out.find(", )")) != std::string::npos;)
        out.replace(at, 3, ")");
    return out;
}

// The field read back as scripts see it, through the field table.
std::string read_back(std::string_view field, const fnd::StyleChain& chain)
{
    // The id is dereferenced unchecked, so the name must be one that the field table knows.
    const auto id = *fnd::find_field_id(TextElem::fields, field);
    // The content is a plain "a" with no properties of its own, so the value comes from the chain
    // or from the field's default.
    return one_line(fnd::value_repr(*TextElem::fields[id].field_get_or_style(fnd::content_text(fnd::Str("a")), chain)));
}

// The pattern must compile, as the result is dereferenced unchecked. Patterns that fail in the
// table are valid regexes which the coverage check turns down.
fnd::Value regex(std::string_view pattern) { return fnd::regex_value(*fnd::Regex::compile(pattern)); }

Value ratio(double r) { return Value(layout::Ratio{r}); }

Value gray() { return Value(visualize::Color::luma(0.5F)); }

// A two-stop gradient laid over its own box, its parent's, or (none) chosen by the place.
Value gradient(std::optional<visualize::RelativeTo> relative)
{
    visualize::GradientData data;
    data.stops = {{visualize::Color::luma(0.0F), 0.0}, {visualize::Color::luma(1.0F), 1.0}};
    // Without a value the gradient is neither tied to its own box nor to the parent, and its
    // representation then leaves the relative key out.
    data.relative = relative;
    return visualize::gradient_value(std::move(data));
}

// An empty tile of 4pt by 4pt laid over its own box or its parent's.
Value tiling(visualize::RelativeTo relative)
{
    const layout::Size tile{layout::AbsLength::pt(4), layout::AbsLength::pt(4)};
    layout::Frame frame;
    frame.set_size(tile);
    return visualize::tiling_value({std::move(frame), {}, tile, {}, relative});
}

TEST(TextProperties, CastAndReadBack)
{
    // A row sets one field to one value and gives one expected string. Whether that string is a
    // value or an error is not marked, since a wrong outcome cannot match the other kind of text.
    struct Case {
        const char* field;
        Value given;
        const char* want;  // the value read back, or the error of the set rule
    };
    // Numbers outside a range are clamped for some fields and refused for others. Weight 50
    // becomes 100 (thin), and 2 to the power 40 becomes 900 (black), so clamping has to happen
    // before the number is narrowed. Stretch stays within 50% to 200%, keeps thousandths (0.6255
    // reads back as 62.5%) and takes NaN as 100%. Stylistic sets are sorted and lose duplicates
    // but fail outside 1 to 20. Feature values must fit 32 unsigned bits, and a short tag is
    // padded with spaces to four characters.
    const Case cases[] = {
        {"font", Value("Linux LIBERTINE"), "\"linux libertine\""},
        {"font", Value(array({Value("A"), Value("B")})), "(\"a\", \"b\")"},
        {"font", Value(dict({{"name", Value("Noto")}, {"covers", Value("latin-in-cjk")}})), "\"noto\""},
        {"font", Value(dict({{"name", Value("Noto")}, {"covers", regex("[a-z]")}})), "\"noto\""},
        {"font", Value(dict({{"name", Value("Noto")}, {"covers", regex("[a-z]+")}})),
         "coverage regex may only use dot, letters, and character classes"},
        {"font", Value(dict({{"name", Value("Noto")}, {"covers", regex("ab")}})),
         "coverage regex may only use dot, letters, and character classes"},
        {"font", Value(dict({{"name", Value("Noto")}, {"covers", regex("(a)")}})),
         "coverage regex may only use dot, letters, and character classes"},
        {"font", Value(dict({{"name", Value("Noto")}, {"covers", regex("^a")}})),
         "coverage regex may only use dot, letters, and character classes"},
        {"font", Value(dict({{"name", Value("Noto")}, {"covers", regex("\\p{Han}")}})), "\"noto\""},
        {"font", Value(dict({{"name", Value("Noto")}, {"covers", Value("latin")}})),
         "expected \"latin-in-cjk\" or regex"},
        {"font", Value(dict({{"name", Value("Noto")}, {"covers", Value("latin-in-cjk")}, {"size", Value(1)}})),
         "unexpected key \"size\", valid keys are \"name\" and \"covers\""},
        {"font", Value(dict({{"covers", Value("latin-in-cjk")}})), "dictionary does not contain key \"name\""},
        {"font", Value(fnd::Array()), "font fallback list must not be empty"},
        {"font", Value(1), "expected string, dictionary, or array, found integer"},
        {"style", Value("oblique"), "\"oblique\""},
        {"style", Value("Italic"), "expected \"normal\", \"italic\", or \"oblique\""},
        {"weight", Value(50), "\"thin\""},
        {"weight", Value(std::int64_t{1} << 40), "\"black\""},
        {"weight", Value(-7), "\"thin\""},
        {"weight", Value(450), "450"},
        {"weight", Value(700), "\"bold\""},
        {"weight", Value("semibold"), "\"semibold\""},
        {"stretch", ratio(3.0), "200%"},
        {"stretch", ratio(0.1), "50%"},
        {"stretch", ratio(0.6255), "62.5%"},
        {"stretch", ratio(std::numeric_limits<double>::quiet_NaN()), "100%"},
        {"stretch", pt(1), "expected ratio, found length"},
        {"size", pt(12), "12pt"},
        {"size", ratio(0.5), "expected length, found ratio"},
        {"fill", gray(), "luma(50%)"},
        {"fill", gradient(visualize::RelativeTo::Parent),
         "gradient.linear(relative: \"parent\", (luma(0%), 0%), (luma(100%), 100%))"},
        {"fill", gradient(std::nullopt), "gradient.linear((luma(0%), 0%), (luma(100%), 100%))"},
        {"fill", gradient(visualize::RelativeTo::Self_), "gradients and tilings on text must be relative to the parent"},
        {"fill", tiling(visualize::RelativeTo::Self_), "gradients and tilings on text must be relative to the parent"},
        {"fill", tiling(visualize::RelativeTo::Parent), "tiling((4pt, 4pt), ..)"},
        {"fill", Value(1), "expected color, gradient, or tiling, found integer"},
        {"stroke", pt(2), "2pt"},
        {"stroke", Value::none(), "none"},
        {"stroke", Value(dict({{"paint", gray()}, {"cap", Value("round")}})), "(paint: luma(50%), cap: \"round\")"},
        {"stroke", Value(1), "expected length, color, gradient, tiling, dictionary, stroke, or none, found integer"},
        {"tracking", pt(1), "1pt"},
        {"spacing", ratio(1.2), "120% + 0pt"},
        {"cjk-latin-spacing", Value::none(), "none"},
        {"cjk-latin-spacing", Value(true), "expected none or auto, found boolean"},
        {"top-edge", Value("x-height"), "\"x-height\""},
        {"top-edge", pt(2), "2pt"},
        {"top-edge", Value("descender"),
         "expected \"ascender\", \"cap-height\", \"x-height\", \"baseline\", \"bounds\", or length"},
        {"bottom-edge", Value("descender"), "\"descender\""},
        {"lang", Value("DE"), "\"de\""},
        {"region", Value("ch"), "\"CH\""},
        {"region", Value::none(), "none"},
        {"script", Value("Latn"), "\"latn\""},
        {"script", Value("la"), "expected three or four letter script code (ISO 15924 or 'math')"},
        {"dir", fnd::direction_value(layout::Direction::Rtl), "rtl"},
        {"dir", fnd::direction_value(layout::Direction::Ttb), "text direction must be horizontal"},
        {"hyphenate", Value(true), "true"},
        {"costs", Value(dict({{"runt", ratio(0.5)}})),
         "(hyphenation: 100%, runt: 50%, widow: 100%, orphan: 100%)"},
        {"costs", Value(dict({{"runt", pt(1)}})), "expected ratio, found length"},
        {"costs", Value(dict({{"runt", ratio(0.5)}, {"page", ratio(1)}})),
         "unexpected key \"page\", valid keys are \"hyphenation\", \"runt\", \"widow\", and \"orphan\""},
        {"stylistic-set", Value(array({Value(3), Value(1), Value(3)})), "(1, 3)"},
        {"stylistic-set", Value(0), "stylistic set must be between 1 and 20"},
        {"stylistic-set", Value(array({Value(2), Value(21)})), "stylistic set must be between 1 and 20"},
        {"stylistic-set", Value::none(), "()"},
        {"number-type", Value("old-style"), "\"old-style\""},
        {"number-width", Value("wide"), "expected \"proportional\", \"tabular\", or auto"},
        {"features", Value(array({Value("kern"), Value("liga")})), "(kern: 1, liga: 1)"},
        {"features", Value(dict({{"ab", Value(0)}})), "(\"ab  \": 0)"},
        {"features", Value(dict({{"kern", Value(-1)}})), "number must be at least zero"},
        {"features", Value(dict({{"kern", Value(std::int64_t{1} << 32)}})), "number too large"},
        {"features", Value(1), "expected array or dictionary, found integer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + fnd::value_repr(c.given));
        // A new engine for each row keeps its warnings and call depth out of the next one.
        Engine engine;
        auto styles = engine.set(ArgList().named(c.field, c.given));
        if (!styles) {
            // On failure the message itself is compared. A row that expected a value fails here
            // and shows the error it got instead.
            EXPECT_EQ(error_of(styles), c.want);
            continue;
        }
        // One named argument must give exactly one property; an extra one would mean that the rule
        // also sets fields nobody asked for.
        EXPECT_EQ(styles->size(), 1U);
        ChainBuilder chain({*styles});
        EXPECT_EQ(read_back(c.field, chain.chain()), c.want);
    }
}

// Styles that differ only in what a font family covers are different styles: the laid-out
// text they are remembered by must not be shared between them.
TEST(TextProperties, FontListsThatDifferInCoversAreDifferentStyles)
{
    const Value noto = Value("Noto");
    // The families are Noto and B in each list; what differs is which one has a coverage and what
    // it covers. Reading a font back shows names without the coverage, so comparing
    // representations could not tell these lists apart.
    const Value given[] = {
        Value(array({noto, Value("B")})),
        Value(array({Value(dict({{"name", noto}, {"covers", Value("latin-in-cjk")}})), Value("B")})),
        Value(array({Value(dict({{"name", noto}, {"covers", regex("[a-z]")}})), Value("B")})),
        Value(array({Value(dict({{"name", noto}, {"covers", regex("[0-9]")}})), Value("B")})),
        Value(array({noto, Value(dict({{"name", Value("B")}, {"covers", regex("[a-z]")}}))})),
    };
    std::vector<fnd::Styles> styles;
    for (const Value& font : given) {
        Engine engine;
        auto set = engine.set(ArgList().named("font", font));
        // The styles are moved out on the next line, so a failed rule has to stop the test here.
        ASSERT_TRUE(set) << error_of(set);
        styles.push_back(std::move(*set));
    }
    // Compares each list with each, itself included, in both directions. The diagonal shows that
    // equal styles do get equal hashes, without which the unequal pairs would prove little.
    for (std::size_t i = 0; i < styles.size(); ++i)
        for (std::size_t j = 0; j < styles.size(); ++j) {
            SCOPED_TRACE(fnd::value_repr(given[i]) + " against " + fnd::value_repr(given[j]));
            ChainBuilder a({styles[i]});
            ChainBuilder b({styles[j]});
            // The hash has to separate the lists as well as equality does, because a cache keyed
            // by the hash would otherwise hand one list's layout to another.
            EXPECT_EQ(fnd::style_chain_hash(a.chain()) == fnd::style_chain_hash(b.chain()), i == j);
            EXPECT_EQ(styles[i] == styles[j], i == j);
        }
    // The same covers given twice are the same style.
    Engine engine;
    // A second run on the same value builds its styles anew, so equality has to look at the
    // coverage itself and not at which run produced it.
    auto again = engine.set(ArgList().named("font", given[2]));
    ASSERT_TRUE(again);
    EXPECT_TRUE(*again == styles[2]);
}

TEST(TextProperties, DefaultsWhenNothingIsSet)
{
    // Field names and what they read back as when no rule has set them. Values print in script
    // form: weight 400 appears as "regular", and an empty feature dictionary as (:).
    const std::pair<const char*, const char*> cases[] = {
        {"font", "\"libertinus serif\""}, {"fallback", "true"}, {"style", "\"normal\""},
        {"weight", "\"regular\""}, {"stretch", "100%"}, {"size", "11pt"}, {"fill", "luma(0%)"},
        {"stroke", "none"}, {"tracking", "0pt"},
        {"spacing", "100% + 0pt"}, {"cjk-latin-spacing", "auto"}, {"top-edge", "\"cap-height\""},
        {"bottom-edge", "\"baseline\""}, {"lang", "\"en\""}, {"region", "none"}, {"script", "auto"},
        {"dir", "auto"}, {"hyphenate", "auto"},
        {"costs", "(hyphenation: 100%, runt: 100%, widow: 100%, orphan: 100%)"}, {"kerning", "true"},
        {"stylistic-set", "()"}, {"number-type", "auto"}, {"features", "(:)"},
    };
    // A chain with no lists makes each lookup fall through to the field's default.
    ChainBuilder none({});
    for (const auto& [field, want] : cases) {
        SCOPED_TRACE(field);
        EXPECT_EQ(read_back(field, none.chain()), want);
    }
    // Equal addresses show that the getter returns one stored default instead of a new object per
    // call, so the reference stays valid after the call.
    EXPECT_EQ(&get_text_font_ref(none.chain()), &get_text_font_ref(none.chain()));
    // This is the set value alone; the fallback families are added later, when shaping asks for
    // its list.
    EXPECT_EQ(get_text_font(none.chain()).families.size(), 1U);
    EXPECT_EQ(get_text_lang(none.chain()), Lang::english);
    EXPECT_FALSE(get_text_region(none.chain()).has_value());
    EXPECT_FALSE(get_text_smallcaps(none.chain()).has_value());
    // As with the font, the default fill is a single stored object to which callers may keep a
    // reference.
    EXPECT_EQ(&get_text_fill(none.chain()), &get_text_fill(none.chain()));
    EXPECT_EQ(get_text_fill(none.chain()).color(), visualize::Color::luma(0.0F));
    EXPECT_FALSE(get_text_stroke(none.chain()).has_value());
}

TEST(TextProperties, NestedSizesAreRelativeToTheEnclosingSize)
{
    // Each em size multiplies the size folded from outside it. With 10pt outside, 0.5em + 2pt is 5
    // + 2 = 7, and 2em inside 2em is 2 x 2 x 10 = 40. With nothing outside, the default of 11pt is
    // the base, so 2em is 22. An absolute size has no em part and makes the outer sizes
    // irrelevant: 9pt inside 3em is 9.
    struct Case {
        const char* name;
        std::vector<fnd::Styles> lists;
        double want_pt;
    } cases[] = {
        {"no size", {}, 11},
        {"2em inside 10pt", rules({ArgList().named("size", pt(10)), ArgList().named("size", em(2))}), 20},
        {"0.5em + 2pt inside 10pt",
         rules({ArgList().named("size", pt(10)), ArgList().named("size", Value(Length{layout::AbsLength::pt(2),
                                                                                         layout::Em(0.5)}))}),
         7},
        {"2em inside 2em inside 10pt",
         rules({ArgList().named("size", pt(10)), ArgList().named("size", em(2)), ArgList().named("size", em(2))}), 40},
        {"an em size with nothing outside", rules({ArgList().named("size", em(2))}), 22},
        {"an inner absolute size ends the fold", rules({ArgList().named("size", em(3)), ArgList().named("size", pt(9))}),
         9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChainBuilder chain(c.lists);
        const Length size = get_text_size(chain.chain());
        EXPECT_DOUBLE_EQ(size.abs.to_pt(), c.want_pt);
        // The folded size must have no em part left, since there is no enclosing size left to
        // measure it against.
        EXPECT_EQ(size.em.get(), 0.0);
        EXPECT_EQ(read_back("size", chain.chain()), fnd::value_repr(pt(c.want_pt)));
        // Other em lengths are measured against the folded size: with 2em inside 10pt, 1.5em is
        // 30pt.
        EXPECT_DOUBLE_EQ(resolve_em(layout::Em(1.5), chain.chain()).to_pt(), 1.5 * c.want_pt);
    }
    ChainBuilder none({});
    EXPECT_EQ(resolve_em(layout::Em(0), none.chain()).to_raw(), 0.0);
    // 1pt plus 1em at the default size is 1 + 11 = 12.
    EXPECT_DOUBLE_EQ(resolve_length(Length{layout::AbsLength::pt(1), layout::Em(1)}, none.chain()).to_pt(), 12.0);
}

// Puts properties into a list without the set rule. The tests below need it for the # fields,
// which are not looked up by name.
fnd::Styles internal(std::initializer_list<fnd::StyleProperty> properties)
{
    fnd::Styles out;
    for (const auto& p : properties)
        out.push(p);
    return out;
}
// One weight change, as a link of the chain would hold it; the number is unchecked and may be as
// large as 64 bits allow.
fnd::StyleProperty delta(std::int64_t n)
{
    return fnd::StyleProperty::make(TextElem::table, fnd::field_id<TextElem, "#weight-delta">, WeightDelta{n});
}
// One switch of the italic state; how many of them lie on the chain decides the result, not their
// position.
fnd::StyleProperty toggle()
{
    return fnd::StyleProperty::make(TextElem::table, fnd::field_id<TextElem, "#italic-toggle">, ItalicToggle{true});
}

TEST(TextProperties, InternalPropertiesFoldOverTheChain)
{
    constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t min = std::numeric_limits<std::int64_t>::min();
    struct DeltaCase {
        std::vector<std::int64_t> deltas;  // outermost first
        std::int64_t want;
    } deltas[] = {
        {{}, 0},
        {{300, 300}, 600},
        {{300, -1000}, -700},
        {{max, max}, max},  // saturates instead of wrapping round
        {{min, -1}, min},
        {{max, max, min}, max - 1},  // from the innermost: min + max is -1, then max is added
    };
    // Each delta goes into a list of its own, so the sum has to be formed over the links of the
    // chain and not within one list. The order of adding matters once sums saturate: {max, max,
    // min} added from the outside would stop at max and then end at -1, not at max - 1.
    for (const DeltaCase& c : deltas) {
        std::vector<fnd::Styles> lists;
        for (std::int64_t d : c.deltas)
            lists.push_back(internal({delta(d)}));
        ChainBuilder chain(lists);
        EXPECT_EQ(get_text_weight_delta(chain.chain()), c.want) << ::testing::PrintToString(c.deltas);
    }
    for (int toggles = 0; toggles < 4; ++toggles) {
        // Makes as many equal lists as there are toggles. Zero gives an empty chain and upright
        // text; after that each further toggle flips the state, so odd counts are italic.
        std::vector<fnd::Styles> lists(toggles, internal({toggle()}));
        ChainBuilder chain(lists);
        EXPECT_EQ(get_text_italic_toggle(chain.chain()), toggles % 2 == 1) << toggles;
    }
}

TEST(TextProperties, CostsFoldKeyByKeyAndFeaturesOuterFirst)
{
    // Three nested rules, the outermost first. The last one sets no costs, which must not reset
    // the costs from outside it.
    ChainBuilder chain(rules({
        ArgList()
            .named("costs", Value(dict({{"runt", ratio(0.5)}, {"widow", ratio(0.2)}})))
            .named("features", Value(dict({{"kern", Value(1)}, {"liga", Value(0)}}))),
        ArgList().named("costs", Value(dict({{"runt", ratio(0.7)}}))).named("features", Value(array({Value("kern")}))),
        ArgList().named("features", Value(dict({{"kern", Value(0)}}))),
    }));
    // Runt is 70% from the middle rule, widow stays 20% from the outer one, and the two keys that
    // no rule names keep 100%.
    EXPECT_EQ(read_back("costs", chain.chain()), "(hyphenation: 100%, runt: 70%, widow: 20%, orphan: 100%)");
    const FontFeatures features = get_text_features(chain.chain());
    // Lists are joined and not merged by tag, so kern appears three times. Each entry is kept
    // because its position tells which rule was the inner one. The middle kern, given as a bare
    // name in an array, counts as 1.
    const std::vector<FontFeature> want = {{feature_tag("kern"), 1}, {feature_tag("liga"), 0},
                                           {feature_tag("kern"), 1}, {feature_tag("kern"), 0}};
    EXPECT_EQ(features.pairs, want);
}

TEST(TextElement, CallStylesTheBodyWithItsProperties)
{
    const Value body(fnd::content_text(fnd::Str("b")));
    const visualize::Color black = visualize::Color::luma(0.0F);
    const visualize::Color grey = visualize::Color::luma(0.5F);
    // Arguments without a name are told apart by type: a length is the size, a colour or gradient
    // the fill, and content the body. That is why size and fill may stand before or after the
    // body. The body is wrapped just when a property was given; otherwise the call returns it as
    // it is.
    struct Case {
        const char* name;
        ArgList args;
        const char* want;  // "styled", the repr of an unstyled result, or the error
        // The two expected values matter just for "styled" rows. Their defaults are those of the
        // text element, 11pt and black.
        double size_pt = 11;
        visualize::Color fill = visualize::Color::luma(0.0F);
    } cases[] = {
        {"a size before the body", ArgList().pos(pt(9)).pos(body), "styled", 9, black},
        {"a size after the body", ArgList().pos(body).pos(pt(9)), "styled", 9, black},
        {"the named size", ArgList().named("size", pt(9)).pos(body), "styled", 9, black},
        {"a size and a colour before the body", ArgList().pos(pt(12)).pos(gray()).pos(body), "styled", 12, grey},
        {"a colour after the body", ArgList().pos(body).pos(gray()), "styled", 11, grey},
        {"the named fill", ArgList().pos(pt(12)).named("fill", gray()).pos(body), "styled", 12, grey},
        {"no property: the body itself", ArgList().pos(body), "[b]"},
        {"no body", ArgList().named("size", pt(9)), "missing argument: body"},
        {"a failing cast ends the call", ArgList().named("font", Value("x")).named("features", Value(1)).pos(body),
         "expected array or dictionary, found integer"},
        {"a gradient over its own box", ArgList().pos(gradient(visualize::RelativeTo::Self_)).pos(body),
         "gradients and tilings on text must be relative to the parent / make sure to set `relative: auto` on your "
         "text fill"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        auto made = engine.call(c.args);
        if (!made) {
            const auto& error = made.error()[0];
            // Message and first hint are joined with a slash, so a row without a slash also
            // asserts that no hint was given.
            EXPECT_EQ(error.message.str() + (error.hints.empty() ? "" : " / " + error.hints[0].str()), c.want);
            continue;
        }
        const fnd::Content& content = made->as_content();
        if (std::string_view(c.want) == "styled") {
            // The next line reads the styles out of a styled element, so any other kind of content
            // has to end the test first.
            ASSERT_TRUE(content.is(fnd::StyledElem::table));
            // The chain holds only the styles that the call attached. A property which the call
            // did not set therefore reads as its default, for example 11pt when just a colour was
            // passed.
            ChainBuilder chain({fnd::styled_styles(content)});
            EXPECT_DOUBLE_EQ(get_text_size(chain.chain()).abs.to_pt(), c.size_pt);
            EXPECT_EQ(get_text_fill(chain.chain()).color(), c.fill);
        } else {
            EXPECT_EQ(fnd::value_repr(*made), c.want);
        }
    }
}

FontIndex book()
{
    // A small index with one static family, one variable family, and a second face for the static
    // one. The names keep their capitals although set rules store families in lower case, so a
    // lookup has to match regardless of case.
    FontIndex index;
    index.push(FontDescription{"Known Serif", {}, {}, {}});
    // The trait on a family's first face is what brings the warning about variable fonts.
    index.push(FontDescription{"Flexi Sans", {}, FontTraits{FontTraits::variable}, {}});
    // Only the first face of a family is looked at.
    index.push(FontDescription{"Known Serif", {}, FontTraits{FontTraits::variable}, {}});
    return index;
}

TEST(TextElement, FontsAreCheckedAgainstTheBook)
{
    const FontIndex fonts = book();
    // Expected warnings are listed in the order of the families, in lower case as the rule stores
    // them. "One" and "one" are therefore the same family and warn once.
    struct Case {
        const char* name;
        Value font;
        std::vector<std::string> warnings;
    } cases[] = {
        {"a known family", Value("Known Serif"), {}},
        {"an unknown family, in mixed case", Value("Missing Font"), {"unknown font family: missing font"}},
        {"two unknown families, in order", Value(array({Value("One"), Value("Two")})),
         {"unknown font family: one", "unknown font family: two"}},
        {"the same unknown family twice", Value(array({Value("One"), Value("one")})), {"unknown font family: one"}},
        {"a variable first face", Value("Flexi Sans"),
         {"variable fonts are not currently supported and may render incorrectly / try installing a static version "
          "of \"flexi sans\" instead"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        // Passing the index turns the font check on. Unknown families are warnings and not errors,
        // so the rule still has to return styles.
        auto styles = engine.set(ArgList().named("font", c.font), &fonts);
        ASSERT_TRUE(styles.has_value());
        // Evaluated again (a later layout pass), the rule warns no more.
        ASSERT_TRUE(engine.set(ArgList().named("font", c.font), &fonts).has_value());
        std::vector<std::string> got;
        for (const auto& w : engine.sink.warnings()) {
            // Every warning points at the first argument, which here is the font, also when the
            // unknown family is an entry inside an array.
            EXPECT_EQ(w.span, fnd::testing::arg_span(0));
            got.push_back(w.message.str() + (w.hints.empty() ? "" : " / " + w.hints[0].str()));
        }
        EXPECT_EQ(got, c.warnings);
    }
    // The warning is reported before a later argument fails.
    Engine engine;
    // The font argument is handled before features, so its warning is already in the sink when the
    // cast of 1 fails.
    auto failed = engine.set(ArgList().named("font", Value("Missing")).named("features", Value(1)), &fonts);
    EXPECT_EQ(error_of(failed), "expected array or dictionary, found integer");
    // A failed rule does not take back the warnings it reported before the error.
    EXPECT_EQ(engine.sink.warnings().size(), 1U);
}

TEST(TextProperties, RawTextStyles)
{
    for (const bool block : {false, true}) {
        SCOPED_TRACE(block ? "block" : "inline");
        const fnd::Styles styles = raw_text_styles(block);
        // Block raw text sets one property more than inline raw text; the reads below cover the
        // six that both have.
        EXPECT_EQ(styles.size(), block ? 7U : 6U);
        // The outer text has another size and language, which makes visible what raw text inherits
        // and what it replaces.
        ChainBuilder chain(rules({ArgList().named("size", pt(10)).named("lang", Value("de"))}));
        // Pushed last, the raw styles are the innermost link. Their size is relative, so 10pt
        // outside becomes 8pt, while the language goes back from German to English.
        chain.push(styles);
        const std::pair<const char*, const char*> reads[] = {
            {"overhang", "false"}, {"lang", "\"en\""}, {"hyphenate", "false"}, {"size", "8pt"},
            {"font", "\"dejavu sans mono\""}, {"cjk-latin-spacing", "none"},
        };
        for (const auto& [field, want] : reads)
            EXPECT_EQ(read_back(field, chain.chain()), want) << field;
    }
}

TEST(TextElement, FieldNames)
{
    // The lookup a script's field access relies on. It has to know the exact name: a prefix such
    // as "fon" finds nothing, "body" is an argument of the call and not a field, and the # fields
    // stay hidden although they have ids.
    const auto lookup = TextElem::table.element_field_id;
    EXPECT_EQ(lookup("font"), 0);
    EXPECT_EQ(lookup("lang"), 15);
    EXPECT_EQ(lookup("dir"), 18);
    EXPECT_EQ(lookup("text"), 33);
    EXPECT_EQ(lookup("body"), std::nullopt);
    EXPECT_EQ(lookup("#weight-delta"), std::nullopt);
    EXPECT_EQ(lookup("fon"), std::nullopt);
}

} // namespace
} // namespace tessary::text
