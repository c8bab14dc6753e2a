// show_recipe.hpp - ShowRecipe: what a show rule holds, and the entry made from it.
//
// A show rule pairs an optional selector (which content it applies to; none: all that
// follows it) with a transformation: content that replaces the matched content, a
// function that is called with it, or styles that are attached to it.
#pragma once

#include "tessary/foundations/selectors/selector.hpp"
#include "tessary/foundations/styles/style_entry.hpp"
#include "tessary/foundations/values/value.hpp"
#include "tessary/syntax/span.hpp"

#include <optional>

namespace tessary::eval {

struct ShowRecipe : foundations::Recipe {
    ShowRecipe(std::optional<foundations::Selector> selector, foundations::Value transform, syntax::Span span)
        : selector(std::move(selector)), transform(std::move(transform)), span(span)
    {
    }

    std::optional<foundations::Selector> selector;
    foundations::Value transform;  // content, a function or styles
    syntax::Span span = syntax::Span::detached();  // the show rule
};

// The style entry of a recipe.
[[nodiscard]] foundations::ShowRule show_rule_new(std::optional<foundations::Selector> selector,
                                                  foundations::Value transform, syntax::Span span);
// The recipe of an entry made by show_rule_new; none for entries made elsewhere.
[[nodiscard]] const ShowRecipe* show_recipe_of(const foundations::ShowRule& rule) noexcept;

} // namespace tessary::eval
