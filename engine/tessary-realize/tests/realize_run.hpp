// realize_run.hpp - evaluating a small source and realizing its content, for table tests.
//
//   auto run = realize_source("= Intro\nSome text.", RealizeModeKind::PagedDocument);
//   EXPECT_EQ(run->items, "heading(...)\npar(...)\n");
//
// The library is the standard one plus a few fixture elements, each with one of the
// capabilities realization looks at, a settable `tint` whose set rules make style
// lists that interrupt text runs but not paragraphs, and `attached`, shown as spacing
// attached to what comes before it (as the layout rules make a tight list's leading).
#pragma once

#include "eval_run.hpp"

#include "tessary/diag/error_at.hpp"
#include "tessary/foundations/calls/args.hpp"
#include "tessary/foundations/content/content_cast.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/elements/element.hpp"
#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/foundations/calls/func.hpp"
#include "tessary/foundations/styles/native_rules.hpp"
#include "tessary/foundations/values/repr.hpp"
#include "tessary/foundations/calls/routines.hpp"
#include "tessary/foundations/elements/set_entry.hpp"
#include "tessary/foundations/styles/style_entry.hpp"
#include "tessary/foundations/styles/target_elem.hpp"
#include "tessary/introspection/location_assignment.hpp"
#include "tessary/introspection/native_rules.hpp"
#include "tessary/introspection/tag.hpp"
#include "tessary/layout/pagebreak_elem.hpp"
#include "tessary/layout/v_elem.hpp"
#include "tessary/library/global_module.hpp"
#include "tessary/realize/realize.hpp"

#include <memory>
#include <string>

namespace tessary::realize::testing {

namespace fnd = tessary::foundations;

// --- fixture elements ---

inline std::int64_t zero() { return 0; }

inline diag::SourceResult<fnd::Content> show_body(const fnd::Content& element, fnd::EngineContext&,
                                                  const fnd::StyleChain&);

// `located(body)`: locatable, shown as its body by a native rule (paged only).
struct LocatedElem {
    // An aggregate, so `construct_with_body` can fill it by designated initializer and leave the
    // other members at their defaults; `members` pairs each field's name with its member pointer.
    struct Fields {
        // With no_unique_address the member need not take up room of its own if its type is empty.
        [[no_unique_address]] fnd::ByName by_name{};
        fnd::Content body;
        static constexpr auto members = std::tuple{fnd::FieldMember{"body", &Fields::body}};
    };
    static constexpr std::string_view debug_name = "Located";
    // Declared without a bound because the entries need the finished element type; the definition
    // further down gives the size, and has to come before the table that reads it.
    static const fnd::FieldTableEntry fields[];
    static const fnd::ElementTable table;
};
// `marked(body)`: only the second marker; no rule.
struct MarkedElem {
    struct Fields {
        [[no_unique_address]] fnd::ByName by_name{};
        fnd::Content body;
        static constexpr auto members = std::tuple{fnd::FieldMember{"body", &Fields::body}};
    };
    static constexpr std::string_view debug_name = "Marked";
    static const fnd::FieldTableEntry fields[];
    static const fnd::ElementTable table;
};
// `filled(body)`: its completion sets `n` to 7 (a failure when the body is empty).
struct FilledElem {
    struct Fields {
        [[no_unique_address]] fnd::ByName by_name{};
        // The constructor shared by the fixtures reads only the body, so this stays unset until
        // `complete_filled` writes it.
        fnd::Settable<std::int64_t> n;
        fnd::Content body;
        static constexpr auto members =
            std::tuple{fnd::FieldMember{"n", &Fields::n}, fnd::FieldMember{"body", &Fields::body}};
    };
    static constexpr std::string_view debug_name = "Filled";
    static const fnd::FieldTableEntry fields[];
    static const fnd::ElementTable table;
};
// `tint(body)` with a settable `n`; shown as its body.
struct TintElem {
    struct Fields {
        [[no_unique_address]] fnd::ByName by_name{};
        // Its value comes from styles: either a set rule through `set_tint` or the default styles
        // of a dressed element.
        fnd::Settable<std::int64_t> n;
        fnd::Content body;
        static constexpr auto members =
            std::tuple{fnd::FieldMember{"n", &Fields::n}, fnd::FieldMember{"body", &Fields::body}};
    };
    static constexpr std::string_view debug_name = "Tint";
    static const fnd::FieldTableEntry fields[];
    static const fnd::ElementTable table;
};
// `dressed(body)`: its default styles set tint's `n` to 1; shown as its body.
struct DressedElem {
    // Has no `n` of its own; the default it brings is a style for tint elements, and shows in the
    // chain of what is realized inside it.
    struct Fields {
        [[no_unique_address]] fnd::ByName by_name{};
        fnd::Content body;
        static constexpr auto members = std::tuple{fnd::FieldMember{"body", &Fields::body}};
    };
    static constexpr std::string_view debug_name = "Dressed";
    static const fnd::FieldTableEntry fields[];
    static const fnd::ElementTable table;
};
// `mathy(body)`: math-only.
struct MathyElem {
    struct Fields {
        [[no_unique_address]] fnd::ByName by_name{};
        fnd::Content body;
        static constexpr auto members = std::tuple{fnd::FieldMember{"body", &Fields::body}};
    };
    static constexpr std::string_view debug_name = "Mathy";
    static const fnd::FieldTableEntry fields[];
    static const fnd::ElementTable table;
};

// `attached(body)`: shown as 3pt of attached spacing; the body is not shown.
struct AttachedElem {
    // The body is still required by the constructor, although `show_attached` ignores it.
    struct Fields {
        [[no_unique_address]] fnd::ByName by_name{};
        fnd::Content body;
        static constexpr auto members = std::tuple{fnd::FieldMember{"body", &Fields::body}};
    };
    static constexpr std::string_view debug_name = "Attached";
    static const fnd::FieldTableEntry fields[];
    static const fnd::ElementTable table;
};

// One constructor serves all fixtures, as each has a `body`. A missing or unfit body returns the
// error from `expect` before any content is made.
template <typename E>
diag::SourceResult<fnd::Content> construct_with_body(fnd::EngineContext&, fnd::Arguments& args)
{
    fnd::Content body = TESSARY_TRY(args.expect<fnd::Content>("body"));
    return fnd::content_new<E>({.body = std::move(body)});
}

// The one field entry the fixtures share: the body is given by position and may not be left out.
template <typename E>
constexpr fnd::FieldTableEntry body_field =
    fnd::stored_field<E, &E::Fields::body>("body", "", fnd::FieldFlag::Positional | fnd::FieldFlag::Required);

// These definitions complete the arrays declared in the structs, so they stand before the tables
// built from them.
inline constexpr fnd::FieldTableEntry LocatedElem::fields[] = {body_field<LocatedElem>};
inline constexpr fnd::FieldTableEntry MarkedElem::fields[] = {body_field<MarkedElem>};
inline constexpr fnd::FieldTableEntry DressedElem::fields[] = {body_field<DressedElem>};
inline constexpr fnd::FieldTableEntry MathyElem::fields[] = {body_field<MathyElem>};
inline constexpr fnd::FieldTableEntry AttachedElem::fields[] = {body_field<AttachedElem>};
// The body stays last here and in tint's list, because `show_body` takes the last entry of a table
// as the body.
inline constexpr fnd::FieldTableEntry FilledElem::fields[] = {
    fnd::settable_field<FilledElem, &FilledElem::Fields::n, "n", &zero>(""), body_field<FilledElem>};
inline constexpr fnd::FieldTableEntry TintElem::fields[] = {
    fnd::settable_field<TintElem, &TintElem::Fields::n, "n", &zero>(""), body_field<TintElem>};

// Completes the element in place. An empty sequence as body gives the error at the element's own
// span and leaves `n` untouched; a body that is not a sequence, such as a single text, always
// passes.
inline diag::SourceResult<void> complete_filled(fnd::Content& element, fnd::EngineContext&, const fnd::StyleChain&)
{
    // The kind is tested first, so the children are asked for only when the body really is a
    // sequence.
    if (fnd::content_fields<FilledElem>(element).body.is(fnd::SequenceElem::table) &&
        fnd::sequence_children(fnd::content_fields<FilledElem>(element).body).empty())
        return std::unexpected(diag::error_at(element.span(), "nothing to fill"));
    fnd::content_fields_mut<FilledElem>(element).n = 7;
    return {};
}
inline fnd::Styles dressed_defaults(const fnd::Content&, const fnd::StyleChain&)
{
    fnd::Styles styles;
    // The number is spelled as a 64-bit integer to match the type of tint's `n`, where a plain 1
    // would be an int.
    styles.push(fnd::StyleProperty::make(TintElem::table, fnd::field_id<TintElem, "n">, std::int64_t{1}));
    return styles;
}
inline diag::SourceResult<fnd::Styles> set_tint(fnd::EngineContext&, fnd::Arguments& args)
{
    fnd::Styles styles;
    // The extra parentheses keep the commas between the template arguments from being taken as
    // separate macro arguments.
    TESSARY_TRY((fnd::set_named_field<TintElem, std::int64_t, "n">(args, styles)));
    return styles;
}

inline const void* filled_capability(fnd::CapabilityId id)
{
    // Static, so the address handed out outlives the call and is the same each time, which lets
    // the facts test compare pointers.
    static constexpr fnd::FieldCompletionOps ops{&complete_filled};
    // Null is the answer for any capability other than completion, so a filled element is neither
    // locatable nor taggable.
    return id == fnd::FieldCompletion::id ? &ops : nullptr;
}
// Works like `filled_capability`, answering for default styles alone.
inline const void* dressed_capability(fnd::CapabilityId id)
{
    static constexpr fnd::DefaultStylesOps ops{&dressed_defaults};
    return id == fnd::DefaultStyles::id ? &ops : nullptr;
}

// Starts from the general table for the element type, then puts in the shared constructor, the
// capability lookup and the set function. Leaving out the last argument gives a null set function,
// so only kinds that pass one can be styled by a set rule.
template <typename E>
constexpr fnd::ElementTable fixture_table(std::string_view name, const void* (*capability)(fnd::CapabilityId),
                                          diag::SourceResult<fnd::Styles> (*set)(fnd::EngineContext&,
                                                                                  fnd::Arguments&) = nullptr)
{
    fnd::ElementTable t = fnd::element_table<E>(name, name, "", E::fields);
    t.element_construct = &construct_with_body<E>;
    t.element_capability = capability;
    t.element_set = set;
    return t;
}

inline const fnd::ElementTable LocatedElem::table =
    fixture_table<LocatedElem>("located", &fnd::element_entries::only_marker<fnd::Locatable>);
inline const fnd::ElementTable MarkedElem::table =
    fixture_table<MarkedElem>("marked", &fnd::element_entries::only_marker<fnd::Taggable>);
// No set function is passed although the kind has an `n`; completion is what fills it.
inline const fnd::ElementTable FilledElem::table = fixture_table<FilledElem>("filled", &filled_capability);
// The only fixture with a set function, and it has no capability, so the styles it makes can be
// watched without preparation playing a part.
inline const fnd::ElementTable TintElem::table =
    fixture_table<TintElem>("tint", &fnd::element_entries::no_capability, &set_tint);
inline const fnd::ElementTable DressedElem::table = fixture_table<DressedElem>("dressed", &dressed_capability);
inline const fnd::ElementTable MathyElem::table =
    fixture_table<MathyElem>("mathy", &fnd::element_entries::only_marker<fnd::MathOnly>);
inline const fnd::ElementTable AttachedElem::table =
    fixture_table<AttachedElem>("attached", &fnd::element_entries::no_capability);

// Builds new vertical spacing of 3pt with no relative part, whatever element it is given.
inline diag::SourceResult<fnd::Content> show_attached(const fnd::Content&, fnd::EngineContext&, const fnd::StyleChain&)
{
    fnd::Content v = layout::content_v(layout::Spacing{layout::Rel{layout::Ratio{}, layout::Length::from_pt(3)}});
    // Set after construction, as `content_v` is given only the amount; this flag is what makes the
    // spacing attached.
    fnd::content_fields_mut<layout::VElem>(v).attach = true;
    return v;
}

inline diag::SourceResult<fnd::Content> show_body(const fnd::Content& element, fnd::EngineContext&,
                                                  const fnd::StyleChain&)
{
    // Picks the last field, which is the body in every kind registered with this rule: index 0 of
    // 1 for located and dressed, index 1 of 2 for tint. A table with another field after the body
    // would show the wrong one.
    const fnd::FieldTableEntry& body = element.element().fields[element.element().fields.size() - 1];
    // The body is required at construction, so the value read here is present and can be
    // dereferenced.
    return body.field_get(element)->as_content();
}

// --- the library and the routines ---

inline const fnd::Routines& realize_routines()
{
    // Built once on first use and shared by later runs; the library below is made from the same
    // table, so evaluation and realization agree on their routines.
    static const fnd::Routines routines = [] {
        fnd::Routines table = eval::eval_routines();
        // Native rules go into a new table in place of the one that came with the evaluation
        // routines; the introspection rules and the fixtures' own are then added to it.
        table.native_rules = fnd::native_rules_new();
        introspection::native_rules_register(table.native_rules);
        // Marked, filled and mathy are left out on purpose of their kind: no rule is registered
        // for them, so they reach the output as themselves. The rules hold for the paged target
        // only.
        for (const fnd::ElementTable* element : {&LocatedElem::table, &TintElem::table, &DressedElem::table})
            fnd::native_rule_register(table.native_rules, *element, fnd::Target::Paged, &show_body);
        fnd::native_rule_register(table.native_rules, AttachedElem::table, fnd::Target::Paged, &show_attached);
        realize_install(table);
        return table;
    }();
    return routines;
}

inline const fnd::StandardLibrary& realize_library()
{
    // Also built once; a run borrows it by reference, so it has to last as long as the program.
    static const fnd::StandardLibrary library = [] {
        fnd::StandardLibrary standard = library::build_global_module(library::library_builder_new(realize_routines()));
        // A copy of the scope: the fixtures are defined in it and a new global module is made from
        // it, while the math module is passed on as it was.
        fnd::Scope global = standard.global.scope();
        // Each fixture is bound under its table's name, so a source can call it directly, as in
        // `#located[a]`. A fixture missing from this list would be an unknown name.
        for (const fnd::ElementTable* element : {&LocatedElem::table, &MarkedElem::table, &FilledElem::table,
                                                 &TintElem::table, &DressedElem::table, &MathyElem::table,
                                                 &AttachedElem::table})
            global.define(fnd::Str(element->name), fnd::Value(fnd::Func(*element)));
        return fnd::standard_library_new(fnd::module_new("global", std::move(global)), standard.math);
    }();
    return library;
}

// --- one run ---

struct RealizeRun {
    // Kept for the whole run, since the error texts turn spans into places through it and the
    // delayed errors lie in its sink.
    std::unique_ptr<eval::testing::EvalRun> eval;
    // Handed to realization only in the two document modes; in others it keeps its initial value.
    DocumentProperties document;
    // Handed over only in the two fragment modes, so Block in any other mode says nothing about
    // the content.
    FragmentShape shape = FragmentShape::Block;
    // Declared before the items, and so destroyed after them; items refer to their content by
    // pointer and the arenas must still be there while they are read.
    RealizeArenas arenas;
    std::vector<RealizedItem> items;
    diag::Diagnostics errors;  // of evaluation or realization

    // "line:col: message" per error (see eval_run.hpp).
    [[nodiscard]] std::string errors_text() const
    {
        std::string out;
        for (const auto& e : errors) {
            out += eval->place(e.span) + ": " + std::string(e.message.view()) + "\n";
            for (const auto& hint : e.hints)
                out += "  hint: " + std::string(hint.view()) + "\n";
        }
        return out;
    }
    // Reads the sink that evaluation and realization share, so errors delayed in either appear
    // here, each followed by its trace points. These do not make the run fail and are not in
    // `errors`.
    [[nodiscard]] std::string delayed_text() const
    {
        std::string out;
        for (const auto& e : eval->sink.delayed()) {
            out += eval->place(e.span) + ": " + std::string(e.message.view()) + "\n";
            for (const auto& point : e.trace)
                out += "  trace: " + eval->place(point.span) + "\n";
        }
        return out;
    }
};

// A tag as "start(<element>[, indexed][, marked])" or "end(...)", any other item as its
// repr; then " @" when it has a location, and " | " with the chain's entries when the
// chain has any, leaving out its first `outer_entries` (those of the chain a nested
// realization started from).
inline std::string item_text(const RealizedItem& item, std::size_t outer_entries = 0)
{
    std::string out;
    const fnd::Content& c = *item.content;
    if (c.is(introspection::TagElem::table)) {
        const introspection::Tag& tag = fnd::content_fields<introspection::TagElem>(c).tag;
        std::vector<std::string> parts;
        // Only a start tag has its content read for a name; an end tag lists just its flags, so it
        // may print as "end()" or "end(indexed)".
        if (tag.kind == introspection::Tag::Kind::Start)
            parts.emplace_back(tag.content->element().name);
        if (tag.indexed)
            parts.emplace_back("indexed");
        if (tag.marked)
            parts.emplace_back("marked");
        out += tag.kind == introspection::Tag::Kind::Start ? "start(" : "end(";
        // The separator goes before each part but the first: "heading" and "indexed" give
        // "start(heading, indexed)".
        for (std::size_t i = 0; i < parts.size(); ++i)
            out += (i ? ", " : "") + parts[i];
        out += ")";
    } else {
        out += fnd::value_repr(fnd::Value(c));
        if (c.location())
            out += " @";
        // Boundary pagebreaks are marked apart, so a test can tell them from others with the same
        // repr.
        if (c.is(layout::PagebreakElem::table) && layout::pagebreak_is_boundary(c))
            out += " boundary";
    }
    // Entries re-applied from the top level (page runs may lift them) are marked "^".
    const fnd::Styles flat = fnd::style_stack_flatten(item.styles);
    // Guards the bar as well as the loop: with 5 entries and 3 outer ones, entries 3 and 4 are
    // printed; with 3 and 3 nothing is added.
    if (flat.size() > outer_entries) {
        out += " |";
        for (std::size_t i = outer_entries; i < flat.size(); ++i) {
            const fnd::StyleEntry& entry = flat.entry(i);
            // An entry is asked for its property and its show rule in turn, and each pointer is
            // tested before use; one that is neither gets no "^".
            const bool lifted = (entry.property() && entry.property()->from_outside) ||
                                (entry.show_rule() && entry.show_rule()->from_outside);
            out += std::string(lifted ? " ^" : " ") + entry.debug_text();
        }
    }
    return out;
}

// Leaves out no outer entries, which suits a run started from an empty chain. Each item ends in a
// newline, and no items give an empty string.
inline std::string items_text(const std::vector<RealizedItem>& items)
{
    std::string out;
    for (const RealizedItem& item : items)
        out += item_text(item) + "\n";
    return out;
}

// Evaluates `source` and realizes its content in `kind` (the payload cells are the run's).
inline std::unique_ptr<RealizeRun> realize_source(std::string_view source, RealizeModeKind kind)
{
    // On the heap because the mode takes addresses of its members: returning the pointer moves
    // none of them.
    auto run = std::make_unique<RealizeRun>();
    run->eval = eval::testing::run_files_with(realize_library(), source);
    // Without a module there is nothing to realize. The errors are copied, so the evaluation keeps
    // its own, and the items stay empty.
    if (!run->eval->module) {
        run->errors = run->eval->errors;
        return run;
    }
    RealizeMode mode{kind};
    if (kind == RealizeModeKind::PagedDocument || kind == RealizeModeKind::HtmlDocumentBody)
        mode.document = &run->document;
    if (kind == RealizeModeKind::PagedFragment || kind == RealizeModeKind::HtmlFragmentBody)
        mode.shape = &run->shape;
    diag::RecursionTrack route;
    // Uses the evaluation's sink and world but a new recursion track, so depth reached while
    // evaluating does not count against realization.
    fnd::EngineContext engine{run->eval->sink, route, &run->eval->world, &realize_routines()};
    engine.library = &realize_library();
    introspection::LocationSplitter locator(introspection::LocationSource{});
    // Realization starts with no styles, so the entries printed for an item were all added along
    // the way.
    const fnd::StyleChain styles;
    auto result = realize_routines().realize(mode, engine, locator, run->arenas, run->eval->module->content(), styles);
    // Either the items or the errors are filled from the result, never both; a test that expects
    // items should look at `errors` when they are empty.
    if (result)
        run->items = std::move(result).value();
    else
        run->errors = std::move(result).error();
    return run;
}

} // namespace tessary::realize::testing
