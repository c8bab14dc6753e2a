// What a whole compile makes of a document's library pieces: the engine's own show rules
// reached through the routine table, the document's properties over several set rules,
// and the font checks of text set rules against the host's font book.
#include "tessary/compile/compile.hpp"

#include "tessary/foundations/content/content_cast.hpp"
#include "tessary/foundations/elements/element.hpp"
#include "tessary/foundations/content/content_field.hpp"
#include "tessary/foundations/values/repr.hpp"
#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/foundations/calls/routines.hpp"
#include "tessary/introspection/location_assignment.hpp"
#include "tessary/model_core/content_walk.hpp"
#include "tessary/model_core/par_elem.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tessary::compile {
namespace {

namespace fnd = tessary::foundations;

// One line per message, hints left out. It is a template because warnings and errors are kept in
// lists of different types. An empty list gives "", which the cases below use to mean that nothing
// was reported.
template <typename List>
std::string messages(const List& list)
{
    std::string out;
    for (const auto& d : list)
        out += std::string(d.message.view()) + "\n";
    return out;
}

// The items of the last realization, as inline layout would see them: a paragraph's body
// realized again as a paragraph body. A text shows its weight delta and italic flip when
// the chain sets them; other items show their element's name.
std::string realized;

// The value the chain gives a field of `element`, as " name=repr", or nothing.
std::string styled_field(const fnd::StyleChain& styles, const fnd::ElementTable& element, std::string_view name)
{
    // Internal fields have no name that scripts can look up: find them in the table.
    std::optional<std::uint8_t> id;
    // The position of a field in the element's table is the id the style chain is asked with, so
    // the search keeps the index rather than the field.
    for (std::size_t i = 0; i < element.fields.size(); ++i)
        if (element.fields[i].name == name)
            id = static_cast<std::uint8_t>(i);
    // An unknown name fails the test here. Without this check it would look like a field the chain
    // does not set, and a renamed internal field would go unnoticed.
    EXPECT_TRUE(id.has_value()) << name;
    const auto value = id ? fnd::style_chain_field_value(styles, element, *id) : std::nullopt;
    return value ? " " + std::string(name) + "=" + fnd::value_repr(*value) : "";
}

// Appends to `realized` and does not clear it, so the caller decides where a record starts. A
// paragraph is opened only at depth 0; one met inside another paragraph's body is recorded by its
// element's name, which bounds the recursion at one level.
void record_items(fnd::EngineContext& engine, const std::vector<realize::RealizedItem>& items, int depth)
{
    for (const realize::RealizedItem& item : items) {
        const fnd::Content& content = *item.content;
        if (content.element().name == "text") {
            // For a bold word the three appends build "[bold", " #weight-delta=300" and "]". The
            // weight is asked before the italic flip, which fixes the order when both are set.
            realized += "[" + std::string(fnd::content_field(content, "text")->as_str().view());
            realized += styled_field(item.styles, content.element(), "#weight-delta");
            realized += styled_field(item.styles, content.element(), "#italic-toggle");
            realized += "]";
        } else if (content.is(model::ParElem::table) && depth == 0) {
            // The arenas are declared before the inner items and so outlive them while the
            // recursive call below reads them.
            introspection::LocationSplitter locator(introspection::LocationSource{});
            realize::RealizeArenas arenas;
            // The paragraph's own chain is handed on, so styles set around the paragraph still
            // reach the texts inside it.
            auto inner = engine.routines->realize(realize::RealizeMode::paragraph_body(), engine, locator, arenas,
                                                  fnd::content_fields<model::ParElem>(content).body, item.styles);
            // A fatal assertion returns from this call alone: the test is marked as failed, but
            // the compile that called the layout goes on.
            ASSERT_TRUE(inner.has_value());
            realized += "par(";
            record_items(engine, *inner, depth + 1);
            realized += ") ";
        } else if (!content.element().name.empty() && content.element().name != "tag") {
            // Tags and items whose element has no name leave no trace. A block is named but not
            // opened, so nothing of its body shows in the record.
            realized += std::string(content.element().name) + " ";
        }
    }
}

// Takes the place of the layout routine in a compile: it realizes the document as paged output
// would, records the items and returns a document without pages. Tests read `realized`, not the
// returned value.
diag::SourceResult<LaidOutDocument> recording_layout(fnd::EngineContext& engine, const fnd::Content& content,
                                                     const fnd::StyleChain& styles, AskedBeforeMarginals*)
{
    LaidOutDocument document;
    introspection::LocationSplitter locator(introspection::LocationSource{});
    realize::RealizeArenas arenas;
    // The mode gets the info of the document that is returned, so properties found during
    // realization end up in the compile's output.
    auto items = engine.routines->realize(realize::RealizeMode::paged_document(document.info), engine, locator,
                                          arenas, content, styles);
    // A show rule's error is passed on unchanged and becomes the error of the compile, as the case
    // of the missing title expects.
    if (!items)
        return std::unexpected(std::move(items).error());
    // Cleared on each successful run, because a compile may call its layout several times: the
    // record then holds the last attempt and not the sum of them.
    realized.clear();
    record_items(engine, *items, 0);
    return document;
}

// Compiles with the real layout unless another is given. The engine is destroyed on return, so
// callers work from the result alone.
CompileResult compile_text(std::string_view markup, DocumentLayout layout = &layout_document)
{
    auto builder = as_lib::new_engine_builder(markup);
    // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(builder.has_value());
    const as_lib::EmbeddedEngine engine = as_lib::build_engine(std::move(*builder));
    return compile(engine, {layout});
}

TEST(CompileDocument, TheEnginesShowRulesApply)
{
    struct Case {
        const char* name;
        const char* markup;
        const char* expected;  // the realized items, or the errors
    };
    // In the first case the inner "both" carries the strong delta of 300 and the italic flip
    // together, while the closing full stop, outside both markers, carries neither. The heading
    // case shows "block " without the strong text of its body, since a block is not opened.
    const Case cases[] = {
        {"strong and emphasis style their bodies", "Plain *bold* and _slanted *both*_.",
         "par([Plain]space [bold #weight-delta=300]space [and]space [slanted #italic-toggle=true]space [both #weight-delta=300 #italic-toggle=true][.]) "},
        {"a heading becomes a block around its body", "= Intro *x*", "block "},
        {"the title becomes a block around the document's title", "#set document(title: [Book])\n#title()", "block "},
        {"a title without one: the rule's error", "#title()", "document title was not set\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The recording layout leaves the string alone when realization fails, so it is emptied
        // here to keep the items of one case out of the next.
        realized.clear();
        const CompileResult result = compile_text(c.markup, &recording_layout);
        EXPECT_EQ(result.output ? realized : messages(result.output.error().diagnostics), c.expected);
    }
}

// The document's properties after a compile: the title as content (its plain text) and
// the metadata the exporters write.
std::string properties_text(const realize::DocumentProperties& info)
{
    // An empty list gives an empty string, which is why the expected texts have two spaces after
    // "author" and "keywords" when neither is set.
    const auto list = [](const std::vector<fnd::Str>& items) {
        std::string out;
        for (const fnd::Str& item : items)
            out += (out.empty() ? "" : ",") + std::string(item.view());
        return out;
    };
    const model::DocumentMetadata& m = info.metadata;
    // The title is printed twice, once from the content and once from the metadata string, so a
    // case fails if a set rule changes one without the other.
    std::string out = "content " + (info.title ? "[" + model::content_plain_text(*info.title) + "]" : "none");
    out += " | title " + (m.title ? std::string(m.title->view()) : "none");
    out += " | description " + (m.description ? std::string(m.description->view()) : "none");
    out += " | author " + list(m.author) + " | keywords " + list(m.keywords);
    // The order of the checks matters: automatic comes first, then a given date, and what is left
    // is an explicit none.
    out += " | date " + (m.date.is_auto ? "auto" : m.date.date ? fnd::repr_datetime(*m.date.date) : "none");
    return out;
}

TEST(CompileDocument, PropertiesOverSeveralSetRules)
{
    struct Case {
        const char* name;
        const char* markup;
        const char* expected;
    };
    // In the second case the later rule replaces "Ann" by B and C instead of adding to it, while
    // the title and the date it does not mention stay as the first rule set them. The title [A _b_
    // *c*] loses its markup and reads "A b c".
    const Case cases[] = {
        {"none set", "Text",
         "content none | title none | description none | author  | keywords  | date auto"},
        {"two rules add up, the later one winning per field",
         "#set document(title: [A _b_ *c*], author: \"Ann\", date: none)\n"
         "#set document(author: (\"B\", \"C\"), keywords: \"k\", description: [About])\nText",
         "content [A b c] | title A b c | description About | author B,C | keywords k | date none"},
        {"a later none clears the title, a date replaces none",
         "#set document(title: [T], date: none)\n#set document(title: none, date: datetime(year: 2024, month: 5, "
         "day: 1))\nText",
         "content none | title none | description none | author  | keywords  | date datetime(year: 2024, month: 5, "
         "day: 1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CompileResult result = compile_text(c.markup);
        // The info can be read only from a successful result, so a failed compile stops the test
        // and prints its errors.
        ASSERT_TRUE(result.output.has_value()) << messages(result.output.error().diagnostics);
        EXPECT_EQ(properties_text(result.output->info), c.expected);
    }
}

TEST(CompileDocument, FontFamiliesAreCheckedAgainstTheHostsBook)
{
    struct Case {
        const char* name;
        const char* markup;
        const char* warnings;
    };
    // Families are reported in lower case: "Nowhere Sans" is warned about as "nowhere sans". In
    // the list of the second case the known family gives no warning of its own, so one line is
    // expected.
    const Case cases[] = {
        {"an unknown family, its rule run three times: one warning",
         "#for i in range(3) [#set text(font: \"nowhere sans\")\n#i]",
         "unknown font family: nowhere sans\n"},
        {"a text call is checked as a set rule", "#text(font: (\"Nowhere Sans\", \"libertinus serif\"))[x]",
         "unknown font family: nowhere sans\n"},
        {"the default family is found through its stand-in", "#set text(font: \"libertinus serif\")\nx", ""},
        {"a family of the book by its own name", "#set text(font: \"Linux Libertine O\")\nx", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto builder = as_lib::new_engine_builder(c.markup);
        ASSERT_TRUE(builder.has_value());
        builder->font_search = as_lib::FontSearchSettings{{"/usr/share/fonts/opentype/linux-libertine"}, false};
        const as_lib::EmbeddedEngine engine = as_lib::build_engine(std::move(*builder));
        // With an empty book even the families expected to be found would be reported as unknown.
        // Stopping here tells a missing font directory apart from a broken check.
        ASSERT_FALSE(engine.font_book().descriptions().empty());
        const CompileResult result = compile(engine);
        // An unknown family is a warning and no error: the document must still come out.
        ASSERT_TRUE(result.output.has_value()) << messages(result.output.error().diagnostics);
        EXPECT_EQ(messages(result.warnings), c.warnings);
    }
}

TEST(CompileDocument, AnEvaluationCachedUnderOneBookIsNotReusedUnderAnother)
{
    // The same source under three engines whose caches are kept between compiles: the
    // warning follows each engine's own book.
    struct Step {
        bool with_fonts;
        const char* warnings;
    };
    // The order is what tests the cache. If the first evaluation were reused, the second step
    // would repeat its warning; if the second were reused, the third would have none.
    const Step steps[] = {
        {false, "unknown font family: linux libertine o\n"},
        {true, ""},
        {false, "unknown font family: linux libertine o\n"},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        auto builder = as_lib::new_engine_builder("#set text(font: \"Linux Libertine O\")\nx");
        ASSERT_TRUE(builder.has_value());
        // The first two engines keep their cached results for the next step. The last one gets age
        // 0, so the test leaves nothing behind for those that run after it.
        builder->eviction_age = i + 1 < std::size(steps) ? std::nullopt : std::optional<std::size_t>(0);
        if (steps[i].with_fonts)
            builder->font_search = as_lib::FontSearchSettings{{"/usr/share/fonts/opentype/linux-libertine"}, false};
        const as_lib::EmbeddedEngine engine = as_lib::build_engine(std::move(*builder));
        const CompileResult result = compile(engine);
        ASSERT_TRUE(result.output.has_value()) << messages(result.output.error().diagnostics);
        EXPECT_EQ(messages(result.warnings), steps[i].warnings);
    }
}

} // namespace
} // namespace tessary::compile
