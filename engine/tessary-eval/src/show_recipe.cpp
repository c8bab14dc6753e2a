// show_recipe.cpp - the style entry of a show rule.
#include "tessary/eval/show_recipe.hpp"

#include "tessary/foundations/values/hash.hpp"
#include "tessary/foundations/values/repr.hpp"

namespace tessary::eval {

namespace {

// The leading byte keeps a rule without selector apart from one with a selector. The span is
// hashed too, so equal rules written at different places get different hashes.
void recipe_hash(const foundations::Recipe& recipe, platform::memo::SipHasher& hasher)
{
    const auto& show = static_cast<const ShowRecipe&>(recipe);
    hasher.write_u8(show.selector ? 1 : 0);
    if (show.selector)
        foundations::selector_hash(hasher, *show.selector);
    foundations::value_hash(hasher, show.transform);
    hasher.write_u64(show.span.raw());
}

void recipe_debug(const foundations::Recipe& recipe, std::string& out)
{
    const auto& show = static_cast<const ShowRecipe&>(recipe);
    if (show.selector)
        out += foundations::selector_debug(*show.selector) + ", ";
    out += foundations::value_repr(show.transform);
}

// The address of this table also marks a rule as made here, which is what makes the casts to
// ShowRecipe valid.
constexpr foundations::RecipeOps show_recipe_ops{&recipe_hash, &recipe_debug};

} // namespace

foundations::ShowRule show_rule_new(std::optional<foundations::Selector> selector, foundations::Value transform,
                                    syntax::Span span)
{
    auto recipe = utils::SharedRef<foundations::Recipe>::make<ShowRecipe>(std::move(selector), std::move(transform), span);
    return foundations::ShowRule{std::move(recipe), &show_recipe_ops, false};
}

// Returns null for a rule with another table. Otherwise the pointer is borrowed from the rule's
// shared recipe and must not outlive it.
const ShowRecipe* show_recipe_of(const foundations::ShowRule& rule) noexcept
{
    if (rule.ops != &show_recipe_ops)
        return nullptr;
    return static_cast<const ShowRecipe*>(&*rule.recipe);
}

} // namespace tessary::eval
