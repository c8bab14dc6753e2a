// page_elem.cpp - the page's table, its paper shorthand and its constructor.
#include "tessary/layout/page_elem.hpp"

#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/content/content_cast.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/elements/element_styled.hpp"
#include "tessary/foundations/casts/int_casts.hpp"
#include "tessary/foundations/values/repr.hpp"
#include "tessary/foundations/elements/element_fields.hpp"
#include "tessary/layout/column_count.hpp"
#include "tessary/layout/pagebreak_elem.hpp"
#include "tessary/layout/paper.hpp"

#include <bit>

namespace tessary::foundations {

// Builds a page as styled content: the constructor reads the field arguments into styles, takes
// the body, puts breaks around it and applies the styles to the whole sequence. A paper name is
// turned into width and height arguments, so that step has to come before those two are read.
// Width and height may be auto, which the hash and debug text here represent as an extent without
// a length.
void FieldTraits<layout::PageExtent>::hash(platform::memo::SipHasher& h, const layout::PageExtent& e)
{
    // The leading byte keeps auto apart from a length of zero. Both parts of a length then go in
    // by bit pattern, with -0.0 folded into 0.0 because the two compare equal but differ in their
    // bits.
    h.write_u8(e.length ? 1 : 0);
    if (e.length)
        for (double f : {e.length->abs.to_raw(), e.length->em.get()})
            h.write_u64(std::bit_cast<std::uint64_t>(f == 0.0 ? 0.0 : f));
}

void FieldTraits<layout::PageExtent>::debug(std::string& out, const layout::PageExtent& e)
{
    out += e.length ? "Custom(" + repr_length(*e.length) + ")" : std::string("Auto");
}

} // namespace tessary::foundations

namespace tessary::layout {

namespace fnd = tessary::foundations;

constexpr fnd::FieldTableOf<PageElem::Fields> PageElem::fields = fnd::field_table<PageElem>();

// Ties the id constants of the class to the ids looked up by field name, so a mismatch stops the
// build.
static_assert(fnd::field_id<PageElem, "width"> == PageElem::width_field);
static_assert(fnd::field_id<PageElem, "height"> == PageElem::height_field);
static_assert(fnd::field_id<PageElem, "flipped"> == PageElem::flipped_field);
static_assert(fnd::field_id<PageElem, "margin"> == PageElem::margin_field);
static_assert(fnd::field_id<PageElem, "columns"> == PageElem::columns_field);

AbsLength page_content_extent(AbsLength page, AbsLength margin_a, AbsLength margin_b) noexcept
{
    // A page of 100 with margins 20 and 30 leaves 50; with margins 60 and 50 the difference is -10
    // and the result 0. The test has to stay in the form left > 0.0: it is false for NaN, which
    // thereby takes the zero branch.
    const double left = page.to_raw() - margin_a.to_raw() - margin_b.to_raw();
    // NaN (an unbounded page less unbounded margins) and negative sizes become zero.
    return AbsLength::raw(left > 0.0 ? left : 0.0);
}

diag::SourceResult<void> PageElem::expand_shorthands(fnd::Arguments& args)
{
    auto paper = TESSARY_TRY(args.named_or_find<fnd::Spanned<Paper>>("paper"));
    if (!paper)
        return {};
    // For a4 these are 210 and 297 mm. Both carry the span of the paper argument, the place in the
    // source they come from; flipped plays no part here.
    fnd::give_default_argument(args, "width", fnd::Value(page_length_mm(paper->value.width_mm)), paper->span);
    fnd::give_default_argument(args, "height", fnd::Value(page_length_mm(paper->value.height_mm)), paper->span);
    return {};
}

diag::SourceResult<std::optional<std::int64_t>> PageElem::read_columns(fnd::Arguments& args)
{
    auto columns = TESSARY_TRY(args.named<ColumnCount>("columns"));
    // An absent argument stays nullopt instead of becoming a default count, so the caller can tell
    // the two apart.
    return columns ? std::optional<std::int64_t>(columns->value) : std::nullopt;
}

namespace {

// The body between the two shared breaks, after a flush, under the page properties given.
diag::SourceResult<fnd::Content> page_construct(fnd::EngineContext&, fnd::Arguments& args)
{
    fnd::Styles styles;
    TESSARY_TRY(fnd::read_field_styles<PageElem>(args, styles));
    auto body = TESSARY_TRY(args.expect<fnd::Content>("body"));
    // The breaks are part of the sequence that receives the styles, so the page properties reach
    // them as well as the body.
    fnd::Content pages = fnd::content_sequence(
        {shared_weak_pagebreak(), content_flush(), std::move(body), shared_boundary_pagebreak()});
    return fnd::content_styled_with_map(std::move(pages), std::move(styles));
}

constexpr fnd::ElementTable page_make_table()
{
    fnd::ElementTable t = fnd::declared_element_table<PageElem, fnd::Constructor::Own>(
        "page", "Page", "Layouts its child onto one or multiple pages.");
    t.element_construct = &page_construct;
    return t;
}

} // namespace

constinit const fnd::ElementTable PageElem::table = page_make_table();

} // namespace tessary::layout
