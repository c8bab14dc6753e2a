// heading_elem.cpp - the heading's table, constructor, set entry and level.
#include "tessary/model/heading_elem.hpp"

#include "tessary/foundations/content/content_cast.hpp"
#include "tessary/foundations/elements/element_fields.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/model/nesting_level.hpp"

#include "heading_ops.hpp"

namespace tessary::model {

namespace fnd = tessary::foundations;

// Defines the heading element's tables, reads its level arguments and works out how deep a heading
// is. A level is either given outright or is the sum of offset and depth. resolve_heading_level
// also looks in the styles, while heading_own_level sees just the heading's own fields and the
// defaults, so the two can differ until a resolved level is stored in the heading.
constexpr fnd::FieldTableOf<HeadingElem::Fields> HeadingElem::fields = fnd::field_table<HeadingElem>();

// Keeps three cases apart: no argument gives nullopt, an auto argument gives an auto level, and a
// number gives a custom one.
diag::SourceResult<std::optional<fnd::Smart<std::int64_t>>> HeadingElem::read_level(fnd::Arguments& args)
{
    auto level = TESSARY_TRY(args.named<fnd::Smart<NestingLevel>>("level"));
    if (!level)
        return std::nullopt;
    return level->is_auto() ? fnd::Smart<std::int64_t>() : fnd::Smart<std::int64_t>(level->custom().value);
}

diag::SourceResult<std::optional<std::int64_t>> HeadingElem::read_depth(fnd::Arguments& args)
{
    auto depth = TESSARY_TRY(args.named<NestingLevel>("depth"));
    return depth ? std::optional<std::int64_t>(depth->value) : std::nullopt;
}

// Read through a type of its own, so its accepted range is not tied to that of level and depth.
diag::SourceResult<std::optional<std::int64_t>> HeadingElem::read_offset(fnd::Arguments& args)
{
    auto offset = TESSARY_TRY(args.named<NestingOffset>("offset"));
    return offset ? std::optional<std::int64_t>(offset->value) : std::nullopt;
}

namespace {

constexpr fnd::ElementTable heading_make_table()
{
    fnd::ElementTable t = fnd::declared_element_table<HeadingElem>("heading", "Heading", "A section heading.");
    t.element_local_name = &heading_local_name;
    t.element_scope = &fnd::element_entries::empty_scope;
    t.element_capability = &heading_capabilities;
    return t;
}

} // namespace

// Built at compile time, so other static initialisers can use it whatever their order.
constinit const fnd::ElementTable HeadingElem::table = heading_make_table();

// A custom level wins; otherwise offset 1 and depth 2 give 3.
std::int64_t resolve_heading_level(const fnd::Content& heading, const fnd::StyleChain& styles)
{
    const auto& own = fnd::content_fields<HeadingElem>(heading);
    // An own level, auto included, hides the styles' level.
    const fnd::Smart<std::int64_t>& level =
        own.level ? *own.level : fnd::get_style_ref<HeadingElem, "level", fnd::Smart<std::int64_t>>(styles);
    if (!level.is_auto())
        return level.custom();
    return fnd::get_field<HeadingElem, "offset">(heading, styles) +
           fnd::get_field<HeadingElem, "depth">(heading, styles);
}

const SupplementSetting& get_heading_supplement(const fnd::Content& heading, const fnd::StyleChain& styles)
{
    return fnd::get_field_ref<HeadingElem, "supplement">(heading, styles);
}

const NumberingSetting& get_heading_numbering(const fnd::Content& heading, const fnd::StyleChain& styles)
{
    return fnd::get_field_ref<HeadingElem, "numbering">(heading, styles);
}

// With depth 2 and an offset set just in the styles, this adds the default offset, not the styled
// one.
std::int64_t heading_own_level(const fnd::Content& heading)
{
    const auto& own = fnd::content_fields<HeadingElem>(heading);
    if (own.level && !own.level->is_auto())
        return own.level->custom();
    return own.offset.value_or(fnd::field_entries::typed_default<HeadingElem, std::int64_t, "offset">()) +
           own.depth.value_or(fnd::field_entries::typed_default<HeadingElem, std::int64_t, "depth">());
}

// Leaves level and offset unset, so a custom level from the styles still wins over this depth.
fnd::Content content_heading(std::int64_t depth, fnd::Content body)
{
    return fnd::content_new<HeadingElem>({.depth = depth, .body = std::move(body)});
}

} // namespace tessary::model
