// par_elem.cpp - the paragraph's table, constructor and set entry, and the first-line
// indent's cast.
#include "tessary/model_core/par_elem.hpp"

#include "tessary/foundations/content/content_cast.hpp"
#include "tessary/foundations/values/dict.hpp"
#include "tessary/foundations/values/dict_ops.hpp"
#include "tessary/foundations/elements/element_fields.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/model_core/par_line_elem.hpp"

namespace tessary::foundations {

Value FieldTraits<model::FirstLineIndent>::to_value(const model::FirstLineIndent& f)
{
    Dictionary d;
    d.insert(Str("amount"), Value(f.amount));
    d.insert(Str("all"), Value(f.all));
    return Value(std::move(d));
}

void FieldTraits<model::FirstLineIndent>::hash(platform::memo::SipHasher& h, const model::FirstLineIndent& f)
{
    FieldTraits<layout::Length>::hash(h, f.amount);
    h.write_u8(f.all ? 1 : 0);
}

void FieldTraits<model::FirstLineIndent>::debug(std::string& out, const model::FirstLineIndent& f)
{
    out += "FirstLineIndent { amount: ";
    FieldTraits<layout::Length>::debug(out, f.amount);
    out += f.all ? ", all: true }" : ", all: false }";
}

diag::HintedResult<model::FirstLineIndent> Cast<model::FirstLineIndent>::cast(Value v)
{
    if (v.is(ValueKind::Length))
        return model::FirstLineIndent{v.as_length(), false};
    if (!v.is(ValueKind::Dictionary))
        return std::unexpected(cast_info_error(describe(), v));
    Dictionary dict = v.as_dict();
    model::FirstLineIndent indent;
    indent.amount = TESSARY_TRY(cast_value<layout::Length>(TESSARY_TRY(dict_extract(dict, "amount"))));
    if (dict.contains("all"))
        indent.all = TESSARY_TRY(cast_value<bool>(TESSARY_TRY(dict_extract(dict, "all"))));
    static constexpr std::array<std::string_view, 2> keys{"amount", "all"};
    TESSARY_TRY(dict_finish(dict, std::span<const std::string_view>(keys)));
    return indent;
}

} // namespace tessary::foundations

namespace tessary::model {

namespace fnd = tessary::foundations;

namespace {

layout::Length em(double amount) { return layout::Length{layout::AbsLength(), layout::Em(amount)}; }

} // namespace

constexpr fnd::FieldTableOf<ParElem::Fields> ParElem::fields = fnd::field_table<ParElem>();

layout::Length ParElem::leading_default() { return em(0.65); }
layout::Length ParElem::spacing_default() { return em(1.2); }
bool ParElem::justify_default() { return false; }
fnd::Smart<LineBreakMode> ParElem::linebreaks_default() { return {}; }
FirstLineIndent ParElem::first_line_indent_default() { return {}; }
layout::Length ParElem::hanging_indent_default() { return {}; }


static_assert(fnd::field_id<ParElem, "justify"> == ParElem::justify_field);

namespace {

// Located, and marked in the tagged structure of the output.
const void* par_capabilities(fnd::CapabilityId id)
{
    static constexpr fnd::MarkerOps marker{};
    if (id == fnd::Locatable::id || id == fnd::Taggable::id)
        return &marker;
    return nullptr;
}

// The scope of `par` holds the line numbering element as `line`.
fnd::Scope scope()
{
    fnd::Scope scope = fnd::Scope::flagged();
    scope.define(fnd::Str("line"), fnd::Value(fnd::Func(ParLineElem::table)));
    return scope;
}

constexpr fnd::ElementTable par_make_table()
{
    fnd::ElementTable t = fnd::declared_element_table<ParElem>(
        "par", "Paragraph", "A logical subdivison of textual content.");
    t.element_scope = &scope;
    t.element_capability = &par_capabilities;
    return t;
}

} // namespace

constinit const fnd::ElementTable ParElem::table = par_make_table();

fnd::Content content_par(fnd::Content body)
{
    return fnd::content_new<ParElem>(
        {.body = std::move(body)});
}

layout::Length get_par_leading(const fnd::StyleChain& styles)
{
    return fnd::get_style<ParElem, "leading", layout::Length>(styles);
}

layout::Length get_par_spacing(const fnd::StyleChain& styles)
{
    return fnd::get_style<ParElem, "spacing", layout::Length>(styles);
}

} // namespace tessary::model
