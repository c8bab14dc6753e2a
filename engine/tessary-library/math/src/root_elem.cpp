// root_elem.cpp - the root's table, constructor and set entry.
#include "tessary/math/root_elem.hpp"

#include "tessary/foundations/content/content_cast.hpp"
#include "tessary/foundations/elements/fallback_field.hpp"
#include "tessary/foundations/elements/element_fields.hpp"

namespace tessary::math {

namespace fnd = tessary::foundations;

constexpr fnd::FieldTableOf<RootElem::Fields> RootElem::fields = fnd::field_table<RootElem>();

namespace {

constexpr fnd::ElementTable root_make_table()
{
    // The index is found first, wherever it stands: `root(x)` takes x as the index and
    // then misses its radicand; a root without index is `sqrt(x)` or `root(none, x)`.
    fnd::ElementTable t = fnd::declared_element_table<RootElem>("root", "Root", "A general root.");
    t.element_capability = &fnd::element_entries::only_marker<fnd::MathOnly>;
    return t;
}

} // namespace

constinit const fnd::ElementTable RootElem::table = root_make_table();

fnd::Content content_root(std::optional<fnd::Content> index, fnd::Content radicand)
{
    return fnd::content_new<RootElem>({.index = std::move(index), .radicand = std::move(radicand)});
}

} // namespace tessary::math
