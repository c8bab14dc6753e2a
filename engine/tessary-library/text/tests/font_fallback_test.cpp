// Choosing a fallback face: the character looked for, the likeness to the face in use,
// the variant distance, and ties.
#include "tessary/text/font_fallback.hpp"

#include "font_records.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace tessary::text;
using namespace tessary::text::testing;
constexpr std::uint32_t mono = FontTraits::monospace;
constexpr std::uint32_t serif = FontTraits::serif;

// One choice to be made. An empty like means that no font is in use, and an empty expected means
// that no face may be chosen. The order of the book matters, since ties go to the earlier face.
struct Case {
    const char* name;
    std::vector<FontDescription> book;
    std::optional<FontDescription> like;
    FontVariant wanted;
    std::string text;
    std::optional<std::uint32_t> expected; // the index in the book
};

// Each case with a book of the faces as given, and again with a book that reads every
// face's coverage only when asked for it: both choose the same face.
void check(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FontIndex book;
        FontIndex deferred;
        for (const FontDescription& f : c.book) {
            book.push(f);
            // The source captures its own copy of the description, so it can still be called after
            // the loop variable is gone.
            deferred.push(f, std::make_shared<const FaceCoverageSource>([f] { return f.coverage; }));
        }
        for (const FontIndex* in : {&book, &deferred}) {
            SCOPED_TRACE(in == &book ? "coverage given" : "coverage read when asked");
            // The optional becomes a pointer here, null when there is no font in use; the
            // selection then skips likeness and goes by the variant.
            const auto chosen = font_book_select_fallback(*in, c.like ? &*c.like : nullptr, c.wanted, c.text);
            if (!c.expected) {
                EXPECT_EQ(chosen, std::nullopt);
                continue;
            }
            // ASSERT_TRUE returns from check and not from the test that called it, so a failure
            // here drops the remaining cases of that table but not the code after the call.
            ASSERT_TRUE(chosen.has_value());
            EXPECT_EQ(chosen->index, *c.expected);
        }
    }
}

// Of faces whose coverage is not read yet, only those that would win if they covered the
// character are read: the best first, until one covers it. A coverage read once is not
// read again.
TEST(FontBookSelectFallback, ReadsTheCoverageOnlyOfFacesThatCouldWin)
{
    // Against the wanted weight 400 the distances are 500, 0, 300, 100 and 0, so the faces are
    // tried in the order 1, 4, 3, 2, 0. Three of them cover \"A\", which makes it visible whether
    // reading stops at the nearest one.
    const FontDescription faces[] = {
        face("Libra Sans", variant(Normal, 900), U"A"),
        face("Libra Serif", variant(Normal, 400), U"B"),
        face("Libra Serif", variant(Normal, 700), U"A"),
        face("Libra Serif", variant(Normal, 500), U"A"),
        face("Libra Mono", variant(Normal, 400), U"B"),
    };
    // One counter for each face. The sources hold references to this vector and to the faces, so
    // both are declared before the book and outlive it.
    std::vector<int> reads(std::size(faces), 0);
    FontIndex book;
    for (std::size_t i = 0; i < std::size(faces); ++i)
        book.push(faces[i], std::make_shared<const FaceCoverageSource>([&reads, &faces, i] {
                      ++reads[i];
                      return faces[i].coverage;
                  }));
    // The steps share one book and the counters are never reset, so their order matters. After
    // \"A\" has read faces 1, 4 and 3, \"B\" is answered by face 1 from what is already known.
    // \"C\" then reads just the two left, 2 and 0, and every counter stands at 1.
    const struct {
        const char* what;
        std::string text;
        std::optional<std::uint32_t> expected;
        std::vector<int> reads_after;
    } steps[] = {
        // Weight 400 first (faces 1 and 4), then 500: face 3 is the first of those to cover "A".
        {"the nearest weights first", "A", 3, {0, 1, 0, 1, 1}},
        {"read coverages are not read again", "A", 3, {0, 1, 0, 1, 1}},
        {"the best face covers the character", "B", 1, {0, 1, 0, 1, 1}},
        {"a character no face covers reads every face", "C", std::nullopt, {1, 1, 1, 1, 1}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        const auto chosen = font_book_select_fallback(book, nullptr, variant(Normal, 400), step.text);
        EXPECT_EQ(chosen ? std::optional<std::uint32_t>(chosen->index) : std::nullopt, step.expected);
        EXPECT_EQ(reads, step.reads_after);
    }
}

TEST(FontBookSelectFallback, LooksForTheFirstCharacterThatNeedsAGlyph)
{
    const FontDescription latin = face("Libra Serif Text", {}, U"Ab");
    const FontDescription greek = face("Libra Greek", {}, U"\u03B1");
    // Covers several of the blank characters itself. If the search did not skip them, this face
    // would be chosen, so an empty result shows that they were passed over.
    const FontDescription spaces = face("Libra Spaces", {}, U" \u00A0\u200D\u3000\t");
    // In the no-break space case, the space is skipped and alpha decides, so the answer is the
    // Greek face at 2, although the spaces face covers the first character and the Latin one the
    // last. The invalid byte is written as two literals because \"\\xFFA\" would be read as a
    // single escape.
    check({
        {"only spaces", {spaces, latin}, {}, {}, "   ", std::nullopt},
        {"spaces and zero-width joiners", {spaces, latin}, {}, {}, " \u200D \u200D", std::nullopt},
        {"every kind of white space", {spaces}, {}, {}, "\t\n\v\f\r \u0085\u00A0\u1680\u2000\u200A\u2028\u2029\u202F\u205F\u3000",
         std::nullopt},
        {"default ignorables: soft hyphen, variation selector, word joiner", {spaces}, {}, {},
         "\u00AD\uFE0F\u2060\U000E0001", std::nullopt},
        {"the empty text", {spaces, latin}, {}, {}, "", std::nullopt},
        {"a no-break space before a letter", {spaces, latin, greek}, {}, {}, "\u00A0\u03B1A", 2},
        {"only the first character counts", {latin, greek}, {}, {}, "\u03B1A", 1},
        {"an invalid byte is looked for as U+FFFD", {latin, face("Replacement", {}, U"\uFFFD")}, {}, {}, "\xFF" "A", 1},
        {"nothing covers the character", {latin, greek}, {}, {}, "\u4E00", std::nullopt},
        {"an empty coverage covers nothing", {face("Empty", {}, U""), latin}, {}, {}, "A", 1},
        {"an empty book", {}, {}, {}, "A", std::nullopt},
    });
}

TEST(FontBookSelectFallback, PrefersTheVariantWithoutAFontInUse)
{
    // Style is compared first, then stretch, then weight, and a later key counts only when the
    // earlier ones are equal. For italic 400, an italic face of weight 900 and stretch 500
    // therefore beats an upright one that matches both. For weight 500, the faces of 400 and 600
    // are both 100 away, so the earlier wins.
    check({
        {"oblique beats upright for italic",
         {face("Libra Sans", variant(Normal, 400)), face("Libra Serif", variant(Oblique, 400))}, {},
         variant(Italic, 400), "A", 1},
        {"style before stretch and weight",
         {face("Libra Sans", variant(Normal, 400)), face("Libra Serif", variant(Italic, 900, 500))}, {},
         variant(Italic, 400), "A", 1},
        {"stretch before weight",
         {face("Libra Sans", variant(Normal, 400)), face("Libra Serif", variant(Normal, 700, 750))}, {},
         variant(Normal, 400, 750), "A", 1},
        {"the nearer weight",
         {face("Libra Sans", variant(Normal, 100)), face("Libra Serif", variant(Normal, 600))}, {},
         variant(Normal, 700), "A", 1},
        {"equal keys: the earlier face",
         {face("Libra Sans", variant(Normal, 400)), face("Libra Serif", variant(Normal, 600))}, {},
         variant(Normal, 500), "A", 0},
        {"traits and names do not count without a font in use",
         {face("Libra Serif Text Condensed", {}, U"A", mono), face("Libra", {}, U"A", serif)}, {}, {}, "A", 0},
    });
}

TEST(FontBookSelectFallback, PrefersFacesLikeTheOneInUse)
{
    // Covers \"A\" and has the serif trait but not the monospace one. The candidates below are
    // measured against these traits and the three words of its name.
    const FontDescription like = face("Libra Serif Text", {}, U"A", serif);
    // The keys in falling order: same monospace trait, same serif trait, more shared words,
    // shorter name, and the variant among faces equally alike. Thus \"Other Face\" without traits
    // beats a monospace \"Libra Serif Display\" that shares two words and the serif trait. In the
    // last case both names are 16 characters long, so neither words nor length can decide and the
    // weight does.
    check({
        {"two shared words beat one",
         {face("Libra Sans", {}, U"\u03B1", serif), face("Libra Serif Display", {}, U"\u03B1", serif)}, like, {},
         "\u03B1", 1},
        {"three shared words beat two, though longer",
         {face("Libra Serif", {}, U"\u03B1", serif), face("Libra Serif Text Condensed", {}, U"\u03B1", serif)}, like,
         {}, "\u03B1", 1},
        {"equal shared words: the shorter name",
         {face("Libra Serif Display", {}, U"\u03B1", serif), face("Libra Serif Book", {}, U"\u03B1", serif)}, like,
         {}, "\u03B1", 1},
        {"equal names and variants: the earlier face",
         {face("Libra Serif Book", {}, U"\u03B1", serif), face("Libra Serif Book", {}, U"\u03B1", serif)}, like, {},
         "\u03B1", 0},
        {"the serif trait before shared words",
         {face("Libra Serif Display", {}, U"\u03B1"), face("Other Face", {}, U"\u03B1", serif)}, like, {}, "\u03B1",
         1},
        {"the monospace trait before the serif trait",
         {face("Libra Serif Display", {}, U"\u03B1", mono | serif), face("Other Face", {}, U"\u03B1")}, like, {},
         "\u03B1", 1},
        {"the math and variable traits do not count",
         {face("Libra Serif", {}, U"\u03B1", serif | FontTraits::math | FontTraits::variable),
          face("Libra Serif Display", {}, U"\u03B1", serif)},
         like, {}, "\u03B1", 0},
        {"likeness before the variant",
         {face("Libra Sans", variant(Italic, 400), U"\u03B1", serif),
          face("Libra Serif Display", variant(Normal, 900), U"\u03B1", serif)},
         like, variant(Italic, 400), "\u03B1", 1},
        {"the variant among equally like faces",
         {face("Libra Serif Bold", variant(Normal, 700), U"\u03B1", serif),
          face("Libra Serif Dark", variant(Normal, 400), U"\u03B1", serif)},
         like, variant(Normal, 400), "\u03B1", 1},
    });
}

TEST(FontBookSelectFallback, ComparesWordsByWordBoundaries)
{
    // Words are counted from the start and the count stops at the first difference. \"Libra Text
    // Serif\" holds all the words of \"Libra Serif Text\" but shares just one by this rule, while
    // \"Libra Serif\" shares two. The digits case would turn around if numbers were not words:
    // both names would share one, and the shorter \"Libra 12\" would win.
    check({
        // Punctuation and spaces are not words: "Libra-Serif" shares two words.
        {"hyphens separate words",
         {face("Libra Sans", {}, U"\u03B1"), face("Libra-Serif", {}, U"\u03B1")}, face("Libra Serif Text"), {},
         "\u03B1", 1},
        {"words compare by exact bytes",
         {face("libra serif", {}, U"\u03B1"), face("Libra Sans", {}, U"\u03B1")}, face("Libra Serif Text"), {},
         "\u03B1", 1},
        {"counting stops at the first different word",
         {face("Libra Text Serif", {}, U"\u03B1"), face("Libra Serif", {}, U"\u03B1")}, face("Libra Serif Text"), {},
         "\u03B1", 1},
        {"digits make words",
         {face("Libra 10 Sans", {}, U"\u03B1"), face("Libra 12", {}, U"\u03B1")}, face("Libra 10"), {}, "\u03B1", 0},
        {"words in other scripts", {face("Ὀδυσσεύς Sans", {}, U"\u03B1"), face("Ὀδυσσεύς Serif Extra", {}, U"\u03B1")},
         face("Ὀδυσσεύς Serif"), {}, "\u03B1", 1},
    });
}

} // namespace
