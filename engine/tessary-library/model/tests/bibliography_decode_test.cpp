// bibliography_decode_test.cpp - the format choice, the error chosen for raw bytes, and
// where the reported error lands.
#include "tessary/model/bibliography_decode.hpp"

#include "tessary/loading/memory_world.hpp"
#include "tessary/syntax/file_interner.hpp"

#include "bib_render.hpp"

#include <gtest/gtest.h>

namespace tessary::model {
namespace {

using foundations::Bytes;
using foundations::Str;

syntax::FileId file_at(std::string_view path)
{
    return *syntax::file_id_intern(std::nullopt, syntax::ProjectPath::make(path));
}

// The span of the argument that names the source, in the calling file.
const syntax::Span argument_span = *syntax::Span::from_number(file_at("/main.tsr"), 40);

loading::LoadedData loaded(std::string_view path, std::string_view text)
{
    loading::LoadedData data;
    data.span = argument_span;
    data.bytes = Bytes::copy_of({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    if (!path.empty())
        data.file = file_at(path);
    return data;
}

// "ok: <library>", or "error: <message> @ argument" or "@ start..end" inside the file.
std::string outcome(const diag::SourceResult<BibLibrary>& result)
{
    if (result)
        return "ok: " + render(*result);
    EXPECT_EQ(result.error().size(), 1u);
    const diag::SourceDiagnostic& d = result.error()[0];
    EXPECT_EQ(d.severity, diag::Severity::Error);
    std::string where = "argument";
    if (d.span != argument_span) {
        auto range = d.span.range();
        where = range ? std::to_string(range->first) + ".." + std::to_string(range->second) : "elsewhere";
    }
    return "error: " + d.message.str() + " @ " + where;
}

TEST(BibliographyDecodeTest, ChoosesTheReaderAndTheError)
{
    constexpr std::string_view yaml = "a:\n  type: book\n  title: T\n";
    constexpr std::string_view bib = "@book{a, title = {T}}";
    struct Case {
        std::string_view path;  // empty: the data came as bytes
        std::string_view text;
        std::string_view outcome;
    };
    const Case cases[] = {
        // Files: the extension decides, after ASCII lower-casing.
        {"/refs.YML", yaml, "ok: book a {title=\"T\"}"},
        {"/refs.yaml", yaml, "ok: book a {title=\"T\"}"},
        {"/refs.Bib", bib, "ok: book a {title=\"T\"}"},
        {"/refs.bib", "", "ok: "},
        {"/refs.json", yaml, "error: unknown bibliography format (must be .yaml/.yml or .bib) @ argument"},
        {"/refs", bib, "error: unknown bibliography format (must be .yaml/.yml or .bib) @ argument"},
        {"/refs.bib.txt", bib, "error: unknown bibliography format (must be .yaml/.yml or .bib) @ argument"},
        // A file's reader is not second-guessed: BibLaTeX text in a .yml file fails as YAML.
        {"/refs.yml", bib,
         "error: failed to parse YAML (found character that cannot start any token while scanning for the next "
         "token) @ 0..0"},
        // Errors in a readable file point into it and keep their message.
        {"/refs.bib", "@book{a, title = {T}", "error: failed to parse BibLaTeX (unterminated entry) @ 0..5"},
        {"/refs.yml", "a: {}\nb: 7\n", "error: failed to parse YAML (entry b is not a mapping of fields) @ 9..9"},
        {"/refs.bib", "@misc{a, note = {\xC3\xA9}, title = x}",
         "error: failed to parse BibLaTeX (unknown string macro: x) @ 30..31"},
        // Bytes: YAML first, then BibLaTeX when it finds an entry.
        {"", yaml, "ok: book a {title=\"T\"}"},
        {"", bib, "ok: book a {title=\"T\"}"},
        {"", "", "ok: "},
        // Broken text: more colons than braces shows the YAML error, else the BibLaTeX one,
        // each with the line and column of its position.
        {"", "a: {title: x\nb: c: d", "error: failed to parse YAML (did not find expected ',' or '}' while parsing a "
                                     "flow mapping at 2:2) @ argument"},
        // A colon may stand in a BibLaTeX name: "note:" is one.
        {"", "x: 1\n@book{a, title = {T}, note: {n}}",
         "error: failed to parse BibLaTeX (expected an equals sign after the field name at 2:29) @ argument"},
        // Equal counts go to BibLaTeX.
        {"", "@misc{a: b", "error: failed to parse BibLaTeX (expected a comma after the entry key at 1:10) @ argument"},
        // BibLaTeX reading that succeeds without an entry does not make an empty library.
        {"", "just words", "error: failed to parse YAML (bibliography must be a mapping from entry keys to entries "
                           "at 1:1) @ argument"},
        // The parser places the end of the text on the line after it.
        {"", "{ {", "error: failed to parse YAML (did not find expected node content while parsing a flow node at "
                    "2:1) @ argument"},
        // Invalid UTF-8 fails before any reader runs.
        {"", "abc\xFF", "error: failed to convert to string (file is not valid utf-8 at 1:4) @ argument"},
        {"/refs.bib", "@m\n\xE2\x82",
         "error: failed to convert to string (file is not valid utf-8 in refs.bib:2:1) @ argument"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(outcome(decode_bibliography_file(loaded(c.path, c.text))), c.outcome) << c.path << " " << c.text;
}

TEST(BibliographyDecodeTest, BiblatexErrorsBecomeDataErrors)
{
    auto none = biblatex_error_to_data_error({});
    EXPECT_EQ(none.message, "failed to parse BibLaTeX (something went wrong)");
    EXPECT_FALSE(none.pos.range.has_value());
    EXPECT_FALSE(none.pos.line_col.has_value());

    const BibError errors[] = {{3, 9, "unclosed brace"}, {20, 21, "expected a field name"}};
    auto first = biblatex_error_to_data_error(errors);
    EXPECT_EQ(first.message, "failed to parse BibLaTeX (unclosed brace)");
    EXPECT_EQ(first.pos.range, (loading::ByteRange{3, 9}));
    EXPECT_FALSE(first.pos.line_col.has_value());

    // Offsets beyond 32 bits are saturated.
    const BibError far[] = {{std::size_t{1} << 40, (std::size_t{1} << 40) + 1, "unclosed brace"}};
    EXPECT_EQ(biblatex_error_to_data_error(far).pos.range, (loading::ByteRange{UINT32_MAX, UINT32_MAX}));
}

TEST(BibliographyDecodeTest, LoadsEverySourceInOrder)
{
    loading::MemoryWorld world;
    world.add_file("/refs/a.bib", "@book{a, title = {A}}");
    world.add_file("/refs/b.yml", "b: {type: article}");
    foundations::Sink sink;
    diag::RecursionTrack route;
    foundations::EngineContext engine{sink, route, &world};
    const syntax::Span first = *syntax::Span::from_number(file_at("/main.tsr"), 41);
    const syntax::Span second = *syntax::Span::from_number(file_at("/main.tsr"), 42);

    std::vector<BibliographySource> sources = {
        {loading::DataSource{Str("refs/a.bib")}, first},
        {loading::DataSource{Str("refs/b.yml")}, second},
        {loading::DataSource{Bytes::from_str(Str("@misc{c}"))}, second},
    };
    auto libraries = load_bibliography_sources(engine, sources);
    ASSERT_TRUE(libraries.has_value()) << libraries.error()[0].message.str();
    ASSERT_EQ(libraries->size(), 3u);
    EXPECT_EQ(render((*libraries)[0]), "book a {title=\"A\"}");
    EXPECT_EQ(render((*libraries)[1]), "article b {}");
    EXPECT_EQ(render((*libraries)[2]), "misc c {}");

    // The first failure ends the loading, at the argument that named the source.
    sources.insert(sources.begin() + 1, {loading::DataSource{Str("refs/missing.bib")}, second});
    sources.push_back({loading::DataSource{Str("refs/a.json")}, first});
    auto failed = load_bibliography_sources(engine, sources);
    ASSERT_FALSE(failed.has_value());
    ASSERT_EQ(failed.error().size(), 1u);
    EXPECT_EQ(failed.error()[0].message.str(), "file not found (searched at /refs/missing.bib)");
    EXPECT_EQ(failed.error()[0].span, second);
}

} // namespace
} // namespace tessary::model
