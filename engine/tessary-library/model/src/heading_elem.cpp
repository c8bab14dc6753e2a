// heading_elem.cpp - the heading's table, constructor, set entry and level.
#include "tessary/model/heading_elem.hpp"

#include "tessary/foundations/content_cast.hpp"
#include "tessary/foundations/set_entry.hpp"
#include "tessary/foundations/style_chain.hpp"
#include "tessary/model/nesting_level.hpp"

#include "heading_ops.hpp"

namespace tessary::model {

namespace fnd = tessary::foundations;

namespace {

fnd::Smart<std::int64_t> level_default() { return {}; }
std::int64_t depth_default() { return 1; }
std::int64_t offset_default() { return 0; }
NumberingSetting numbering_default() { return NumberingSetting{}; }
SupplementSetting supplement_default() { return SupplementSetting{}; }
bool outlined_default() { return true; }
fnd::Smart<bool> bookmarked_default() { return {}; }
fnd::Smart<layout::Length> hanging_indent_default() { return {}; }

} // namespace

constexpr fnd::FieldTableEntry HeadingElem::fields[] = {
    fnd::settable_field<HeadingElem, &Fields::level, "level", &level_default>(
        "The absolute nesting depth of the heading, starting from one; auto: offset plus depth."),
    fnd::settable_field<HeadingElem, &Fields::depth, "depth", &depth_default>(
        "The relative nesting depth of the heading, starting from one."),
    fnd::settable_field<HeadingElem, &Fields::offset, "offset", &offset_default>(
        "The starting offset of each heading's level, used to turn its relative depth into its level."),
    fnd::settable_field<HeadingElem, &Fields::numbering, "numbering", &numbering_default>(
        "How to number the heading."),
    fnd::settable_field<HeadingElem, &Fields::supplement, "supplement", &supplement_default>(
        "A supplement for the heading, shown before its number in references."),
    fnd::settable_field<HeadingElem, &Fields::outlined, "outlined", &outlined_default>(
        "Whether the heading should appear in outlines."),
    fnd::settable_field<HeadingElem, &Fields::bookmarked, "bookmarked", &bookmarked_default>(
        "Whether the heading should appear as a bookmark in the exported PDF; auto: as outlined."),
    fnd::settable_field<HeadingElem, &Fields::hanging_indent, "hanging-indent", &hanging_indent_default>(
        "The indent of all but the first line of the heading; auto: the width of its number."),
    fnd::stored_field<HeadingElem, &Fields::body>("body", "The heading's title.",
                                                  fnd::FieldFlag::Positional | fnd::FieldFlag::Required),
};

namespace {

struct HeadingArgs {
    fnd::Settable<fnd::Smart<std::int64_t>> level;
    fnd::Settable<std::int64_t> depth;
    fnd::Settable<std::int64_t> offset;
    fnd::Settable<NumberingSetting> numbering;
    fnd::Settable<SupplementSetting> supplement;
    fnd::Settable<bool> outlined;
    fnd::Settable<fnd::Smart<bool>> bookmarked;
    fnd::Settable<fnd::Smart<layout::Length>> hanging_indent;
};

// The settable arguments in field order; levels and offsets are bounded.
diag::SourceResult<HeadingArgs> read_heading(fnd::Arguments& args)
{
    HeadingArgs a;
    if (auto level = TESSARY_TRY(args.named<fnd::Smart<NestingLevel>>("level")))
        a.level = level->is_auto() ? fnd::Smart<std::int64_t>() : fnd::Smart<std::int64_t>(level->custom().value);
    if (auto depth = TESSARY_TRY(args.named<NestingLevel>("depth")))
        a.depth = depth->value;
    if (auto offset = TESSARY_TRY(args.named<NestingOffset>("offset")))
        a.offset = offset->value;
    a.numbering = TESSARY_TRY(args.named<NumberingSetting>("numbering"));
    a.supplement = TESSARY_TRY(args.named<SupplementSetting>("supplement"));
    a.outlined = TESSARY_TRY(args.named<bool>("outlined"));
    a.bookmarked = TESSARY_TRY(args.named<fnd::Smart<bool>>("bookmarked"));
    a.hanging_indent = TESSARY_TRY(args.named<fnd::Smart<layout::Length>>("hanging-indent"));
    return a;
}

template <fnd::FieldName Name, typename T>
void push_given(fnd::Styles& styles, fnd::Settable<T>& given)
{
    if (given)
        fnd::set_field<HeadingElem, Name>(styles, std::move(*given));
}

diag::SourceResult<fnd::Content> heading_construct(fnd::EngineContext&, fnd::Arguments& args)
{
    HeadingArgs a = TESSARY_TRY(read_heading(args));
    auto body = TESSARY_TRY(args.expect<fnd::Content>("body"));
    return fnd::content_new<HeadingElem>({a.level, a.depth, a.offset, std::move(a.numbering), std::move(a.supplement),
                                          a.outlined, a.bookmarked, a.hanging_indent, std::move(body),
                                          std::nullopt});
}

diag::SourceResult<fnd::Styles> heading_set(fnd::EngineContext&, fnd::Arguments& args)
{
    HeadingArgs a = TESSARY_TRY(read_heading(args));
    fnd::Styles styles;
    push_given<"level">(styles, a.level);
    push_given<"depth">(styles, a.depth);
    push_given<"offset">(styles, a.offset);
    push_given<"numbering">(styles, a.numbering);
    push_given<"supplement">(styles, a.supplement);
    push_given<"outlined">(styles, a.outlined);
    push_given<"bookmarked">(styles, a.bookmarked);
    push_given<"hanging-indent">(styles, a.hanging_indent);
    return styles;
}

constexpr fnd::ElementTable heading_make_table()
{
    fnd::ElementTable t = fnd::element_table<HeadingElem>("heading", "Heading", "A section heading.",
                                                          HeadingElem::fields);
    t.element_construct = &heading_construct;
    t.element_set = &heading_set;
    t.element_local_name = &heading_local_name;
    t.element_scope = &fnd::element_entries::empty_scope;
    t.element_capability = &heading_capabilities;
    return t;
}

} // namespace

constinit const fnd::ElementTable HeadingElem::table = heading_make_table();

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

std::int64_t heading_own_level(const fnd::Content& heading)
{
    const auto& own = fnd::content_fields<HeadingElem>(heading);
    if (own.level && !own.level->is_auto())
        return own.level->custom();
    return own.offset.value_or(offset_default()) + own.depth.value_or(depth_default());
}

fnd::Content content_heading(std::int64_t depth, fnd::Content body)
{
    return fnd::content_new<HeadingElem>({std::nullopt, depth, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                          std::nullopt, std::nullopt, std::move(body), std::nullopt});
}

} // namespace tessary::model
