// page_elem.cpp - the page's style-only fields, its set entry (with the paper sizes) and
// its constructor.
#include "tessary/layout/page_elem.hpp"

#include "tessary/foundations/args_access.hpp"
#include "tessary/foundations/content_cast.hpp"
#include "tessary/foundations/element_sequence.hpp"
#include "tessary/foundations/element_styled.hpp"
#include "tessary/foundations/int_casts.hpp"
#include "tessary/foundations/repr.hpp"
#include "tessary/foundations/set_entry.hpp"
#include "tessary/layout/column_count.hpp"
#include "tessary/layout/pagebreak_elem.hpp"
#include "tessary/layout/paper.hpp"

#include "tessary/foundations/element_helpers.hpp"

#include <bit>

namespace tessary::foundations {

void FieldTraits<layout::PageExtent>::hash(platform::memo::SipHasher& h, const layout::PageExtent& e)
{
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

namespace {

constexpr double raw_units_per_mm = 360.0;

Length from_mm(double mm) { return Length{AbsLength::raw(mm * raw_units_per_mm), Em()}; }

fnd::CastSpec paper_info() { return fnd::Cast<Paper>::describe(); }
std::optional<fnd::Value> paper_default() { return fnd::Value(fnd::Str("a4")); }
fnd::CastSpec body_info() { return fnd::CastSpec::of_kind(fnd::ValueKind::Content); }
std::optional<fnd::Value> body_default() { return fnd::Value(fnd::content_empty()); }

PageExtent width_default() { return PageExtent{from_mm(210.0)}; }
PageExtent height_default() { return PageExtent{from_mm(297.0)}; }
bool page_false_default() { return false; }
fnd::Smart<PageBinding> binding_default() { return {}; }
std::int64_t columns_default() { return 1; }
PageFill fill_default() { return {}; }
model::NumberingSetting numbering_default() { return {}; }
SmartContent smart_content_default() { return {}; }
PageNumberAlign number_align_default() { return {Alignment::both(HAlignment::Center, VAlignment::Bottom)}; }
Rel thirty_percent() { return Rel{Ratio{0.3}, Length{}}; }
fnd::ContentOrNone none_default() { return {}; }

template <typename T, fnd::FieldName Name, auto Default>
constexpr fnd::FieldTableEntry property(std::string_view docs)
{
    return fnd::style_only_field<PageElem, T, Name, Default>(docs);
}

} // namespace

constexpr fnd::FieldTableEntry PageElem::fields[] = {
    parameter_only("paper", "A standard paper size to set width and height.", &paper_info, &paper_default, 0),
    property<PageExtent, "width", &width_default>("The width of the page."),
    property<PageExtent, "height", &height_default>("The height of the page."),
    property<bool, "flipped", &page_false_default>("Whether the page is flipped into landscape orientation."),
    property<Margin, "margin", &margin_default>("The page's margins."),
    property<fnd::Smart<PageBinding>, "binding", &binding_default>(
        "On which side the pages will be bound: `inside` and `outside` margins fall according to it."),
    property<std::int64_t, "columns", &columns_default>("How many columns the page has."),
    property<PageFill, "fill", &fill_default>("The page's background fill."),
    property<model::NumberingSetting, "numbering", &numbering_default>("How to number the pages."),
    property<SmartContent, "supplement", &smart_content_default>("The supplement for page references."),
    property<PageNumberAlign, "number-align", &number_align_default>("The alignment of the page numbering."),
    property<SmartContent, "header", &smart_content_default>("The page's header: fills the top margin."),
    property<Rel, "header-ascent", &thirty_percent>("How far the header is raised into the top margin."),
    property<SmartContent, "footer", &smart_content_default>("The page's footer: fills the bottom margin."),
    property<Rel, "footer-descent", &thirty_percent>("How far the footer is lowered into the bottom margin."),
    property<fnd::ContentOrNone, "background", &none_default>("Content in the page's background."),
    property<fnd::ContentOrNone, "foreground", &none_default>("Content in the page's foreground."),
    parameter_only("body", "The contents of the page(s).", &body_info, &body_default,
                   static_cast<std::uint64_t>(fnd::FieldFlag::Positional)),
};

static_assert(fnd::field_id<PageElem, "width"> == PageElem::width_field);
static_assert(fnd::field_id<PageElem, "height"> == PageElem::height_field);
static_assert(fnd::field_id<PageElem, "flipped"> == PageElem::flipped_field);
static_assert(fnd::field_id<PageElem, "margin"> == PageElem::margin_field);
static_assert(fnd::field_id<PageElem, "columns"> == PageElem::columns_field);

AbsLength page_content_extent(AbsLength page, AbsLength margin_a, AbsLength margin_b) noexcept
{
    const double left = page.to_raw() - margin_a.to_raw() - margin_b.to_raw();
    // NaN (an unbounded page less unbounded margins) and negative sizes become zero.
    return AbsLength::raw(left > 0.0 ? left : 0.0);
}

namespace {

// `paper` names the paper by name, or as the first positional paper name; `width` and
// `height` given by name win over the paper's. The other properties follow in table order.
diag::SourceResult<fnd::Styles> page_set(fnd::EngineContext&, fnd::Arguments& args)
{
    fnd::Styles styles;
    auto paper = TESSARY_TRY(args.named_or_find<Paper>("paper"));
    auto width = TESSARY_TRY(args.named<PageExtent>("width"));
    if (!width && paper)
        width = PageExtent{from_mm(paper->width_mm)};
    if (width)
        fnd::set_field<PageElem, "width">(styles, *width);
    auto height = TESSARY_TRY(args.named<PageExtent>("height"));
    if (!height && paper)
        height = PageExtent{from_mm(paper->height_mm)};
    if (height)
        fnd::set_field<PageElem, "height">(styles, *height);
    TESSARY_TRY((fnd::set_named_field<PageElem, bool, "flipped">(args, styles)));
    TESSARY_TRY((fnd::set_named_field<PageElem, Margin, "margin">(args, styles)));
    TESSARY_TRY((fnd::set_named_field<PageElem, fnd::Smart<PageBinding>, "binding">(args, styles)));
    if (auto columns = TESSARY_TRY(args.named<ColumnCount>("columns")))
        fnd::set_field<PageElem, "columns">(styles, columns->value);
    TESSARY_TRY((fnd::set_named_field<PageElem, PageFill, "fill">(args, styles)));
    TESSARY_TRY((fnd::set_named_field<PageElem, model::NumberingSetting, "numbering">(args, styles)));
    TESSARY_TRY((fnd::set_named_field<PageElem, SmartContent, "supplement">(args, styles)));
    TESSARY_TRY((fnd::set_named_field<PageElem, PageNumberAlign, "number-align">(args, styles)));
    TESSARY_TRY((fnd::set_named_field<PageElem, SmartContent, "header">(args, styles)));
    TESSARY_TRY((fnd::set_named_field<PageElem, Rel, "header-ascent">(args, styles)));
    TESSARY_TRY((fnd::set_named_field<PageElem, SmartContent, "footer">(args, styles)));
    TESSARY_TRY((fnd::set_named_field<PageElem, Rel, "footer-descent">(args, styles)));
    TESSARY_TRY((fnd::set_named_field<PageElem, fnd::ContentOrNone, "background">(args, styles)));
    TESSARY_TRY((fnd::set_named_field<PageElem, fnd::ContentOrNone, "foreground">(args, styles)));
    return styles;
}
// The body between the two shared breaks, after a flush, under the page properties given.
diag::SourceResult<fnd::Content> page_construct(fnd::EngineContext& engine, fnd::Arguments& args)
{
    fnd::Styles styles = TESSARY_TRY(page_set(engine, args));
    auto body = TESSARY_TRY(args.expect<fnd::Content>("body"));
    fnd::Content pages = fnd::content_sequence(
        {shared_weak_pagebreak(), content_flush(), std::move(body), shared_boundary_pagebreak()});
    return fnd::content_styled_with_map(std::move(pages), std::move(styles));
}

// Only the properties are fields: `paper` and `body` are parameters of the calls.
std::optional<std::uint8_t> page_field_id(std::string_view name)
{
    if (name == "paper" || name == "body")
        return std::nullopt;
    return fnd::element_entries::field_id<PageElem>(name);
}

constexpr fnd::ElementTable page_make_table()
{
    fnd::ElementTable t = fnd::element_table<PageElem>("page", "Page", "Layouts its child onto one or multiple pages.",
                                                       PageElem::fields);
    t.element_field_id = &page_field_id;
    t.element_construct = &page_construct;
    t.element_set = &page_set;
    return t;
}

} // namespace

constinit const fnd::ElementTable PageElem::table = page_make_table();

} // namespace tessary::layout
