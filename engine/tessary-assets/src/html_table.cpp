// html_table.cpp - lookups in the static HTML table.
#include "tessary/assets/html_table.hpp"

#include <algorithm>
#include <functional>

namespace tessary::assets::html {

namespace {

// Binary search by name among `candidates`, whose names are sorted byte by byte.
template <typename Range, typename NameOf>
auto html_table_search(const Range& candidates, std::string_view name, NameOf name_of)
    -> decltype(&*std::ranges::begin(candidates))
{
    auto found = std::ranges::lower_bound(candidates, name, {}, name_of);
    if (found == std::ranges::end(candidates) || std::invoke(name_of, *found) != name)
        return nullptr;
    return &*found;
}

} // namespace

const HtmlAttrInfo* find_html_attr(const HtmlElementInfo& element, std::string_view name) noexcept
{
    const auto all = html_attrs();
    const auto attr_name = [all](std::uint8_t place) { return all[place].name; };
    if (const std::uint8_t* own = html_table_search(element.attrs, name, attr_name))
        return &all[*own];
    return html_table_search(html_global_attrs(), name, &HtmlAttrInfo::name);
}

const HtmlElementInfo* find_html_element(std::string_view tag) noexcept
{
    return html_table_search(html_elements(), tag, &HtmlElementInfo::name);
}

} // namespace tessary::assets::html
