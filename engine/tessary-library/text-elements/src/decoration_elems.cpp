// decoration_elems.cpp - the tables, constructors, set rules and shown forms of underline,
// overline, strike and highlight, and the fields read through a style chain.
#include "tessary/text_elements/decoration_elems.hpp"

#include "tessary/foundations/args_access.hpp"
#include "tessary/foundations/content_cast.hpp"
#include "tessary/foundations/element.hpp"
#include "tessary/foundations/element_styled.hpp"
#include "tessary/foundations/set_entry.hpp"
#include "tessary/text_elements/text_styles.hpp"

namespace tessary::text {

namespace fnd = foundations;
using fnd::Smart;
using layout::Length;
using visualize::StrokeValue;

namespace {

Smart<StrokeValue> auto_stroke() { return Smart<StrokeValue>(); }
Smart<Length> decoration_elems_auto_length() { return Smart<Length>(); }
Length zero() { return Length{}; }
bool yes() { return true; }
bool no() { return false; }
std::optional<visualize::Paint> highlight_fill() { return visualize::Paint(highlight_color()); }
StrokeSides no_sides() { return StrokeSides{}; }
TopEdgeSetting ascender() { return TopEdgeSetting{{TopMetric::Ascender, {}}}; }
BottomEdgeSetting descender() { return BottomEdgeSetting{{BottomMetric::Descender, {}}}; }
fnd::CornerRadii no_corners() { return fnd::CornerRadii{}; }

// Locatable, and the marker that realization tests right after it.
const void* located_and_tagged(fnd::CapabilityId id)
{
    static constexpr fnd::MarkerOps ops{};
    return id == fnd::Locatable::id || id == fnd::Taggable::id ? &ops : nullptr;
}

} // namespace

constexpr fnd::FieldTableEntry UnderlineElem::fields[] = {
    fnd::settable_field<UnderlineElem, &UnderlineElem::Fields::stroke, "stroke", &auto_stroke>(
        "How to draw the line; `auto` takes the text's paint and the font's thickness."),
    fnd::settable_field<UnderlineElem, &UnderlineElem::Fields::offset, "offset", &decoration_elems_auto_length>(
        "The position of the line relative to the baseline; `auto` reads it from the font."),
    fnd::settable_field<UnderlineElem, &UnderlineElem::Fields::extent, "extent", &zero>(
        "How far the line reaches beyond the text on each side."),
    fnd::settable_field<UnderlineElem, &UnderlineElem::Fields::evade, "evade", &yes>(
        "Whether the line skips the places where it would cross glyphs."),
    fnd::settable_field<UnderlineElem, &UnderlineElem::Fields::background, "background", &no>(
        "Whether the line is drawn behind the text."),
    fnd::stored_field<UnderlineElem, &UnderlineElem::Fields::body>("body", "The content to underline.",
                                                                 fnd::FieldFlag::Positional | fnd::FieldFlag::Required),
};
constexpr fnd::FieldTableEntry OverlineElem::fields[] = {
    fnd::settable_field<OverlineElem, &OverlineElem::Fields::stroke, "stroke", &auto_stroke>(
        "How to draw the line; `auto` takes the text's paint and the font's thickness."),
    fnd::settable_field<OverlineElem, &OverlineElem::Fields::offset, "offset", &decoration_elems_auto_length>(
        "The position of the line relative to the baseline; `auto` reads it from the font."),
    fnd::settable_field<OverlineElem, &OverlineElem::Fields::extent, "extent", &zero>(
        "How far the line reaches beyond the text on each side."),
    fnd::settable_field<OverlineElem, &OverlineElem::Fields::evade, "evade", &yes>(
        "Whether the line skips the places where it would cross glyphs."),
    fnd::settable_field<OverlineElem, &OverlineElem::Fields::background, "background", &no>(
        "Whether the line is drawn behind the text."),
    fnd::stored_field<OverlineElem, &OverlineElem::Fields::body>("body", "The content to add a line over.",
                                                               fnd::FieldFlag::Positional | fnd::FieldFlag::Required),
};
constexpr fnd::FieldTableEntry StrikeElem::fields[] = {
    fnd::settable_field<StrikeElem, &StrikeElem::Fields::stroke, "stroke", &auto_stroke>(
        "How to draw the line; `auto` takes the text's paint and the font's thickness."),
    fnd::settable_field<StrikeElem, &StrikeElem::Fields::offset, "offset", &decoration_elems_auto_length>(
        "The position of the line relative to the baseline; `auto` reads it from the font."),
    fnd::settable_field<StrikeElem, &StrikeElem::Fields::extent, "extent", &zero>(
        "How far the line reaches beyond the text on each side."),
    fnd::settable_field<StrikeElem, &StrikeElem::Fields::background, "background", &no>(
        "Whether the line is drawn behind the text."),
    fnd::stored_field<StrikeElem, &StrikeElem::Fields::body>("body", "The content to strike through.",
                                                           fnd::FieldFlag::Positional | fnd::FieldFlag::Required),
};
constexpr fnd::FieldTableEntry HighlightElem::fields[] = {
    fnd::settable_field<HighlightElem, &HighlightElem::Fields::fill, "fill", &highlight_fill>(
        "The colour of the rectangle behind the text."),
    fnd::settable_field<HighlightElem, &HighlightElem::Fields::stroke, "stroke", &no_sides>(
        "The border of the rectangle, for all sides or side by side."),
    fnd::settable_field<HighlightElem, &HighlightElem::Fields::top_edge, "top-edge", &ascender>(
        "The top end of the rectangle: a metric of the font or a length from the baseline."),
    fnd::settable_field<HighlightElem, &HighlightElem::Fields::bottom_edge, "bottom-edge", &descender>(
        "The bottom end of the rectangle: a metric of the font or a length from the baseline."),
    fnd::settable_field<HighlightElem, &HighlightElem::Fields::extent, "extent", &zero>(
        "How far the rectangle reaches beyond the text on each side."),
    fnd::settable_field<HighlightElem, &HighlightElem::Fields::radius, "radius", &no_corners>(
        "How much the corners of the rectangle are rounded."),
    fnd::stored_field<HighlightElem, &HighlightElem::Fields::body>("body", "The content to highlight.",
                                                                 fnd::FieldFlag::Positional | fnd::FieldFlag::Required),
};

namespace {

// --- calls and set rules ---

template <typename E>
constexpr bool evades = !std::is_same_v<E, StrikeElem>;

template <typename E>
diag::SourceResult<fnd::Content> construct_line(fnd::EngineContext&, fnd::Arguments& args)
{
    auto stroke = TESSARY_TRY(args.named<Smart<StrokeValue>>("stroke"));
    auto offset = TESSARY_TRY(args.named<Smart<Length>>("offset"));
    auto extent = TESSARY_TRY(args.named<Length>("extent"));
    if constexpr (evades<E>) {
        auto evade = TESSARY_TRY(args.named<bool>("evade"));
        auto background = TESSARY_TRY(args.named<bool>("background"));
        auto body = TESSARY_TRY(args.expect<fnd::Content>("body"));
        return fnd::content_new<E>({std::move(stroke), offset, extent, evade, background, std::move(body)});
    } else {
        auto background = TESSARY_TRY(args.named<bool>("background"));
        auto body = TESSARY_TRY(args.expect<fnd::Content>("body"));
        return fnd::content_new<E>({std::move(stroke), offset, extent, background, std::move(body)});
    }
}

template <typename E>
diag::SourceResult<fnd::Styles> set_line(fnd::EngineContext&, fnd::Arguments& args)
{
    fnd::Styles styles;
    TESSARY_TRY((fnd::set_named_field<E, Smart<StrokeValue>, "stroke">(args, styles)));
    TESSARY_TRY((fnd::set_named_field<E, Smart<Length>, "offset">(args, styles)));
    TESSARY_TRY((fnd::set_named_field<E, Length, "extent">(args, styles)));
    if constexpr (evades<E>)
        TESSARY_TRY((fnd::set_named_field<E, bool, "evade">(args, styles)));
    TESSARY_TRY((fnd::set_named_field<E, bool, "background">(args, styles)));
    return styles;
}

template <typename E>
constexpr fnd::ElementTable make_line_table(std::string_view name, std::string_view title, std::string_view docs)
{
    fnd::ElementTable t = fnd::element_table<E>(name, title, docs, E::fields);
    t.element_construct = &construct_line<E>;
    t.element_set = &set_line<E>;
    t.element_capability = &located_and_tagged;
    return t;
}

diag::SourceResult<fnd::Content> construct_highlight(fnd::EngineContext&, fnd::Arguments& args)
{
    auto fill = TESSARY_TRY(args.named<std::optional<visualize::Paint>>("fill"));
    auto stroke = TESSARY_TRY(args.named<StrokeSides>("stroke"));
    auto top_edge = TESSARY_TRY(args.named<TopEdgeSetting>("top-edge"));
    auto bottom_edge = TESSARY_TRY(args.named<BottomEdgeSetting>("bottom-edge"));
    auto extent = TESSARY_TRY(args.named<Length>("extent"));
    auto radius = TESSARY_TRY(args.named<fnd::CornerRadii>("radius"));
    auto body = TESSARY_TRY(args.expect<fnd::Content>("body"));
    return fnd::content_new<HighlightElem>({std::move(fill), std::move(stroke), top_edge, bottom_edge, extent, radius,
                                            std::move(body)});
}

diag::SourceResult<fnd::Styles> set_highlight(fnd::EngineContext&, fnd::Arguments& args)
{
    using E = HighlightElem;
    fnd::Styles styles;
    TESSARY_TRY((fnd::set_named_field<E, std::optional<visualize::Paint>, "fill">(args, styles)));
    TESSARY_TRY((fnd::set_named_field<E, StrokeSides, "stroke">(args, styles)));
    TESSARY_TRY((fnd::set_named_field<E, TopEdgeSetting, "top-edge">(args, styles)));
    TESSARY_TRY((fnd::set_named_field<E, BottomEdgeSetting, "bottom-edge">(args, styles)));
    TESSARY_TRY((fnd::set_named_field<E, Length, "extent">(args, styles)));
    TESSARY_TRY((fnd::set_named_field<E, fnd::CornerRadii, "radius">(args, styles)));
    return styles;
}

constexpr fnd::ElementTable make_highlight_table()
{
    fnd::ElementTable t = fnd::element_table<HighlightElem>("highlight", "Highlight",
                                                            "Highlights text with a background color.",
                                                            HighlightElem::fields);
    t.element_construct = &construct_highlight;
    t.element_set = &set_highlight;
    t.element_capability = &located_and_tagged;
    return t;
}

// --- the shown forms ---

Smart<ResolvedStroke> resolve_smart(const Smart<StrokeValue>& stroke, const fnd::StyleChain& styles)
{
    return stroke.is_auto() ? Smart<ResolvedStroke>() : Smart<ResolvedStroke>(resolve_stroke(stroke.custom(), styles));
}

template <typename E>
std::optional<layout::AbsLength> resolved_offset(const fnd::Content& element, const fnd::StyleChain& styles)
{
    const Smart<Length>& offset = fnd::get_field_ref<E, "offset">(element, styles);
    return offset.is_auto() ? std::nullopt : std::optional(resolve_length(offset.custom(), styles));
}

template <typename E, typename Line>
Decoration line_decoration(const fnd::Content& element, const fnd::StyleChain& styles)
{
    Line line;
    line.stroke = resolve_smart(fnd::get_field<E, "stroke">(element, styles), styles);
    line.offset = resolved_offset<E>(element, styles);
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
    auto side = [&](const std::optional<std::optional<StrokeValue>>& given) -> std::optional<ResolvedStroke> {
        if (!given || !*given)
            return std::nullopt;
        return resolve_stroke(**given, styles);
    };
    line.stroke = {side(sides.left), side(sides.top), side(sides.right), side(sides.bottom)};
    line.top_edge = fnd::get_field_ref<E, "top-edge">(element, styles);
    line.bottom_edge = fnd::get_field_ref<E, "bottom-edge">(element, styles);
    const fnd::CornerRadii radius = fnd::get_field<E, "radius">(element, styles);
    auto corner = [&](const std::optional<layout::Rel>& given) {
        if (!given)
            return layout::Rel{};
        return layout::Rel{given->rel, Length{resolve_length(given->abs, styles), {}}};
    };
    line.radius = {corner(radius.top_left), corner(radius.top_right), corner(radius.bottom_right),
                   corner(radius.bottom_left)};
    return Decoration{std::move(line), resolve_length(fnd::get_field<E, "extent">(element, styles), styles)};
}

template <typename E>
const fnd::Content& body_of(const fnd::Content& element)
{
    return fnd::content_fields<E>(element).body;
}

} // namespace

constinit const fnd::ElementTable UnderlineElem::table =
    make_line_table<UnderlineElem>("underline", "Underline", "Underlines text.");
constinit const fnd::ElementTable OverlineElem::table =
    make_line_table<OverlineElem>("overline", "Overline", "Adds a line over text.");
constinit const fnd::ElementTable StrikeElem::table =
    make_line_table<StrikeElem>("strike", "Strikethrough", "Strikes through text.");
constinit const fnd::ElementTable HighlightElem::table = make_highlight_table();

visualize::Color highlight_color() noexcept
{
    return visualize::Color::rgb(1.0F, 253.0F / 255.0F, 17.0F / 255.0F, 161.0F / 255.0F);
}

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
    const fnd::Content& body = element.is(UnderlineElem::table)  ? body_of<UnderlineElem>(element)
                               : element.is(OverlineElem::table) ? body_of<OverlineElem>(element)
                               : element.is(StrikeElem::table)   ? body_of<StrikeElem>(element)
                                                                 : body_of<HighlightElem>(element);
    return fnd::content_styled(body, fnd::StyleProperty::make(TextElem::table, fnd::field_id<TextElem, "#decorations">,
                                                              Decorations{{decoration_of(element, styles)}}));
}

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
