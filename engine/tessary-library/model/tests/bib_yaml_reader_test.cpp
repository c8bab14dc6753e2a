// bib_yaml_reader_test.cpp - YAML bibliographies: entries, raw scalars, aliases, errors and limits.
#include "tessary/model/bib_yaml_reader.hpp"

#include "bib_render.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace tessary::model {
namespace {

// Folds both outcomes into one string, so a table row can hold either the rendered library or
// "error: " with the cause. The position in the error is dropped here; tests that care about it
// call the reader directly.
std::string bib_yaml_reader_read_ok(std::string_view text)
{
    auto library = yaml_bibliography_read(text);
    if (!library)
        return "error: " + library.error().cause;
    return render(*library);
}

TEST(YamlBibliographyReaderTest, ReadsEntries)
{
    struct Case {
        std::string_view text;
        std::string_view library;
    };
    // The expected column is the output of render, where Text is always quoted. That is how a row
    // shows that 010, yes and ~ stay text: a resolved number, boolean or null could not come out
    // as "010", "yes" or "~". The "~" row near the end differs because there the whole document is
    // a plain null, which reads as an empty library.
    const Case cases[] = {
        {"a:\n  type: Book\n  title: T\n", "book a {title=\"T\"}"},
        // Without a type an entry is "misc".
        {"a: {title: T}", "misc a {title=\"T\"}"},
        // Scalars keep their written text, whatever they would resolve to.
        {"a: {volume: 010, pages: 1e3, peer-reviewed: yes, note: ~, empty: }",
         "misc a {volume=\"010\", pages=\"1e3\", peer-reviewed=\"yes\", note=\"~\", empty=\"\"}"},
        {"2020: {title: '  spaced  '}", "misc 2020 {title=\"  spaced  \"}"},
        // Lists and nested groups of fields.
        {"a:\n  author: [X, Y]\n  parent: {type: periodical, title: J, editors: [Z]}\n",
         "misc a {author=[\"X\", \"Y\"], parent={type=\"periodical\", title=\"J\", editors=[\"Z\"]}}"},
        // Anchors repeat scalars and whole groups, keys included.
        {"a: {title: &t T, publisher: &p {name: N}}\nb: {title: *t, publisher: *p}\n&k c: {}\n*k : {note: again}",
         "misc a {title=\"T\", publisher={name=\"N\"}}; misc b {title=\"T\", publisher={name=\"N\"}}; misc c {}; "
         "misc c {note=\"again\"}"},
        // Repeated keys stay in order.
        {"a: {}\nb: {}\na: {note: 2}", "misc a {}; misc b {}; misc a {note=\"2\"}"},
        {"", ""},
        {"# only a comment\n", ""},
        {"~", ""},
        {"---\n...\n", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bib_yaml_reader_read_ok(c.text), c.library) << c.text;
}

TEST(YamlBibliographyReaderTest, ReadsARealisticFile)
{
    // BIBLIOGRAPHY_FIXTURES must be a string literal, since it is joined with the file name at
    // compile time. If the file cannot be opened, nothing is streamed and the reader gets an empty
    // text, which is a valid empty library. A wrong path therefore shows up as a failed size
    // check, not as a read error.
    std::ifstream file(BIBLIOGRAPHY_FIXTURES "/works.yml");
    std::stringstream text;
    text << file.rdbuf();
    auto library = yaml_bibliography_read(text.str());
    ASSERT_TRUE(library.has_value()) << library.error().cause;
    // Must stop the test on a mismatch, because entries 0 and 2 are indexed below.
    ASSERT_EQ(library->size(), 3u);
    EXPECT_EQ(library->entries[0].entry_type, "book");
    EXPECT_EQ(render(*library->entries[0].field("publisher")), "{name=\"Allen & Unwin\", location=\"London\"}");
    const BibEntry* ng = library->find("ng2021");
    ASSERT_NE(ng, nullptr);
    // The date and the volume are compared as written: 2021-04 is not split into parts, and 007
    // keeps its zeros.
    EXPECT_EQ(ng->field("date")->as_text(), "2021-04");
    EXPECT_EQ(ng->field("parent")->field("volume")->as_text(), "007");
    EXPECT_EQ(ng->field("author")->items().size(), 2u);
    // Comparing rendered text makes the two publishers agree in field names, order and values.
    EXPECT_EQ(render(*library->entries[2].field("publisher")), render(*library->entries[0].field("publisher")));
}

TEST(YamlBibliographyReaderTest, ErrorsArePlacedAtTheirNode)
{
    struct Case {
        std::string_view text;
        std::string_view cause;
        std::size_t line;
        std::size_t column;
    };
    const Case cases[] = {
        {"- a\n- b\n", "bibliography must be a mapping from entry keys to entries", 0, 0},
        {"just words", "bibliography must be a mapping from entry keys to entries", 0, 0},
        {"'~'", "bibliography must be a mapping from entry keys to entries", 0, 0},
        {"a: {}\nb: 1\n", "entry b is not a mapping of fields", 1, 3},
        {"a: {}\nb:\n  - x\n", "entry b is not a mapping of fields", 2, 2},
        {"a:\n  type: [x]\n", "the type of entry a must be a string", 1, 2},
        {"a:\n  title: x\n  title: y\n", "duplicate field: title", 2, 2},
        {"? [k]\n: {type: book}\n", "entry keys must be strings", 0, 2},
        {"a: {[x]: 1}", "field names must be strings", 0, 4},
        {"a: *nope", "unknown anchor", 0, 3},
        {"a: {}\n---\nb: {}\n", "deserializing from YAML containing more than one document is not supported", 1, 0},
        // The parser's own failures come through with its text and mark.
        {"a: {title: [x\n", "did not find expected ',' or ']' while parsing a flow sequence", 1, 0},
    };
    for (const Case& c : cases) {
        auto library = yaml_bibliography_read(c.text);
        // Asserted rather than expected, because error() may only be asked of a failed result. The
        // first text that reads successfully ends the whole test.
        ASSERT_FALSE(library.has_value()) << c.text;
        EXPECT_EQ(library.error().cause, c.cause) << c.text;
        EXPECT_EQ(library.error().mark.line, c.line) << c.text;
        EXPECT_EQ(library.error().mark.column, c.column) << c.text;
    }
}

// A duplicate check that scanned the fields once made wide entries quadratic.
TEST(YamlBibliographyReaderTest, WideEntriesAreReadInLinearTime)
{
    // Builds f0 to f199999 on one line, all distinct, so no field is rejected as a duplicate. No
    // time is measured: comparing each name with those before it would take about 2 * 10^10
    // comparisons and show as a very long run.
    std::string wide = "w: {";
    for (int i = 0; i < 200'000; ++i)
        wide += (i ? ", f" : "f") + std::to_string(i) + ": 1";
    wide += "}";
    auto library = yaml_bibliography_read(wide);
    ASSERT_TRUE(library.has_value()) << library.error().cause;
    EXPECT_EQ(library->entries.front().fields.size(), 200'000u);
}

TEST(YamlBibliographyReaderTest, NestingStopsAtTheDepthLimit)
{
    // The prefix "a: {x: " is seven characters long, so the opening bracket with index n, counted
    // from zero, stands at column 7 + n.
    auto nested = [](std::size_t depth) {
        return "a: {x: " + std::string(depth, '[') + std::string(depth, ']') + "}";
    };
    // The library's mapping and the entry's are two levels of their own.
    EXPECT_TRUE(yaml_bibliography_read(nested(bib_depth_limit - 2)).has_value());
    auto deep = yaml_bibliography_read(nested(bib_depth_limit - 1));
    ASSERT_FALSE(deep.has_value());
    EXPECT_EQ(deep.error().cause, "recursion limit exceeded");
    // With the two mappings, limit - 1 brackets make limit + 1 levels. Only the innermost bracket
    // is too deep; its index is limit - 2, hence the column.
    EXPECT_EQ(deep.error().mark.column, 7 + bib_depth_limit - 2);
    // The root is a sequence, so its kind is reported rather than the depth or the missing closing
    // brackets.
    EXPECT_EQ(bib_yaml_reader_read_ok(std::string(100'000, '[')), "error: bibliography must be a mapping from entry keys to entries");
}

TEST(YamlBibliographyReaderTest, AliasesAreChargedForWhatTheyCopy)
{
    // Each level repeats the one before ten times: 10^9 texts at the last.
    std::string text = "l0: &l0 {t: [aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa]}\n";
    // Line i holds one alias from the opening text and nine from the inner loop, ten in all. The
    // source stays under a kilobyte while its expansion grows tenfold per line, so only a charge
    // for copied content can stop it.
    for (int i = 1; i <= 9; ++i) {
        std::string prev = "*l" + std::to_string(i - 1);
        text += "l" + std::to_string(i) + ": &l" + std::to_string(i) + " {t: [" + prev;
        for (int k = 1; k < 10; ++k)
            text += ", " + prev;
        text += "]}\n";
    }
    auto library = yaml_bibliography_read(text);
    ASSERT_FALSE(library.has_value());
    EXPECT_EQ(library.error().cause, "bibliography exceeds the size limit");

    // The budget is five nodes and six characters. The two mappings, two keys and one value make
    // five nodes, and the keys a and title use the 1 + 5 characters. The ten digits no longer fit,
    // so the error lands on the value, which starts at column 11.
    auto small = yaml_bibliography_read("a: {title: 0123456789}", BibLimits{5 * bib_node_cost + 6, bib_depth_limit});
    ASSERT_FALSE(small.has_value());
    EXPECT_EQ(small.error().cause, "bibliography exceeds the size limit");
    EXPECT_EQ(small.error().mark.column, 11u);
}

} // namespace
} // namespace tessary::model
