// element_fixtures.hpp - two small elements defined the way every element is defined:
// a leaf without fields, and an example with one stored and one settable field.
#pragma once

#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/content/content_cast.hpp"
#include "tessary/foundations/elements/element_record.hpp"

namespace tessary::foundations::testing {

// A leaf without fields.
struct LeafElem {
    struct Fields {
        // Standing first, this member makes a list of values by position fail to compile, so a
        // record is written with names, as in {.body = ..., .level = ...}.
        [[no_unique_address]] foundations::ByName by_name{};
        static constexpr auto members = std::tuple<>{};
    };
    static constexpr std::string_view debug_name = "LeafElem";
    static const ElementTable table;
};
inline const ElementTable LeafElem::table = element_table<LeafElem>("leaf", "Leaf", "A leaf.", {});

// The worked example: one stored field and one settable field.
inline std::int64_t default_level() { return 1; }

struct ExampleElem {
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        Content body;
        Settable<std::int64_t> level;
        static constexpr auto members = std::tuple{FieldMember{"body", &Fields::body},
                                                   FieldMember{"level", &Fields::level}};
    };
    static constexpr std::string_view debug_name = "ExampleElem";
    static const FieldTableEntry fields[];
    static const ElementTable table;
};
// The order here gives the field indices: body is 0 and level is 1. The names must match those in
// Fields::members.
inline constexpr FieldTableEntry ExampleElem::fields[] = {
    stored_field<ExampleElem, &ExampleElem::Fields::body>("body", "The body.",
                                                          FieldFlag::Positional | FieldFlag::Required),
    settable_field<ExampleElem, &ExampleElem::Fields::level, "level", &default_level>("The level."),
};
// Body is read first, and TESSARY_TRY returns its error at once, so a call that lacks the body
// fails before level is looked at.
inline diag::SourceResult<Content> construct_example(EngineContext&, Arguments& args)
{
    Content body = TESSARY_TRY(args.expect<Content>("body"));
    // A level that was not given stays nullopt and is stored as unset, so that a style rule or the
    // default of 1 can still supply it on reading.
    std::optional<std::int64_t> level = TESSARY_TRY(args.named<std::int64_t>("level"));
    return content_new<ExampleElem>({.body = std::move(body), .level = level});
}

// Starts from the generic table and replaces only the constructor, so name, title, docs and fields
// still come from element_table.
constexpr ElementTable example_table()
{
    ElementTable t = element_table<ExampleElem>("example", "Example", "An example.", ExampleElem::fields);
    t.element_construct = &construct_example;
    return t;
}
inline const ElementTable ExampleElem::table = example_table();

inline Content leaf() { return content_new<LeafElem>({}); }
// Leaving out level is not the same as passing 1: the field stays unset, and style rules can then
// still decide it.
inline Content example(Content body, std::optional<std::int64_t> level = std::nullopt)
{
    return content_new<ExampleElem>({.body = std::move(body), .level = level});
}

} // namespace tessary::foundations::testing
