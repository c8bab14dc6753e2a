// Running heads over the layout attempts. A first attempt from the empty index whose
// bodies' answers already change lays its heads out only as far as the next attempt
// asks them (where each stands, and what one head of each kind showed); a document then
// settles in as many attempts, on the same pages, as when every attempt lays its heads
// out in full. The pages are compared frame by frame, and the heads read back from the
// PDF by pdftotext.
#include "compiled_pdf.hpp"

#include "tessary/utils/timing_scopes.hpp"

#include "platform/memo/eviction.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace tessary::compile {
namespace {

diag::SourceResult<LaidOutDocument> heads_in_full(foundations::EngineContext& engine, const foundations::Content& content,
                                                  const foundations::StyleChain& styles, AskedBeforeMarginals*)
{
    return layout_document(engine, content, styles, nullptr);
}

struct Laid {
    std::size_t attempts = 0;
    std::vector<platform::memo::Hash128> pages;  // each page's frame
    std::string warnings;
    std::optional<LaidOutDocument> document;
};

Laid compile_heads(const std::string& markup, DocumentLayout layout)
{
    platform::memo::evict(0);
    Laid laid;
    auto builder = as_lib::new_engine_builder(markup);
    EXPECT_TRUE(builder.has_value());
    if (!builder)
        return laid;
    builder->font_slots = testing::fonts_folder_faces();
    const as_lib::EmbeddedEngine engine = as_lib::build_engine(std::move(*builder));
    CompileOptions options;
    options.layout = layout;
    options.attempts = &laid.attempts;
    CompileResult result = compile(engine, options);
    EXPECT_TRUE(result.output.has_value()) << result.output.error().diagnostics.front().message.view();
    for (const auto& warning : result.warnings)
        laid.warnings += std::string(warning.message.view()) + "\n";
    if (!result.output)
        return laid;
    laid.pages = testing::page_frame_hashes(*result.output);
    laid.document = std::move(*result.output);
    return laid;
}

// The text of each page, its runs of white space made one space.
std::vector<std::string> page_texts(const LaidOutDocument& document)
{
    auto bytes = pdf_export::export_pdf(document, pdf_export::pdf_options_default());
    EXPECT_TRUE(bytes.has_value());
    if (!bytes)
        return {};
    const std::string text =
        platform::pdf::testing::pdftotext(platform::pdf::testing::write_temp_pdf(*bytes), {"-raw"});
    std::vector<std::string> pages(1);
    for (char c : text) {
        if (c == '\f') {
            pages.emplace_back();
        } else if (c == ' ' || c == '\n') {
            if (!pages.back().empty() && pages.back().back() != ' ')
                pages.back() += ' ';
        } else {
            pages.back() += c;
        }
    }
    if (pages.back().empty())
        pages.pop_back();
    for (std::string& page : pages)
        if (!page.empty() && page.back() == ' ')
            page.pop_back();
    return pages;
}

TEST(RunningHeads, SettleAsWhenLaidOutInFullInEveryAttempt)
{
    // Three pages; the body asks the page count at the top, which the empty index answers
    // otherwise, so the first attempt is never the last.
    const std::string body = "#context [Of #counter(page).final().first().]\n\n"
                             "One.\n#colbreak()\nTwo. #metadata(\"t\") <target>\n#colbreak()\nThree.\n";
    const auto page = [](const std::string& marginals) {
        return "#set page(width: 160pt, height: 120pt, margin: (x: 20pt, y: 32pt), " + marginals + ")\n";
    };
    struct Case {
        const char* name;
        std::string markup;
        std::size_t attempts;
        std::vector<std::string> pages;
    };
    const Case cases[] = {
        {"heads that read their page and the page counter",
         page("header: context { if calc.even(here().page()) [Even] else [Odd #counter(page).display()] }, "
              "footer: context align(center, counter(page).display())") +
             body,
         2, {"Odd 1 Of 3. One. 1", "Even Two. 2", "Odd 3 Three. 3"}},
        {"the same heads under a body that asks nothing",
         page("header: context { if calc.even(here().page()) [Even] else [Odd #counter(page).display()] }") +
             "One.\n#colbreak()\nTwo.",
         2, {"Odd 1 One.", "Even Two."}},
        {"a counter stepped in the header, outside its context",
         page("header: [#counter(\"h\").step()#context [H#counter(\"h\").get().first()]]") + body, 2,
         {"H1 Of 3. One.", "H2 Two.", "H3 Three."}},
        {"a counter stepped in the header's context",
         page("header: context [#counter(\"h\").step()H#counter(\"h\").get().first()]") + body, 2,
         {"H0 Of 3. One.", "H1 Two.", "H2 Three."}},
        {"a label in the header, counted by the footer",
         page("header: context [Head #metadata(here().page()) <top>], "
              "footer: context [#query(<top>).len() heads]") +
             body,
         3, {"Head Of 3. One. 3 heads", "Head Two. 3 heads", "Head Three. 3 heads"}},
        {"locate from a footer",
         page("footer: context [Target on #locate(<target>).page()]") + body, 2,
         {"Of 3. One. Target on 2", "Two. Target on 2", "Three. Target on 2"}},
        {"metadata in a footer, queried by the footers",
         page("footer: context [#metadata(here().page()) <m>#query(<m>).map(m => str(m.value)).join(\",\")]") +
             body,
         3, {"Of 3. One. 1,2,3", "Two. 1,2,3", "Three. 1,2,3"}},
        {"a head that asks where it stands",
         page("header: context [at #str(here().position().y.pt())]") + body, 2,
         {"at 0 Of 3. One.", "at 0 Two.", "at 0 Three."}},
        // The heads' answers decide whether the first attempt is the last.
        {"heads that read their page under a body whose answers hold",
         page("header: context [Page #here().page()]") + "#context [#query(<none>).len() marks.]\n\n" + body, 2,
         {"Page 1 0 marks. Of 3. One.", "Page 2 Two.", "Page 3 Three."}},
        {"heads that read a state nothing updates, under a body that asks nothing",
         page("header: context [Side #state(\"side\", \"recto\").get()]") + "One.\n#colbreak()\nTwo.", 1,
         {"Side recto One.", "Side recto Two."}},
        // The heads of the runs after the first follow a sample laid out where no page
        // stands: there everything the document marks is before it, and that decides
        // nothing.
        {"heads that count the marks before them, under a body that asks nothing",
         page("header: context [Before #query(selector(<m>).before(here())).len()]") +
             "One.\n#colbreak()\nTwo. #metadata(1) <m>",
         1, {"Before 0 One.", "Before 0 Two."}},
        {"the same heads under a body whose answers hold",
         page("header: context [Side #state(\"side\", \"recto\").get()]") +
             "#context [#query(<none>).len() marks.]\n\nOne.\n#colbreak()\nTwo.",
         1, {"Side recto 0 marks. One.", "Side recto Two."}},
    };
    // Each page in a run of its own too: the heads of the runs after the first follow a
    // sample they share. And each on an odd page, after a blank page of the break's own
    // (whose heads follow that sample too).
    const auto as_runs = [](std::string markup, const std::string& pagebreak) {
        for (std::size_t at = markup.find("#colbreak()"); at != std::string::npos; at = markup.find("#colbreak()"))
            markup.replace(at, 11, pagebreak);
        return markup;
    };
    for (const Case& c : cases) {
        const std::string runs = as_runs(c.markup, "#pagebreak()");
        const std::string odd = as_runs(c.markup, "#pagebreak(to: \"odd\")");
        for (const std::string& markup : {c.markup, runs, odd}) {
            SCOPED_TRACE(std::string(c.name) + (markup == c.markup ? ""
                                                : markup == runs ? ", a run for each page"
                                                                 : ", a run for each odd page"));
            const Laid full = compile_heads(markup, &heads_in_full);
            const Laid laid = compile_heads(markup, &layout_document);
            ASSERT_TRUE(full.document.has_value());
            ASSERT_TRUE(laid.document.has_value());
            EXPECT_EQ(laid.attempts, full.attempts);
            EXPECT_EQ(laid.attempts, c.attempts);
            EXPECT_EQ(laid.pages, full.pages);
            EXPECT_EQ(laid.warnings, full.warnings);
            EXPECT_EQ(laid.warnings, "");
            if (markup == odd)
                EXPECT_EQ(page_texts(*laid.document), page_texts(*full.document));
            else
                EXPECT_EQ(page_texts(*laid.document), c.pages);
        }
    }
    platform::memo::evict(0);
}

// Of the heads of the first attempt, one of each kind in the first run runs its
// expression, and one more for all the runs after it; the others stand where it stands.
// When what the bodies asked still holds, the last head of each kind runs too: the attempt
// may be the last only if what it asks holds as well, and here it does not.
TEST(RunningHeads, TheFirstAttemptRunsOneHeadOfEachKind)
{
    const std::string heads = "#let side = state(\"side\", \"Recto\")\n"
                              "#set page(width: 160pt, height: 120pt, header: context [#side.get() "
                              "#counter(page).display()])\n";
    const std::string pages = "One.\n#colbreak()\nTwo.\n#colbreak()\nThree.\n#colbreak()\nFour.\n";
    const std::string runs = "One.\n#pagebreak()\nTwo.\n#pagebreak()\nThree.\n#pagebreak()\nFour.\n";
    // Five pages: a blank one before each run but the first.
    const std::string odd = "One.\n#pagebreak(to: \"odd\")\nTwo.\n#pagebreak(to: \"odd\")\nThree.\n";
    struct Case {
        const char* name;
        std::string markup;
        // Heads run over both attempts, when each is laid out in full and as compiled; the
        // second attempt's first head reads what it read in the first, and is not run again.
        std::size_t in_full;
        std::size_t laid;
    };
    const Case cases[] = {
        {"the body asks: the first attempt runs one head of four",
         heads + "#context [Of #counter(page).final().first().]\n\n" + pages, 7, 4},
        {"the body asks nothing: the first attempt runs the first head and the last", heads + pages, 7, 5},
        {"the body asks what the empty index answers: the first head and the last",
         heads + "#context [#query(<none>).len() marks.]\n\n" + pages, 7, 5},
        // The second attempt runs every head but the first run's first: no other first
        // head ran where it stands.
        {"a run for each page: the first attempt runs two heads of four",
         heads + "#context [Of #counter(page).final().first().]\n\n" + runs, 7, 5},
        // The blank pages follow the runs' shared sample, as the runs after the first do.
        {"blank pages between the runs: the first attempt runs two heads of five",
         heads + "#context [Of #counter(page).final().first().]\n\n" + odd, 9, 6},
    };
    const auto heads_run = [](const std::string& markup, DocumentLayout layout) {
        (void)utils::take_timing_events();
        utils::set_timing_enabled(true);
        const Laid laid = compile_heads(markup, layout);
        utils::set_timing_enabled(false);
        EXPECT_EQ(laid.attempts, 2u);
        std::size_t runs = 0;
        for (const auto& event : utils::take_timing_events())
            runs += event.kind == utils::TimingEventKind::Start && std::string_view(event.name) == "state.get";
        return runs;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(heads_run(c.markup, &heads_in_full), c.in_full);
        EXPECT_EQ(heads_run(c.markup, &layout_document), c.laid);
    }
    platform::memo::evict(0);
}

} // namespace
} // namespace tessary::compile
