// par_elem.cpp - the paragraph's table, constructor and set entry, and the first-line
// indent's cast.
#include "tessary/model_core/par_elem.hpp"

#include "tessary/foundations/content_cast.hpp"
#include "tessary/foundations/dict.hpp"
#include "tessary/foundations/dict_ops.hpp"
#include "tessary/foundations/set_entry.hpp"
#include "tessary/foundations/style_chain.hpp"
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
layout::Length leading_default() { return em(0.65); }
layout::Length spacing_default() { return em(1.2); }
bool justify_default() { return false; }
fnd::Smart<LineBreakMode> linebreaks_default() { return {}; }
FirstLineIndent first_line_indent_default() { return {}; }
layout::Length hanging_indent_default() { return {}; }

} // namespace

constexpr fnd::FieldTableEntry ParElem::fields[] = {
    fnd::settable_field<ParElem, &Fields::leading, "leading", &leading_default>(
        "The spacing between lines."),
    fnd::settable_field<ParElem, &Fields::spacing, "spacing", &spacing_default>(
        "The spacing between paragraphs."),
    fnd::settable_field<ParElem, &Fields::justify, "justify", &justify_default>(
        "Whether to justify the lines of the paragraph."),
    fnd::settable_field<ParElem, &Fields::justification_limits, "justification-limits",
                        &justification_limits_default>(
        "How far the spaces between words and the letters may shrink or stretch when justifying."),
    fnd::settable_field<ParElem, &Fields::linebreaks, "linebreaks", &linebreaks_default>(
        "How to determine the line breaks."),
    fnd::settable_field<ParElem, &Fields::first_line_indent, "first-line-indent", &first_line_indent_default>(
        "The indent of the first line of a paragraph."),
    fnd::settable_field<ParElem, &Fields::hanging_indent, "hanging-indent", &hanging_indent_default>(
        "The indent of all but the first line of a paragraph."),
    fnd::stored_field<ParElem, &Fields::body>("body", "The contents of the paragraph.",
                                              fnd::FieldFlag::Positional | fnd::FieldFlag::Required),
};

static_assert(fnd::field_id<ParElem, "justify"> == ParElem::justify_field);

namespace {

diag::SourceResult<fnd::Content> par_construct(fnd::EngineContext&, fnd::Arguments& args)
{
    auto leading = TESSARY_TRY(args.named<layout::Length>("leading"));
    auto spacing = TESSARY_TRY(args.named<layout::Length>("spacing"));
    auto justify = TESSARY_TRY(args.named<bool>("justify"));
    auto limits = TESSARY_TRY(args.named<JustificationLimits>("justification-limits"));
    auto linebreaks = TESSARY_TRY(args.named<fnd::Smart<LineBreakMode>>("linebreaks"));
    auto first_line_indent = TESSARY_TRY(args.named<FirstLineIndent>("first-line-indent"));
    auto hanging_indent = TESSARY_TRY(args.named<layout::Length>("hanging-indent"));
    auto body = TESSARY_TRY(args.expect<fnd::Content>("body"));
    return fnd::content_new<ParElem>({leading, spacing, justify, std::move(limits), linebreaks, first_line_indent,
                                      hanging_indent, std::move(body)});
}

diag::SourceResult<fnd::Styles> par_set(fnd::EngineContext&, fnd::Arguments& args)
{
    fnd::Styles styles;
    TESSARY_TRY((fnd::set_named_field<ParElem, layout::Length, "leading">(args, styles)));
    TESSARY_TRY((fnd::set_named_field<ParElem, layout::Length, "spacing">(args, styles)));
    TESSARY_TRY((fnd::set_named_field<ParElem, bool, "justify">(args, styles)));
    TESSARY_TRY((fnd::set_named_field<ParElem, JustificationLimits, "justification-limits">(args, styles)));
    TESSARY_TRY((fnd::set_named_field<ParElem, fnd::Smart<LineBreakMode>, "linebreaks">(args, styles)));
    TESSARY_TRY((fnd::set_named_field<ParElem, FirstLineIndent, "first-line-indent">(args, styles)));
    TESSARY_TRY((fnd::set_named_field<ParElem, layout::Length, "hanging-indent">(args, styles)));
    return styles;
}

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
    fnd::ElementTable t = fnd::element_table<ParElem>("par", "Paragraph", "A logical subdivison of textual content.",
                                                      ParElem::fields);
    t.element_construct = &par_construct;
    t.element_set = &par_set;
    t.element_scope = &scope;
    t.element_capability = &par_capabilities;
    return t;
}

} // namespace

constinit const fnd::ElementTable ParElem::table = par_make_table();

fnd::Content content_par(fnd::Content body)
{
    return fnd::content_new<ParElem>(
        {std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
         std::move(body)});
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
