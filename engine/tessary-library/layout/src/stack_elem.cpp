// stack_elem.cpp - the stack's children, table, constructor and set entry.
#include "tessary/layout/stack_elem.hpp"

#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/content/content_cast.hpp"
#include "tessary/foundations/elements/element_fields.hpp"

namespace tessary::foundations {

// Gives a list of stack children, each either spacing or content, its conversion to an array,
// equality, hash and debug text. Each loop asks for spacing first and takes anything else as
// content, so a third alternative would make std::get throw until every loop handles it. Equality
// and hash have to stay in step: both cover the number of children, their order, their kind and
// their value.
Value FieldTraits<std::vector<layout::StackChild>>::to_value(const std::vector<layout::StackChild>& children)
{
    Array out;
    for (const layout::StackChild& c : children) {
        if (const auto* spacing = std::get_if<layout::Spacing>(&c.child))
            out.push(FieldTraits<layout::Spacing>::to_value(*spacing));
        else
            out.push(Value(std::get<Content>(c.child)));
    }
    return Value(std::move(out));
}

bool FieldTraits<std::vector<layout::StackChild>>::equal(const std::vector<layout::StackChild>& a,
                                                          const std::vector<layout::StackChild>& b)
{
    // Equal sizes also keep b[i] in range in the loop below.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Once the kinds agree, the std::get calls on b below cannot throw.
        if (a[i].child.index() != b[i].child.index())
            return false;
        if (const auto* spacing = std::get_if<layout::Spacing>(&a[i].child)) {
            if (!(*spacing == std::get<layout::Spacing>(b[i].child)))
                return false;
        } else if (!content_equal(std::get<Content>(a[i].child), std::get<Content>(b[i].child))) {
            return false;
        }
    }
    return true;
}

void FieldTraits<std::vector<layout::StackChild>>::hash(platform::memo::SipHasher& h,
                                                        const std::vector<layout::StackChild>& children)
{
    // The count marks where the list ends, so its children cannot run together with whatever is
    // hashed next.
    h.write_u64(children.size());
    for (const layout::StackChild& c : children) {
        // The kind goes in before the value, so spacing and content whose own hashed data happen
        // to match still differ.
        h.write_u8(static_cast<std::uint8_t>(c.child.index()));
        if (const auto* spacing = std::get_if<layout::Spacing>(&c.child))
            FieldTraits<layout::Spacing>::hash(h, *spacing);
        else
            content_hash(h, std::get<Content>(c.child));
    }
}

void FieldTraits<std::vector<layout::StackChild>>::debug(std::string& out, const std::vector<layout::StackChild>& children)
{
    out += '[';
    // An empty list prints as [], and spacing followed by content as [Spacing(..), Block(..)].
    for (std::size_t i = 0; i < children.size(); ++i) {
        out += i == 0 ? "" : ", ";
        if (const auto* spacing = std::get_if<layout::Spacing>(&children[i].child)) {
            out += "Spacing(";
            FieldTraits<layout::Spacing>::debug(out, *spacing);
        } else {
            out += "Block(" + element_debug_text(std::get<Content>(children[i].child));
        }
        // Closes the parenthesis that either branch opened.
        out += ')';
    }
    out += ']';
}

// Describes a single child, not an array of them.
CastSpec FieldTraits<std::vector<layout::StackChild>>::describe() { return Cast<layout::StackChild>::describe(); }

} // namespace tessary::foundations

namespace tessary::layout {

namespace fnd = tessary::foundations;

constexpr fnd::FieldTableOf<StackElem::Fields> StackElem::fields = fnd::field_table<StackElem>();

namespace {

constexpr fnd::ElementTable stack_make_table()
{
    fnd::ElementTable t = fnd::declared_element_table<StackElem>(
        "stack", "Stack", "Arranges content and spacing horizontally or vertically.");
    return t;
}

} // namespace

constinit const fnd::ElementTable StackElem::table = stack_make_table();

} // namespace tessary::layout
