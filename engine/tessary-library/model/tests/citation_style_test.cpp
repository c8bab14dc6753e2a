// citation_style_test.cpp - the style cast and its read-back, deprecations, and loading
// styles from the built-in table, bytes and files.
#include "tessary/model/citation_style.hpp"

#include "tessary/foundations/calls/sink.hpp"
#include "tessary/loading/memory_world.hpp"
#include "tessary/syntax/file_interner.hpp"

#include <gtest/gtest.h>

namespace tessary::model {
namespace {

using foundations::Bytes;
using foundations::Str;
using foundations::Value;

// The interned id is dereferenced with no check, so the path handed in must be one that interning
// accepts.
syntax::FileId citation_style_file_at(std::string_view path)
{
    return *syntax::file_id_intern(std::nullopt, syntax::ProjectPath::make(path));
}

// Both spans lie in /main.tsr and differ only in their number, 60 against 61. The warning test can
// therefore tell whether two places in one file are kept apart. In the loading tests style_span
// stands for the place of the argument.
const syntax::Span style_span = *syntax::Span::from_number(citation_style_file_at("/main.tsr"), 60);
const syntax::Span other_span = *syntax::Span::from_number(citation_style_file_at("/main.tsr"), 61);

// The class "note" is what the loading cases report as "ok note". The same text serves as a file
// and as raw bytes, so both routes have to end in the same outcome.
constexpr std::string_view small_style =
    R"(<style xmlns="http://purl.org/net/xbiblio/csl" class="note" version="1.0"><info><title>Small</title></info>)"
    R"(<citation><layout><text variable="title"/></layout></citation></style>)";

// The length goes along with the pointer, so the text needs no terminating zero and may hold bytes
// such as 0xFF that are not valid UTF-8.
Bytes bytes_of(std::string_view text)
{
    return Bytes::copy_of({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

// engine is built from the three members above it, and members are initialised in the order they
// are declared, so engine has to stay last. Each test makes its own Fixture and thus starts with
// an empty list of warnings.
struct Fixture {
    loading::MemoryWorld world;
    foundations::Sink sink;
    diag::RecursionTrack route;
    foundations::EngineContext engine{sink, route, &world};
};

// "row 46 warns: text" / "path p" / "bytes" / "error: message".
std::string cast_outcome(Value value)
{
    auto source = cast_csl_style(std::move(value));
    // A failed cast ends here, because the calls below read the source it would have held.
    if (!source)
        return "error: " + std::string(source.error().message().str());
    // The row, the read-back name and the deprecation are asked for only once the source is known
    // to be a built-in one; a path or bytes returns before that.
    if (!source->is_builtin())
        return source->data_source().is_path()
                   ? "path " + std::string(std::get<Str>(source->data_source().input).view())
                   : "bytes";
    // The name printed is the one the row reads back as, not the one that was cast. The long
    // institute name, for instance, comes out as "row 46 reads ieee".
    std::string out = "row " + std::to_string(source->row()) + " reads " +
                      std::string(source->to_value().as_str().view());
    if (!source->deprecation().empty())
        out += " warns: " + std::string(source->deprecation());
    return out;
}

TEST(CitationStyleTest, CastAndReadBack)
{
    // The two Chicago names show that a warning hangs on the spelling and not on the row. Both
    // select row 26 and read back as "chicago-fullnotes", yet only the cast of "chicago-fullnotes"
    // carries the deprecation text.
    const std::pair<Value, std::string_view> cases[] = {
        {Value(Str("ieee")), "row 46 reads ieee"},
        {Value(Str("institute-of-electrical-and-electronics-engineers")), "row 46 reads ieee"},
        {Value(Str("apa")), "row 11 reads apa"},
        {Value(Str("alphanumeric")), "row 0 reads alphanumeric"},
        {Value(Str("chicago-notes")), "row 26 reads chicago-fullnotes"},
        {Value(Str("chicago-fullnotes")),
         "row 26 reads chicago-fullnotes warns: style \"chicago-fullnotes\" has been deprecated in favor of "
         "\"chicago-notes\""},
        {Value(Str("modern-humanities-research-association")),
         "row 52 reads modern-humanities-research-association warns: style "
         "\"modern-humanities-research-association\" has been deprecated in favor of "
         "\"modern-humanities-research-association-notes\""},
        {Value(Str("modern-humanities-research-association-notes")),
         "row 52 reads modern-humanities-research-association"},
        // Names are case-sensitive.
        {Value(Str("IEEE")), "error: unknown style: IEEE"},
        {Value(Str("")), "error: unknown style: "},
        // A dot that is not a component's first character makes a path.
        {Value(Str("styles/my.csl")), "path styles/my.csl"},
        {Value(Str("ieee.csl")), "path ieee.csl"},
        {Value(Str("dir.v2/ieee")), "error: unknown style: dir.v2/ieee"},
        {Value(Str(".ieee")), "error: unknown style: .ieee"},
        {Value(Str("styles/..")), "error: unknown style: styles/.."},
        {Value(bytes_of(small_style)), "bytes"},
        {Value(std::int64_t{5}), "error: expected string or bytes, found integer"},
    };
    for (const auto& [value, outcome] : cases)
        EXPECT_EQ(cast_outcome(value), outcome);
}

TEST(CitationStyleTest, LoadsBuiltinRowsOnceAndWarnsOncePerSpan)
{
    Fixture f;
    // Two names of row 46 are loaded, so the checks below compare results that came from different
    // spellings.
    auto ieee = load_citation_style(f.engine, *cast_csl_style(Value(Str("ieee"))), style_span);
    auto full = load_citation_style(f.engine, *cast_csl_style(Value(Str("institute-of-electrical-and-electronics-engineers"))),
                                    style_span);
    ASSERT_TRUE(ieee && full);
    EXPECT_EQ(*ieee, *full);
    // Comparing the pointers, not the contents, proves that the row was parsed once and is shared
    // by both loads.
    EXPECT_EQ(ieee->parsed().get(), full->parsed().get());
    EXPECT_EQ(*ieee, default_bibliography_style());
    EXPECT_EQ(citation_style_value(default_bibliography_style()).as_str().view(), "ieee");
    EXPECT_TRUE(f.sink.warnings().empty());

    const CitationStyleSource deprecated = *cast_csl_style(Value(Str("chicago-fullnotes")));
    // The deprecated name is loaded three times, twice at style_span and once at other_span, to
    // separate a repeat at one place from a use at a new one.
    for (syntax::Span span : {style_span, style_span, other_span}) {
        auto loaded = load_citation_style(f.engine, deprecated, span);
        ASSERT_TRUE(loaded.has_value());
        EXPECT_TRUE(loaded->style().is_note());
        // The deprecated name selects the same parsed row, but is another source.
        auto current = load_citation_style(f.engine, *cast_csl_style(Value(Str("chicago-notes"))), span);
        EXPECT_EQ(loaded->parsed().get(), current->parsed().get());
        // Equality takes in more than the parsed style: these two share one parsed object and
        // still compare unequal.
        EXPECT_NE(*loaded, *current);
    }
    // Three loads over two distinct spans leave two warnings. The repeat at style_span adds none,
    // and neither do the loads of "chicago-notes" in the same loop.
    ASSERT_EQ(f.sink.warnings().size(), 2u);
    EXPECT_EQ(f.sink.warnings()[0].span, style_span);
    EXPECT_EQ(f.sink.warnings()[1].span, other_span);
    EXPECT_EQ(f.sink.warnings()[0].message.str(),
              "style \"chicago-fullnotes\" has been deprecated in favor of \"chicago-notes\"");
}

TEST(CitationStyleTest, LoadsFilesAndBytes)
{
    Fixture f;
    // The cases name this file as "styles/small.csl", which is resolved against /main.tsr, the
    // file of style_span, and so reaches "/styles/small.csl".
    f.world.add_file("/styles/small.csl", small_style);
    f.world.add_file("/styles/bad.csl", "<style");
    // A hex escape takes in as many hex digits as follow it. Here the backslash of the escaped
    // quote ends it after FF, so exactly one byte is written.
    std::string invalid = "<style x=\"\xFF\"/>";  // the 0xFF at byte 10
    ASSERT_EQ(invalid.find('\xFF'), 10u);
    struct Case {
        Value value;
        std::string_view outcome;  // "ok <class>" or the error message and where
    };
    // Failures fall into two groups. A missing file and faults in raw bytes are reported at the
    // argument, while a fault inside a file that was read is reported in that file, as 0..0 for
    // bad.csl. The 1:11 of the invalid UTF-8 is offset 10 on the first line with columns counted
    // from 1.
    const Case cases[] = {
        {Value(Str("styles/small.csl")), "ok note"},
        {Value(bytes_of(small_style)), "ok note"},
        {Value(Str("styles/missing.csl")), "file not found (searched at /styles/missing.csl) @ argument"},
        {Value(Str("styles/bad.csl")), "failed to load CSL style (unclosed token) @ 0..0"},
        {Value(bytes_of(invalid)), "failed to convert to string (file is not valid utf-8 at 1:11) @ argument"},
        {Value(bytes_of(R"(<style xmlns="http://purl.org/net/xbiblio/csl" class="in-text" version="1.0"><info>)"
                        R"(<link href="http://example.org/styles/apa" rel="independent-parent"/></info></style>)")),
         "failed to load CSL style (a dependent style cannot be used alone (its parent is "
         "http://example.org/styles/apa) at 1:1) @ argument"},
        {Value(bytes_of(R"(<style xmlns="http://purl.org/net/xbiblio/csl" class="in-text" version="1.0">)"
                        R"(<macro name="a"><text macro="b"/></macro><macro name="b"><text macro="a"/></macro>)"
                        R"(<citation><layout><text macro="a"/></layout></citation></style>)")),
         "failed to load CSL style (macro cycle: a) @ argument"},
    };
    for (const Case& c : cases) {
        // The cast is dereferenced unchecked, so each case must hold a value that casts; the
        // errors compared here come from loading alone.
        auto loaded = load_citation_style(f.engine, *cast_csl_style(c.value), style_span);
        std::string outcome;
        if (loaded) {
            outcome = loaded->style().is_note() ? "ok note" : "ok in-text";
        } else {
            const diag::SourceDiagnostic& d = loaded.error()[0];
            std::string where = "argument";
            // A span other than the argument's is printed as its byte range, which shows that the
            // diagnostic points elsewhere than the call.
            if (d.span != style_span) {
                auto range = d.span.range();
                where = range ? std::to_string(range->first) + ".." + std::to_string(range->second) : "elsewhere";
            }
            outcome = d.message.str() + " @ " + where;
        }
        EXPECT_EQ(outcome, c.outcome);
    }
    // The same bytes give the same shared style.
    EXPECT_EQ(csl_style_from_bytes(bytes_of(small_style))->get(), csl_style_from_bytes(bytes_of(small_style))->get());
    // The UTF-8 error of raw bytes carries the invalid byte's range.
    auto utf8 = csl_style_from_bytes(bytes_of(invalid));
    ASSERT_FALSE(utf8.has_value());
    ASSERT_TRUE(utf8.error().pos.range.has_value());
    EXPECT_EQ(utf8.error().pos.range->start, 10u);
}

TEST(CitationStyleTest, InputInfoListsEveryName)
{
    const foundations::CastSpec& spec = citation_style_input_info(false);
    // Two members come ahead of the names, so the 89 names take the indices 2 to 90, from
    // "alphanumeric" to "vancouver-superscript".
    ASSERT_EQ(spec.members().size(), 2u + 89u);
    EXPECT_EQ(spec.members()[2].value().as_str().view(), "alphanumeric");
    EXPECT_EQ(spec.members().back().value().as_str().view(), "vancouver-superscript");
    const foundations::CastSpec& with_auto = citation_style_input_info(true);
    ASSERT_EQ(with_auto.members().size(), 2u + 89u + 1u);
    // Equal addresses show that a second call with the same flag hands back the same object
    // instead of building another.
    EXPECT_EQ(&citation_style_input_info(true), &with_auto);
}

} // namespace
} // namespace tessary::model
