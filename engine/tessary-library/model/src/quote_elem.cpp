// quote_elem.cpp - the quote's table, constructor, set entry, default styles and marks.
#include "tessary/model/quote_elem.hpp"

#include "tessary/foundations/elements/element_fields.hpp"
#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/casts/cast_description.hpp"
#include "tessary/foundations/content/content_cast.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/elements/element_styled.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/values/hash.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/foundations/values/value_debug.hpp"
#include "tessary/layout/block_elem.hpp"
#include "tessary/layout/flow_elems.hpp"
#include "tessary/layout/h_elem.hpp"
#include "tessary/text_elements/smart_quotes_lang.hpp"

namespace tessary::model {

namespace fnd = tessary::foundations;

namespace {

// The whole amount goes into the em part and the absolute part keeps its default, so these lengths
// follow the text size instead of being fixed.
layout::Length quote_em(double amount) { return layout::Length{layout::AbsLength(), layout::Em(amount)}; }

} // namespace

constexpr fnd::FieldTableOf<QuoteElem::Fields> QuoteElem::fields = fnd::field_table<QuoteElem>();

// The nesting depth has an id but no entry in the field table, so it takes the first id past the
// declared fields. Adding or removing a field without moving depth_field stops the build here,
// before the depth could share an id with a declared field.
static_assert(std::size(QuoteElem::fields) == QuoteElem::depth_field);

namespace {

template <typename T>
void push(fnd::Styles& styles, const fnd::ElementTable& element, std::string_view field, T value)
{
    // The id is dereferenced without a check, so the name must be one that the element declares. T
    // is deduced from the argument, so callers must pass exactly the type the field holds; that is
    // why the block spacings below are wrapped in Smart while the paddings are a bare Rel.
    styles.push(fnd::StyleProperty::make(element, *element.element_field_id(field), std::move(value)));
}

// A block quote is indented by 1em on both sides, 2.4em below the text before it and
// 1.8em above the text after.
fnd::Styles quote_default_styles(const fnd::Content& quote, const fnd::StyleChain& styles)
{
    fnd::Styles out;
    // An inline quote gets an empty set of styles, so it keeps the padding and spacing of its
    // surroundings.
    if (!quote_is_block(quote, styles))
        return out;
    push(out, layout::PadElem::table, "left", layout::Rel{layout::Ratio{}, quote_em(1.0)});
    push(out, layout::PadElem::table, "right", layout::Rel{layout::Ratio{}, quote_em(1.0)});
    // With 10pt text the quote is padded by 10pt left and right, with 24pt above it and 18pt below
    // it.
    push(out, layout::BlockElem::table, "above",
         fnd::Smart<layout::Spacing>(layout::Spacing{layout::Rel{layout::Ratio{}, quote_em(2.4)}}));
    push(out, layout::BlockElem::table, "below",
         fnd::Smart<layout::Spacing>(layout::Spacing{layout::Rel{layout::Ratio{}, quote_em(1.8)}}));
    return out;
}

// Answers with an untyped pointer whose real type depends on the id, so each id must return the
// ops type its readers cast to. The ops objects are static, which keeps the pointers valid after
// the call. A null answer means that the quote lacks the capability.
const void* quote_capabilities(fnd::CapabilityId id)
{
    static constexpr fnd::MarkerOps marker{};
    static constexpr fnd::DefaultStylesOps styles{&quote_default_styles};
    if (id == fnd::Locatable::id || id == fnd::Taggable::id)
        return &marker;
    if (id == fnd::DefaultStyles::id)
        return &styles;
    return nullptr;
}

constexpr fnd::ElementTable quote_make_table()
{
    fnd::ElementTable t =
        fnd::declared_element_table<QuoteElem>("quote", "Quote", "A quotation, inline or as a block.");
    t.element_capability = &quote_capabilities;
    return t;
}

} // namespace

// Built at compile time, so static initializers in other translation units can read the table
// without depending on initialization order.
constinit const fnd::ElementTable QuoteElem::table = quote_make_table();

bool quote_is_block(const fnd::Content& quote, const fnd::StyleChain& styles)
{
    return fnd::get_field<QuoteElem, "block">(quote, styles);
}

// An explicit setting wins; auto gives marks to inline quotes only. So a block quote with quotes
// left at auto has no marks, and one with quotes set to true has them.
bool quote_has_marks(const fnd::Content& quote, const fnd::StyleChain& styles)
{
    const fnd::Smart<bool> quotes = fnd::get_field<QuoteElem, "quotes">(quote, styles);
    return quotes.is_auto() ? !quote_is_block(quote, styles) : quotes.custom();
}

std::optional<QuoteAttribution> get_quote_attribution(const fnd::Content& quote, const fnd::StyleChain& styles)
{
    return fnd::get_field<QuoteElem, "attribution">(quote, styles);
}

// Adds up every depth value on the chain instead of taking the innermost. show_quote contributes 1
// per level, so text inside three nested quotes sees 3, and text outside any quote sees the
// starting value 0.
std::uint64_t quote_depth(const fnd::StyleChain& styles)
{
    return fnd::style_chain_fold<std::int64_t>(styles, QuoteElem::table, QuoteElem::depth_field, 0,
                                               [](std::int64_t sum, std::int64_t d) { return sum + d; });
}

// Adds the marks without consulting quote_has_marks, so whether a quote gets marks has to be
// settled before this call.
fnd::Content show_quote(fnd::Content body, const fnd::StyleChain& styles)
{
    const text::LanguageQuotes marks = text::smart_quotes_from_styles(styles);
    // Even depths take double marks and odd depths single ones: the outermost quote has depth 0
    // and gets double marks, a quote inside it has depth 1 and gets single marks, and the next has
    // depth 2 and gets double marks again.
    const bool double_marks = quote_depth(styles) % 2 == 0;
    fnd::Content quoted = fnd::content_sequence(
        {fnd::content_text(double_marks ? marks.double_open : marks.single_open), std::move(body),
         fnd::content_text(double_marks ? marks.double_close : marks.single_close)});
    fnd::Styles deeper;
    // The value is a step, not the new total, because quote_depth sums the chain. Storing the
    // total would count outer levels twice. This quote's own marks are already chosen from the
    // incoming styles, so the step affects only quotes nested in the body.
    deeper.push(fnd::StyleProperty::make(QuoteElem::table, QuoteElem::depth_field, std::int64_t{1}));
    return fnd::content_styled_with_map(std::move(quoted), std::move(deeper));
}

} // namespace tessary::model

namespace tessary::foundations {

using model::QuoteAttribution;

Value FieldTraits<QuoteAttribution>::to_value(const QuoteAttribution& a)
{
    if (const auto* label = std::get_if<Label>(&a.value))
        return Value(*label);
    return Value(std::get<Content>(a.value));
}

bool FieldTraits<QuoteAttribution>::equal(const QuoteAttribution& a, const QuoteAttribution& b)
{
    // Both sides must hold the same alternative before the std::get calls below, which throw on a
    // mismatch. A label and a content are therefore unequal whatever they contain.
    if (a.value.index() != b.value.index())
        return false;
    if (const auto* label = std::get_if<Label>(&a.value))
        return *label == std::get<Label>(b.value);
    return content_equal(std::get<Content>(a.value), std::get<Content>(b.value));
}

void FieldTraits<QuoteAttribution>::hash(platform::memo::SipHasher& h, const QuoteAttribution& a)
{
    // The alternative goes into the hash ahead of the value, mirroring the first test in equal.
    h.write_u8(static_cast<std::uint8_t>(a.value.index()));
    value_hash(h, to_value(a));
}

void FieldTraits<QuoteAttribution>::debug(std::string& out, const QuoteAttribution& a)
{
    if (const auto* label = std::get_if<Label>(&a.value)) {
        out += "Label(" + label_name(*label) + ")";
        return;
    }
    out += "Content(" + element_debug_text(std::get<Content>(a.value)) + ")";
}

CastSpec FieldTraits<QuoteAttribution>::describe()
{
    // Lists the same two kinds that the cast below accepts; keep them in step, since the cast's
    // error message is built from this description.
    return cast_info_union(CastSpec::of_kind(ValueKind::Content), CastSpec::of_kind(ValueKind::Label));
}

bool Cast<QuoteAttribution>::is(const Value& v) noexcept { return v.is(ValueKind::Label) || Cast<Content>::is(v); }

diag::HintedResult<QuoteAttribution> Cast<QuoteAttribution>::cast(Value v)
{
    // Labels are taken first and stay labels; only other values are offered to the content cast.
    if (v.is(ValueKind::Label))
        return QuoteAttribution{v.as_label()};
    if (Cast<Content>::is(v))
        return QuoteAttribution{TESSARY_TRY(Cast<Content>::cast(std::move(v)))};
    // The value is moved from only in the content branch, which returns, so it is still whole when
    // the error describes it.
    return std::unexpected(cast_info_error(describe(), v));
}

} // namespace tessary::foundations
