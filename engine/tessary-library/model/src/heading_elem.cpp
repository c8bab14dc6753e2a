// heading_elem.cpp - the heading's table, constructor and set entry.
#include "tessary/model/heading_elem.hpp"

#include "tessary/foundations/content_cast.hpp"
#include "tessary/foundations/int_casts.hpp"
#include "tessary/foundations/set_entry.hpp"

namespace tessary::model {

namespace fnd = tessary::foundations;

namespace {

std::int64_t depth_default() { return 1; }
NumberingSetting numbering_default() { return NumberingSetting{}; }

} // namespace

constexpr fnd::FieldTableEntry HeadingElem::fields[] = {
    fnd::settable_field<HeadingElem, &Fields::depth, "depth", &depth_default>(
        "The relative nesting depth of the heading, starting from one."),
    fnd::settable_field<HeadingElem, &Fields::numbering, "numbering", &numbering_default>(
        "How to number the heading."),
    fnd::stored_field<HeadingElem, &Fields::body>("body", "The heading's title.",
                                                  fnd::FieldFlag::Positional | fnd::FieldFlag::Required),
};

namespace {

// The depth argument: a positive integer ("number must be positive").
diag::SourceResult<fnd::Settable<std::int64_t>> read_depth(fnd::Arguments& args)
{
    auto depth = TESSARY_TRY(args.named<fnd::PositiveCount>("depth"));
    if (!depth)
        return std::nullopt;
    return static_cast<std::int64_t>(depth->value);
}

diag::SourceResult<fnd::Content> construct(fnd::EngineContext&, fnd::Arguments& args)
{
    auto depth = TESSARY_TRY(read_depth(args));
    auto numbering = TESSARY_TRY(args.named<NumberingSetting>("numbering"));
    auto body = TESSARY_TRY(args.expect<fnd::Content>("body"));
    return fnd::content_new<HeadingElem>({depth, std::move(numbering), std::move(body)});
}

diag::SourceResult<fnd::Styles> set(fnd::EngineContext&, fnd::Arguments& args)
{
    fnd::Styles styles;
    if (auto depth = TESSARY_TRY(read_depth(args)))
        styles.push(fnd::StyleProperty::make(HeadingElem::table, fnd::field_id<HeadingElem, "depth">, *depth));
    TESSARY_TRY((fnd::set_named_field<HeadingElem, NumberingSetting, "numbering">(args, styles)));
    return styles;
}

constexpr fnd::ElementTable make_table()
{
    fnd::ElementTable t = fnd::element_table<HeadingElem>("heading", "Heading", "A section heading.",
                                                          HeadingElem::fields);
    t.element_construct = &construct;
    t.element_set = &set;
    t.element_capability = &fnd::element_entries::only_marker<fnd::Locatable>;
    return t;
}

} // namespace

constinit const fnd::ElementTable HeadingElem::table = make_table();

std::optional<std::size_t> heading_counter_level(const fnd::Content& heading)
{
    const auto& fields = fnd::content_fields<HeadingElem>(heading);
    // An unset numbering is the default, none.
    if (!fields.numbering || !fields.numbering->numbering)
        return std::nullopt;
    return static_cast<std::size_t>(fields.depth.value_or(depth_default()));
}

fnd::Content content_heading(std::int64_t depth, fnd::Content body)
{
    return fnd::content_new<HeadingElem>({depth, std::nullopt, std::move(body)});
}

} // namespace tessary::model
