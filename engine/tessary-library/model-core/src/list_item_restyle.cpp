// list_item_restyle.cpp - restyling a list item's body in place.
#include "tessary/model_core/list_item_restyle.hpp"

#include "tessary/foundations/elements/element_styled.hpp"
#include "tessary/model_core/list_item_elems.hpp"

namespace tessary::model {

foundations::Content list_item_restyle(foundations::Content item, foundations::Styles styles)
{
    if (styles.empty())
        return item;
    // Makes the record unique and clears its cached hash, since the body changes.
    auto& fields = foundations::content_fields_mut<ListItemElem>(item);
    foundations::content_styled_with_map_in_place(fields.body, std::move(styles));
    return item;
}

} // namespace tessary::model
