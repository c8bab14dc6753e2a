// The settings that take one word out of a fixed set (and, for the weight, a number):
// what each word gives and the exact failure for a word or value that is not taken.
#include "tessary/foundations/calls/eval.hpp"
#include "tessary/foundations/casts/math_class_cast.hpp"
#include "tessary/foundations/values/symbol.hpp"
#include "tessary/layout_types/page_parity.hpp"
#include "tessary/model/cite_form.hpp"
#include "tessary/text/font_style_cast.hpp"
#include "tessary/text/text_weight.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <string>

namespace {

using namespace tessary::foundations;
using tessary::layout::PageParity;
using tessary::model::CiteForm;
using tessary::text::FontStyle;
using tessary::text::TextWeight;
using tessary::utils::MathClass;

std::string shown(TextWeight w) { return std::to_string(w.value); }
std::string shown(MathClass c) { return std::string(tessary::utils::math_class_name(c)); }
template <NamedChoice E>
std::string shown(E e)
{
    return std::string(choice_name(e));
}
template <typename T>
std::string shown(const std::optional<T>& o)
{
    return o ? shown(*o) : "none";
}

// "= <what it gave>" or "error: <message>".
template <typename T>
std::string outcome(Value v)
{
    auto r = cast_value<T>(std::move(v));
    return r ? "= " + shown(*r) : "error: " + r.error().message().str();
}

const std::string weights = R"("thin", "extralight", "light", "regular", "medium", "semibold", "bold", "extrabold",)";
const std::string forms = R"("normal", "prose", "full", "author", or "year")";
const std::string classes = R"("normal", "punctuation", "opening", "closing", "fence", "large", "relation", )"
                            R"("unary", "binary", or "vary")";

TEST(KeywordCasts, WordsAndTheirFailures)
{
    struct Case {
        const char* name;
        std::function<std::string(Value)> cast;
        Value input;
        std::string expected;
    } cases[] = {
        // A string that is no keyword names the keywords only: a string was given.
        {"weight word", outcome<TextWeight>, Value("bold"), "= 700"},
        {"weight word, capital", outcome<TextWeight>, Value("Bold"), "error: expected integer, " + weights + " or \"black\""},
        {"weight not a weight word", outcome<TextWeight>, Value("normal"),
         "error: expected integer, " + weights + " or \"black\""},
        {"weight float", outcome<TextWeight>, Value(400.0),
         "error: expected integer, " + weights + " or \"black\", found float"},
        {"style", outcome<FontStyle>, Value("oblique"), "= oblique"},
        {"style unknown", outcome<FontStyle>, Value("slanted"), R"(error: expected "normal", "italic", or "oblique")"},
        {"style symbol", outcome<FontStyle>, Value(Symbol::single("italic")),
         R"(error: expected "normal", "italic", or "oblique", found symbol)"},
        {"parity", outcome<PageParity>, Value("even"), "= even"},
        {"parity not trimmed", outcome<PageParity>, Value("odd "), R"(error: expected "even" or "odd")"},
        {"form", outcome<CiteForm>, Value("year"), "= year"},
        {"form integer", outcome<CiteForm>, Value(1), "error: expected " + forms + ", found integer"},
        {"math class", outcome<MathClass>, Value("large"), "= large"},
        {"math class, capital", outcome<MathClass>, Value("Large"), "error: expected " + classes},
        {"math class the user cannot give", outcome<MathClass>, Value("alphabetic"), "error: expected " + classes},
        {"math class symbol", outcome<MathClass>, Value(Symbol::single("vary")),
         "error: expected " + classes + ", found symbol"},
        {"eval mode, capital", outcome<EvalMode>, Value("Math"), R"(error: expected "markup", "math", or "code")"},

        // In the optional form none gives nothing, and a failure adds none.
        {"optional parity", outcome<std::optional<PageParity>>, Value("odd"), "= odd"},
        {"optional parity none", outcome<std::optional<PageParity>>, Value(), "= none"},
        {"optional parity unknown", outcome<std::optional<PageParity>>, Value("left"),
         R"(error: expected "even", "odd", or none)"},
        {"optional form none", outcome<std::optional<CiteForm>>, Value(), "= none"},
        {"optional form auto", outcome<std::optional<CiteForm>>, Value::auto_(),
         "error: expected " + std::string(R"("normal", "prose", "full", "author", "year", or none)") + ", found auto"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.cast(c.input), c.expected) << c.name;
}

TEST(KeywordCasts, WeightNumbersClampTo100Through900)
{
    struct Case {
        std::int64_t input;
        std::uint16_t expected;
    } cases[] = {
        {0, 100},   {-5, 100},   {99, 100}, {100, 100}, {450, 450}, {900, 900}, {1000, 900},
        // Past the 16-bit range: still the heaviest weight, not a wrapped light one.
        {65535, 900}, {65536, 900}, {65636, 900}, {std::numeric_limits<std::int64_t>::max(), 900},
        {std::numeric_limits<std::int64_t>::min(), 100},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cast_value<TextWeight>(Value(c.input))->value, c.expected) << c.input;
}

TEST(KeywordCasts, DescriptionsCarryTheDocumentationOfEachWord)
{
    CastSpec weight = Cast<TextWeight>::describe();
    ASSERT_EQ(weight.members().size(), 10u);
    EXPECT_EQ(weight.members()[0], CastSpec::of_kind(ValueKind::Int));
    EXPECT_EQ(weight.members()[2].docs(), "Extra light weight (200).");
    EXPECT_EQ(Cast<CiteForm>::describe().members()[1].docs(),
              "Produces a citation that is suitable for inclusion in a sentence.");
    EXPECT_EQ(Cast<MathClass>::describe().members()[4].docs(), "A delimiter that is the same on both sides, e.g. `|`.");
}

} // namespace
