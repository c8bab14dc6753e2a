// text_styles.cpp - the getters of the text properties, and the folds of the internal ones.
#include "tessary/text_elements/text_styles.hpp"

#include "tessary/foundations/values/length_type.hpp"
#include "tessary/model_core/par_elem.hpp"

#include <atomic>
#include <cmath>
#include <limits>

namespace tessary::text {

namespace fnd = foundations;

namespace detail {

FontList default_font_list() { return FontList{{font_family_new("Libertinus Serif")}}; }

} // namespace detail

// Adds two nested deltas and saturates instead of wrapping. Two int64 values can overflow only
// when they have the same sign, so the sign of the inner one alone tells which limit was passed:
// an inner maximum plus an outer 1 stays at the maximum, and an inner minimum plus an outer -1
// stays at the minimum.
WeightDelta weight_delta_fold(WeightDelta inner, WeightDelta outer) noexcept
{
    std::int64_t sum = 0;
    if (__builtin_add_overflow(inner.delta, outer.delta, &sum))
        sum = inner.delta > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    return WeightDelta{sum};
}

// The reference leads either to the list found in the chain or to the default one, so no list is
// copied here; get_text_font is the form that returns a copy.
const FontList& get_text_font_ref(const fnd::StyleChain& styles)
{
    const FontList* found = fnd::style_chain_find<FontList>(styles, TextElem::table, fnd::field_id<TextElem, "font">);
    return found ? *found : text_default<FontList, "font", &detail::default_font_list>();
}

FontList get_text_font(const fnd::StyleChain& styles) { return get_text_font_ref(styles); }

// This is the size before any script scaling; code that needs the size after it goes through
// scaled_text_size.
layout::Length get_text_size(const fnd::StyleChain& styles)
{
    return text_style<TextSize, "size", &detail::no_size>(styles).length;
}

const visualize::Paint& get_text_fill(const fnd::StyleChain& styles)
{
    const auto* found = fnd::style_chain_find<visualize::Paint>(styles, TextElem::table, fnd::field_id<TextElem, "fill">);
    return found ? *found : text_default<visualize::Paint, "fill", &detail::black_fill>();
}

// An empty result covers two cases that callers cannot tell apart: no stroke was set in the chain,
// or the one found holds no stroke.
std::optional<visualize::StrokeValue> get_text_stroke(const fnd::StyleChain& styles)
{
    const auto* found = fnd::style_chain_find<TextStroke>(styles, TextElem::table, fnd::field_id<TextElem, "stroke">);
    return found ? found->stroke : std::nullopt;
}

layout::Rel get_text_spacing(const fnd::StyleChain& styles)
{
    return fnd::get_style<TextElem, "spacing", layout::Rel>(styles);
}

Lang get_text_lang(const fnd::StyleChain& styles) { return text_style<Lang, "lang", &detail::english>(styles); }

std::optional<Region> get_text_region(const fnd::StyleChain& styles)
{
    return text_style<std::optional<Region>, "region">(styles);
}

TextScript get_text_script(const fnd::StyleChain& styles) { return text_style<TextScript, "script">(styles); }

std::int64_t get_text_weight_delta(const fnd::StyleChain& styles)
{
    return text_style<WeightDelta, "#weight-delta">(styles).delta;
}

bool get_text_italic_toggle(const fnd::StyleChain& styles)
{
    return text_style<ItalicToggle, "#italic-toggle">(styles).flip;
}

Costs get_text_costs(const fnd::StyleChain& styles) { return text_style<Costs, "costs">(styles); }

FontFeatures get_text_features(const fnd::StyleChain& styles) { return text_style<FontFeatures, "features">(styles); }

// There is no default mode to fall back on, so an empty result means that nothing in the chain set
// one. The value is copied out, which leaves the caller with no pointer into the chain.
std::optional<SmallcapsMode> get_text_smallcaps(const fnd::StyleChain& styles)
{
    const auto* found =
        fnd::style_chain_find<SmallcapsMode>(styles, TextElem::table, fnd::field_id<TextElem, "#smallcaps">);
    return found ? std::optional<SmallcapsMode>(*found) : std::nullopt;
}

std::optional<ShiftSettings> get_text_shift(const fnd::StyleChain& styles)
{
    const auto* found = fnd::style_chain_find<ShiftSettings>(styles, TextElem::table, fnd::field_id<TextElem, "#shift">);
    return found ? std::optional<ShiftSettings>(*found) : std::nullopt;
}

namespace {

// Set once while the standard library is built, read by every layout thread.
std::atomic<ScriptSizingReader> provided_script_sizing{nullptr};

} // namespace

// The release store pairs with the acquire load in script_sizing: a thread that sees the reader
// also sees what was written before it was stored.
void provide_script_sizing(ScriptSizingReader reader) noexcept
{
    provided_script_sizing.store(reader, std::memory_order_release);
}

ScriptSizing script_sizing(const fnd::StyleChain& styles)
{
    // The pointer is loaded once into a local, so the null test and the call use the same reader
    // even if another is stored in between.
    const ScriptSizingReader reader = provided_script_sizing.load(std::memory_order_acquire);
    return reader != nullptr ? reader(styles) : ScriptSizing{};
}

// Multiplies the text size by the script factor, so 10pt with a factor of 0.5 gives 5pt. With no
// reader provided, the factor is the one of a default ScriptSizing. An infinite or NaN product
// becomes zero, which keeps it out of later arithmetic.
layout::AbsLength scaled_text_size(const fnd::StyleChain& styles)
{
    // The folded size has no em part left, so its absolute part is the font size.
    const double size = get_text_size(styles).abs.to_raw() * script_sizing(styles).factor;
    return layout::AbsLength::raw(std::isfinite(size) ? size : 0.0);
}

layout::AbsLength resolve_em(layout::Em em, const fnd::StyleChain& styles)
{
    // Zero em is zero at any size, so this returns before the style chain is searched.
    if (em.get() == 0.0)
        return {};
    const double size = scaled_text_size(styles).to_raw();
    const double product = em.get() * size;
    // Two finite factors can still overflow when multiplied, hence a second finiteness test after
    // the one in scaled_text_size. At a scaled size of 10pt, 0.5em gives 5pt.
    return layout::AbsLength::raw(std::isfinite(product) ? product : 0.0);
}

// What it replaces is this same resolution or none, so it is not kept.
void install_em_resolution() noexcept { fnd::length_provide_em_resolution(&resolve_em); }

fnd::Styles raw_text_styles(bool block)
{
    fnd::Styles styles;
    fnd::set_field<TextElem, "overhang", bool>(styles, false);
    fnd::set_field<TextElem, "lang", Lang>(styles, Lang::english);
    fnd::set_field<TextElem, "hyphenate", fnd::Smart<bool>>(styles, fnd::Smart<bool>(false));
    // The size is relative, so it follows the text around it: under 10pt text it comes to 8pt.
    fnd::set_field<TextElem, "size", TextSize>(styles, TextSize{layout::Length{{}, layout::Em(0.8)}});
    fnd::set_field<TextElem, "font", FontList>(styles, FontList{{font_family_new("DejaVu Sans Mono")}});
    fnd::set_field<TextElem, "cjk-latin-spacing", CjkLatinSpacing>(styles, CjkLatinSpacing{false});
    // Justification belongs to the paragraph element, not the text element, so it is pushed
    // against that table. It is turned off for blocks only; inline use leaves the paragraph's own
    // setting alone.
    if (block)
        styles.push(fnd::StyleProperty::make(model::ParElem::table, model::ParElem::justify_field, false));
    return styles;
}

// Both parts count: 1pt + 0.5em at a scaled size of 10pt is 6pt. The em part goes through the same
// function that install_em_resolution registers, so both routes agree.
layout::AbsLength resolve_length(layout::Length length, const fnd::StyleChain& styles)
{
    return length.abs + resolve_em(length.em, styles);
}

} // namespace tessary::text

namespace tessary::foundations {

// All four keys are present in the dictionary; an amount that is not set shows as none instead of
// being left out. The em amounts are wrapped as lengths with a zero absolute part.
Value FieldTraits<text::ShiftSettings>::to_value(const text::ShiftSettings& v)
{
    Dictionary out;
    out.insert(Str("typographic"), Value(v.typographic));
    out.insert(Str("shift"), v.shift ? Value(layout::Length{{}, *v.shift}) : Value::none());
    out.insert(Str("size"), v.size ? Value(layout::Length{{}, *v.size}) : Value::none());
    out.insert(Str("kind"), Value(Str(v.kind == text::ScriptKind::Sub ? "sub" : "super")));
    return Value(std::move(out));
}

void FieldTraits<text::ShiftSettings>::hash(platform::memo::SipHasher& h, const text::ShiftSettings& v)
{
    h.write_u8(v.typographic ? 1 : 0);
    for (const auto& em : {v.shift, v.size}) {
        // The presence byte keeps the two optional amounts apart. A shift of 0.5em alone writes 1,
        // 0.5, 0, while a size of 0.5em alone writes 0, 1, 0.5; without the byte both would feed
        // the same data, and an unset amount would leave no trace.
        h.write_u8(em ? 1 : 0);
        if (em)
            detail::hash_float(h, em->get());
    }
    h.write_u8(static_cast<std::uint8_t>(v.kind));
}

// Appends to what the string already holds. An amount that is not set prints as None, and a set
// one as Some(...) around the representation of its length.
void FieldTraits<text::ShiftSettings>::debug(std::string& out, const text::ShiftSettings& v)
{
    auto em = [](const std::optional<layout::Em>& e) {
        return e ? "Some(" + value_repr(Value(layout::Length{{}, *e})) + ")" : std::string("None");
    };
    out += "ShiftSettings { typographic: ";
    out += v.typographic ? "true" : "false";
    out += ", shift: " + em(v.shift) + ", size: " + em(v.size) + ", kind: ";
    out += v.kind == text::ScriptKind::Sub ? "Sub" : "Super";
    out += " }";
}

} // namespace tessary::foundations
