// Figures, captions and references through markup: what the elements read back, how
// realization completes figures and captions, and what references show once a first
// round has been laid out (every element on one page of a stand-in layout).
#include "realize_run.hpp"

#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/elements/element_space.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/introspection/counter_update.hpp"
#include "tessary/math/equation_elem.hpp"
#include "tessary/introspection/reference_target.hpp"
#include "tessary/introspection/layout_index.hpp"
#include "tessary/introspection/layout_index_handle.hpp"
#include "tessary/introspection/page_view.hpp"
#include "tessary/model/caption.hpp"
#include "tessary/model/figure.hpp"
#include "tessary/model/footnote_elems.hpp"
#include "tessary/introspection/numbering_pattern.hpp"
#include "tessary/model/link_marker_elems.hpp"
#include "tessary/model/link_rules.hpp"
#include "tessary/model_core/par_elem.hpp"
#include "tessary/model_core/content_walk.hpp"
#include "tessary/model/ref_elem.hpp"
#include "tessary/foundations/elements/element_styled.hpp"
#include "tessary/foundations/values/value_debug.hpp"
#include "tessary/model/reference.hpp"
#include "tessary/text/translations.hpp"

#include <gtest/gtest.h>

#include <map>

namespace tessary::realize::testing {
namespace {

namespace intro = tessary::introspection;
using fnd::Content;
using fnd::Str;
using fnd::Value;

// --- fixtures: an image element, and a numbered block equation ---

struct ImageElem {
    struct Fields {
        [[no_unique_address]] fnd::ByName by_name{};
        fnd::Content body;
        // The tuple pairs the name "body" with a pointer to the member, so code that walks an
        // element's fields can reach it without knowing this struct.
        static constexpr auto members = std::tuple{fnd::FieldMember{"body", &Fields::body}};
    };
    static constexpr std::string_view debug_name = "Image";
    static const fnd::FieldTableEntry fields[];
    static const fnd::ElementTable table;
};
// Defined after the class because body_field is instantiated with ImageElem, which is a complete
// type only from here on.
inline constexpr fnd::FieldTableEntry ImageElem::fields[] = {body_field<ImageElem>};

const void* image_capability(fnd::CapabilityId id)
{
    // Static, because the address is handed out and must stay valid after the call.
    static constexpr fnd::MarkerOps marker{};
    return id == fnd::Locatable::id || id == fnd::FigureContent::id ? &marker : nullptr;
}
fnd::Str image_local_name(std::string_view lang, std::optional<std::string_view>)
{
    return Str(text::local_name_lookup("figure", text::Lang::from_code(lang).value_or(text::Lang::english), {}));
}
// Starts from the shared fixture table and adds the one entry that the fixture does not set from
// its arguments here. Without a local name, a numbered figure of this kind would need an explicit
// supplement, as the `kind: rect` case further down does.
constexpr fnd::ElementTable image_table()
{
    fnd::ElementTable t = fixture_table<ImageElem>("image", &image_capability);
    t.element_local_name = &image_local_name;
    return t;
}
const fnd::ElementTable ImageElem::table = image_table();

// `numbered-eq(body)`: a block equation numbered "(1)".
diag::SourceResult<Value> numbered_eq(fnd::EngineContext&, fnd::Arguments& args)
{
    // A missing body or one of the wrong type leaves the function here with the error, before any
    // equation is built.
    Content body = TESSARY_TRY(args.expect<Content>("body"));
    // The result of the parse is dereferenced without a check, which holds because the pattern is
    // a fixed literal. Change the literal only to something the parser accepts.
    model::NumberingSetting numbering{model::Numbering(*model::parse_numbering_pattern("(1)"))};
    return Value(fnd::content_new<math::EquationElem>(
        {.block = true, .numbering = std::move(numbering), .body = body}));
}
constexpr fnd::FuncTable numbered_eq_table{"numbered-eq", "", "", {}, {}, nullptr, &numbered_eq};

const fnd::StandardLibrary& library()
{
    // Built on the first call and shared by every run in this program, so the registration inside
    // happens once and before the first source is evaluated with this library.
    static const fnd::StandardLibrary built = [] {
        const fnd::StandardLibrary& base = realize_library();
        // After the library, which registers the real image element: the figures here
        // hold the stand-in.
        model::register_figure_image_element(ImageElem::table);
        // Takes a scope object of its own, because the base library is const. The two definitions
        // go into it and it is wrapped in a new "global" module, while the math module is passed
        // on as it is.
        fnd::Scope global = base.global.scope();
        global.define(Str("image"), Value(fnd::Func(ImageElem::table)));
        global.define(Str("numbered-eq"), Value(fnd::Func(numbered_eq_table)));
        return fnd::standard_library_new(fnd::module_new("global", std::move(global)), base.math);
    }();
    return built;
}

const fnd::Routines& routines()
{
    // Extends a copy of the common routines, so the rule for references added here does not show
    // up in the table that realize_routines hands to others.
    static const fnd::Routines table = [] {
        fnd::Routines r = realize_routines();
        // The rule is registered for the paged target, which is what the rounds realize for. It
        // turns a reference into the link elements that references_of looks for, so without it the
        // link lines would be missing from the outcomes.
        fnd::native_rule_register(r.native_rules, model::RefElem::table, fnd::Target::Paged, &model::show_ref);
        return r;
    }();
    return table;
}

// The same with the paged rules of links and footnotes, which show what links hold.
const fnd::Routines& linking_routines()
{
    static const fnd::Routines table = [] {
        // Copies the table with the reference rule already in it, so links and references are both
        // shown. The default table leaves links as they are, which lets references_of read their
        // target, body and alternative text.
        fnd::Routines r = routines();
        model::link_rules_register(r.native_rules);
        return r;
    }();
    return table;
}

// --- runs ---

// The tags of realized items, in order, as the one frame of a page.
class ItemsFrame final : public intro::FrameView {
public:
    // Keeps the tag items and drops everything else, so the index sees where elements start and
    // end but no visible content. Realization order becomes the order on the page.
    explicit ItemsFrame(const std::vector<RealizedItem>& items)
    {
        for (const RealizedItem& item : items)
            if (item.content->is(intro::TagElem::table)) {
                intro::FrameItemView view;
                view.kind = intro::FrameItemView::Kind::Tag;
                // A borrowed pointer into the item's content: the round that owns the items has to
                // outlive this frame and must not be refilled while the frame is in use.
                view.tag = &fnd::content_fields<intro::TagElem>(*item.content).tag;
                m_items.push_back(view);
            }
    }
    std::size_t item_count() const override { return m_items.size(); }
    intro::FrameItemView item(std::size_t i) const override { return m_items[i]; }

private:
    std::vector<intro::FrameItemView> m_items;
};

// What one round leaves behind. Either `items` is filled or `errors` is, depending on how
// realization ended; errors that were put off without stopping the round are in the sink. The
// arenas stand before the items so that they are destroyed after them.
struct ReferencesRound {
    fnd::Sink sink;
    RealizeArenas arenas;
    std::vector<RealizedItem> items;
    diag::Diagnostics errors;
};

// Everything a test needs after realization. The order of the members matters: they are destroyed
// from the last to the first, so the handle goes before the index it was made from, the frame
// before the round whose tags it points to, and the evaluated module last.
struct Document {
    std::unique_ptr<eval::testing::EvalRun> eval;
    ReferencesRound first, second;
    std::unique_ptr<ItemsFrame> frame;
    std::optional<intro::LayoutIndex> index;
    std::optional<intro::LayoutIndexHandle> handle;

    // Writes one line per error as "line:column: message", followed by its hints indented by two
    // spaces. Lines and columns count from one, so an `@s` that opens the second line of a source
    // is reported at "2:1".
    std::string place(const diag::Diagnostics& errors) const
    {
        std::string out;
        for (const auto& e : errors) {
            out += eval->place(e.span) + ": " + std::string(e.message.view()) + "\n";
            for (const auto& hint : e.hints)
                out += "  hint: " + std::string(hint.view()) + "\n";
        }
        return out;
    }
    // Joins three sources in a fixed order: errors of evaluation, errors that stopped the second
    // round, and errors the second round put off while it went on. If evaluation failed, the last
    // two are empty because no round was run.
    std::string errors_text() const
    {
        // The first round knows no labels yet: only the second one's errors count.
        return place(eval->errors) + place(second.errors) + place(second.sink.delayed());
    }
};

// Realizes the evaluated module once and stores the outcome in `round`. `introspector` is null for
// the first round, which has no layout to ask, and points to the index of the first round for the
// second.
void realize_round(Document& doc, ReferencesRound& round, const intro::LayoutIndexHandle* introspector,
                   const fnd::Routines& routines)
{
    diag::RecursionTrack route;
    fnd::EngineContext engine{round.sink, route, &doc.eval->world, &routines};
    engine.library = &library();
    engine.introspector = introspector;
    // Each round begins with a fresh, default location source. Locations of elements from the
    // second round are looked up in an index built from the first, so both rounds have to start
    // from the same state for the two to agree.
    introspection::LocationSplitter locator(introspection::LocationSource{});
    RealizeMode mode{RealizeModeKind::PagedFragment};
    FragmentShape shape = FragmentShape::Block;
    // The mode keeps a pointer to this local variable, so the two stay together on the stack until
    // realize has returned.
    mode.shape = &shape;
    const fnd::StyleChain styles;
    // Called through the table that was passed in, the same one the engine holds, so nested
    // realization uses the same rules as the outermost call.
    auto result = routines.realize(mode, engine, locator, round.arenas, doc.eval->module->content(), styles);
    if (result)
        round.items = std::move(result).value();
    else
        round.errors = std::move(result).error();
}

// Two rounds: the second reads the layout index of the first, whose one page has the
// page numbering "1" unless `numbered_pages` is false.
std::unique_ptr<Document> two_rounds(std::string_view source, bool numbered_pages = true,
                                     const fnd::Routines& routines = testing::routines())
{
    auto doc = std::make_unique<Document>();
    doc->eval = eval::testing::run_files_with(library(), source);
    // A source that does not evaluate has nothing to realize. The index and the handle then stay
    // empty, which is why references_of checks the module before it touches the handle.
    if (!doc->eval->module)
        return doc;
    // A failure here is not fatal: the items stay empty, the page built from them has no tags, and
    // the second round still runs and reports its own errors.
    realize_round(*doc, doc->first, nullptr, routines);
    doc->frame = std::make_unique<ItemsFrame>(doc->first.items);
    std::optional<intro::RefNumbering> numbering;
    if (numbered_pages)
        numbering = intro::RefNumbering(*model::parse_numbering_pattern("1"));
    const std::vector<intro::PageView> pages{{doc->frame.get(), numbering, fnd::content_empty()}};
    doc->index.emplace(intro::introspect_pages(pages));
    // Made from the index in its final place inside the document, so the index has to be filled
    // first and not be replaced afterwards.
    doc->handle.emplace(*doc->index);
    realize_round(*doc, doc->second, &*doc->handle, routines);
    return doc;
}

// Evaluates an expression without realizing anything, so the values it shows have not been
// completed by styles or layout. The prefix "#let r = " is nine characters long: an error at the
// start of the expression is reported at column 10.
std::string value_of(std::string_view expression)
{
    auto run = eval::testing::run_files_with(library(), "#let r = " + std::string(expression));
    return run->module ? run->binding_repr("r") : run->errors_text();
}

// The labels of the located elements of the first round, by location; a footnote's
// label also names the entry its marks lead to.
std::map<std::pair<std::uint64_t, std::uint64_t>, std::string> labels_of(const ReferencesRound& round)
{
    std::map<std::pair<std::uint64_t, std::uint64_t>, std::string> out;
    for (const RealizedItem& item : round.items) {
        if (!item.content->is(intro::TagElem::table))
            continue;
        const intro::Tag& tag = fnd::content_fields<intro::TagElem>(*item.content).tag;
        // Start tags alone are enough, since they carry the element itself. Elements without a
        // label or without a location are skipped, because they could not be named in an expected
        // outcome.
        if (tag.kind != intro::Tag::Kind::Start || !tag.content->label() || !tag.content->location())
            continue;
        const std::string label = fnd::label_repr(*tag.content->label());
        const fnd::Location at = *tag.content->location();
        // A later element at the same location would overwrite the name; the two halves of the
        // location together form the key.
        out[{at.low, at.high}] = label;
        if (tag.content->is(model::FootnoteElem::table)) {
            // The mark of a footnote links to its entry, not to the footnote element. The entry's
            // location is computed from the footnote's, so it can be listed here although the
            // entry is not among the items. A footnote labelled `<fn>` thus gives the two names
            // "<fn>" and "<fn> entry".
            const fnd::Location entry = model::footnote_entry_location(at);
            out[{entry.low, entry.high}] = label + " entry";
        }
    }
    return out;
}

// The second round's links as "<target>: body | alternative text", its footnotes as
// "footnote: number -> destination", its paragraphs as their text; then the errors.
std::string references_of(const Document& doc)
{
    if (!doc.eval->module)
        return doc.errors_text();
    // Taken from the first round, because the links of the second got their destinations from the
    // index built from it.
    const auto labels = labels_of(doc.first);
    // A destination without a listed label reads "?", so a link to the wrong place shows up in the
    // comparison instead of stopping the test.
    auto label_at = [&](fnd::Location at) {
        auto found = labels.find({at.low, at.high});
        return found == labels.end() ? std::string("?") : found->second;
    };
    std::string out;
    fnd::Sink sink;
    diag::RecursionTrack route;
    // A separate engine for the footnote marks, which are worked out here and not by the rounds.
    // It gets the same world and, on the next line, the same index, without which a mark would
    // have no number to show.
    fnd::EngineContext engine{sink, route, &doc.eval->world, &routines()};
    engine.introspector = &*doc.handle;
    for (const RealizedItem& item : doc.second.items) {
        const Content& c = *item.content;
        // Links stay as elements when the default routines are used. A link without alternative
        // text is written with "-", so that it differs from one whose alternative text is empty.
        if (c.is(model::DirectLinkElem::table)) {
            const auto& link = fnd::content_fields<model::DirectLinkElem>(c);
            out += label_at(link.loc) + ": " + model::content_plain_text(link.body) + " | " +
                   std::string(link.alt ? link.alt->view() : "-") + "\n";
        } else if (c.is(model::FootnoteElem::table)) {
            // Footnotes are still unshown among the items, so their mark is resolved here with the
            // item's own styles. On failure the first message takes the place of number and
            // destination, as in "footnote: footnote cannot reference itself".
            auto mark = model::show_footnote(c, engine, item.styles);
            out += "footnote: " +
                   (mark ? model::content_plain_text(mark->number) + " -> " + label_at(mark->dest)
                         : std::string(mark.error()[0].message.view())) +
                   "\n";
        } else if (c.is(model::ParElem::table)) {
            out += model::content_plain_text(c) + "\n";
        }
    }
    return out + doc.errors_text();
}

constexpr std::string_view nbsp = "\u00a0";

// Replaces each "~" by a no-break space, so "Table~1" in an expected text stands for "Table" and
// "1" held together. The search resumes at the replaced spot; the inserted text contains no "~",
// so the loop ends.
std::string with_nbsp(std::string text)
{
    for (std::size_t at = text.find('~'); at != std::string::npos; at = text.find('~', at))
        text.replace(at, 1, nbsp);
    return text;
}

// Compares the links, footnote marks and errors of the second round with an exact text. Numbers
// follow the target's own counter: with a table, a circle and a second table as figures, the
// references read Table 1, Figure 1 and Table 2. A trailing dot of the numbering is dropped, so a
// heading numbered "1." is referenced as "Section 1", while `supplement: none` leaves the bare
// number as the link's body.
TEST(References, ResolveToLinkedNumbersOfTheTargets)
{
    struct Case {
        const char* name;
        std::string source;
        std::string expected;  // "~" stands for a no-break space
        bool numbered_pages = true;
        // Shows the content of links as well. The reference whose supplement refers to its own
        // label needs this: the nested reference sits inside a link's body, so the endless chain
        // is entered, and the depth limit hit, once that body is shown.
        bool links_shown = false;
    } cases[] = {
        {"every kind of target",
         "#set heading(numbering: \"1.1.\")\n= Intro <intro>\n== Details <details>\n"
         "#figure(table[a], caption: [Numbers]) <tab>\n#figure(circle(), caption: [Round]) <img>\n"
         "#figure(table[b]) <tab2>\n#numbered-eq[x] <eq>\nText#footnote[Note] <fn>\n"
         "@intro @details @tab @img @tab2 @eq @fn",
         "Text\n"
         "footnote: 1 -> <fn> entry\n"
         "<intro>: Section~1 | Section 1\n<details>: Section~1.1 | Section 1.1\n<tab>: Table~1 | Table 1\n"
         "<img>: Figure~1 | Figure 1\n<tab2>: Table~2 | Table 2\n<eq>: Equation~1 | Equation 1\n"
         "footnote: 1 -> <fn> entry\n"},
        {"the reference's own supplement, none and a function",
         "#set heading(numbering: \"1.\")\n= A <a>\n@a[Chapter] #ref(<a>, supplement: none) "
         "#ref(<a>, supplement: h => [in #h.body])",
         "<a>: Chapter~1 | Chapter 1\n<a>: 1 |  1\n<a>: in A~1 | in A 1\n"},
        {"a supplement set for every reference, and in German",
         "#set heading(numbering: \"1.\")\n#set text(lang: \"de\")\n= A <a>\n@a #set ref(supplement: [Teil])\n@a",
         "<a>: Abschnitt~1 | Abschnitt 1\n<a>: Teil~1 | Teil 1\n"},
        {"a page reference with and without page numbering",
         "#set heading(numbering: \"1.\")\n= A <a>\n#ref(<a>, form: \"page\")", "<a>: 1 |  1\n"},
        {"no page numbering", "#set heading(numbering: \"1.\")\n= A <a>\n#ref(<a>, form: \"page\")",
         "3:2: cannot reference without page numbering\n"
         "  hint: you can enable page numbering with `#set page(numbering: \"1\")`\n",
         false},
        {"an unnumbered equation", "$ x $ <e>\n@e",
         "2:1: cannot reference equation without numbering\n"
         "  hint: you can enable equation numbering with `#set math.equation(numbering: \"1.\")`\n"},
        {"an unnumbered heading", "= A <a>\n@a",
         "2:1: cannot reference heading without numbering\n"
         "  hint: you can enable heading numbering with `#set heading(numbering: \"1.\")`\n"},
        {"a table outside a figure", "#table[a] <t>\n@t",
         "2:1: cannot reference table directly, try putting it into a figure\n"},
        {"an element that cannot be referenced", "#strong[a] <s>\n@s", "2:1: cannot reference strong\n"},
        {"a missing label", "@nowhere", "1:1: label <nowhere> does not exist in the document\n"},
        {"a doubled label", "#set heading(numbering: \"1.\")\n= A <a>\n= B <a>\n@a",
         "4:1: label <a> occurs multiple times in the document\n"},
        {"two footnotes naming each other", "#footnote(<b>) <a>\n#footnote(<a>) <b>\n@a",
         "footnote: footnote cannot reference itself\nfootnote: footnote cannot reference itself\n"
         "footnote: footnote cannot reference itself\n"},
        {"a supplement that refers to its own label",
         "#set heading(numbering: \"1.\")\n= A <a>\n#let again(h) = ref(<a>, supplement: again)\n"
         "#ref(<a>, supplement: again)",
         "3:17: maximum show rule depth exceeded\n"
         "  hint: maybe a show rule matches its own output\n"
         "  hint: maybe there are too deeply nested elements\n",
         true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto doc = two_rounds(c.source, c.numbered_pages, c.links_shown ? linking_routines() : routines());
        EXPECT_EQ(references_of(*doc), with_nbsp(c.expected));
    }
}

// A reference has no `element` field while it is a bare value; realization adds it from the index,
// together with the citation. The show rule sees the completed reference, so it can read a heading
// as the element and `<a>` as the key of the citation.
TEST(References, CompletionFillsTheCitationAndTheElement)
{
    EXPECT_EQ(value_of("ref(<a>).has(\"element\")"), "false");
    auto doc = two_rounds("#set heading(numbering: \"1.\")\n= A <a>\n"
                          "#show ref: it => repr((it.element.func(), it.citation.func(), it.citation.key))\n@a");
    // The show rule replaces the reference by plain text, so the outcome is a paragraph line and
    // not a link line.
    EXPECT_EQ(references_of(*doc), "(heading, cite, <a>)\n");
}

// The figures of the first round as "kind supplement", or the errors.
std::string figures_of(const Document& doc)
{
    // Errors come first and belong to evaluation and the second round, while the figures are those
    // of the first. A source whose realization fails leaves no items, so its outcome is the error
    // text alone.
    std::string out = doc.errors_text();
    for (const RealizedItem& item : doc.first.items) {
        if (!item.content->is(model::FigureElem::table))
            continue;
        // Kind, supplement and counter are read without a check, because completion has filled all
        // three by the time a figure is among the realized items. A figure taken straight from a
        // source would not have them.
        const auto& f = fnd::content_fields<model::FigureElem>(*item.content);
        std::string kind;
        fnd::FieldTraits<fnd::Smart<model::FigureKind>>::debug(kind, *f.kind);
        out += kind + " " + fnd::value_repr(f.supplement->value) + " " + f.counter->counter->repr() + "\n";
    }
    return out;
}

// Completion has to settle three things. An automatic kind comes from the first figure content
// found in the body, and is image if there is none, as for text or a circle. An automatic
// supplement is the local name of that kind in the current language, so a table under `lang: "de"`
// gets "Tabelle". A kind without a local name is an error while the figure is numbered and an
// empty supplement when it is not. The counter follows the kind.
TEST(Figures, CompletionFindsKindAndSupplement)
{
    struct Case {
        const char* name;
        std::string source;
        std::string expected;
    } cases[] = {
        {"an image before a table", "#figure[#image[a] #table[b]]",
         "Custom(Elem(image)) [Figure] figure.where(kind: image)\n"},
        {"text alone", "#figure[just text]", "Custom(Elem(image)) [Figure] figure.where(kind: image)\n"},
        {"a table deep inside", "#figure(strong(emph(table[a])))",
         "Custom(Elem(table)) [Table] figure.where(kind: table)\n"},
        {"raw text", "#figure(raw(\"x\"))", "Custom(Elem(raw)) [Listing] figure.where(kind: raw)\n"},
        {"a shape", "#figure(circle())", "Custom(Elem(image)) [Figure] figure.where(kind: image)\n"},
        {"in German", "#set text(lang: \"de\")\n#figure(table[a])",
         "Custom(Elem(table)) [Tabelle] figure.where(kind: table)\n"},
        {"a custom kind", "#figure([x], kind: \"atom\")", "1:2: please specify the figure's supplement\n"},
        {"a custom kind unnumbered", "#figure([x], kind: \"atom\", numbering: none)",
         "Custom(Name(\"atom\")) [] figure.where(kind: \"atom\")\n"},
        {"a custom kind with a supplement", "#figure([x], kind: \"atom\", supplement: [Atom])",
         "Custom(Name(\"atom\")) [Atom] figure.where(kind: \"atom\")\n"},
        {"an element without a local name", "#figure(rect(), kind: rect)",
         "1:2: please specify the figure's supplement\n"},
        {"an element without a local name, unnumbered", "#figure(rect(), kind: rect, numbering: none)",
         "Custom(Elem(rect)) [] figure.where(kind: rect)\n"},
        {"a supplement none", "#figure(table[a], supplement: none)",
         "Custom(Elem(table)) none figure.where(kind: table)\n"},
        {"a supplement function given the first table",
         "#figure([#table[a] #table[b, c]], supplement: t => repr(t.children.len()))",
         "Custom(Elem(table)) [1] figure.where(kind: table)\n"},
        {"a supplement function of a custom kind given the body",
         "#figure([x], kind: \"atom\", supplement: b => repr(b.func()))",
         "Custom(Name(\"atom\")) [text] figure.where(kind: \"atom\")\n"},
        {"a supplement function's error", "#figure([x], supplement: b => b.nothing)",
         "1:33: text does not have field \"nothing\"\n"},
        {"a kind from the styles", "#set figure(kind: \"atom\", supplement: [Atom])\n#figure(table[a])",
         "Custom(Name(\"atom\")) [Atom] figure.where(kind: \"atom\")\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(figures_of(*two_rounds(c.source)), c.expected);
    }

    // The first-match search keeps its own stack: a table far below the top is found.
    auto deep = two_rounds("#let c = table[x]\n#for i in range(20000) { c = strong(c) }\n#figure(c)");
    EXPECT_EQ(figures_of(*deep), "Custom(Elem(table)) [Table] figure.where(kind: table)\n");
}

// The captions of the second round's figures as their shown plain text ("-" without one).
std::string captions_of(const Document& doc)
{
    std::string out = doc.errors_text();
    fnd::Sink sink;
    diag::RecursionTrack route;
    fnd::EngineContext engine{sink, route, &doc.eval->world, &routines()};
    // The numbers in the captions are looked up in the index of the first round; the engine has
    // none unless it is set here.
    engine.introspector = &*doc.handle;
    for (const RealizedItem& item : doc.second.items) {
        if (!item.content->is(model::FigureElem::table))
            continue;
        // There are two levels: completion sets the field in any case, and the value inside may
        // still be empty. The first is dereferenced, the second is tested, and a figure without a
        // caption gives "-".
        const auto& caption = fnd::content_fields<model::FigureElem>(*item.content).caption;
        if (!caption->caption) {
            out += "-\n";
            continue;
        }
        // The item's styles are passed along, because the separator may come from a set rule or
        // from the text language at that place in the source.
        auto text = model::show_figure_caption(*caption->caption, engine, item.styles);
        out += text ? model::content_plain_text(*text) : std::string(text.error()[0].message.view());
        out += "\n";
    }
    return out;
}

// A caption is put together as supplement, no-break space, number, separator and body. Figures are
// counted by kind: of a table, an image and a second table, the last is Table 2 although it is the
// third figure. The separator is the caption's own, else the set rule's, else the language's, and
// an own `auto` counts as not given. Without a number or a supplement only the body is left.
TEST(Figures, CaptionsShowSupplementNumberSeparatorAndBody)
{
    struct Case {
        const char* name;
        std::string source;
        std::string expected;  // "~" stands for a no-break space
    } cases[] = {
        {"separate counters by kind",
         "#figure(table[a], caption: [A])\n#figure(image[b], caption: [B])\n#figure(table[c], caption: [C])\n"
         "#figure([x], kind: \"atom\", supplement: [Atom], caption: [D])\n#figure([y], kind: \"atom\", supplement: "
         "[Atom], caption: [E])",
         "Table~1: A\nFigure~1: B\nTable~2: C\nAtom~1: D\nAtom~2: E\n"},
        {"French", "#set text(lang: \"fr\")\n#figure(table[a], caption: [A])", "Tableau~1.~\u2013 A\n"},
        {"Russian", "#set text(lang: \"ru\")\n#figure(table[a], caption: [A])", "Таблица~1. A\n"},
        {"Chinese", "#set text(lang: \"zh\")\n#figure(table[a], caption: [A])", "表~1\u2003A\n"},
        {"German", "#set text(lang: \"de\")\n#figure(table[a], caption: [A])", "Tabelle~1: A\n"},
        {"a set rule's separator in every language",
         "#set figure.caption(separator: \" -- \")\n#set text(lang: \"fr\")\n#figure(table[a], caption: [A])",
         "Tableau~1 -- A\n"},
        {"an own auto does not hide the set rule's separator",
         "#set figure.caption(separator: \" / \")\n#figure(table[a], caption: figure.caption(separator: auto)[A])",
         "Table~1 / A\n"},
        {"an own separator wins over the set rule's",
         "#set figure.caption(separator: \" / \")\n#figure(table[a], caption: figure.caption(separator: \" | \")[A])",
         "Table~1 | A\n"},
        {"unnumbered or without a supplement: the body alone",
         "#figure(table[a], caption: [A], numbering: none)\n#figure(table[b], caption: [B], supplement: none)",
         "A\nB\n"},
        {"no caption", "#figure(table[a])", "-\n"},
        {"a caption from the styles", "#set figure(caption: [Shared])\n#figure(table[a])", "Table~1: Shared\n"},
        {"a numbering of the figure's own", "#figure(table[a], caption: [A], numbering: \"I\")", "Table~I: A\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(captions_of(*two_rounds(c.source)), with_nbsp(c.expected));
    }
}

// Each expression gives either the representation of its value or the text of its error, and both
// are compared in full. Argument errors point at the offending value: in `figure([x], scope:
// "page")` the string starts 19 characters in, and with the nine characters of the prefix and
// counting from one that is column 29.
TEST(Figures, FieldsCastsAndSetRules)
{
    struct Case {
        const char* expression;
        std::string value;
    } cases[] = {
        {"figure()", "1:10: missing argument: body\n"},
        {"figure(gap: \"x\")", "1:10: missing argument: body\n"},
        {"figure(body: [x])", "1:17: the argument `body` is positional\n  hint: try removing `body:`\n"},
        {"figure([x], scope: \"page\")", "1:29: expected \"column\" or \"parent\"\n"},
        {"figure([x], scope: \"parent\").scope", "\"parent\""},
        {"figure([x], kind: 1)", "1:28: expected function, string, or auto, found integer\n"},
        {"figure([x], kind: calc.abs)", "1:28: expected element\n"},
        {"figure([x], kind: \"atom\").kind", "\"atom\""},
        {"figure([x], kind: table).kind", "table"},
        {"figure([x], placement: 1)", "1:33: expected alignment, auto, or none, found integer\n"},
        {"figure([x], placement: auto).placement", "auto"},
        {"figure([x], alt: 1)", "1:27: expected string or none, found integer\n"},
        {"figure([x], numbering: 1)", "1:33: expected none, string, or function, found integer\n"},
        {"figure([x], gap: 1em).gap", "1em"},
        {"figure([x], caption: \"Cap\").caption", "caption(body: [Cap])"},
        {"figure([x], caption: figure.caption(position: top)[C]).caption.position", "top"},
        {"figure([x]).has(\"counter\")", "false"},
        {"figure.caption(position: horizon)[C]", "1:35: expected `top` or `bottom`, found horizon\n"},
        {"figure.caption(position: left)[C]", "1:35: expected `top` or `bottom`, found left\n"},
        {"figure.caption(position: top + left)[C]", "1:35: expected `top` or `bottom`, found left + top\n"},
        {"figure.caption(separator: 1)[C]", "1:36: expected content or auto, found integer\n"},
        {"figure.caption()", "1:10: missing argument: body\n"},
        {"figure.caption[C].has(\"kind\")", "false"},
        {"ref()", "1:10: missing argument: target\n"},
        {"ref(\"x\")", "1:14: expected label, found string\n  hint: use `<x>` or `label(\"x\")` to create a label\n"},
        {"ref(<a>, form: \"Page\")", "1:25: expected \"normal\" or \"page\"\n"},
        {"ref(<a>, form: 1)", "1:25: expected \"normal\" or \"page\", found integer\n"},
        {"ref(<a>, form: \"page\").form", "\"page\""},
        {"ref(<a>, supplement: 1)", "1:31: expected content, function, none, or auto, found integer\n"},
        {"ref(<a>, supplement: none).supplement", "none"},
        {"ref(<a>, supplement: x => x).supplement", "(..) => .."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(value_of(c.expression), c.value) << c.expression;

    // Rules are evaluated behind "#set ", which is five characters long, so `counter` in
    // `figure(counter: none)`, seven characters in, is reported at column 13. Fields that belong
    // to one element, such as a figure's counter or a reference's target, are refused as
    // unexpected arguments.
    struct SetCase {
        const char* rule;
        std::string outcome;
    } set_cases[] = {
        {"figure(alt: \"A\", gap: 1em, outlined: false)",
         "Styles [Set(figure.alt: Some(\"A\")), Set(figure.gap: 1em), Set(figure.outlined: false)]"},
        {"figure(caption: [C])", "Styles [Set(figure.caption: Some(FigureCaption { position: None, separator: None, "
                                 "body: Text(C), kind: None, supplement: None, numbering: None, counter: None, "
                                 "figure_location: None }))]"},
        {"figure(counter: none)", "1:13: unexpected argument: counter\n"},
        {"figure.caption(position: top, separator: [:])",
         "Styles [Set(caption.position: Top), Set(caption.separator: Custom(Text(:)))]"},
        {"figure.caption(position: horizon)", "1:31: expected `top` or `bottom`, found horizon\n"},
        {"ref(form: \"page\", supplement: none)", "Styles [Set(ref.supplement: None), Set(ref.form: Page)]"},
        {"ref(target: <a>)", "1:10: unexpected argument: target\n"},
    };
    for (const auto& c : set_cases) {
        auto run = eval::testing::run_files_with(library(), "#set " + std::string(c.rule) + "\nx");
        // Stays as the outcome when the rule is refused. If the source evaluates to styled
        // content, the next lines replace it with the debug text of the styles.
        std::string outcome = run->errors_text();
        if (run->module && run->module->content().is(fnd::StyledElem::table))
            outcome = fnd::value_debug(Value(fnd::styled_styles(run->module->content())));
        EXPECT_EQ(outcome, c.outcome) << c.rule;
    }
}

// The figure is built directly and has nothing set except its body, and the style chain is empty.
// What the fields read back is therefore their defaults, while the debug text shows what is
// stored: `gap` reads 0.65em but is stored as None.
TEST(Figures, DefaultsAndDebugText)
{
    const Content figure = model::content_figure(fnd::content_text(Str("x")));
    const fnd::StyleChain none;
    struct Case {
        std::string_view field;
        std::string value;
    } cases[] = {{"alt", "none"},        {"placement", "none"}, {"scope", "\"column\""}, {"caption", "none"},
                 {"kind", "auto"},       {"supplement", "auto"}, {"numbering", "\"1\""}, {"gap", "0.65em"},
                 {"outlined", "true"}};
    for (const auto& c : cases) {
        const auto id = model::FigureElem::table.element_field_id(c.field);
        // Stops before the id is used as an index, since an unknown name gives no id.
        ASSERT_TRUE(id.has_value()) << c.field;
        // The result is dereferenced, which is fine for the fields listed because each has a
        // default. The counter has none, so it is checked separately below.
        EXPECT_EQ(fnd::value_repr(*model::FigureElem::table.fields[*id].field_get_or_style(figure, none)), c.value)
            << c.field;
    }
    // The counter is only ever the figure's own.
    EXPECT_FALSE(model::FigureElem::table.fields[10].field_get_or_style(figure, none).has_value());
    // The debug text below lists `locale`, and `figure_location` for captions, among the stored
    // fields, but neither can be looked up by name, which keeps them out of reach of markup.
    EXPECT_EQ(model::FigureElem::table.element_field_id("locale"), std::nullopt);
    EXPECT_EQ(model::FigureCaptionElem::table.element_field_id("figure_location"), std::nullopt);
    // Ids are positions in the list of fields, as in the debug texts below, where `counter` is at
    // 6 in a caption and at 10 in a figure, counted from zero. Adding or moving a field shifts
    // these numbers.
    EXPECT_EQ(model::FigureCaptionElem::table.element_field_id("counter"), 6);
    EXPECT_EQ(fnd::element_debug_text(figure),
              "FigureElem { body: Text(x), alt: None, placement: None, scope: None, caption: None, kind: None, "
              "supplement: None, numbering: None, gap: None, outlined: None, counter: None, locale: None }");
    EXPECT_EQ(fnd::element_debug_text(model::content_caption(fnd::content_text(Str("c")))),
              "FigureCaption { position: None, separator: None, body: Text(c), kind: None, supplement: None, "
              "numbering: None, counter: None, figure_location: None }");
}

// Works on the capability tables directly, with figures that have been evaluated but not realized.
// This shows what the counter and the outline can learn from a figure before completion has filled
// its fields.
TEST(Figures, CountedReferencedAndOutlinedThroughItsCapabilities)
{
    auto run = eval::testing::run_files_with(library(), "#let plain = figure([x], caption: [Cap])\n"
                                                        "#let unnumbered = figure([x], numbering: none)\n"
                                                        "#let hidden = figure([x], caption: [Cap], outlined: false)");
    ASSERT_TRUE(run->module) << run->errors_text();
    // Dereferences the lookup without a check, so it may be called only with names that the source
    // above defines.
    auto get = [&](const char* name) { return run->module->scope().get(name)->value.as_content(); };
    // The lookup gives an untyped pointer, so the cast is correct only as long as the type matches
    // the capability id asked for.
    const auto* step = static_cast<const intro::CounterStepOps*>(
        model::FigureElem::table.element_capability(fnd::CounterStep::id));
    const intro::OutlineSourceOps* outline = intro::outline_source_ops(model::FigureElem::table);
    ASSERT_TRUE(step && outline && intro::reference_target_ops(model::FigureElem::table));
    struct Case {
        const char* figure;
        std::string step;
        bool outlined;
        std::string body;
    } cases[] = {{"plain", "Step(1)", true, "[Cap]"},
                 {"unnumbered", "none", false, "[]"},
                 {"hidden", "Step(1)", false, "[Cap]"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.figure);
        // No step is returned for a figure without numbering, which leaves the counter where it
        // was; otherwise the step is one at the first level. Hiding a figure from the outline does
        // not affect its counting.
        const auto change = step->step(get(c.figure));
        EXPECT_EQ(change ? change->debug() : std::string("none"), c.step);
        EXPECT_EQ(outline->outlined(get(c.figure)), c.outlined);
        // The body offered to the outline is the caption's, not the figure's: "[Cap]", or empty
        // content when there is no caption. Whether the figure is listed at all is the separate
        // answer checked above.
        EXPECT_EQ(fnd::value_repr(Value(outline->body(get(c.figure)))), c.body);
    }
    // Before completion the counter is that of every figure.
    EXPECT_EQ(outline->counter(get("plain")).repr(), "figure");

    const auto* defaults = fnd::element_capability<fnd::DefaultStyles>(model::FigureElem::table);
    ASSERT_NE(defaults, nullptr);
    // A figure brings its own set rules along: its block does not break across pages and its
    // content is centred.
    EXPECT_EQ(fnd::value_debug(Value(defaults->default_styles(get("plain"), fnd::StyleChain()))),
              "Styles [Set(block.breakable: false), Set(align.alignment: H(Center))]");
}

// Checks the order in which a separator is chosen when it is asked for outside a shown caption. A
// figure without any caption still gets an answer, from the set rule or from the language.
TEST(Figures, CaptionSeparatorOfTheOutlineAndTheHeadingCounter)
{
    auto run = eval::testing::run_files_with(
        library(), "#let own = figure([x], caption: figure.caption(separator: \" | \")[c])\n"
                   "#let auto-sep = figure([x], caption: figure.caption(separator: auto)[c])\n"
                   "#let bare = figure([x])\n"
                   "#let set-sep = [#set figure.caption(separator: \" / \")]\n"
                   "#let french = [#set text(lang: \"fr\")]\n"
                   "#let h1 = heading(level: 1)[a]\n#let h3 = heading(level: 3)[b]");
    ASSERT_TRUE(run->module) << run->errors_text();
    auto get = [&](const char* name) { return run->module->scope().get(name)->value.as_content(); };
    // The sources bind content that consists of a set rule alone, so the styles can be taken off
    // it and combined with each figure in turn.
    const fnd::Styles set_rule = fnd::styled_styles(get("set-sep"));
    const fnd::Styles french = fnd::styled_styles(get("french"));
    const fnd::Styles none;
    struct Case {
        const char* figure;
        // Points to one of the three style lists above, which live until the end of the test.
        const fnd::Styles* styles;
        std::string separator;
    } cases[] = {
        {"own", &set_rule, "[ | ]"},      {"auto-sep", &set_rule, "[ / ]"}, {"auto-sep", &none, "[: ]"},
        {"auto-sep", &french, "[.\u00a0\u2013 ]"}, {"bare", &none, "[: ]"},       {"bare", &set_rule, "[ / ]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fnd::value_repr(Value(model::figure_caption_separator(get(c.figure), fnd::StyleChain(*c.styles)))),
                  c.separator)
            << c.figure;

    // Headings of every level are counted by one counter.
    const intro::ReferenceTargetOps* heading = intro::reference_target_ops(get("h1").element());
    ASSERT_NE(heading, nullptr);
    // Compares the counters themselves, so a counter that depended on the heading's level would
    // fail here.
    EXPECT_EQ(heading->counter(get("h1")), heading->counter(get("h3")));
}

// Covers three capabilities that are reached through their tables and not through a whole
// document: default styles, field completion and plain text.
TEST(CapabilityOperations, FootnoteEntryCaptionAndRawText)
{
    const auto* defaults = fnd::element_capability<fnd::DefaultStyles>(model::FootnoteEntryElem::table);
    ASSERT_NE(defaults, nullptr);
    const fnd::StyleChain none;
    EXPECT_EQ(
        fnd::value_debug(Value(defaults->default_styles(model::content_footnote_entry(fnd::content_empty()), none))),
        "Styles [Set(par.leading: 0.5em), Set(text.size: TextSize(0.85em))]");

    // After completion a caption's separator is always content: its own, the styles', or
    // the language's.
    const auto* completion = fnd::element_capability<fnd::FieldCompletion>(model::FigureCaptionElem::table);
    ASSERT_NE(completion, nullptr);
    auto run = eval::testing::run_files_with(library(), "#let styled = [#set figure.caption(separator: \" / \")]\n"
                                                        "#let own = figure.caption(separator: \" | \")[c]\n"
                                                        "#let auto-sep = figure.caption(separator: auto)[c]");
    ASSERT_TRUE(run->module) << run->errors_text();
    const fnd::Styles set_rule = fnd::styled_styles(run->module->scope().get("styled")->value.as_content());
    struct Case {
        const char* caption;
        bool styled;
        std::string separator;
    } cases[] = {{"own", true, "Custom(Text( | ))"},
                 {"auto-sep", true, "Custom(Text( / ))"},
                 {"auto-sep", false, "Custom(Text(: ))"}};
    for (const auto& c : cases) {
        // Completion writes into the content it is given, so the loop works on a variable of its
        // own and looks the caption up again for each case.
        Content caption = run->module->scope().get(c.caption)->value.as_content();
        const fnd::StyleChain chain(c.styled ? set_rule : fnd::Styles());
        fnd::Sink sink;
        diag::RecursionTrack route;
        // Has no world, routines or index: completing a caption's separator needs the styles and
        // nothing else from outside.
        fnd::EngineContext engine{sink, route};
        ASSERT_TRUE(completion->complete(caption, engine, chain).has_value());
        std::string separator;
        // The debug form tells an `auto` that was left standing from a chosen separator: a settled
        // one is printed as "Custom(...)" around its content.
        fnd::FieldTraits<fnd::Smart<Content>>::debug(separator,
                                                     *fnd::content_fields<model::FigureCaptionElem>(caption).separator);
        EXPECT_EQ(separator, c.separator) << c.caption;
    }

    // The plain text of raw text is its lines joined; of one line, that line's text alone.
    auto raw = eval::testing::run_files_with(library(), "#let block = [```\na\nb\n```]\n"
                                                        "#let line = raw.line(1, 2, \"a\", [A])");
    ASSERT_TRUE(raw->module) << raw->errors_text();
    EXPECT_EQ(model::content_plain_text(raw->module->scope().get("block")->value.as_content()), "a\nb");
    // The line's text is "a" and its shown body is "[A]", so the result tells which of the two the
    // plain text is taken from.
    const Content line = raw->module->scope().get("line")->value.as_content();
    const auto* plain = fnd::element_capability<fnd::PlainTextSource>(line.element());
    ASSERT_NE(plain, nullptr);
    // Starts with a character already in place to check that plain_text appends to the string: "<"
    // becomes "<a", whereas overwriting would leave "a".
    std::string text = "<";
    plain->plain_text(line, text);
    EXPECT_EQ(text, "<a");
}

} // namespace
} // namespace tessary::realize::testing
