// frac_elem.cpp - the fraction's table, constructor and set entry.
#include "tessary/math/frac_elem.hpp"

#include "tessary/diag/diagnostic.hpp"
#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/content/content_cast.hpp"
#include "tessary/foundations/content/content_display.hpp"
#include "tessary/foundations/elements/element_fields.hpp"

namespace tessary::math {

namespace fnd = tessary::foundations;

// Defines the tables of the fraction and binomial elements, the reader for the lower part of a
// binomial, and helpers with which other code makes a fraction and asks for its style. Both
// elements derive their field tables from their declared fields and carry the MathOnly marker.
constexpr fnd::FieldTableOf<FracElem::Fields> FracElem::fields = fnd::field_table<FracElem>();
constexpr fnd::FieldTableOf<BinomElem::Fields> BinomElem::fields = fnd::field_table<BinomElem>();

// Takes all values still left in the arguments, whatever their kind, and turns each into content
// in order. Left-over values k and 2 give a list of two entries, the second being the number shown
// as content.
diag::SourceResult<std::vector<fnd::Content>> BinomElem::read_lower(fnd::Arguments& args)
{
    std::vector<fnd::Value> values = TESSARY_TRY(args.all<fnd::Value>());
    // Reading all arguments yields an empty list when there are none, so the missing one has to be
    // reported here. With no argument to point at, the error takes the span of the whole list.
    if (values.empty())
        return std::unexpected(diag::diagnostics_of_one(diag::diagnostic_error(args.span(), "missing argument: lower")));
    std::vector<fnd::Content> out;
    out.reserve(values.size());
    for (fnd::Value& v : values)
        out.push_back(fnd::value_display_content(std::move(v)));
    return out;
}

namespace {

constexpr fnd::ElementTable frac_make_table()
{
    fnd::ElementTable t = fnd::declared_element_table<FracElem>(
        "frac", "Fraction", "A mathematical fraction.");
    t.element_capability = &fnd::element_entries::only_marker<fnd::MathOnly>;
    return t;
}

constexpr fnd::ElementTable binom_make_table()
{
    fnd::ElementTable t = fnd::declared_element_table<BinomElem>("binom", "Binomial", "A binomial expression.");
    t.element_capability = &fnd::element_entries::only_marker<fnd::MathOnly>;
    return t;
}

} // namespace

constinit const fnd::ElementTable FracElem::table = frac_make_table();
constinit const fnd::ElementTable BinomElem::table = binom_make_table();

FracStyle get_frac_style(const fnd::Content& frac, const fnd::StyleChain& styles)
{
    return fnd::get_field<FracElem, "style">(frac, styles);
}

// The two flags are stored just as passed; no parentheses are looked for or removed here.
fnd::Content content_frac(fnd::Content num, fnd::Content denom, bool num_deparenthesized, bool denom_deparenthesized)
{
    return fnd::content_new<FracElem>(
        {.num = std::move(num),
         .denom = std::move(denom),
         .num_deparenthesized = num_deparenthesized,
         .denom_deparenthesized = denom_deparenthesized});
}

} // namespace tessary::math
