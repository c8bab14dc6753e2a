// The compile entry: layout repeated until the index answers are stable, through a
// stand-in layout routine and through the real one; what survives of warnings and errors; the main source's
// diagnostics; faults; and the caches a compile leaves behind.
#include "tessary/compile/compile.hpp"
#include "compiled_pdf.hpp"
#include "tessary/as_lib/file_provider.hpp"
#include "tessary/as_lib/routine_table.hpp"

#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/selectors/selector.hpp"
#include "tessary/model/outline_elem.hpp"
#include "tessary/model/heading_elem.hpp"
#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/introspection/layout_index_handle.hpp"
#include "tessary/syntax/file_interner.hpp"
#include "tessary/utils/internal_fault.hpp"
#include "tessary/utils/timing_scopes.hpp"

#include "platform/memo/eviction.hpp"
#include "platform/memo/sip_hasher.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace tessary::compile {
namespace {

namespace fnd = tessary::foundations;

// --- a stand-in layout: as many empty pages as its mode makes of the previous count ---

enum class Growth {
    None,      // asks nothing: one page
    Once,      // asks the page count, always makes two pages
    UpToFive,  // asks, makes one page more than before, up to five
    Always,    // asks, makes one page more than before
};

struct StandIn {
    Growth growth = Growth::None;
    // Counted by the layout itself, to be compared with the number of attempts the compile
    // reports. The table rows pass 0 for it.
    int calls = 0;
    bool warn_per_attempt = false;    // "attempt N" in each attempt
    bool warn_every_time = false;     // "every attempt", the same in each
    int delay_in_attempt = 0;         // a delayed error in this attempt (1-based), 0 for none
    bool fail = false;                // returns repeated errors
    bool throw_fault = false;
} stand_in;

// Stands in for layout, steered by `stand_in`. A fault or an error ends the attempt before any
// warning is given; otherwise warnings and the delayed error go to the engine's sink and the
// attempt still returns pages and their index.
diag::SourceResult<LaidOutDocument> stand_in_layout(fnd::EngineContext& engine, const fnd::Content&,
                                                    const fnd::StyleChain&, AskedBeforeMarginals*)
{
    // Incremented before use, so the first attempt is number 1, as "attempt 2" and the delayed
    // error's attempt expect.
    const int attempt = ++stand_in.calls;
    if (stand_in.throw_fault)
        throw utils::InternalFault("boom");
    if (stand_in.fail) {
        const auto at = [](std::uint64_t raw, const char* message) {
            return diag::diagnostic_error(syntax::Span::from_raw(raw), message);
        };
        diag::Diagnostics errors;
        // Spans 7, 7, 8 and 7, then the hinted error at 7. An error repeats another when span and
        // message both match, so what remains is "twice" at 7, "twice" at 8 and "other" at 7.
        for (auto error : {at(7, "twice"), at(7, "twice"), at(8, "twice"), at(7, "other")})
            errors.push_back(error);
        // Differs from the first only in its hint: the first stays.
        auto hinted = at(7, "twice");
        diag::diagnostic_hint(hinted, "a hint");
        errors.push_back(hinted);
        return std::unexpected(errors);
    }
    if (stand_in.warn_per_attempt)
        engine.sink.warn(diag::diagnostic_warning(syntax::Span::detached(), "attempt " + std::to_string(attempt)));
    if (stand_in.warn_every_time)
        engine.sink.warn(diag::diagnostic_warning(syntax::Span::detached(), "every attempt"));
    // A delayed error does not stop the attempt: pages are returned all the same, and the compile
    // decides at the end whether the error counts.
    if (stand_in.delay_in_attempt == attempt)
        engine.sink.delay(diag::diagnostics_of_one(diag::diagnostic_error(syntax::Span::detached(), "delayed")));

    std::uint64_t pages = 1;
    if (stand_in.growth != Growth::None) {
        // Asking the page count is what makes an attempt depend on the one before. Growth::None
        // skips the question, so no answer can change and one attempt is enough.
        const std::uint64_t before = engine.introspector->pages();
        // The empty index answers 1 at the start. Growth::Once makes two pages, is told 2 the next
        // time and makes two again: stable at attempt 2. Growth::Always makes 2, 3, 4, 5 and 6
        // pages in its five attempts.
        pages = stand_in.growth == Growth::Once ? 2 : before + 1;
        // With the cap the attempts make 2, 3, 4, 5 and 5 pages, so the answer holds for the first
        // time at the fifth attempt, the last one allowed.
        if (stand_in.growth == Growth::UpToFive)
            pages = std::min<std::uint64_t>(pages, 5);
    }
    LaidOutDocument document;
    for (std::uint64_t i = 0; i < pages; ++i)
        document.pages.push_back(Page{layout::frame_new(layout::Size{}), layout::PageFill{}, std::nullopt, fnd::content_empty()});
    // The views point at the frames inside the document's pages, so they are collected once the
    // page list is complete: a later push_back could move the pages and leave the pointers
    // dangling.
    std::vector<introspection::PageView> views;
    for (const Page& page : document.pages)
        views.push_back({&page.frame, page.numbering, page.supplement});
    // The next attempt's page count is answered from this index. It has to describe the pages just
    // made, or the growth above would not advance.
    document.index = introspection::introspect_pages(views);
    return document;
}

// One line per diagnostic, each hint in brackets after the message, as in "message [first hint]
// [second hint]". The hints are part of what the tests compare.
std::string compile_messages(const std::vector<diag::SourceDiagnostic>& list)
{
    std::string out;
    for (const auto& d : list) {
        out += std::string(d.message.view());
        for (const auto& hint : d.hints)
            out += " [" + std::string(hint.view()) + "]";
        out += "\n";
    }
    return out;
}

// Errors come in their own list type, so they are copied into a vector and share the format above.
std::string compile_messages(const diag::Diagnostics& list)
{
    return compile_messages(std::vector<diag::SourceDiagnostic>(list.begin(), list.end()));
}

struct Outcome {
    std::size_t attempts = 0;
    std::string pages_or_errors;  // "N pages" or the error messages
    std::string warnings;
};

Outcome compile_markup(std::string_view markup, StandIn setup, std::optional<std::size_t> age = 0)
{
    // Has to come before the compile: it installs the settings and, since `setup` carries a count
    // of 0, also resets the call counter left by the last case.
    stand_in = setup;
    auto builder = as_lib::new_engine_builder(markup);
    EXPECT_TRUE(builder.has_value());
    builder->eviction_age = age;
    const as_lib::EmbeddedEngine engine = as_lib::build_engine(std::move(*builder));
    Outcome outcome;
    // The compile writes the attempt count through the pointer, also when it fails: an evaluation
    // error leaves 0 and a failing first layout 1.
    const CompileResult result = compile(engine, {&stand_in_layout, &outcome.attempts});
    outcome.pages_or_errors = result.output ? std::to_string(result.output->pages.size()) + " pages"
                                            : compile_messages(result.output.error().diagnostics);
    if (!result.output) {
        // An escaping fault is reported as a source error too, so callers need no second path for
        // it.
        EXPECT_EQ(result.output.error().kind, as_lib::EmbedError::Kind::Source);
    }
    outcome.warnings = compile_messages(result.warnings);
    return outcome;
}

// Written as compile_messages prints it, with the hint in brackets, so it can be compared directly
// or appended to the warnings expected before it.
const char* const not_converged =
    "layout did not converge within 5 attempts [check if any states or queries are updating themselves]\n";

TEST(Compile, LayoutUntilStable)
{
    struct Case {
        const char* name;
        StandIn setup;
        std::size_t attempts;
        const char* result;
        std::string warnings;
    };
    // The rows separate what survives an attempt from what does not. With two attempts, a delayed
    // error in the first is dropped, since the second replaces it, while one in the second fails
    // the compile. "every attempt" is given five times but reported once, because only the last
    // attempt's warnings are kept.
    const Case cases[] = {
        {"asks nothing: one attempt", {Growth::None}, 1, "1 pages", ""},
        {"stable after one change", {Growth::Once}, 2, "2 pages", ""},
        {"stable after four changes, at the fifth attempt: no warning", {Growth::UpToFive}, 5, "5 pages", ""},
        {"never stable: the fifth document and the warning", {Growth::Always}, 5, "6 pages", not_converged},
        {"only the last attempt's warnings survive", {Growth::Once, 0, true}, 2, "2 pages", "attempt 2\n"},
        {"a warning of every attempt is reported once", {Growth::UpToFive, 0, false, true}, 5, "5 pages",
         "every attempt\n"},
        {"the warnings of the fifth attempt, then the warning", {Growth::Always, 0, true, true}, 5, "6 pages",
         std::string("attempt 5\nevery attempt\n") + not_converged},
        {"a delayed error of an earlier attempt is dropped", {Growth::Once, 0, false, false, 1}, 2, "2 pages", ""},
        {"a delayed error of the last attempt fails the compile", {Growth::Once, 0, false, false, 2}, 2,
         "delayed\n", ""},
        {"identical errors once; the same message at two spans twice", {Growth::None, 0, false, false, 0, true}, 1,
         "twice\ntwice\nother\n", ""},
        {"an escaping fault becomes the internal error", {Growth::None, 0, false, false, 0, false, true}, 1,
         "internal error: boom", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = compile_markup("= Hello", c.setup);
        EXPECT_EQ(outcome.attempts, c.attempts);
        // Two independent counts, the compile's own and the layout's, must agree, so an attempt
        // cannot be counted without being run or run without being counted.
        EXPECT_EQ(stand_in.calls, static_cast<int>(c.attempts));
        // The message of a fault also says where it occurred, which shifts whenever that source is
        // edited. Hence only its beginning and its end are compared, and the table's text merely
        // selects this branch.
        if (std::string_view(c.result).starts_with("internal error")) {
            EXPECT_TRUE(outcome.pages_or_errors.starts_with("internal error: boom (occurred at "))
                << outcome.pages_or_errors;
            EXPECT_TRUE(outcome.pages_or_errors.ends_with(") [please report this as a bug]\n"))
                << outcome.pages_or_errors;
        } else {
            EXPECT_EQ(outcome.pages_or_errors, c.result);
        }
        EXPECT_EQ(outcome.warnings, c.warnings);
    }
}

TEST(Compile, EvaluationComesFirstAndOnce)
{
    struct Case {
        const char* name;
        const char* markup;
        std::size_t attempts;
        const char* result;
        const char* warnings;
    };
    // The first row stops before layout, so the count stays 0. The second runs two attempts, and
    // its warning comes from evaluation, which is not repeated with them: one line is expected and
    // not two.
    const Case cases[] = {
        {"an evaluation error: no layout attempt", "#nonexistent", 0, "unknown variable: nonexistent\n", ""},
        {"an evaluation warning is reported once over attempts", "#let f = pdf.embed\nText", 2, "2 pages",
         "the name `embed` is deprecated, use `attach` instead [it will be removed in Tessary 0.15.0]\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Growth::Once forces a second attempt. With a single one, a warning wrongly repeated per
        // attempt could not be told from a correct one.
        const Outcome outcome = compile_markup(c.markup, {Growth::Once});
        EXPECT_EQ(outcome.attempts, c.attempts);
        EXPECT_EQ(outcome.pages_or_errors, c.result);
        EXPECT_EQ(outcome.warnings, c.warnings);
    }
}

TEST(Compile, TimingScopesOfTheAttempts)
{
    struct Case {
        const char* name;
        const char* markup;
        Growth growth;
        const char* scopes;  // the start events, in order
    };
    // The scope of each attempt is followed by a stability check, also after the last attempt. The
    // check is what ends the loop, so a single attempt still shows one.
    const Case cases[] = {
        {"stable at once: only the first attempt's scope", "x", Growth::None,
         "compile, eval, layout (1), check stabilized, "},
        {"two attempts", "x", Growth::Once,
         "compile, eval, layout (1), check stabilized, layout (2), check stabilized, "},
        {"an evaluation error: no attempt scope", "#nonexistent", Growth::None, "compile, eval, "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        (void)utils::take_timing_events();  // whatever ran before
        // Recording is on just around the compile, and the events were emptied before it, so the
        // list read below belongs to this case alone.
        utils::set_timing_enabled(true);
        (void)compile_markup(c.markup, {c.growth});
        utils::set_timing_enabled(false);
        std::string starts;
        for (const auto& event : utils::take_timing_events()) {
            // Only the scopes named in the expected strings are collected. Others may open in
            // between, and keeping them would tie the test to how evaluation is divided.
            const std::string_view name = event.name;
            if (event.kind == utils::TimingEventKind::Start &&
                (name == "compile" || name == "eval" || name.starts_with("layout (") || name == "check stabilized"))
                starts += std::string(name) + ", ";
        }
        EXPECT_EQ(starts, c.scopes);
    }
}

TEST(Compile, NoCacheOutlivesTheCompile)
{
    const char* markup = "#let double(x) = 2 * x\n#double(21) and #double(4)";
    // Without an eviction age the evaluation's results stay cached...
    EXPECT_EQ(compile_markup(markup, {Growth::Once}, std::nullopt).pages_or_errors, "2 pages");
    // The count covers the whole process, not one engine, so this shows that results outlive the
    // engine that made them.
    EXPECT_GT(platform::memo::cached_results(), 0u);
    // ...with the application's age 0 nothing is left.
    EXPECT_EQ(compile_markup(markup, {Growth::Once}, 0).pages_or_errors, "2 pages");
    // Zero also means that the second compile removed what the first had left, since both put
    // their results into the same caches.
    EXPECT_EQ(platform::memo::cached_results(), 0u);
}

TEST(Compile, LayoutRealizesTheDocument)
{
    // Besides ordinary text the markup holds a set rule, an artifact and an attachment. The empty
    // warnings expected below mean that the real layout accepts them without a remark.
    auto builder = as_lib::new_engine_builder(
        "#set document(title: [Book])\n= Hello\nSome text.\n"
        "#pdf.artifact(kind: \"footer\")[Page 1] #pdf.attach(\"notes.txt\", bytes(\"n\"))");
    const as_lib::EmbeddedEngine engine = as_lib::build_engine(std::move(*builder));
    const CompileResult result = compile(engine);
    ASSERT_TRUE(result.output.has_value()) << compile_messages(result.output.error().diagnostics);
    EXPECT_EQ(result.output->pages.size(), 1u);
    EXPECT_TRUE(result.output->info.title.has_value());
    EXPECT_EQ(compile_messages(result.warnings), "");
}

TEST(Compile, RealDocumentsSettle)
{
    struct Case {
        const char* name;
        const char* markup;
        std::size_t attempts;
        std::size_t pages;
        const char* warnings;
    };
    // The page break alone asks nothing, so two pages settle in one attempt. The counter on page 2
    // is first answered from the empty index and needs a second attempt. The state adds 1 to its
    // own final value, so each attempt raises the answer for the next: it stops at the limit,
    // still with a page and a warning.
    const Case cases[] = {
        {"no introspection: one attempt", "= Intro\nSome text.\n#pagebreak()\nMore.", 1, 2, ""},
        {"the page counter settles", "Hello.\n#pagebreak()\n#context counter(page).display()", 2, 2, ""},
        {"a self-updating state: five attempts and the warning",
         "#let s = state(\"s\", 0)\n#context s.update(s.final() + 1)\nText.", 5, 1,
         "layout did not converge within 5 attempts [check if any states or queries are updating themselves]\n"},
    };
    for (const Case& c : cases) {
        auto builder = as_lib::new_engine_builder(c.markup);
        ASSERT_TRUE(builder.has_value()) << c.name;
        const as_lib::EmbeddedEngine engine = as_lib::build_engine(std::move(*builder));
        std::size_t attempts = 0;
        CompileOptions options;
        options.attempts = &attempts;
        const CompileResult result = compile(engine, options);
        // Not converging is no failure: the third row also has to deliver a document, the one from
        // its last attempt.
        ASSERT_TRUE(result.output.has_value()) << c.name << ": " << compile_messages(result.output.error().diagnostics);
        EXPECT_EQ(attempts, c.attempts) << c.name;
        EXPECT_EQ(result.output->pages.size(), c.pages) << c.name;
        EXPECT_EQ(compile_messages(result.warnings), c.warnings) << c.name;
    }
}

// A later attempt lays out again only what read an answer that changed: the body of a
// page whose running head reads the total of pages comes back from the attempt before.
TEST(Compile, AnAttemptLaysOutAgainOnlyWhatReadAChangedAnswer)
{
    struct Case {
        const char* name;
        const char* markup;
        std::size_t page_runs;   // laid out, over both attempts
        std::size_t page_flows;  // bodies laid out, over both attempts
    };
    // In the first row the page break gives two runs, laid out in both attempts: 2 x 2 = 4. Their
    // bodies do not read the total, so two flows are enough for both attempts. In the second row
    // the one body asks for the headings itself and is laid out twice, as is its run.
    const Case cases[] = {
        {"a head reads the total: each run's body once",
         "#set page(header: context counter(page).final().first())\nOne.\n#pagebreak()\nTwo.", 4, 2},
        {"the body reads its headings: the body again",
         "#set page(header: [Head])\n= One\nHeadings: #context query(heading).len().", 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Results kept by earlier tests could serve the first attempt and lower the counts, so the
        // caches are emptied first.
        platform::memo::evict(0);
        auto builder = as_lib::new_engine_builder(c.markup);
        ASSERT_TRUE(builder.has_value());
        const as_lib::EmbeddedEngine engine = as_lib::build_engine(std::move(*builder));
        std::size_t attempts = 0;
        CompileOptions options;
        options.attempts = &attempts;
        (void)utils::take_timing_events();
        utils::set_timing_enabled(true);
        const CompileResult result = compile(engine, options);
        utils::set_timing_enabled(false);
        ASSERT_TRUE(result.output.has_value()) << compile_messages(result.output.error().diagnostics);
        // The expected counts are sums over two attempts. With another number of attempts they
        // would mean nothing.
        EXPECT_EQ(attempts, 2u);
        // Looking up a scope that did not occur gives 0, so a renamed scope shows up as a wrong
        // count.
        std::map<std::string, std::size_t> starts;
        for (const auto& event : utils::take_timing_events())
            if (event.kind == utils::TimingEventKind::Start)
                ++starts[event.name];
        EXPECT_EQ(starts["page run"], c.page_runs);
        EXPECT_EQ(starts["page flow"], c.page_flows);
    }
}

// What paged output ignores is named in a warning, never dropped in silence; what shows
// nothing by design (a measured outline prefix, metadata) is not, and an attachment in an
// equation is laid out.
TEST(Compile, ContentWithoutALayoutIsReportedNotDroppedSilently)
{
    auto builder = as_lib::new_engine_builder("#metadata(1) <m>\n#outline()\n= Head\n$x^2$\n\nWords.");
    ASSERT_TRUE(builder.has_value());
    const char* math_font = "/usr/share/texmf/fonts/opentype/public/lm-math/latinmodern-math.otf";
    std::ifstream in(math_font, std::ios::binary);
    // The font is read from a fixed path on the machine. When it is absent the test stops with the
    // name of the package to install, instead of failing later over the equation.
    ASSERT_TRUE(in) << math_font << " is missing: install the Debian package fonts-lmodern";
    std::vector<std::uint8_t> data{std::istreambuf_iterator<char>(in), {}};
    auto font = text::Font::load(foundations::Bytes::from_vector(std::move(data)), 0);
    ASSERT_TRUE(font.has_value());
    // The font is handed to the builder directly, so the test does not depend on a font search.
    builder->fonts = std::vector<text::Font>{std::move(*font)};
    const as_lib::EmbeddedEngine engine = as_lib::build_engine(std::move(*builder));
    const CompileResult result = compile(engine, CompileOptions{});
    ASSERT_TRUE(result.output.has_value()) << compile_messages(result.output.error().diagnostics);
    // An empty text is the whole point: a warning about the metadata, the outline or the equation
    // would appear here by name.
    EXPECT_EQ(compile_messages(result.warnings), "");
}

// A page break ends a page only at the top level; inside any container it is an error.
TEST(Compile, PageBreaksInsideContainersAreRefused)
{
    const std::string refused =
        "pagebreaks are not allowed inside of containers [try using a `#colbreak()` instead]\n";
    struct Case {
        const char* name;
        const char* markup;
        std::string outcome;  // "N pages" or the errors
    };
    // The first row is the counterpart to the others: the same break is accepted at the top level,
    // so the refusals come from the container and not from the break itself. The grid cell shows
    // that the rule also holds where the content is an argument.
    const Case cases[] = {
        {"at the top level", "a\n#pagebreak()\nb", "2 pages"},
        {"in a block", "a\n#block[b #pagebreak() c]", refused},
        {"in a box", "a #box[#pagebreak()] b", refused},
        {"in a grid cell", "#grid(columns: 2, [a], [#pagebreak()])", refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto builder = as_lib::new_engine_builder(c.markup);
        ASSERT_TRUE(builder.has_value());
        const as_lib::EmbeddedEngine engine = as_lib::build_engine(std::move(*builder));
        const CompileResult result = compile(engine, CompileOptions{});
        const std::string outcome = result.output ? std::to_string(result.output->pages.size()) + " pages"
                                                  : compile_messages(result.output.error().diagnostics);
        EXPECT_EQ(outcome, c.outcome);
        // Checked for the refused rows as well: the error must come alone, without a warning about
        // the same page break.
        EXPECT_EQ(compile_messages(result.warnings), "");
    }
}

// Checks a numbered book with a table of contents as a whole: chapters, page numbers and contents
// entries must agree in the index that the settled layout returns.
TEST(Compile, ABookWithNumberedChaptersAndContents)
{
    std::string markup = "#set page(numbering: \"1\")\n#set heading(numbering: \"1.\")\n#outline()\n#pagebreak()\n";
    constexpr int chapters = 12;
    for (int c = 1; c <= chapters; ++c) {
        markup += "= Chapter " + std::to_string(c) + "\n";
        for (int p = 0; p < 80; ++p)
            markup += "Paragraph " + std::to_string(p) + ".\n\n";
        // Weak, since it stands where a chapter ends and the next one begins; after the last
        // chapter nothing follows it.
        markup += "#pagebreak(weak: true)\n";
    }
    auto builder = as_lib::new_engine_builder(markup);
    ASSERT_TRUE(builder.has_value());
    const as_lib::EmbeddedEngine engine = as_lib::build_engine(std::move(*builder));
    const CompileResult result = compile(engine);
    ASSERT_TRUE(result.output.has_value()) << compile_messages(result.output.error().diagnostics);
    const LaidOutDocument& document = *result.output;
    EXPECT_EQ(compile_messages(result.warnings), "");

    // Every chapter starts a page of its own, after the contents page, and the pages are
    // numbered in order.
    // The chapters: the headings the contents list (its own title is not one of them).
    std::vector<fnd::Content> headings;
    // The query also returns the title of the contents, which is a heading marked as not outlined.
    // A heading that leaves the field unset counts as outlined, hence the default of true.
    for (const fnd::Content& heading : document.index.query(fnd::Selector::elem(model::HeadingElem::table)))
        if (fnd::content_fields<model::HeadingElem>(heading).outlined.value_or(true))
            headings.push_back(heading);
    // Fatal, because the lines below take the first heading and index the headings by the number
    // of entries.
    ASSERT_EQ(headings.size(), static_cast<std::size_t>(chapters));
    // Starting from page 1 makes the first comparison demand page 2 or later for the first
    // chapter, which leaves room for the contents.
    std::uint64_t previous = 1;
    for (const fnd::Content& heading : headings) {
        const std::uint64_t page = document.index.page(*heading.location());
        // Strictly greater, so two chapters on one page fail just as chapters out of order do.
        EXPECT_GT(page, previous);
        previous = page;
    }
    EXPECT_EQ(document.pages.size(), document.index.pages());
    for (std::size_t i = 0; i < document.pages.size(); ++i)
        EXPECT_EQ(document.pages[i].number, i + 1);
    // One contents entry per chapter, each for its heading, on the contents pages, which
    // the first chapter follows.
    const auto entries = document.index.query(fnd::Selector::elem(model::OutlineEntryElem::table));
    ASSERT_EQ(entries.size(), headings.size());
    const std::uint64_t first_chapter = document.index.page(*headings.front().location());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const fnd::Content& target = fnd::content_fields<model::OutlineEntryElem>(entries[i]).element;
        // Locations are compared, not contents: two headings may look alike, but a location names
        // one place in the document. Comparing by position also checks that the entries follow the
        // order of the chapters.
        EXPECT_EQ(target.location(), headings[i].location()) << i;
        EXPECT_LT(document.index.page(*entries[i].location()), first_chapter) << i;
    }
    // The contents may take several pages, so the last entry is the one measured: its page must be
    // directly before the first chapter, with no blank page in between.
    EXPECT_EQ(document.index.page(*entries.back().location()) + 1, first_chapter);
}

// A compile may start from the index of an earlier one, as the program does between two
// exports of a book: after an edit that moved no page it settles in one attempt, and what
// it lays out is what a compile from the empty index lays out. A start index of another
// document costs attempts, never the result.
TEST(Compile, AStartIndexKeptFromAnEarlierCompile)
{
    // Builds a book that differs in one word, in paragraph 3 of chapter 2. "calm" is one letter
    // shorter than "quiet", a change too small to move a page. The footer reads the total of
    // pages, so a compile from the empty index cannot settle at once.
    const auto book = [](std::string_view word) {
        std::string markup = "#set page(height: 12cm, footer: context [#counter(page).display() of "
                             "#counter(page).final().first()])\n#set heading(numbering: \"1.\")\n#outline()\n";
        for (int c = 1; c <= 4; ++c) {
            markup += "#pagebreak()\n= Chapter " + std::to_string(c) + "\n";
            for (int p = 0; p < 30; ++p)
                markup += "A " + std::string(c == 2 && p == 3 ? word : "quiet") + " paragraph of chapter " +
                          std::to_string(c) + ", which says little and says it twice over.\n\n";
        }
        return markup;
    };
    // The hashes make two layouts comparable page by page. The document is kept beside them
    // because its index starts later compiles, and it stays empty if the compile failed.
    struct Laid {
        std::size_t attempts = 0;
        std::vector<platform::memo::Hash128> pages;  // of each page's frame
        std::optional<LaidOutDocument> document;
    };
    // `start` is borrowed for the duration of the call, so the caller keeps the document that owns
    // it alive. A null pointer starts from the empty index.
    const auto compile_book = [](const std::string& markup, const introspection::LayoutIndex* start) {
        auto builder = as_lib::new_engine_builder(markup);
        EXPECT_TRUE(builder.has_value());
        const as_lib::EmbeddedEngine engine = as_lib::build_engine(std::move(*builder));
        Laid laid;
        CompileOptions options;
        options.attempts = &laid.attempts;
        options.start_index = start;
        CompileResult result = compile(engine, options);
        EXPECT_TRUE(result.output.has_value());
        EXPECT_EQ(compile_messages(result.warnings), "");
        if (!result.output)
            return laid;
        // The hashes are taken first, since the next line moves the document out of the result.
        laid.pages = testing::page_frame_hashes(*result.output);
        laid.document = std::move(*result.output);
        return laid;
    };

    const Laid before = compile_book(book("quiet"), nullptr);
    ASSERT_TRUE(before.document.has_value());
    EXPECT_GE(before.attempts, 2u);  // the total of pages is known after the first
    // The edited text compiled from nothing: the reference that both later compiles are measured
    // against.
    const Laid fresh = compile_book(book("calm"), nullptr);
    ASSERT_GT(fresh.pages.size(), 8u);  // chapters of more than one page

    const Laid edited = compile_book(book("calm"), &before.document->index);
    // One attempt means that the answers kept from the unedited book were all still right, the
    // total of pages in the footers among them.
    EXPECT_EQ(edited.attempts, 1u);
    // Equal hashes show that the edit itself was laid out and no page of the earlier text was
    // returned in its place.
    EXPECT_EQ(edited.pages, fresh.pages);

    const Laid other = compile_book("Another document.", nullptr);
    ASSERT_TRUE(other.document.has_value());
    const Laid started_elsewhere = compile_book(book("calm"), &other.document->index);
    // The index of a one-line document gives wrong totals, so at least one more attempt is needed
    // to correct them.
    EXPECT_GE(started_elsewhere.attempts, 2u);
    EXPECT_EQ(started_elsewhere.pages, fresh.pages);
}

// A long sequence that evaluation gives back unchanged (an included chapter) is realized
// as a unit and its items taken again by a later compile, which lays out what a compile
// from nothing kept lays out. Where what the chapter depends on changed, it is realized again:
// an element with the same key as one of its own came before it once more or once less,
// a question it asked has a new answer, the chain it is shown under is another, the
// language it would decide is no longer decided before it.
TEST(Compile, ChaptersTakenAgainLayOutAsRealizedAfresh)
{
    // The text ends with a blank line, so a chapter closes its last paragraph and can stand as a
    // unit. The row that appends "Words that go on" breaks just this. The import puts the same
    // shared heading into both chapters, which gives them an element with equal keys.
    const auto chapter = [](std::string_view name, std::string_view extra) {
        std::string text = "#import \"/common.tsr\": shared\n= " + std::string(name) + "\n";
        for (int p = 0; p < 12; ++p)
            text += "Paragraph " + std::to_string(p) + " of " + std::string(name) + ".\n\n";
        return text + "#shared\n\n" + std::string(extra) + "The end of " + std::string(name) + ".\n\n";
    };
    struct Project {
        std::string main, a, b;
    };
    const std::string common = "#let shared = [= Said in two places]\n";
    // As the program does between exports: a file whose text is unchanged is the same source.
    std::map<std::string, std::pair<std::string, syntax::Source>> sources;
    std::optional<LaidOutDocument> last;  // whose index the next compile starts from
    // Compiles the project and returns one list to compare: page frames, heading locations and
    // language. `taken` receives the number of units reused. An empty list means that the compile
    // or a source failed.
    const auto compile_project = [&](const Project& project, std::size_t& taken) {
        as_lib::SourceMap map;
        for (const auto& [path, text] : {std::pair<std::string, std::string>{"/a.tsr", project.a},
                                         {"/b.tsr", project.b}, {"/common.tsr", common}}) {
            // A source is made anew only if its path is new or its text differs; otherwise the
            // same one is given again, so that results kept for it can be found.
            auto kept = sources.find(path);
            if (kept == sources.end() || kept->second.first != text) {
                auto made = as_lib::project_source_new(path, text);
                EXPECT_TRUE(made.has_value());
                if (!made)
                    return std::vector<platform::memo::Hash128>{};
                kept = sources.insert_or_assign(path, std::pair{text, std::move(*made)}).first;
            }
            map.insert_or_assign(kept->second.second.id().raw(), kept->second.second);
        }
        auto builder = as_lib::new_engine_builder(project.main);
        EXPECT_TRUE(builder.has_value());
        // The age used for keeping results between compiles, not the 0 of most tests here: with 0
        // there would be no chapter left to take again.
        builder->eviction_age = platform::memo::default_max_age;
        const as_lib::EmbeddedEngine engine = as_lib::build_engine(
            as_lib::add_file_provider(std::move(*builder), std::make_unique<as_lib::SourceMapProvider>(std::move(map))));
        (void)utils::take_timing_events();
        utils::set_timing_enabled(true);
        CompileOptions options;
        // Points into `last`, which is replaced only after this compile has finished and its
        // results have been read.
        options.start_index = last ? &last->index : nullptr;
        CompileResult result = compile(engine, options);
        utils::set_timing_enabled(false);
        taken = 0;
        // The comparison adds 1 for each start of a "kept unit" scope and 0 for other events.
        for (const auto& event : utils::take_timing_events())
            taken += event.kind == utils::TimingEventKind::Start && std::string_view(event.name) == "kept unit";
        // Each page's frame, where each heading is, and the document's language.
        EXPECT_TRUE(result.output.has_value()) << compile_messages(result.output.error().diagnostics);
        if (!result.output)
            return std::vector<platform::memo::Hash128>{};
        EXPECT_EQ(compile_messages(result.warnings), "");
        std::vector<platform::memo::Hash128> laid = testing::page_frame_hashes(*result.output);
        // Frames can look the same while elements have other locations, which links and later
        // queries rely on. Adding the locations makes such a difference visible.
        for (const fnd::Content& heading : result.output->index.query(fnd::Selector::elem(model::HeadingElem::table)))
            laid.push_back({heading.location()->low, heading.location()->high});
        // Added only when a language was decided, so a lost language shortens the list and the
        // comparison fails. It is hashed because the list holds 128-bit values.
        if (const auto& locale = result.output->info.locale; locale && locale->lang) {
            platform::memo::SipHasher hasher;
            hasher.write_str(locale->lang->as_str());
            laid.push_back(hasher.finish128());
        }
        last = std::move(*result.output);
        return laid;
    };

    const std::string main = "#include \"/a.tsr\"\n#include \"/b.tsr\"\n";
    const Project plain{main, chapter("A", ""), chapter("B", "")};
    const std::string french = "#[#set text(lang: \"fr\")\nBonjour.]\n\n";
    const Project contents{main, chapter("A", ""), chapter("B", "#outline()\n")};
    struct Case {
        const char* name;
        Project before, after;
        bool b_taken;
    };
    // In the last row chapter A first decides the language as "de", so B's "fr" has no say when B
    // is realized. After the edit A sets none and B must decide. Taking B again as it was would
    // lose "fr", and the lists would differ.
    const Case cases[] = {
        {"a word changed in the chapter before", plain, {main, chapter("Ay", ""), chapter("B", "")}, true},
        {"the shared element once more before", plain, {main, chapter("A", "#shared\n\n"), chapter("B", "")},
         false},
        {"a question with another answer", contents,
         {main, chapter("A", "== Found by the contents\n"), chapter("B", "#outline()\n")}, false},
        {"another chain", plain, {"#set text(size: 12pt)\n" + main, chapter("A", ""), chapter("B", "")}, false},
        {"a chapter that ends inside a paragraph, no unit",
         {main, chapter("A", ""), chapter("B", "") + "Words that go on"},
         {main, chapter("Ay", ""), chapter("B", "") + "Words that go on"}, false},
        {"the language decided after it no longer",
         {main, chapter("A", "#[#set text(lang: \"de\")\nHallo.]\n\n"), chapter("B", french)},
         {main, chapter("A", ""), chapter("B", french)}, false},
    };
    // Nothing kept from an earlier compile.
    const auto forget = [&] {
        // Three things carry over from one compile to the next: the caches, the source objects and
        // the index. Leaving one of them would make the reference compile depend on an earlier
        // case.
        platform::memo::evict(0);
        sources.clear();
        last.reset();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::size_t taken = 0;
        forget();
        const std::vector<platform::memo::Hash128> fresh = compile_project(c.after, taken);
        // A failed compile returns an empty list. Without this check two failures would compare as
        // equal.
        ASSERT_FALSE(fresh.empty());

        // The first compile meets each chapter, the second realizes it as a unit.
        forget();
        (void)compile_project(c.before, taken);
        (void)compile_project(c.before, taken);
        // The edited project meets the caches and the index left by two compiles of the unedited
        // one, and must still lay out as the reference did.
        const std::vector<platform::memo::Hash128> again = compile_project(c.after, taken);
        EXPECT_EQ(again, fresh);
        // The count is checked just for the row that expects reuse. The others rely on the
        // comparison above, since a unit other than chapter B may well be taken again there.
        if (c.b_taken)
            EXPECT_GT(taken, 0u);
    }
    // These compiles keep their results, so the caches are emptied for the tests that follow.
    forget();
}

TEST(Compile, EnginesCompiledOnTwoThreadsAtOnce)
{
    // Sized before the first thread starts and not resized afterwards. Each thread writes its own
    // element, so no lock is needed.
    std::vector<std::string> outcomes(4);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        // The index is captured by value, because the loop changes it while threads are running.
        // The outcomes are captured by reference and outlive the threads, which are joined below.
        threads.emplace_back([&, i] {
            auto builder = as_lib::new_engine_builder("#let n = " + std::to_string(i) + "\n= Part #n\n#(n * 2)");
            const as_lib::EmbeddedEngine engine = as_lib::build_engine(std::move(*builder));
            const CompileResult result = compile(engine);
            outcomes[i] = result.output ? std::to_string(result.output->pages.size()) + " pages"
                                        : compile_messages(result.output.error().diagnostics);
        });
    }
    // The outcomes may be read only after the joins: until then a thread may still be writing its
    // string.
    for (auto& t : threads)
        t.join();
    for (const std::string& outcome : outcomes)
        EXPECT_EQ(outcome, "1 pages");
    EXPECT_EQ(as_lib::routine_table_builds(), 1u);  // the same table for every engine and thread
}

// --- the main source ---

// Serves sources from texts; a text marked "\xff" is not valid UTF-8.
class SourceTexts final : public as_lib::FileProvider {
public:
    // Keys are project paths with the leading slash, such as "/main.tsr".
    explicit SourceTexts(std::map<std::string, std::string> texts) : m_texts(std::move(texts)) {}
    // Plain files are refused without a lookup: the tests with this provider ask for sources.
    [[nodiscard]] std::expected<fnd::Bytes, diag::FileError> provide_file(syntax::FileId id) const override
    {
        return std::unexpected(as_lib::not_found_error(id));
    }
    [[nodiscard]] std::expected<syntax::Source, diag::FileError> provide_source(syntax::FileId id) const override
    {
        // An unknown path is reported as not found, and this same answer decides whether the hint
        // about the markup extension appears, since that depends on a "/main.tsr" beside
        // "/main.pdf".
        auto it = m_texts.find(std::string(syntax::file_id_path(id).text()));
        if (it == m_texts.end())
            return std::unexpected(as_lib::not_found_error(id));
        // The marker is compared as a whole text and the error returned directly, so no source is
        // made from bytes that cannot be decoded.
        if (it->second == "\xff")
            return std::unexpected(diag::FileError{diag::FileError::Kind::InvalidUtf8});
        return syntax::source_new(id, it->second);
    }

private:
    std::map<std::string, std::string> m_texts;
};

TEST(Compile, MainSourceDiagnostics)
{
    struct Case {
        const char* name;
        const char* main;
        std::map<std::string, std::string> texts;
        const char* expected;
    };
    // The hints depend on the name and on the neighbours. "/main.pdf" gets the remark on its
    // extension, and the advice to use `.tsr` only when "/main.tsr" exists too. A name that
    // already ends in `.tsr` gets neither, and a file that is not found gets no remark on its
    // name.
    const Case cases[] = {
        {"not UTF-8, and a markup file of that name exists", "/main.pdf", {{"/main.pdf", "\xff"}, {"/main.tsr", "x"}},
         "file is not valid utf-8 [a file with the `.pdf` extension is not usually a Tessary file] "
         "[check if you meant to use the `.tsr` extension instead]\n"},
        {"not UTF-8, no markup file of that name", "/main.pdf", {{"/main.pdf", "\xff"}},
         "file is not valid utf-8 [a file with the `.pdf` extension is not usually a Tessary file]\n"},
        {"not UTF-8, without an extension", "/chapter", {{"/chapter", "\xff"}},
         "file is not valid utf-8 [a file without an extension is not usually a Tessary file]\n"},
        {"not UTF-8 with the markup extension: no hints", "/main.tsr", {{"/main.tsr", "\xff"}},
         "file is not valid utf-8\n"},
        {"a main file nobody knows: not found, no hints", "/book/one.tsr", {},
         "file not found (searched at book/one.tsr)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The host is given the providers and the book from outside; both are declared before it
        // and so are destroyed after it.
        std::vector<std::unique_ptr<as_lib::FileProvider>> providers;
        providers.push_back(std::make_unique<SourceTexts>(c.texts));
        const text::FontIndex book;
        // The host is built by hand instead of through the engine builder, so that each row can
        // choose the path of its main file and the provider that answers for it.
        const as_lib::EmbeddedHost host(
            {&as_lib::embedded_library(), &book, providers, {},
             *syntax::file_id_intern(std::nullopt, syntax::ProjectPath::make(c.main))},
            std::chrono::system_clock::now());
        // Resets the call count left by earlier tests, which the last check of the loop compares
        // with 0.
        stand_in = {};
        const CompileResult result = compile_host(host, 0, {&stand_in_layout});
        ASSERT_FALSE(result.output.has_value());
        EXPECT_EQ(compile_messages(result.output.error().diagnostics), c.expected);
        EXPECT_EQ(stand_in.calls, 0);
    }
}

} // namespace
} // namespace tessary::compile
