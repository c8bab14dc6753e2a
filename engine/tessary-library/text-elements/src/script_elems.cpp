// script_elems.cpp - the tables and shown forms of sub, super
// and smallcaps.
#include "tessary/text_elements/script_elems.hpp"

#include "tessary/foundations/content/content_cast.hpp"
#include "tessary/foundations/elements/element_fields.hpp"
#include "tessary/foundations/elements/element_styled.hpp"
#include "tessary/text_elements/text_styles.hpp"

#include <cmath>

namespace tessary::text {

namespace fnd = foundations;
using fnd::Smart;
using layout::Length;

// Defines the field and element tables of the three elements and turns each element into its body
// with one added TextElem style property. Subscript and superscript share templates driven by
// E::kind, and the functions that take content choose between them by comparing against the table
// of SubElem. Lengths given by the user are converted to ems on the way, while the getters at the
// end return the values of the style chain unconverted.
constexpr fnd::FieldTableOf<SubElem::Fields> SubElem::fields = fnd::field_table<SubElem>();
constexpr fnd::FieldTableOf<SuperElem::Fields> SuperElem::fields = fnd::field_table<SuperElem>();
constexpr fnd::FieldTableOf<SmallcapsElem::Fields> SmallcapsElem::fields = fnd::field_table<SmallcapsElem>();

namespace {

template <typename E>
constexpr fnd::ElementTable make_script_table()
{
    // The kind is a compile-time constant, so one template yields both tables and they can differ
    // only in their texts.
    const bool sub = E::kind == ScriptKind::Sub;
    fnd::ElementTable t = fnd::declared_element_table<E>(sub ? "sub" : "super", sub ? "Subscript" : "Superscript",
                                                         sub ? "Renders text in subscript." : "Renders text in superscript.");
    // Set for the two script elements only; the smallcaps table keeps what declared_element_table
    // gives it.
    t.element_capability = &fnd::element_entries::only_marker<fnd::Taggable>;
    return t;
}

// A length as ems of the text size: the absolute part divided by the size (0 where
// the quotient is not finite), plus the em part.
layout::Em in_ems(Length length, const fnd::StyleChain& styles)
{
    // Both lengths are raw values of the same unit, so the unit cancels out. At a text size of
    // 10pt, 2pt + 0.5em becomes 0.2 + 0.5 = 0.7em.
    const double size = get_text_size(styles).abs.to_raw();
    // A text size of zero makes this infinite or NaN; the next line then drops it and keeps the em
    // part.
    const double quotient = length.abs.to_raw() / size;
    return layout::Em((std::isfinite(quotient) ? quotient : 0.0) + length.em.get());
}

template <typename E>
ShiftSettings shift_settings(const fnd::Content& script, const fnd::StyleChain& styles)
{
    ShiftSettings settings;
    settings.kind = E::kind;
    settings.typographic = fnd::get_field<E, "typographic">(script, styles);
    // The sign flips: a baseline of 0.2em is stored as a shift of -0.2em. For auto nothing is
    // assigned, so `shift` keeps its default and the choice is left open.
    if (const Smart<Length> baseline = fnd::get_field<E, "baseline">(script, styles); !baseline.is_auto())
        settings.shift = -in_ems(baseline.custom(), styles);
    if (const Smart<Length> size = fnd::get_field<E, "size">(script, styles); !size.is_auto())
        settings.size = in_ems(size.custom(), styles);
    return settings;
}

} // namespace

// constinit makes the build fail if the table can no longer be computed at compile time, so no
// other static initialiser can see it half made.
constinit const fnd::ElementTable SubElem::table = make_script_table<SubElem>();
constinit const fnd::ElementTable SuperElem::table = make_script_table<SuperElem>();
constinit const fnd::ElementTable SmallcapsElem::table =
    fnd::declared_element_table<SmallcapsElem>("smallcaps", "Small Capitals", "Displays text in small capitals.");

// Whatever is not a subscript is read as a superscript, so callers must pass one of these two
// elements.
ShiftSettings script_shift_settings(const fnd::Content& script, const fnd::StyleChain& styles)
{
    return script.is(SubElem::table) ? shift_settings<SubElem>(script, styles)
                                     : shift_settings<SuperElem>(script, styles);
}

fnd::Content script_show(const fnd::Content& script, const fnd::StyleChain& styles)
{
    const fnd::Content& body = script.is(SubElem::table) ? fnd::content_fields<SubElem>(script).body
                                                         : fnd::content_fields<SuperElem>(script).body;
    // The settings are computed from the styles around the script, so absolute lengths are
    // measured against the surrounding text size and not one set inside the body.
    return fnd::content_styled(body, fnd::StyleProperty::make(TextElem::table, fnd::field_id<TextElem, "#shift">,
                                                              script_shift_settings(script, styles)));
}

fnd::Content smallcaps_show(const fnd::Content& smallcaps, const fnd::StyleChain& styles)
{
    // With All, text_font_features adds "c2sc" to "smcp"; with Minimal it requests "smcp" alone.
    const SmallcapsMode mode =
        fnd::get_field<SmallcapsElem, "all">(smallcaps, styles) ? SmallcapsMode::All : SmallcapsMode::Minimal;
    return fnd::content_styled(fnd::content_fields<SmallcapsElem>(smallcaps).body,
                               fnd::StyleProperty::make(TextElem::table, fnd::field_id<TextElem, "#smallcaps">, mode));
}

// This getter and the three below read only the style chain, so a field set directly on one
// element is not seen. Auto is returned as it is, for the caller to resolve.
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
