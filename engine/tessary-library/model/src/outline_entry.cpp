// outline_entry.cpp - the parts of an outline entry: body, page, prefix, inner line and
// indented block, the prefix widths of the previous pass, and the entry's methods.
#include "tessary/model/outline_elem.hpp"

#include "tessary/diag/error_at.hpp"
#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/calls/context_info.hpp"
#include "tessary/foundations/elements/element_pdf_marker.hpp"
#include "tessary/foundations/content/content_add.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/elements/element_space.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/calls/func.hpp"
#include "tessary/foundations/calls/func_type.hpp"
#include "tessary/foundations/values/location_value.hpp"
#include "tessary/foundations/calls/routines.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/introspection/counter_display.hpp"
#include "tessary/introspection/introspector.hpp"
#include "tessary/introspection/location_assignment.hpp"
#include "tessary/introspection/reference_target.hpp"
#include "tessary/math/equation_elem.hpp"
#include "tessary/model/link_rules.hpp"
#include "tessary/model_core/content_walk.hpp"
#include "tessary/text/translations.hpp"
#include "tessary/text_elements/smart_quotes_lang.hpp"
#include "tessary/layout/block_elem.hpp"
#include "tessary/layout/box_elem.hpp"
#include "tessary/layout/h_elem.hpp"
#include "tessary/layout/layout_stub.hpp"
#include "tessary/introspection/numbering_pattern.hpp"
#include "tessary/text/lang_dir.hpp"
#include "tessary/text_elements/text_styles.hpp"

#include "platform/memo/cache.hpp"

#include "outline_scope.hpp"

#include <algorithm>

namespace tessary::model {

namespace fnd = tessary::foundations;
namespace intro = tessary::introspection;
using layout::AbsLength;

namespace {

// Builds one outline line from the element it lists and wraps it in an indented link to that
// element. show_outline_entry gets the prefix, the alternative text and the inner line in turn,
// then passes prefix and inner line to outline_entry_indented unless the element is an equation.
// With automatic indent that step leaves a PrefixInfoElem holding the width it needed, and
// outline_prefix_widths queries these records through the introspector, so the entries of one
// outline can line up with each other. The *_impl functions offer the same pieces as methods on an
// entry, and those that need styles take them from the engine's context.
const OutlineEntryElem::Fields& outline_entry_own(const fnd::Content& entry) { return fnd::content_fields<OutlineEntryElem>(entry); }

diag::Diagnostics cannot_outline(const fnd::Content& element, syntax::Span span)
{
    return diag::error_at(span, "cannot outline " + std::string(element.element().name));
}

// Null means the element's kind does not provide what an outline needs, so callers must test the
// result before using body, numbering, counter or prefix.
const intro::OutlineSourceOps* source_ops(const fnd::Content& element)
{
    return intro::outline_source_ops(element.element());
}

// Where the listed element stands.
diag::SourceResult<fnd::Location> element_location(const fnd::Content& element, syntax::Span span)
{
    // A location is enough here, whatever the kind of element; the test for source operations
    // below only chooses which error is reported.
    if (auto location = element.location())
        return *location;
    // A kind that cannot be outlined gets that message first, since the hint about a show rule
    // would not explain the real obstacle.
    if (source_ops(element) == nullptr)
        return std::unexpected(cannot_outline(element, span));
    return std::unexpected(diag::hinted_error_at(
        span, diag::HintedString(utils::SharedText(std::string(element.element().name) + " must have a location"),
                                 {"try using a show rule to customize the outline.entry instead"})));
}

fnd::Content text(std::string_view s) { return fnd::content_text(fnd::Str(s)); }

// A fixed horizontal space with no relative or em part. The amount may be negative, which moves
// what follows back towards the line start.
fnd::Content h_abs(AbsLength amount)
{
    return layout::content_h(layout::Spacing{layout::Rel{layout::Ratio{}, layout::Length{amount, layout::Em()}}});
}

// The direction set in the styles, or an automatic setting when none is found; the resolver then
// settles it from the same styles.
layout::Direction text_dir(const fnd::StyleChain& styles)
{
    const auto* dir = fnd::style_chain_find<text::TextDir>(styles, fnd::TextElem::table, fnd::text_dir_field);
    return text::resolve_text_dir_setting(dir ? dir->dir : fnd::Smart<layout::Direction>(), styles);
}

// A length of em at the text size in force; zero when that is not finite.
AbsLength em_at(double amount, const fnd::StyleChain& styles) { return text::resolve_em(layout::Em(amount), styles); }

// The width the prefix takes when laid out alone, through the engine's layout routine
// (the stand-in until text is laid out).
diag::SourceResult<AbsLength> measure(const fnd::Content& prefix, fnd::EngineContext& engine,
                                      const fnd::StyleChain& styles)
{
    // Falls back to the stub when there is no routine table or the table lacks this entry, so the
    // pointer called below is not null.
    auto layout_single = engine.routines != nullptr && engine.routines->layout_single_frame != nullptr
                             ? engine.routines->layout_single_frame
                             : &layout::layout_single_frame_stub;
    // Unbounded in both axes, so the prefix is not wrapped for want of room and the width is its
    // natural one.
    const AbsLength infinite = AbsLength::raw(std::numeric_limits<double>::infinity());
    const layout::Region region{layout::Size{infinite, infinite}, fnd::Axes<bool>{false, false}};
    // Measured apart from the document: its elements are located from the root.
    intro::LocationSplitter root(intro::LocationSource{});
    const layout::Frame frame = TESSARY_TRY(layout_single(engine, prefix, root, styles, region));
    return frame.size().x;
}

// Scales the ratio and the length part alike: 10% + 2em times 2 gives 20% + 4em.
layout::Rel rel_times(layout::Rel r, double k)
{
    return layout::Rel{layout::Ratio{r.rel.value * k}, r.abs * k};
}

} // namespace

// Needs neither engine nor styles, because the title comes straight from the element's own source
// operations.
diag::SourceResult<fnd::Content> outline_entry_body(const fnd::Content& entry, syntax::Span span)
{
    const fnd::Content& element = outline_entry_own(entry).element;
    const intro::OutlineSourceOps* ops = source_ops(element);
    if (ops == nullptr)
        return std::unexpected(cannot_outline(element, span));
    return ops->body(element);
}

// Works from the location alone and does not ask for source operations, so a located element of
// any kind gets a page number.
diag::SourceResult<fnd::Content> outline_entry_page(const fnd::Content& entry, fnd::EngineContext& engine,
                                                    const fnd::StyleChain& styles, syntax::Span span)
{
    const fnd::Location location = TESSARY_TRY(element_location(outline_entry_own(entry).element, span));
    const intro::LayoutIndexHandle index = intro::introspector_of(engine);
    std::optional<intro::RefNumbering> numbering = index.page_numbering(location);
    // A page without numbering still has to show something in an outline, so it is counted in
    // plain figures, the fourth page as 4. The pattern is dereferenced unchecked and must
    // therefore stay one that parses.
    if (!numbering)
        numbering = Numbering(*parse_numbering_pattern("1"));
    return intro::counter_display_content(intro::CounterSubject::page(), engine, index, location, styles, *numbering);
}

// Has three outcomes: an error for a kind that cannot be outlined, nullopt for an element without
// numbering, and otherwise the formatted number.
diag::SourceResult<std::optional<fnd::Content>> outline_entry_prefix(const fnd::Content& entry,
                                                                     fnd::EngineContext& engine,
                                                                     const fnd::StyleChain& styles, syntax::Span span)
{
    const fnd::Content& element = outline_entry_own(entry).element;
    const intro::OutlineSourceOps* ops = source_ops(element);
    if (ops == nullptr)
        return std::unexpected(cannot_outline(element, span));
    const intro::RefNumbering* numbering = ops->numbering(element);
    // Tested before the location is asked for, so an unnumbered element without a location yields
    // no prefix here instead of an error.
    if (numbering == nullptr)
        return std::nullopt;
    const fnd::Location location = TESSARY_TRY(element_location(element, span));
    // The counter is shown as it stands at the listed element, not at the outline, which would
    // give every entry the same number.
    fnd::Content numbers = TESSARY_TRY(intro::counter_display_content(
        ops->counter(element), engine, intro::introspector_of(engine), location, styles, *numbering));
    // The element's kind has the last word on how the bare numbers become a prefix.
    return ops->prefix(element, numbers);
}

// Order matters for errors: the body is fetched first, so an element that cannot be outlined is
// reported as such before its page is looked up.
diag::SourceResult<fnd::Content> outline_entry_inner(const fnd::Content& entry, fnd::EngineContext& engine,
                                                     const fnd::StyleChain& styles, syntax::Span span)
{
    fnd::Content body = TESSARY_TRY(outline_entry_body(entry, span));
    fnd::Content page = TESSARY_TRY(outline_entry_page(entry, engine, styles, span));
    std::vector<fnd::Content> items;
    // U+202B opens a right-to-left embedding and U+202C closes it. The pair encloses just the
    // title, keeping the fill and the page number out of the embedding; both marks must stay
    // together.
    if (text_dir(styles) == layout::Direction::Rtl) {
        items.push_back(text("\u202b"));
        items.push_back(std::move(body));
        items.push_back(text("\u202c"));
    } else {
        items.push_back(std::move(body));
    }
    const fnd::ContentOrNone& fill = get_outline_entry_fill(entry, styles);
    if (fill.content) {
        fnd::Content box = layout::content_box(*fill.content);
        // One fraction of the free space makes the fill take what the title and page leave, which
        // pushes the page number to the end of the line.
        fnd::content_fields_mut<layout::BoxElem>(box).width = layout::Sizing{layout::Fr{1.0}};
        items.push_back(fnd::shared_space());
        items.push_back(std::move(box));
        items.push_back(fnd::shared_space());
    } else {
        // Without a fill an empty space of the same fraction does the pushing. It gets no ordinary
        // spaces around it.
        items.push_back(layout::content_h(layout::Spacing{layout::Fr{1.0}}));
    }
    // The page number never stands alone on a line.
    items.push_back(text("\u2060"));
    items.push_back(std::move(page));
    return fnd::content_sequence(std::move(items));
}

// Lays the entry out as a block inset by start + hang, with the prefix pulled back into that
// inset. Start comes from the levels above, and hang is the room kept for the prefix.
diag::SourceResult<fnd::Content> outline_entry_indented(const fnd::Content& entry, fnd::EngineContext& engine,
                                                        const fnd::StyleChain& styles,
                                                        const std::optional<fnd::Content>& prefix, fnd::Content inner,
                                                        layout::Length gap, syntax::Span span)
{
    // The outline is found through the style chain, so an entry used outside of one fails here.
    // Both it and its location are required for each kind of indent, though just the automatic one
    // uses the location, as the key of its width records.
    const fnd::Content* outline =
        fnd::style_chain_find<fnd::Content>(styles, OutlineEntryElem::table, OutlineEntryElem::enclosing_outline_field);
    if (outline == nullptr)
        return std::unexpected(diag::error_at(span, "must be called within the context of an outline"));
    const std::optional<fnd::Location> outline_location = outline->location();
    if (!outline_location)
        return std::unexpected(diag::error_at(span, "must be called within the context of an outline"));

    const std::int64_t level = outline_entry_own(entry).level;
    // Both widths stay zero without a prefix. Otherwise prefix_width is the bare prefix and
    // own_width adds the gap, for example 8pt and 13pt with a gap of 0.5em at 10pt text.
    AbsLength prefix_width;
    AbsLength own_width;
    if (prefix) {
        prefix_width = TESSARY_TRY(measure(*prefix, engine, styles));
        own_width = prefix_width + text::resolve_length(gap, styles);
    }

    const fnd::Smart<OutlineIndent>& indent = get_outline_indent(*outline, styles);
    layout::Rel start;
    // The room needed by this entry alone; the automatic indent may widen it below.
    AbsLength hang = prefix ? own_width : AbsLength();
    if (indent.is_auto()) {
        const auto widths = outline_prefix_widths(intro::introspector_of(engine), *outline_location);
        const AbsLength fallback = em_at(1.2, styles);
        // Levels count from one and the vector from zero, so level k is read at k - 1. A level
        // past the end, or one with no recorded prefix, counts as 1.2em.
        auto slot = [&](std::int64_t k) {
            const auto i = static_cast<std::size_t>(k - 1);
            return i < widths.size() && widths[i] ? *widths[i] : fallback;
        };
        // Sums the levels above this one. With recorded widths of 10pt and 20pt and 10pt text, an
        // entry at level 3 starts at 30pt, and one at level 1 starts at zero.
        AbsLength sum;
        // The level is bounded, so this adds at most max_nesting_level widths.
        for (std::int64_t k = 1; k < level; ++k)
            sum = sum + slot(k);
        start = layout::Rel{layout::Ratio{}, layout::Length{sum, layout::Em()}};
        // The widest prefix of the same level sets the hang, so that titles of one level begin at
        // the same place. Continuing the example, level 3 has no record and gives 12pt, less than
        // its own 13pt, so hang is 13pt. An entry without a prefix keeps zero and begins where a
        // prefix would.
        if (prefix)
            hang = std::max(own_width, slot(level), [](AbsLength a, AbsLength b) { return a.to_raw() < b.to_raw(); });
    } else if (const auto* rel = std::get_if<layout::Rel>(&indent.custom())) {
        // A fixed indent is repeated for each level below the first: 2em gives nothing at level 1
        // and 4em at level 3.
        start = rel_times(*rel, static_cast<double>(level - 1));
    } else {
        const fnd::Func& func = std::get<fnd::Func>(indent.custom());
        // The function receives the depth counted from zero, so 2 for level 3. Its result must
        // cast to a relative length, and a failed cast is reported at the entry's span.
        fnd::Arguments args(span);
        args.push_positional(fnd::Value(level - 1), span);
        fnd::Value given = TESSARY_TRY(fnd::func_call(func, engine, std::move(args)));
        start = TESSARY_TRY(diag::result_at(fnd::cast_value<layout::Rel>(std::move(given)), span));
    }

    std::vector<fnd::Content> items;
    if (prefix) {
        // Records own_width and not hang. Hang already includes the maximum read from the index,
        // so recording it would feed that value back and keep a level from narrowing when its
        // prefixes get shorter.
        if (indent.is_auto())
            items.push_back(fnd::content_new<PrefixInfoElem>({.key = *outline_location,
                                                              .width = own_width,
                                                              .level = level}));
        // The three steps add up to zero: back by hang, forward by the prefix, forward by the
        // rest. With 13pt and 8pt that is -13 + 8 + 5, so the inner line begins exactly at the
        // inset edge, where its wrapped lines begin too.
        items.push_back(h_abs(-hang));
        items.push_back(fnd::mark_label(*prefix));
        items.push_back(h_abs(hang - prefix_width));
    }
    items.push_back(std::move(inner));
    fnd::Content body = fnd::content_sequence(std::move(items));

    // The hang joins the absolute part, leaving any ratio or em part of the start as it was. In
    // the example the inset is 30pt + 13pt = 43pt.
    layout::Rel inset = start;
    inset.abs.abs = inset.abs.abs + hang;
    layout::RelSides sides;
    // The inset goes on the side where text begins, so a right-to-left outline is indented from
    // the right.
    switch (layout::direction_start_side(text_dir(styles))) {
    case layout::Side::Left: sides.left = inset; break;
    case layout::Side::Right: sides.right = inset; break;
    case layout::Side::Top: sides.top = inset; break;
    case layout::Side::Bottom: sides.bottom = inset; break;
    }
    fnd::Content block = layout::content_block(layout::BlockBody{std::move(body)});
    fnd::content_fields_mut<layout::BlockElem>(block).inset = sides;
    // A span the block already carries is kept; only a detached one is replaced by the entry's.
    if (block.span().is_detached())
        block.set_span(span);
    return block;
}

namespace {

// What a reader of a tagged file hears of an entry: its number, its title in double
// quotes and the page, as in `1.2 “Methods” page 4`.
diag::SourceResult<std::string> outline_entry_alt(const fnd::Content& entry, fnd::EngineContext& engine,
                                                  const fnd::StyleChain& styles,
                                                  const std::optional<fnd::Content>& prefix, syntax::Span span)
{
    const fnd::Content body = TESSARY_TRY(outline_entry_body(entry, span));
    const fnd::Content page = TESSARY_TRY(outline_entry_page(entry, engine, styles, span));
    // The quotes follow the language in the styles, as does the word for page further down, so the
    // text reads naturally in the document's language.
    const text::LanguageQuotes quotes = text::smart_quotes_from_styles(styles);
    std::string alt = prefix ? content_plain_text(*prefix) : std::string();
    alt += ' ';
    alt += quotes.double_open.view();
    alt += content_plain_text(body);
    alt += quotes.double_close.view();
    alt += ' ';
    alt += text::local_name_lookup("page", text::get_text_lang(styles), text::get_text_region(styles));
    alt += ' ';
    alt += content_plain_text(page);
    return alt;
}

} // namespace

// The first failing step ends the whole entry, so the order prefix, alt, inner also decides which
// error is reported.
diag::SourceResult<fnd::Content> show_outline_entry(const fnd::Content& entry, fnd::EngineContext& engine,
                                                    const fnd::StyleChain& styles)
{
    const syntax::Span span = entry.span();
    std::optional<fnd::Content> prefix = TESSARY_TRY(outline_entry_prefix(entry, engine, styles, span));
    // Must come before the branches below, because the equation branch moves the content out of
    // the prefix.
    const std::string alt = TESSARY_TRY(outline_entry_alt(entry, engine, styles, prefix, span));
    fnd::Content inner = TESSARY_TRY(outline_entry_inner(entry, engine, styles, span));
    fnd::Content shown = fnd::content_empty();
    // An equation's entry is not indented by level: a plain block of its number and text.
    if (outline_entry_own(entry).element.is(math::EquationElem::table)) {
        // Number and text are joined with no gap or hang between them, and no width record is
        // left, so equations do not affect the widths of any level.
        fnd::Content body = fnd::content_add(prefix ? std::move(*prefix) : fnd::content_empty(), std::move(inner));
        shown = layout::content_block(layout::BlockBody{std::move(body)});
        if (shown.span().is_detached())
            shown.set_span(span);
    } else {
        shown = TESSARY_TRY(outline_entry_indented(entry, engine, styles, prefix, std::move(inner),
                                                   layout::Length{AbsLength(), layout::Em(0.5)}, span));
    }
    // The whole entry leads to its element, and says so to readers of tagged files.
    const fnd::Location location = TESSARY_TRY(element_location(outline_entry_own(entry).element, span));
    return link_marker_with_alt(std::move(shown), LinkDestination{location}, fnd::Str(alt));
}

namespace {

struct OutlineKey {
    using Value = fnd::Location;
    // Feeds both halves of the location, so hash and equal look at the same identity and equal
    // locations get equal hashes.
    static platform::memo::Hash128 hash(const fnd::Location& l)
    {
        platform::memo::SipHasher h;
        h.write_u64(l.low);
        h.write_u64(l.high);
        return h.finish128();
    }
    static bool equal(const fnd::Location& a, const fnd::Location& b) { return a == b; }
};

using PrefixWidths = std::vector<std::optional<AbsLength>>;

// Collects the widest recorded prefix per level for one outline; index 0 is level 1. Records of
// 10pt and 14pt at level 1 and 20pt at level 3 give 14pt, nothing, 20pt.
PrefixWidths compute_prefix_widths(const intro::LayoutIndexHandle& index, fnd::Location outline)
{
    // Restricts the query to records whose key is this outline; without it, several outlines in a
    // document would widen each other's prefixes.
    fnd::FieldFilters filters({fnd::FieldFilter{0, fnd::location_value(outline)}});
    PrefixWidths widths;
    for (const fnd::Content& info : index.query(fnd::Selector::elem(PrefixInfoElem::table, std::move(filters)))) {
        const auto& fields = fnd::content_fields<PrefixInfoElem>(info);
        const auto slot = static_cast<std::size_t>(fields.level - 1);
        // Grows just far enough for the level met. Levels skipped on the way stay empty, which
        // differs from a width of zero: the caller puts its fallback there.
        if (widths.size() <= slot)
            widths.resize(slot + 1);
        // Keeps the larger width, so the result does not depend on the order in which the records
        // arrive.
        if (!widths[slot] || widths[slot]->to_raw() < fields.width.to_raw())
            widths[slot] = fields.width;
    }
    return widths;
}

} // namespace

// Every entry of an outline asks, so the answer is kept per outline while the index
// answers its query as before.
std::vector<std::optional<AbsLength>> outline_prefix_widths(const intro::LayoutIndexHandle& index,
                                                            fnd::Location outline)
{
    // One cache shared by all calls. It is allocated once and not destroyed, so no destructor runs
    // for it at program exit.
    static auto& cache = *new platform::memo::Cache<OutlineKey, PrefixWidths, intro::LayoutIndexTracking>();
    // The query has to go through the handle made from asked, not through the captured index,
    // since that is how the cache learns which answers the result rests on.
    return cache.call(outline, index.tracked(), [&](platform::memo::Tracked<intro::LayoutIndexTracking> asked) {
        return compute_prefix_widths(intro::LayoutIndexHandle(asked), outline);
    });
}

// --- the methods ---

namespace {

// Gets styles for a method call, which has none passed in. A missing context becomes an error at
// the span of the call.
diag::SourceResult<fnd::StyleChain> known_styles(fnd::EngineContext& engine, syntax::Span span)
{
    return diag::result_at(fnd::context_styles(fnd::context_of(engine)), span);
}

// The receiver of the methods: an outline entry and nothing else, since they read its
// fields.
diag::SourceResult<fnd::Content> receiver(fnd::Arguments& args, syntax::Span span)
{
    // Takes self off the arguments, so each method must call this before reading its other
    // parameters.
    fnd::Content self = TESSARY_TRY(args.expect<fnd::Content>("self"));
    if (!self.is(OutlineEntryElem::table))
        return std::unexpected(diag::error_at(span, "expected outline entry"));
    return self;
}

diag::SourceResult<fnd::Value> body_impl(fnd::EngineContext&, fnd::Arguments& args)
{
    const syntax::Span span = args.span();
    fnd::Content self = TESSARY_TRY(receiver(args, span));
    // Each method finishes its arguments after the last read and before doing any work, so a
    // surplus argument is reported ahead of errors from the entry itself.
    TESSARY_TRY(args.finish());
    return fnd::Value(TESSARY_TRY(outline_entry_body(self, span)));
}

diag::SourceResult<fnd::Value> page_impl(fnd::EngineContext& engine, fnd::Arguments& args)
{
    const syntax::Span span = args.span();
    fnd::Content self = TESSARY_TRY(receiver(args, span));
    TESSARY_TRY(args.finish());
    const fnd::StyleChain styles = TESSARY_TRY(known_styles(engine, span));
    return fnd::Value(TESSARY_TRY(outline_entry_page(self, engine, styles, span)));
}

diag::SourceResult<fnd::Value> prefix_impl(fnd::EngineContext& engine, fnd::Arguments& args)
{
    const syntax::Span span = args.span();
    fnd::Content self = TESSARY_TRY(receiver(args, span));
    TESSARY_TRY(args.finish());
    const fnd::StyleChain styles = TESSARY_TRY(known_styles(engine, span));
    std::optional<fnd::Content> prefix = TESSARY_TRY(outline_entry_prefix(self, engine, styles, span));
    // A missing number reaches the caller as none, which is why the table declares content or none
    // as the return type.
    return prefix ? fnd::Value(std::move(*prefix)) : fnd::Value::none();
}

diag::SourceResult<fnd::Value> inner_impl(fnd::EngineContext& engine, fnd::Arguments& args)
{
    const syntax::Span span = args.span();
    fnd::Content self = TESSARY_TRY(receiver(args, span));
    TESSARY_TRY(args.finish());
    const fnd::StyleChain styles = TESSARY_TRY(known_styles(engine, span));
    return fnd::Value(TESSARY_TRY(outline_entry_inner(self, engine, styles, span)));
}

diag::SourceResult<fnd::Value> indented_impl(fnd::EngineContext& engine, fnd::Arguments& args)
{
    const syntax::Span span = args.span();
    fnd::Content self = TESSARY_TRY(receiver(args, span));
    // The prefix must be given even when there is none to show; passing none then selects the
    // layout without a hang.
    fnd::ContentOrNone prefix = TESSARY_TRY(args.expect<fnd::ContentOrNone>("prefix"));
    fnd::Content inner = TESSARY_TRY(args.expect<fnd::Content>("inner"));
    // An omitted gap is left empty here and filled with 0.5em in the call below.
    auto gap = TESSARY_TRY(args.named<layout::Length>("gap"));
    TESSARY_TRY(args.finish());
    const fnd::StyleChain styles = TESSARY_TRY(known_styles(engine, span));
    return fnd::Value(TESSARY_TRY(outline_entry_indented(
        self, engine, styles, prefix.content, std::move(inner),
        gap.value_or(layout::Length{AbsLength(), layout::Em(0.5)}), span)));
}

fnd::CastSpec content_spec() { return fnd::CastSpec::of_kind(fnd::ValueKind::Content); }
fnd::CastSpec content_or_none_spec()
{
    return fnd::cast_info_union(content_spec(), fnd::CastSpec::of_kind(fnd::ValueKind::None));
}
fnd::CastSpec length_spec() { return fnd::CastSpec::of_kind(fnd::ValueKind::Length); }
// The default that the parameter table shows for gap. indented_impl and show_outline_entry write
// out the same 0.5em themselves, so a change has to be made in all three places.
fnd::Value half_em() { return fnd::Value(layout::Length{AbsLength(), layout::Em(0.5)}); }

constexpr fnd::ParamSpec self_only[] = {{"self", "", &content_spec, nullptr, true, false, false, true, false}};
// Self, prefix and inner are listed in the order in which indented_impl reads them; keep the two
// in step.
constexpr fnd::ParamSpec indented_params[] = {
    {"self", "", &content_spec, nullptr, true, false, false, true, false},
    {"prefix", "The prefix, shown hanging before the inner content.", &content_or_none_spec, nullptr, true, false,
     false, true, false},
    {"inner", "The inner content: the body, the fill and the page number.", &content_spec, nullptr, true, false,
     false, true, false},
    {"gap", "The space between the prefix and the inner content.", &length_spec, &half_em, false, true, false, false,
     false}};

const fnd::FuncTable indented_fn{"indented", "Indented", "The inner content, indented with the prefix hanging.", {},
                                 indented_params, &content_spec, &indented_impl, nullptr, true};
const fnd::FuncTable prefix_fn{"prefix", "Prefix", "The formatted number of the listed element.", {}, self_only,
                               &content_or_none_spec, &prefix_impl, nullptr, true};
const fnd::FuncTable inner_fn{"inner", "Inner", "The body, the fill and the page number in one line.", {}, self_only,
                              &content_spec, &inner_impl, nullptr, true};
// The body needs no styles, so its entry leaves out the trailing arguments that the other four
// tables pass.
const fnd::FuncTable body_fn{"body", "Body", "The title of the listed element.", {}, self_only, &content_spec,
                             &body_impl};
const fnd::FuncTable page_fn{"page", "Page", "The page number of the listed element.", {}, self_only, &content_spec,
                             &page_impl, nullptr, true};

} // namespace

fnd::Scope outline_entry_scope()
{
    fnd::Scope scope = fnd::Scope::flagged();
    // Each method is defined under the name in its own table, so renaming one there renames it in
    // the scope as well.
    for (const fnd::FuncTable* f : {&indented_fn, &prefix_fn, &inner_fn, &body_fn, &page_fn})
        scope.define(fnd::Str(f->name), fnd::Value(fnd::Func(*f)));
    return scope;
}

} // namespace tessary::model
