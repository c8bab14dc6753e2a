// frac_elem.cpp - the fraction's table, constructor and set entry.
#include "tessary/math/frac_elem.hpp"

#include "tessary/foundations/content_cast.hpp"
#include "tessary/foundations/set_entry.hpp"

namespace tessary::math {

namespace fnd = tessary::foundations;

namespace {

FracStyle style_default() { return FracStyle::Vertical; }

} // namespace

constexpr fnd::FieldTableEntry FracElem::fields[] = {
    fnd::stored_field<FracElem, &Fields::num>("num", "The fraction's numerator.",
                                              fnd::FieldFlag::Positional | fnd::FieldFlag::Required),
    fnd::stored_field<FracElem, &Fields::denom>("denom", "The fraction's denominator.",
                                                fnd::FieldFlag::Positional | fnd::FieldFlag::Required),
    fnd::settable_field<FracElem, &Fields::style, "style", &style_default>("How the fraction should be laid out."),
};

namespace {

diag::SourceResult<fnd::Content> frac_construct(fnd::EngineContext&, fnd::Arguments& args)
{
    auto num = TESSARY_TRY(args.expect<fnd::Content>("num"));
    auto denom = TESSARY_TRY(args.expect<fnd::Content>("denom"));
    auto style = TESSARY_TRY(args.named<FracStyle>("style"));
    return fnd::content_new<FracElem>({std::move(num), std::move(denom), style});
}

diag::SourceResult<fnd::Styles> frac_set(fnd::EngineContext&, fnd::Arguments& args)
{
    fnd::Styles styles;
    TESSARY_TRY((fnd::set_named_field<FracElem, FracStyle, "style">(args, styles)));
    return styles;
}

constexpr fnd::ElementTable frac_make_table()
{
    fnd::ElementTable t = fnd::element_table<FracElem>("frac", "Fraction", "A mathematical fraction.",
                                                       FracElem::fields);
    t.element_construct = &frac_construct;
    t.element_set = &frac_set;
    return t;
}

} // namespace

constinit const fnd::ElementTable FracElem::table = frac_make_table();

fnd::Content content_frac(fnd::Content num, fnd::Content denom, bool num_deparenthesized, bool denom_deparenthesized)
{
    return fnd::content_new<FracElem>(
        {std::move(num), std::move(denom), std::nullopt, num_deparenthesized, denom_deparenthesized});
}

} // namespace tessary::math
