// selector_where.cpp - `where` on element functions: element selectors with field filters.
#include "tessary/foundations/selectors/selector_value.hpp"

#include "tessary/foundations/calls/args.hpp"

namespace tessary::foundations {

diag::StrResult<Selector> function_where_body(const Func& func, Arguments& args)
{
    // Every named argument is a filter, in argument order (a repeated name keeps its
    // first place and its last value); positional ones stay for the leftover check.
    Dictionary named = args.take_named();

    const ElementTable* element = func_element(func);
    if (element == nullptr)
        return std::unexpected(utils::SharedText("`where()` can only be called on element functions"));

    FieldFilters filters;
    for (std::size_t i = 0; i < named.size(); ++i) {
        std::string_view name = named.key_at(i).view();
        std::optional<std::uint8_t> field;
        if (name == "label")
            field = label_field_id;
        else if (element->element_field_id != nullptr)
            field = element->element_field_id(name);
        if (!field)
            return std::unexpected(utils::SharedText("element `" + std::string(element->name) +
                                                     "` does not have field `" + std::string(name) + "`"));
        filters.push_back({*field, named.value_at(i)});
    }
    return Selector::elem(*element, std::move(filters));
}

} // namespace tessary::foundations
