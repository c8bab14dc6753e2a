// content_repr.cpp - the generic representation of content.
#include "tessary/foundations/content/content_repr.hpp"

#include "tessary/foundations/elements/element.hpp"
#include "tessary/foundations/values/repr.hpp"
#include "values/nesting_depth.hpp"

#include <vector>

namespace tessary::foundations {

std::string content_repr(const Content& content)
{
    // Element representations call this directly for their children, past the guard of
    // value_repr, so the depth is counted here as well.
    detail::NestingDepth depth;
    if (depth.exceeded_for_repr())
        return "..";
    const ElementTable& element = content.element();
    if (element.element_repr != nullptr)
        return element.element_repr(content);
    std::vector<std::string> pieces;
    for (const FieldTableEntry& field : element.fields)
        if (auto value = field.field_get(content))
            pieces.push_back(std::string(field.name) + ": " + value_repr(*value));
    return std::string(element.name) + repr_paren_list(pieces, false);
}

} // namespace tessary::foundations
