// The font book: filing faces by lower-case family and choosing a family's best face.
#include "tessary/text/font_index.hpp"

#include "tessary/text/font_family_choice.hpp"
#include "tessary/text/font_family_key.hpp"

#include "font_records.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace tessary::text;
using namespace tessary::text::testing;


// Ids count up in the order of pushing, over all families together, while the lookup groups them
// by lower-cased name: faces 0 and 1 differ in letter case alone and end up in one family.
TEST(FontIndex, FilesFamiliesUnderTheirLowerCaseForm)
{
    FontIndex book;
    EXPECT_EQ(book.push(face("Libra Serif Text")), FontId{0});
    EXPECT_EQ(book.push(face("LIBRA serif text", variant(Italic, 400))), FontId{1});
    EXPECT_EQ(book.push(face("Ørsted Sans")), FontId{2});
    EXPECT_EQ(book.push(face("Libra")), FontId{3});

    // The vector takes its begin from one call and its end from another, which works only while
    // both calls give views of the same stored list.
    EXPECT_EQ(std::vector<FontId>(book.family("libra serif text").begin(), book.family("libra serif text").end()),
              (std::vector<FontId>{FontId{0}, FontId{1}}));
    EXPECT_EQ(book.family("ørsted sans").size(), 1u);
    // The family keeps its letter case in the description.
    EXPECT_EQ(book.description(FontId{1}).family, "LIBRA serif text");

    // Keys in byte order, a shorter key first on a common prefix.
    std::vector<std::string> keys;
    for (const auto& [key, ids] : book.families())
        keys.push_back(key);
    // In UTF-8 ø starts with the byte 0xC3, above the ASCII letters, so "ørsted sans" comes after
    // both names in l.
    EXPECT_EQ(keys, (std::vector<std::string>{"libra", "libra serif text", "ørsted sans"}));
}

// A face listed with a coverage source: its coverage is read at the first ask only, once,
// and a book copied from it, or a face taken from it into another book, shares what was
// read. Its description holds no coverage, and loaded faces are checked against what the
// book knows.
TEST(FontIndex, ReadsACoverageSourceOnceWhenFirstAsked)
{
    // Counts the calls of the source, which captures it by reference. The checks below depend on
    // when it goes up as much as on its final value.
    int reads = 0;
    const FontDescription listed = face("Libra Serif", variant(Italic, 700), U"AB", FontTraits::serif);
    FontIndex book;
    book.push(face("Libra Sans", {}, U"Z"));
    // `listed` carries the coverage AB itself, but a face pushed with a source keeps none of it in
    // its description: coverage is then answered by the source alone.
    const FontId id = book.push(listed, std::make_shared<const FaceCoverageSource>([&] {
        ++reads;
        return listed.coverage;
    }));
    EXPECT_EQ(book.family("libra serif").size(), 1u);
    EXPECT_TRUE(book.description(id).coverage.counts().empty());
    // Null stands for "not read yet", which is different from an empty coverage. Face 0 was pushed
    // with its coverage and so is known from the start.
    EXPECT_EQ(book.coverage_if_known(id), nullptr);
    EXPECT_EQ(*book.coverage_if_known(FontId{0}), codepoint_runs_from(std::u32string(U"Z")));
    EXPECT_EQ(reads, 0);

    // The two flags are the answers expected of `lists` before and after the coverage is read.
    // With the coverage unread, a loaded face covering only A still passes for the listed one;
    // once AB is known it is refused. Differences in family, variant or traits are refused both
    // times.
    const struct {
        const char* what;
        FontDescription loaded;
        bool listed_before_read, listed_after_read;
    } loads[] = {
        {"the same face", listed, true, true},
        {"another coverage", face("Libra Serif", variant(Italic, 700), U"A", FontTraits::serif), true, false},
        {"another weight", face("Libra Serif", variant(Italic, 400), U"AB", FontTraits::serif), false, false},
        {"other traits", face("Libra Serif", variant(Italic, 700), U"AB"), false, false},
        {"another family", face("Libra", variant(Italic, 700), U"AB", FontTraits::serif), false, false},
    };
    for (const auto& load : loads)
        EXPECT_EQ(book.lists(id, load.loaded), load.listed_before_read) << load.what;
    EXPECT_EQ(reads, 0) << "checking a loaded face reads nothing";

    // Copied before anything is read, so that the count of 1 further down shows the sharing to
    // hold for reads made after the copy, too.
    const FontIndex copy = book;
    FontIndex other;
    other.push(face("Other"));
    // Taking a face over does not read its source. The face gets the next id of the receiving book
    // and is filed there under its own family.
    const FontId taken = other.push_from(book, id);
    EXPECT_EQ(other.description(taken).family, "Libra Serif");
    EXPECT_EQ(other.family("libra serif").front(), taken);
    // The hash must not depend on how a coverage was supplied: a face still waiting for its source
    // hashes like the same face pushed whole.
    EXPECT_EQ(other.families_hash(), book_of({face("Other"), listed}).families_hash());
    // The first ask goes through the book that took the face. The original and the copy then find
    // the coverage already read, which leaves the count at 1.
    EXPECT_EQ(other.coverage(taken), listed.coverage);
    EXPECT_EQ(book.coverage(id), listed.coverage);
    EXPECT_EQ(copy.coverage(id), listed.coverage);
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(*book.coverage_if_known(id), listed.coverage);
    for (const auto& load : loads)
        EXPECT_EQ(book.lists(id, load.loaded), load.listed_after_read) << load.what;
    EXPECT_TRUE(other.lists(FontId{0}, face("Other")));
    EXPECT_FALSE(other.lists(FontId{0}, face("Other", {}, U"B"))) << "a given coverage is always known";
}

// A source whose read throws is read again at the next ask.
TEST(FontIndex, ReadsACoverageAgainAfterAReadThatThrew)
{
    int reads = 0;
    FontIndex book;
    // The post-increment makes the first call throw and later calls succeed, and counts the failed
    // call as well; hence the 2 at the end.
    const FontId id = book.push(face("Libra"), std::make_shared<const FaceCoverageSource>([&] {
        if (reads++ == 0)
            throw std::bad_alloc();
        return codepoint_runs_from(std::u32string(U"A"));
    }));
    EXPECT_THROW((void)book.coverage(id), std::bad_alloc);
    // A read that threw must leave the coverage unknown. Were it stored as empty, the next ask
    // would find an answer and not read again.
    EXPECT_EQ(book.coverage_if_known(id), nullptr);
    EXPECT_TRUE(book.coverage(id).contains(U'A'));
    EXPECT_EQ(reads, 2);
}

// A key can be longer than its name: İ takes two bytes in UTF-8, its lower-case form i with U+0307
// three. Sigma also depends on its place in the word, so mapping one character at a time is not
// enough.
TEST(FontIndex, LowerCasesWithFullUnicodeMappings)
{
    struct Case {
        std::string name;
        std::string expected;
    };
    const Case cases[] = {
        {"Libra SERIF", "libra serif"},
        {"ÉCOLE Ὀδυσσεύς", "école ὀδυσσεύς"},
        // One capital that becomes two code points, whatever the language.
        {"\u0130stanbul", "i\u0307stanbul"},
        {"ΑΣ", "ας"}, // a final sigma at the end of a word
        {"already lower", "already lower"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(font_family_key(c.name), c.expected);
    }
}

TEST(FontBookSelectFamily, ChoosesByStyleThenStretchThenWeight)
{
    // `expected` is a position in `faces`, not a font id; the loop below adds the offset between
    // the two.
    struct Case {
        const char* name;
        std::vector<FontVariant> faces; // of one family, in the order added
        FontVariant wanted;
        std::uint32_t expected;
    };
    // The weight case shows distance and tie together: for 600 the faces 100, 300 and 900 are 500,
    // 300 and 300 away, and of the two nearest the earlier one, index 1, is chosen. In the stretch
    // case face 0 has the exact weight but is 250 off in stretch, so face 1 wins although its
    // weight is 300 off.
    const Case cases[] = {
        {"the exact face", {variant(Normal, 400), variant(Normal, 700)}, variant(Normal, 700), 1},
        {"slanted against slanted beats upright, before weight",
         {variant(Normal, 400), variant(Oblique, 700)}, variant(Italic, 400), 1},
        {"an upright request takes the upright face", {variant(Italic, 400), variant(Normal, 900)},
         variant(Normal, 400), 1},
        {"equal distances: the face added first", {variant(Normal, 400), variant(Normal, 600)},
         variant(Normal, 500), 0},
        {"equal distances, other order", {variant(Normal, 600), variant(Normal, 400)}, variant(Normal, 500), 0},
        {"stretch outranks weight", {variant(Normal, 400, 1000), variant(Normal, 700, 750)},
         variant(Normal, 400, 750), 1},
        {"the nearer weight", {variant(Normal, 100), variant(Normal, 300), variant(Normal, 900)},
         variant(Normal, 600), 1},
        {"one face whatever is asked", {variant(Italic, 900, 500)}, variant(Normal, 100, 2000), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FontIndex book;
        // This face has exactly the wanted variant, so a choice that ignored the family would take
        // it. It also occupies id 0, which is why the chosen index is compared with `expected +
        // 1`.
        book.push(face("Other Family", c.wanted)); // never chosen: another family
        for (const FontVariant& v : c.faces)
            book.push(face("Libra Serif Text", v));
        const auto chosen = font_book_select_family(book, "libra serif text", c.wanted);
        ASSERT_TRUE(chosen.has_value());
        EXPECT_EQ(chosen->index, c.expected + 1);
    }
}

// The lookup does not lower-case what it is given; the caller does that first. A prefix of a name,
// an empty name and an empty book all give no face, not a nearest guess.
TEST(FontBookSelectFamily, FindsOnlyTheExactLowerCaseName)
{
    const FontIndex book = book_of({face("Libra Serif Text")});
    EXPECT_EQ(font_book_select_family(book, "libra serif text", {}), FontId{0});
    EXPECT_EQ(font_book_select_family(book, "Libra Serif Text", {}), std::nullopt);
    EXPECT_EQ(font_book_select_family(book, "libra serif", {}), std::nullopt);
    EXPECT_EQ(font_book_select_family(book, "", {}), std::nullopt);
    EXPECT_EQ(font_book_select_family(FontIndex{}, "libra serif text", {}), std::nullopt);
}

TEST(FontIndex, FilesStandInsUnderTheFamilyTheyServe)
{
    // `expected` holds the ids in the order added; an empty list means that the asked family has
    // no face at all.
    struct Case {
        const char* name;
        std::vector<std::string> families; // one face each, in the order added
        std::string asked;
        std::vector<std::uint32_t> expected;
    };
    const Case cases[] = {
        {"the stand-in serves the default text family",
         {"Linux Libertine O", "Other Serif", "Linux Libertine O"}, "libertinus serif", {0, 2}},
        {"and keeps its own name", {"Linux Libertine O"}, "linux libertine o", {0}},
        {"the math stand-in", {"Latin Modern Math"}, "new computer modern math", {0}},
        {"the family's own faces win, added before or after",
         {"Linux Libertine O", "Libertinus Serif"}, "libertinus serif", {1}},
        {"other families of the stand-in's maker serve nothing", {"Linux Libertine Display O"}, "libertinus serif", {}},
        {"a stand-in is no stand-in for another family", {"Latin Modern Math"}, "libertinus serif", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FontIndex book;
        for (const std::string& family : c.families)
            book.push(face(family));
        std::vector<std::uint32_t> found;
        for (const FontId id : book.family(c.asked))
            found.push_back(id.index);
        EXPECT_EQ(found, c.expected);
    }
    // The map of families lists the names the faces give.
    const FontIndex book = book_of({face("Linux Libertine O")});
    // Serving another family adds no entry to the map, so listing the families does not show names
    // that no face carries.
    EXPECT_EQ(book.families().size(), 1u);
    EXPECT_EQ(book.families().begin()->first, "linux libertine o");
}

TEST(FontFromFamilies, TakesTheFirstFamilyWhoseFontTheHostProvides)
{
    const FontIndex book = book_of({face("Libra Serif Text"), face("Libra Sans"), face("Mono Gothic")});
    // The host cannot provide face 1, as when its file went missing.
    std::vector<FontId> asked;
    // Notes each id it is asked for before refusing face 1, so the test can see which faces were
    // tried as well as the result.
    auto font_of = [&](FontId id) -> std::optional<std::string> {
        asked.push_back(id);
        if (id == FontId{1})
            return std::nullopt;
        return book.description(id).family;
    };
    // "Unknown Family" has no face and is passed over without asking the host. "LIBRA SANS" is
    // lower-cased, finds face 1 and is refused; "mono gothic" finds face 2, and the walk stops
    // before the last name. Hence the asked ids 1 and 2.
    const std::vector<std::string> families = {"Unknown Family", "LIBRA SANS", "mono gothic", "libra serif text"};
    EXPECT_EQ(font_from_families(book, families, {}, font_of), "Mono Gothic");
    EXPECT_EQ(asked, (std::vector<FontId>{FontId{1}, FontId{2}}));

    const std::vector<std::string> none = {"Unknown Family", "libra sans"};
    // When no listed family can be provided the result is empty; no face outside the list is put
    // in its place.
    EXPECT_EQ(font_from_families(book, none, {}, font_of), std::nullopt);
}

} // namespace
