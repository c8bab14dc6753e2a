// element_styled.cpp - the styled element's table and entries, and attaching styles.
#include "tessary/foundations/elements/element_styled.hpp"

#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/content/content_cast.hpp"
#include "tessary/foundations/content/content_repr.hpp"
#include "tessary/foundations/elements/element_fields.hpp"

namespace tessary::foundations {

// Attaches styles to content by wrapping it in an element that holds a child and a style list.
// Content that is already styled gets the new styles put in front of its list, so repeated styling
// through these functions does not nest wrappers.
constexpr FieldTableOf<StyledElem::Fields> StyledElem::fields = field_table<StyledElem>();

namespace {

bool is_styled(const Content& c) noexcept { return c.is(StyledElem::table); }

// One "#entry" line per style entry, then the child.
void element_styled_debug(const Content& content, std::string& out)
{
    for (const StyleSlot& slot : styled_styles(content).slots()) {
        out += '#';
        out += slot.entry.debug_text();
        out += '\n';
    }
    // Goes through element_debug_text and not the child's own entry, so the nesting depth is
    // counted and a very deep child ends in "..".
    out += element_debug_text(styled_child(content));
}

// The styles are left out of equality: contents that differ only in how they are
// styled are the same content.
bool element_styled_equal(const Content& a, const Content& b) { return content_equal(styled_child(a), styled_child(b)); }

// The styles appear only as "..": a child shown as [ ] gives "styled(child: [ ], ..)".
std::string element_styled_repr(const Content& content) { return "styled(child: " + content_repr(styled_child(content)) + ", ..)"; }

constexpr ElementTable element_styled_make_table()
{
    ElementTable t = declared_element_table<StyledElem>("styled", "Styled", "Content alongside styles.");
    t.element_debug = &element_styled_debug;
    t.element_eq = &element_styled_equal;
    t.element_repr = &element_styled_repr;
    return t;
}

} // namespace

constinit const ElementTable StyledElem::table = element_styled_make_table();

Content content_styled(Content content, StyleProperty property)
{
    // Handles the styled case directly with a single property. If the list holds a and b is added,
    // it becomes b, a.
    if (is_styled(content)) {
        content_fields_mut<StyledElem>(content).styles.prepend(styles_from_entry(std::move(property)));
        return content;
    }
    return content_styled_with_map(std::move(content), styles_from_entry(std::move(property)));
}

Content content_styled_with_map(Content content, Styles styles)
{
    content_styled_with_map_in_place(content, std::move(styles));
    return content;
}

void content_styled_with_map_in_place(Content& content, Styles styles)
{
    // Has to come first: without it, an empty list would wrap plain content in a styled element
    // that has no effect. The text constructor relies on this to return its body untouched when no
    // property is given.
    if (styles.empty())
        return;
    if (is_styled(content)) {
        content_fields_mut<StyledElem>(content).styles.prepend(styles);
        return;
    }
    // The old content is moved out before `content` is assigned the wrapper that now holds it as
    // its child.
    Content child = std::move(content);
    content = content_new<StyledElem>({.child = std::move(child), .styles = std::move(styles)});
}

} // namespace tessary::foundations
