// lr_elem.cpp - the tables of lr and mid, and the body of lr from its arguments.
#include "tessary/math/lr_elem.hpp"

#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/content/content_add.hpp"
#include "tessary/foundations/content/content_cast.hpp"
#include "tessary/foundations/elements/element_fields.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/elements/element_symbol.hpp"

namespace tessary::math {

namespace fnd = tessary::foundations;

// Defines the tables of lr and mid and the helpers with which other code builds an lr and reads
// its size. The body of an lr may arrive as several arguments, which read_body joins into one
// piece of content before the element is made.
constexpr fnd::FieldTableOf<LrElem::Fields> LrElem::fields = fnd::field_table<LrElem>();
constexpr fnd::FieldTableOf<MidElem::Fields> MidElem::fields = fnd::field_table<MidElem>();

// Parts a, b and c become a , b , c: the loop starts at the second part and puts a comma before
// each, so none leads or trails. A single part is returned as it is.
diag::SourceResult<fnd::Content> LrElem::read_body(fnd::Arguments& args)
{
    // The commas written between the arguments in math stay part of the body.
    std::vector<fnd::Content> parts = TESSARY_TRY(args.all<fnd::Content>());
    // No arguments give an empty body and no error, unlike the lower part of a binomial. The test
    // also guards the access to parts[0] below.
    if (parts.empty())
        return fnd::content_empty();
    fnd::Content body = std::move(parts[0]);
    for (std::size_t i = 1; i < parts.size(); ++i)
        body = fnd::content_add(fnd::content_add(std::move(body), fnd::content_symbol(fnd::Str(","))), std::move(parts[i]));
    return body;
}

namespace {

constexpr fnd::ElementTable lr_make_table()
{
    fnd::ElementTable t = fnd::declared_element_table<LrElem>("lr", "Left/Right", "Scales delimiters.");
    t.element_capability = &fnd::element_entries::only_marker<fnd::MathOnly>;
    return t;
}

constexpr fnd::ElementTable mid_make_table()
{
    fnd::ElementTable t =
        fnd::declared_element_table<MidElem>("mid", "Mid", "Scales delimiters vertically to the nearest surrounding lr group.");
    t.element_capability = &fnd::element_entries::only_marker<fnd::MathOnly>;
    return t;
}

} // namespace

constinit const fnd::ElementTable LrElem::table = lr_make_table();
constinit const fnd::ElementTable MidElem::table = mid_make_table();

// An empty size leaves the field unset, so that get_lr_size can find a value in the styles.
fnd::Content content_lr(fnd::Content body, std::optional<layout::Rel> size)
{
    return fnd::content_new<LrElem>({.size = size, .body = std::move(body)});
}

layout::Rel get_lr_size(const fnd::Content& lr, const fnd::StyleChain& styles)
{
    return fnd::get_field<LrElem, "size">(lr, styles);
}

} // namespace tessary::math
