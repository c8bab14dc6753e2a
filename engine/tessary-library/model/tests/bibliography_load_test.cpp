// bibliography_load_test.cpp - merging sources, duplicate and empty keys, the memo, and
// inheritance through `crossref` and `xdata`.
#include "tessary/model/bibliography_load.hpp"

#include "tessary/syntax/file_interner.hpp"

#include <gtest/gtest.h>

namespace tessary::model {
namespace {

using foundations::Bytes;

// The path must be one that interning accepts, since the result is dereferenced at once.
syntax::FileId bibliography_load_file_at(std::string_view path)
{
    return *syntax::file_id_intern(std::nullopt, syntax::ProjectPath::make(path));
}

// The two spans lie in the same calling file and differ only in their number. That is enough to
// tell which source an error was reported for.
const syntax::Span first_span = *syntax::Span::from_number(bibliography_load_file_at("/main.tsr"), 50);
const syntax::Span second_span = *syntax::Span::from_number(bibliography_load_file_at("/main.tsr"), 51);

// Unlike data that came as raw bytes, the result always carries a file, so the extension of the
// path picks the reader.
loading::LoadedData bibliography_load_loaded(std::string_view path, std::string_view text, syntax::Span span)
{
    loading::LoadedData data;
    data.span = span;
    data.bytes = Bytes::copy_of({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    data.file = bibliography_load_file_at(path);
    return data;
}

// "keys: a b" or "error: message @ first|second|the file".
std::string bibliography_load_outcome(const diag::SourceResult<LoadedBibliographyRef>& result)
{
    if (!result) {
        // This has to be EXPECT, because the ASSERT macros return without a value and cannot be
        // used in a function that returns a string.
        EXPECT_EQ(result.error().size(), 1u);
        const diag::SourceDiagnostic& d = result.error()[0];
        // Any span other than the two arguments counts as "the file", so the text says that the
        // error left the argument but not where in the file it points.
        std::string where = d.span == first_span ? "first" : d.span == second_span ? "second" : "the file";
        return "error: " + d.message.str() + " @ " + where;
    }
    // Keys are listed in merged order, source after source. A library without entries gives just
    // "keys:".
    std::string out = "keys:";
    for (const BibEntry& entry : (*result)->entries())
        out += " " + entry.key;
    return out;
}

TEST(BibliographyLoadTest, MergesSourcesAndReportsKeys)
{
    struct Case {
        std::string_view first;   // a .bib file, or a .yml file when it starts with "yml:"
        std::string_view second;  // empty: one source only
        std::string_view outcome;
    };
    // Each occurrence after the first is reported once, in the order in which the repeats appear.
    // Three a and two b give "a, a, b". With a and b in the first source and b, then a, in the
    // second, the answer is "b, a" at the second source, where the repeats stand.
    const Case cases[] = {
        {"@misc{b} @misc{a}", "c: {}", "keys: b a c"},
        {"@misc{a}", "a: {}\nb: {}", "error: duplicate bibliography keys: a @ second"},
        {"@misc{a} @misc{a} @misc{a} @misc{b} @misc{b}", "", "error: duplicate bibliography keys: a, a, b @ first"},
        {"@misc{a} @misc{b}", "b: {}\na: {}", "error: duplicate bibliography keys: b, a @ second"},
        {"@misc{a}", "'': {}", "error: bibliography contains entry with empty key @ second"},
        // A reader's error ends the load before duplicates are looked at.
        {"@misc{a} @misc{a}", "a: [", "error: failed to parse YAML (did not find expected node content while "
                                      "parsing a flow node) @ the file"},
        {"", "", "keys:"},
    };
    for (const Case& c : cases) {
        // The first text goes in as /a.bib and the second as /b.yml, so a row with two texts runs
        // both readers and checks that their entries share one set of keys.
        std::vector<loading::LoadedData> sources{bibliography_load_loaded("/a.bib", c.first, first_span)};
        if (!c.second.empty())
            sources.push_back(bibliography_load_loaded("/b.yml", c.second, second_span));
        EXPECT_EQ(bibliography_load_outcome(bibliography_load(sources)), c.outcome) << c.first << " + " << c.second;
    }
    // An unknown extension fails at its source.
    const loading::LoadedData json[] = {bibliography_load_loaded("/refs.json", "{}", second_span)};
    // The text {} would be an empty mapping in YAML, but the extension is refused without trying a
    // reader on the bytes.
    EXPECT_EQ(bibliography_load_outcome(bibliography_load(json)),
              "error: unknown bibliography format (must be .yaml/.yml or .bib) @ second");
}

TEST(BibliographyLoadTest, SameSourcesGiveTheSameSharedRecord)
{
    const loading::LoadedData sources[] = {bibliography_load_loaded("/a.bib", "@book{k, title = {T}}", first_span)};
    auto once = bibliography_load(sources);
    // Built anew with equal path, bytes and span, so a match has to come from the content and not
    // from the address of the array.
    const loading::LoadedData again_sources[] = {bibliography_load_loaded("/a.bib", "@book{k, title = {T}}", first_span)};
    auto again = bibliography_load(again_sources);
    ASSERT_TRUE(once && again);
    // Compares the pointers: the second load must return the very same record, not an equal one.
    EXPECT_EQ(once->get(), again->get());
    EXPECT_EQ((*once)->hash(), bibliography_sources_hash(again_sources));
    // Other bytes, or the same bytes under another name, are other sources.
    const loading::LoadedData other[] = {bibliography_load_loaded("/b.bib", "@book{k, title = {T}}", first_span)};
    // Only the path differs from the first load, so the file has to take part in the hash along
    // with the bytes.
    EXPECT_NE(bibliography_sources_hash(other), (*once)->hash());
    ASSERT_EQ((*once)->items().size(), 1u);
    EXPECT_EQ((*once)->items()[0].id, "k");
    EXPECT_EQ((*once)->items()[0].variables.at("title"), "T");
    EXPECT_EQ((*once)->index_of("k"), 0u);
    // Keys are case-sensitive, and an absent key gives no index rather than an error.
    EXPECT_EQ((*once)->index_of("K"), std::nullopt);
}

TEST(BibliographyLoadTest, InheritsThroughCrossrefAndXdata)
{
    const loading::LoadedData sources[] = {
        bibliography_load_loaded("/a.bib",
               "@incollection{part, title = {Part}, crossref = {whole}, xdata = {pub, gone}}"
               "@book{whole, title = {Whole}, editor = {Ed, A}, year = 2000, crossref = {nowhere}}"
               "@xdata{pub, publisher = {Pub}, year = 1990}"
               "@article{art, crossref = {jnl}}",
               first_span),
        // A parent in a later source is found too.
        bibliography_load_loaded("/b.bib", "@periodical{jnl, title = {Journal}, volume = 3}", second_span),
    };
    auto result = bibliography_load(sources);
    // Success here also shows that references to absent entries are ignored: part names gone and
    // whole names nowhere, and neither exists.
    ASSERT_TRUE(result.has_value()) << result.error()[0].message.str();
    // A reference into the shared record, which result keeps alive for the checks below.
    const LoadedBibliography& bib = **result;
    const platform::csl::Item& part = bib.items()[*bib.index_of("part")];
    EXPECT_EQ(part.type, "chapter");
    EXPECT_EQ(part.variables.at("title"), "Part");
    // The parent's title arrives as the container title, while part keeps its own title.
    EXPECT_EQ(part.variables.at("container-title"), "Whole");
    // xdata fills first: its year wins over the cross-referenced one.
    EXPECT_EQ(part.variables.at("publisher"), "Pub");
    // pub says 1990 and whole says 2000. Were crossref applied before xdata, this would be 2000.
    EXPECT_EQ(part.dates.at("issued").begin.year, 1990);
    EXPECT_EQ(part.names.at("editor").at(0).family, "Ed");
    const platform::csl::Item& art = bib.items()[*bib.index_of("art")];
    EXPECT_EQ(art.variables.at("container-title"), "Journal");
    EXPECT_EQ(art.variables.at("volume"), "3");
    // The journal's title must not fill the missing title of the article; it may appear only as
    // the container title.
    EXPECT_FALSE(art.variables.contains("title"));

    // Cycles fail at once, at the source of the entry that closes them.
    struct Cycle {
        std::string_view text;
        std::string_view outcome;
    };
    // The entry named is the one whose reference leads back: in a to b to a it is b. The third row
    // goes from a to x to y through xdata and back through crossref, so both kinds of link have to
    // be followed as one graph. In the last row p is reached twice, so a check that merely
    // remembered visited entries would reject it wrongly.
    const Cycle cycles[] = {
        {"@book{a, crossref = {b}} @book{b, crossref = {a}}",
         "error: failed to parse BibLaTeX (cyclic crossref: b) @ first"},
        {"@book{self, crossref = {self}}", "error: failed to parse BibLaTeX (cyclic crossref: self) @ first"},
        {"@book{a, xdata = {x}} @xdata{x, xdata = {y}} @xdata{y, crossref = {a}}",
         "error: failed to parse BibLaTeX (cyclic crossref: y) @ first"},
        // Two children of one parent are no cycle.
        {"@book{a, crossref = {p}} @book{b, crossref = {p}} @book{p}", "keys: a b p"},
    };
    for (const Cycle& c : cycles) {
        const loading::LoadedData one[] = {bibliography_load_loaded("/c.bib", c.text, first_span)};
        EXPECT_EQ(bibliography_load_outcome(bibliography_load(one)), c.outcome) << c.text;
    }

    // A long chain is followed without deep recursion.
    std::string chain;
    constexpr int length = 20000;
    // Each entry k0 to k19999 refers to the next one, which stands later in the text, so no parent
    // has been met before its child.
    for (int i = 0; i < length; ++i)
        chain += "@misc{k" + std::to_string(i) + ", crossref = {k" + std::to_string(i + 1) + "}}\n";
    chain += "@misc{k" + std::to_string(length) + ", title = {End}}\n";
    const loading::LoadedData long_chain[] = {bibliography_load_loaded("/long.bib", chain, first_span)};
    auto deep = bibliography_load(long_chain);
    ASSERT_TRUE(deep.has_value());
    // Only k20000 has a title, so it must pass through all 20000 links to reach the first item.
    // Between misc entries it stays a title and does not become a container title.
    EXPECT_EQ((*deep)->items()[0].variables.at("title"), "End");
}

} // namespace
} // namespace tessary::model
