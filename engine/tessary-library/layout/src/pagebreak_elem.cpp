// pagebreak_elem.cpp - the tables of the page break and the flush marker, and the two
// shared page breaks.
#include "tessary/layout/pagebreak_elem.hpp"

#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/casts/named_choice.hpp"
#include "tessary/foundations/elements/element_fields.hpp"
#include "tessary/utils/immortal.hpp"

#include "record_equal.hpp"

namespace tessary::layout {

namespace fnd = tessary::foundations;

// Defines the page break and flush elements and hands out two page breaks that are built once and
// then shared. Both shared breaks are weak and differ only in the boundary flag, which is why
// equality has to take that flag into account and a separate function reads it back.
constexpr fnd::FieldTableOf<PagebreakElem::Fields> PagebreakElem::fields = fnd::field_table<PagebreakElem>();

constexpr fnd::FieldTableOf<FlushElem::Fields> FlushElem::fields = fnd::field_table<FlushElem>();

static_assert(fnd::field_id<PagebreakElem, "weak"> == PagebreakElem::weak_field);
static_assert(fnd::field_id<PagebreakElem, "to"> == PagebreakElem::to_field);

namespace {

constexpr fnd::ElementTable pagebreak_make_table()
{
    fnd::ElementTable t = fnd::declared_element_table<PagebreakElem>(
        "pagebreak", "Page Break", "A manual page break.");
    // Comparing weak and to alone would make the two shared breaks below equal.
    t.element_eq = &record_members_equal<PagebreakElem>;  // the boundary flag counts too
    return t;
}


} // namespace

constinit const fnd::ElementTable PagebreakElem::table = pagebreak_make_table();
constinit const fnd::ElementTable FlushElem::table = fnd::declared_element_table<FlushElem>(
    "flush", "Flush", "Asks the layout to place pending floating elements before continuing.");

fnd::Content shared_weak_pagebreak()
{
    // The static is built on the first call, and later calls return the same content.
    static utils::Immortal<fnd::Content> shared(fnd::content_new<PagebreakElem>({.weak = true}));
    return shared.get();
}

fnd::Content shared_boundary_pagebreak()
{
    static utils::Immortal<fnd::Content> shared(fnd::content_new<PagebreakElem>({.weak = true, .boundary = true}));
    return shared.get();
}

bool pagebreak_is_boundary(const fnd::Content& pagebreak) noexcept
{
    // The content must be a page break, since its record is read as one. An unset flag, as in the
    // shared weak break, counts as false.
    return fnd::content_fields<PagebreakElem>(pagebreak).boundary.value_or(false);
}

fnd::Content content_flush() { return fnd::content_new<FlushElem>({}); }

} // namespace tessary::layout
