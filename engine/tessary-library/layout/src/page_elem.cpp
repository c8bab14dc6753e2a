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
#include "tessary/layout/pagebreak_elem.hpp"
#include "tessary/layout/paper.hpp"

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
fnd::CastSpec extent_info() { return fnd::Cast<PageExtent>::describe(); }
std::optional<fnd::Value> width_default() { return fnd::Value(from_mm(210.0)); }
std::optional<fnd::Value> height_default() { return fnd::Value(from_mm(297.0)); }
fnd::CastSpec bool_info() { return fnd::CastSpec::of_kind(fnd::ValueKind::Bool); }
std::optional<fnd::Value> flipped_default() { return fnd::Value(false); }
fnd::CastSpec columns_info() { return fnd::CastSpec::of_kind(fnd::ValueKind::Int); }
std::optional<fnd::Value> columns_default() { return fnd::Value(std::int64_t{1}); }
fnd::CastSpec body_info() { return fnd::CastSpec::of_kind(fnd::ValueKind::Content); }
std::optional<fnd::Value> no_default() { return std::nullopt; }

// A parameter that is not a property: documented, never found by name.
constexpr fnd::FieldTableEntry parameter_only(std::string_view name, std::string_view docs, fnd::CastSpec (*info)(),
                                              std::optional<fnd::Value> (*default_value)(), std::uint64_t flags)
{
    fnd::FieldTableEntry f = fnd::style_field<PageElem, "width", &extent_info, &width_default>(docs, flags);
    f.name = name;
    f.flags = flags;
    f.field_type_info = info;
    f.field_default = default_value;
    f.field_style_value = &fnd::field_entries::no_style_value;
    f.field_get_or_style = [](const fnd::Content&, const fnd::StyleChain&) -> std::optional<fnd::Value> {
        return std::nullopt;
    };
    return f;
}

} // namespace

constexpr fnd::FieldTableEntry PageElem::fields[] = {
    parameter_only("paper", "A standard paper size to set width and height.", &paper_info, &paper_default, 0),
    fnd::style_field<PageElem, "width", &extent_info, &width_default>("The width of the page."),
    fnd::style_field<PageElem, "height", &extent_info, &height_default>("The height of the page."),
    fnd::style_field<PageElem, "flipped", &bool_info, &flipped_default>(
        "Whether the page is flipped into landscape orientation."),
    fnd::style_field<PageElem, "columns", &columns_info, &columns_default>("How many columns the page has."),
    parameter_only("body", "The contents of the page(s).", &body_info, &no_default,
                   static_cast<std::uint64_t>(fnd::FieldFlag::Positional)),
};

static_assert(fnd::field_id<PageElem, "width"> == PageElem::width_field);
static_assert(fnd::field_id<PageElem, "height"> == PageElem::height_field);
static_assert(fnd::field_id<PageElem, "flipped"> == PageElem::flipped_field);
static_assert(fnd::field_id<PageElem, "columns"> == PageElem::columns_field);

namespace {

// `paper` names the paper by name, or as the first positional paper name; `width` and
// `height` given by name win over the paper's.
diag::SourceResult<fnd::Styles> set(fnd::EngineContext&, fnd::Arguments& args)
{
    fnd::Styles styles;
    auto paper = TESSARY_TRY(args.named_or_find<Paper>("paper"));
    auto width = TESSARY_TRY(args.named<PageExtent>("width"));
    if (!width && paper)
        width = PageExtent{from_mm(paper->width_mm)};
    if (width)
        styles.push(fnd::StyleProperty::make(PageElem::table, fnd::field_id<PageElem, "width">, *width));
    auto height = TESSARY_TRY(args.named<PageExtent>("height"));
    if (!height && paper)
        height = PageExtent{from_mm(paper->height_mm)};
    if (height)
        styles.push(fnd::StyleProperty::make(PageElem::table, fnd::field_id<PageElem, "height">, *height));
    TESSARY_TRY((fnd::set_named_field<PageElem, bool, "flipped">(args, styles)));
    if (auto columns = TESSARY_TRY(args.named<fnd::PositiveCount>("columns")))
        styles.push(fnd::StyleProperty::make(PageElem::table, fnd::field_id<PageElem, "columns">,
                                             static_cast<std::int64_t>(columns->value)));
    return styles;
}

// The body between the two shared breaks, after a flush, under the page properties given.
diag::SourceResult<fnd::Content> construct(fnd::EngineContext& engine, fnd::Arguments& args)
{
    fnd::Styles styles = TESSARY_TRY(set(engine, args));
    auto body = TESSARY_TRY(args.expect<fnd::Content>("body"));
    fnd::Content pages = fnd::content_sequence(
        {shared_weak_pagebreak(), content_flush(), std::move(body), shared_boundary_pagebreak()});
    return fnd::content_styled_with_map(std::move(pages), std::move(styles));
}

// Only the properties are fields: `paper` and `body` are parameters of the calls.
std::optional<std::uint8_t> field_id(std::string_view name)
{
    if (name == "paper" || name == "body")
        return std::nullopt;
    return fnd::element_entries::field_id<PageElem>(name);
}

constexpr fnd::ElementTable make_table()
{
    fnd::ElementTable t = fnd::element_table<PageElem>("page", "Page", "Layouts its child onto one or multiple pages.",
                                                       PageElem::fields);
    t.element_field_id = &field_id;
    t.element_construct = &construct;
    t.element_set = &set;
    return t;
}

} // namespace

constinit const fnd::ElementTable PageElem::table = make_table();

} // namespace tessary::layout
