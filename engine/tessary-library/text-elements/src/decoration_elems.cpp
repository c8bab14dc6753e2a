// decoration_elems.cpp - the tables and shown forms of underline,
// overline, strike and highlight, and the fields read through a style chain.
#include "tessary/text_elements/decoration_elems.hpp"

#include "tessary/foundations/content/content_cast.hpp"
#include "tessary/foundations/elements/element.hpp"
#include "tessary/foundations/elements/element_fields.hpp"
#include "tessary/foundations/elements/element_styled.hpp"
#include "tessary/text_elements/text_styles.hpp"

namespace tessary::text {

namespace fnd = foundations;
using fnd::Smart;
using layout::Length;
using visualize::StrokeValue;

namespace {

// Locatable, and the marker that realization tests right after it.
const void* located_and_tagged(fnd::CapabilityId id)
{
    // The marker has no behaviour of its own; a non-null address is the whole answer. Static
    // storage keeps that address valid after the call returns, and any other capability id gets
    // null.
    static constexpr fnd::MarkerOps ops{};
    return id == fnd::Locatable::id || id == fnd::Taggable::id ? &ops : nullptr;
}

} // namespace

constexpr fnd::FieldTableOf<UnderlineElem::Fields> UnderlineElem::fields = fnd::field_table<UnderlineElem>();
constexpr fnd::FieldTableOf<OverlineElem::Fields> OverlineElem::fields = fnd::field_table<OverlineElem>();
constexpr fnd::FieldTableOf<StrikeElem::Fields> StrikeElem::fields = fnd::field_table<StrikeElem>();
constexpr fnd::FieldTableOf<HighlightElem::Fields> HighlightElem::fields = fnd::field_table<HighlightElem>();

namespace {

// True for anything but strike, highlight included, so it is meaningful just for the three line
// elements that line_decoration is instantiated with.
template <typename E>
constexpr bool evades = !std::is_same_v<E, StrikeElem>;

// Adds the capability lookup to the table derived from the declared fields. It has to stay
// constexpr, since the `constinit` tables below are built by calling it.
template <typename E>
constexpr fnd::ElementTable decoration_make_table(std::string_view name, std::string_view title,
                                                  std::string_view docs)
{
    fnd::ElementTable t = fnd::declared_element_table<E>(name, title, docs);
    t.element_capability = &located_and_tagged;
    return t;
}

// --- the shown forms ---

Smart<ResolvedStroke> resolve_smart(const Smart<StrokeValue>& stroke, const fnd::StyleChain& styles)
{
    // Auto is passed on as auto instead of being replaced by a concrete stroke, so the reader of
    // the decoration can still tell that no stroke was chosen.
    return stroke.is_auto() ? Smart<ResolvedStroke>() : Smart<ResolvedStroke>(resolve_stroke(stroke.custom(), styles));
}

// Auto becomes none, while an explicit zero stays a set offset of zero. Other lengths become
// absolute at the chain's text size: 1pt + 0.1em at 10pt gives 2pt.
template <typename E>
std::optional<layout::AbsLength> resolved_offset(const fnd::Content& element, const fnd::StyleChain& styles)
{
    const Smart<Length>& offset = fnd::get_field_ref<E, "offset">(element, styles);
    return offset.is_auto() ? std::nullopt : std::optional(resolve_length(offset.custom(), styles));
}

// Offset and extent are resolved here, against the styles around the element. The finished
// decoration holds absolute lengths, so a change of text size inside the body does not alter them.
template <typename E, typename Line>
Decoration line_decoration(const fnd::Content& element, const fnd::StyleChain& styles)
{
    Line line;
    line.stroke = resolve_smart(fnd::get_field<E, "stroke">(element, styles), styles);
    line.offset = resolved_offset<E>(element, styles);
    // The test is made at compile time because the strike element and its line type have no
    // `evade` to read or assign.
    if constexpr (evades<E>)
        line.evade = fnd::get_field<E, "evade">(element, styles);
    line.background = fnd::get_field<E, "background">(element, styles);
    return Decoration{std::move(line), resolve_length(fnd::get_field<E, "extent">(element, styles), styles)};
}

Decoration highlight_decoration(const fnd::Content& element, const fnd::StyleChain& styles)
{
    using E = HighlightElem;
    Highlight line;
    line.fill = fnd::get_field_ref<E, "fill">(element, styles);
    const StrokeSides sides = fnd::get_field<E, "stroke">(element, styles);
    // The outer optional says whether the side was given, the inner one whether it was given a
    // stroke. A side left out and a side set to none both end up without a stroke.
    auto side = [&](const std::optional<std::optional<StrokeValue>>& given) -> std::optional<ResolvedStroke> {
        if (!given || !*given)
            return std::nullopt;
        return resolve_stroke(**given, styles);
    };
    line.stroke = {side(sides.left), side(sides.top), side(sides.right), side(sides.bottom)};
    line.top_edge = fnd::get_field_ref<E, "top-edge">(element, styles);
    line.bottom_edge = fnd::get_field_ref<E, "bottom-edge">(element, styles);
    const fnd::CornerRadii radius = fnd::get_field<E, "radius">(element, styles);
    // A corner left out becomes a zero radius. For a given one, just the length part is made
    // absolute and the relative part is kept: 50% + 1em at 10pt text becomes 50% + 10pt.
    auto corner = [&](const std::optional<layout::Rel>& given) {
        if (!given)
            return layout::Rel{};
        return layout::Rel{given->rel, Length{resolve_length(given->abs, styles), {}}};
    };
    line.radius = {corner(radius.top_left), corner(radius.top_right), corner(radius.bottom_right),
                   corner(radius.bottom_left)};
    return Decoration{std::move(line), resolve_length(fnd::get_field<E, "extent">(element, styles), styles)};
}

// The fields are read as those of `E`, so the element's table must have been matched to `E` first.
// The result refers into the element and must not outlive it.
template <typename E>
const fnd::Content& body_of(const fnd::Content& element)
{
    return fnd::content_fields<E>(element).body;
}

} // namespace

// `constinit` makes the compiler reject a table that would need start-up code, so these four can
// be used during other static initialisation regardless of order.
constinit const fnd::ElementTable UnderlineElem::table =
    decoration_make_table<UnderlineElem>("underline", "Underline", "Underlines text.");
constinit const fnd::ElementTable OverlineElem::table =
    decoration_make_table<OverlineElem>("overline", "Overline", "Adds a line over text.");
constinit const fnd::ElementTable StrikeElem::table =
    decoration_make_table<StrikeElem>("strike", "Strikethrough", "Strikes through text.");
constinit const fnd::ElementTable HighlightElem::table =
    decoration_make_table<HighlightElem>("highlight", "Highlight", "Highlights text with a background color.");

// The components are fractions of 255, the last being the opacity: 161 / 255 is about 0.63, so
// what lies beneath shows through.
visualize::Color highlight_color() noexcept
{
    return visualize::Color::rgb(1.0F, 253.0F / 255.0F, 17.0F / 255.0F, 161.0F / 255.0F);
}

// The last case is not tested: an element that is none of the three lines is read as a highlight.
// Callers must pass one of these four elements.
Decoration decoration_of(const fnd::Content& element, const fnd::StyleChain& styles)
{
    if (element.is(UnderlineElem::table))
        return line_decoration<UnderlineElem, Underline>(element, styles);
    if (element.is(OverlineElem::table))
        return line_decoration<OverlineElem, Overline>(element, styles);
    if (element.is(StrikeElem::table))
        return line_decoration<StrikeElem, Strikethrough>(element, styles);
    return highlight_decoration(element, styles);
}

fnd::Content decoration_show(const fnd::Content& element, const fnd::StyleChain& styles)
{
    // Picks the body by the same tests, and with the same untested last case, as decoration_of. A
    // further decoration element would have to be added in both places.
    const fnd::Content& body = element.is(UnderlineElem::table)  ? body_of<UnderlineElem>(element)
                               : element.is(OverlineElem::table) ? body_of<OverlineElem>(element)
                               : element.is(StrikeElem::table)   ? body_of<StrikeElem>(element)
                                                                 : body_of<HighlightElem>(element);
    // The decoration is computed from the surrounding styles and then attached to the body as a
    // one-entry list. Nested decoration elements each attach their own entry.
    return fnd::content_styled(body, fnd::StyleProperty::make(TextElem::table, fnd::field_id<TextElem, "#decorations">,
                                                              Decorations{{decoration_of(element, styles)}}));
}

// This getter and the three after it take no element, so they see what the style chain sets and
// not an argument given on a particular element. Offsets come back unresolved, with auto and em
// parts intact.
Smart<Length> get_underline_offset(const fnd::StyleChain& styles)
{
    return fnd::get_style<UnderlineElem, "offset", Smart<Length>>(styles);
}
Smart<Length> get_overline_offset(const fnd::StyleChain& styles)
{
    return fnd::get_style<OverlineElem, "offset", Smart<Length>>(styles);
}
Smart<Length> get_strike_offset(const fnd::StyleChain& styles)
{
    return fnd::get_style<StrikeElem, "offset", Smart<Length>>(styles);
}
const std::optional<visualize::Paint>& get_highlight_fill(const fnd::StyleChain& styles)
{
    return fnd::get_style_ref<HighlightElem, "fill", std::optional<visualize::Paint>>(styles);
}
} // namespace tessary::text
