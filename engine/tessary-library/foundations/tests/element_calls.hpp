// element_calls.hpp - an element's constructor and set entry called as a script would.
//
// Each outcome is one line of text, so that a table row holds the arguments and what
// they give: the new content's representation, the set rule's properties, or the error.
#pragma once

#include "call_helper.hpp"

#include "tessary/foundations/elements/element.hpp"
#include "tessary/foundations/styles/style_entry.hpp"
#include "tessary/foundations/styles/styles.hpp"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessary::foundations::testing {

inline std::string error_outcome(const diag::Diagnostics& errors)
{
    return "error: " + std::string(errors[0].message.str());
}

// The repr of what the element function builds from the arguments.
inline std::string construct_outcome(const ElementTable& element, const ArgList& args)
{
    auto result = call(Func(element), args);
    return result ? value_repr(*result) : error_outcome(result.error());
}

// The debug texts of the set entry's properties, joined by "; "; "empty" for none.
inline std::string set_outcome(const ElementTable& element, const ArgList& args)
{
    if (element.element_set == nullptr)
        return "no set entry";
    Sink sink;
    diag::RecursionTrack route;
    EngineContext engine{sink, route};
    Arguments built = args.build();
    auto styles = element.element_set(engine, built);
    if (!styles)
        return error_outcome(styles.error());
    std::string out;
    for (std::size_t i = 0; i < styles->size(); ++i)
        out += (i > 0 ? "; " : "") + styles->entry(i).debug_text();
    return out.empty() ? "empty" : out;
}

// One element called with some arguments: what its constructor builds and what its set
// entry makes of the same arguments.
struct ElementCallCase {
    const ElementTable* element;
    ArgList args;
    std::string constructed;
    std::string set;
};

inline void expect_element_calls(std::span<const ElementCallCase> cases)
{
    for (const auto& c : cases) {
        SCOPED_TRACE(c.constructed);
        EXPECT_EQ(construct_outcome(*c.element, c.args), c.constructed);
        EXPECT_EQ(set_outcome(*c.element, c.args), c.set);
    }
}

// An element's registration: its name, title and fields in order.
struct ElementTableCase {
    const ElementTable* element;
    std::string_view name;
    std::string_view title;
    std::vector<std::string_view> fields;
};

inline void expect_element_tables(std::span<const ElementTableCase> cases)
{
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(c.element->name, c.name);
        EXPECT_EQ(c.element->title, c.title);
        ASSERT_EQ(c.element->fields.size(), c.fields.size());
        for (std::size_t i = 0; i < c.fields.size(); ++i)
            EXPECT_EQ(c.element->element_field_id(c.fields[i]), i) << c.fields[i];
        EXPECT_EQ(c.element->element_field_id("label"), std::nullopt);
    }
}

} // namespace tessary::foundations::testing
