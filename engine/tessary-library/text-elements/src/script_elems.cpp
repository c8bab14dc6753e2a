// script_elems.cpp - the tables, constructors, set rules and shown forms of sub, super
// and smallcaps.
#include "tessary/text_elements/script_elems.hpp"

#include "tessary/foundations/args_access.hpp"
#include "tessary/foundations/content_cast.hpp"
#include "tessary/foundations/element_styled.hpp"
#include "tessary/foundations/set_entry.hpp"
#include "tessary/text_elements/text_styles.hpp"

#include <cmath>

namespace tessary::text {

namespace fnd = foundations;
using fnd::Smart;
using layout::Length;

namespace {

bool typographic_default() { return true; }
Smart<Length> auto_length() { return Smart<Length>(); }
bool all_default() { return false; }

} // namespace

constexpr fnd::FieldTableEntry SubElem::fields[] = {
    fnd::settable_field<SubElem, &SubElem::Fields::typographic, "typographic", &typographic_default>(
        "Whether to use the font's subscript glyphs where it has them."),
    fnd::settable_field<SubElem, &SubElem::Fields::baseline, "baseline", &auto_length>(
        "The downward baseline shift of synthesized subscripts."),
    fnd::settable_field<SubElem, &SubElem::Fields::size, "size", &auto_length>(
        "The font size of synthesized subscripts."),
    fnd::stored_field<SubElem, &SubElem::Fields::body>("body", "The text to display in subscript.",
                                                       fnd::FieldFlag::Positional | fnd::FieldFlag::Required),
};
constexpr fnd::FieldTableEntry SuperElem::fields[] = {
    fnd::settable_field<SuperElem, &SuperElem::Fields::typographic, "typographic", &typographic_default>(
        "Whether to use the font's superscript glyphs where it has them."),
    fnd::settable_field<SuperElem, &SuperElem::Fields::baseline, "baseline", &auto_length>(
        "The downward baseline shift of synthesized superscripts; negative to raise."),
    fnd::settable_field<SuperElem, &SuperElem::Fields::size, "size", &auto_length>(
        "The font size of synthesized superscripts."),
    fnd::stored_field<SuperElem, &SuperElem::Fields::body>("body", "The text to display in superscript.",
                                                         fnd::FieldFlag::Positional | fnd::FieldFlag::Required),
};
constexpr fnd::FieldTableEntry SmallcapsElem::fields[] = {
    fnd::settable_field<SmallcapsElem, &SmallcapsElem::Fields::all, "all", &all_default>(
        "Whether upper-case letters become small capitals as well."),
    fnd::stored_field<SmallcapsElem, &SmallcapsElem::Fields::body>("body", "The content to display in small capitals.",
                                                                 fnd::FieldFlag::Positional | fnd::FieldFlag::Required),
};

namespace {

template <typename E>
diag::SourceResult<fnd::Content> construct_script(fnd::EngineContext&, fnd::Arguments& args)
{
    auto typographic = TESSARY_TRY(args.named<bool>("typographic"));
    auto baseline = TESSARY_TRY(args.named<Smart<Length>>("baseline"));
    auto size = TESSARY_TRY(args.named<Smart<Length>>("size"));
    auto body = TESSARY_TRY(args.expect<fnd::Content>("body"));
    return fnd::content_new<E>({typographic, baseline, size, std::move(body)});
}

template <typename E>
diag::SourceResult<fnd::Styles> set_script(fnd::EngineContext&, fnd::Arguments& args)
{
    fnd::Styles styles;
    TESSARY_TRY((fnd::set_named_field<E, bool, "typographic">(args, styles)));
    TESSARY_TRY((fnd::set_named_field<E, Smart<Length>, "baseline">(args, styles)));
    TESSARY_TRY((fnd::set_named_field<E, Smart<Length>, "size">(args, styles)));
    return styles;
}

template <typename E>
constexpr fnd::ElementTable make_script_table()
{
    const bool sub = E::kind == ScriptKind::Sub;
    fnd::ElementTable t = fnd::element_table<E>(sub ? "sub" : "super", sub ? "Subscript" : "Superscript",
                                                sub ? "Renders text in subscript." : "Renders text in superscript.",
                                                E::fields);
    t.element_construct = &construct_script<E>;
    t.element_set = &set_script<E>;
    t.element_capability = &fnd::element_entries::only_marker<fnd::Taggable>;
    return t;
}

diag::SourceResult<fnd::Content> construct_smallcaps(fnd::EngineContext&, fnd::Arguments& args)
{
    auto all = TESSARY_TRY(args.named<bool>("all"));
    auto body = TESSARY_TRY(args.expect<fnd::Content>("body"));
    return fnd::content_new<SmallcapsElem>({all, std::move(body)});
}

diag::SourceResult<fnd::Styles> set_smallcaps(fnd::EngineContext&, fnd::Arguments& args)
{
    fnd::Styles styles;
    TESSARY_TRY((fnd::set_named_field<SmallcapsElem, bool, "all">(args, styles)));
    return styles;
}

constexpr fnd::ElementTable make_smallcaps_table()
{
    fnd::ElementTable t = fnd::element_table<SmallcapsElem>("smallcaps", "Small Capitals",
                                                            "Displays text in small capitals.", SmallcapsElem::fields);
    t.element_construct = &construct_smallcaps;
    t.element_set = &set_smallcaps;
    return t;
}

// A length as ems of the text size: the absolute part divided by the size (0 where
// the quotient is not finite), plus the em part.
layout::Em in_ems(Length length, const fnd::StyleChain& styles)
{
    const double size = get_text_size(styles).abs.to_raw();
    const double quotient = length.abs.to_raw() / size;
    return layout::Em((std::isfinite(quotient) ? quotient : 0.0) + length.em.get());
}

template <typename E>
ShiftSettings shift_settings(const fnd::Content& script, const fnd::StyleChain& styles)
{
    ShiftSettings settings;
    settings.kind = E::kind;
    settings.typographic = fnd::get_field<E, "typographic">(script, styles);
    if (const Smart<Length> baseline = fnd::get_field<E, "baseline">(script, styles); !baseline.is_auto())
        settings.shift = -in_ems(baseline.custom(), styles);
    if (const Smart<Length> size = fnd::get_field<E, "size">(script, styles); !size.is_auto())
        settings.size = in_ems(size.custom(), styles);
    return settings;
}

} // namespace

constinit const fnd::ElementTable SubElem::table = make_script_table<SubElem>();
constinit const fnd::ElementTable SuperElem::table = make_script_table<SuperElem>();
constinit const fnd::ElementTable SmallcapsElem::table = make_smallcaps_table();

ShiftSettings script_shift_settings(const fnd::Content& script, const fnd::StyleChain& styles)
{
    return script.is(SubElem::table) ? shift_settings<SubElem>(script, styles)
                                     : shift_settings<SuperElem>(script, styles);
}

fnd::Content script_show(const fnd::Content& script, const fnd::StyleChain& styles)
{
    const fnd::Content& body = script.is(SubElem::table) ? fnd::content_fields<SubElem>(script).body
                                                         : fnd::content_fields<SuperElem>(script).body;
    return fnd::content_styled(body, fnd::StyleProperty::make(TextElem::table, fnd::field_id<TextElem, "#shift">,
                                                              script_shift_settings(script, styles)));
}

fnd::Content smallcaps_show(const fnd::Content& smallcaps, const fnd::StyleChain& styles)
{
    const SmallcapsMode mode =
        fnd::get_field<SmallcapsElem, "all">(smallcaps, styles) ? SmallcapsMode::All : SmallcapsMode::Minimal;
    return fnd::content_styled(fnd::content_fields<SmallcapsElem>(smallcaps).body,
                               fnd::StyleProperty::make(TextElem::table, fnd::field_id<TextElem, "#smallcaps">, mode));
}

Smart<Length> get_sub_baseline(const fnd::StyleChain& styles)
{
    return fnd::get_style<SubElem, "baseline", Smart<Length>>(styles);
}
Smart<Length> get_sub_size(const fnd::StyleChain& styles) { return fnd::get_style<SubElem, "size", Smart<Length>>(styles); }
Smart<Length> get_super_baseline(const fnd::StyleChain& styles)
{
    return fnd::get_style<SuperElem, "baseline", Smart<Length>>(styles);
}
Smart<Length> get_super_size(const fnd::StyleChain& styles)
{
    return fnd::get_style<SuperElem, "size", Smart<Length>>(styles);
}

} // namespace tessary::text
