// linebreak_elem.cpp - the line break's table, constructor and set entry.
#include "tessary/text_elements/linebreak_elem.hpp"

#include "tessary/foundations/elements/element_fields.hpp"
#include "tessary/utils/immortal.hpp"

namespace tessary::text {

namespace fnd = tessary::foundations;

// Defines the line break element through its two static tables and hands out one shared instance
// of it with no fields given.
constexpr fnd::FieldTableOf<LinebreakElem::Fields> LinebreakElem::fields = fnd::field_table<LinebreakElem>();

namespace {

constexpr fnd::ElementTable linebreak_make_table()
{
    fnd::ElementTable t = fnd::declared_element_table<LinebreakElem>(
        "linebreak", "Line Break", "Inserts a line break.");
    return t;
}

} // namespace

constinit const fnd::ElementTable LinebreakElem::table = linebreak_make_table();

fnd::Content shared_linebreak()
{
    // Built on the first call and kept in a function-local static, so later calls construct no
    // further element.
    static utils::Immortal<fnd::Content> shared(fnd::content_new<LinebreakElem>({}));
    return shared.get();
}

} // namespace tessary::text
