// The built-in HTML table: its shape, the names it holds, and attribute lookup.
#include "tessary/assets/html_table.hpp"

#include "tessary/utils/pico.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace tessary::assets::html {
namespace {

// Checks the static HTML table against its fixed totals and against the orderings that the lookups
// rely on, then tries single lookups by tag and attribute name. Both tests use element() to get
// from a tag to its entry. Adding or removing an element, attribute or value means changing the
// totals here too.
const HtmlElementInfo& element(std::string_view tag)
{
    const HtmlElementInfo* found = find_html_element(tag);
    EXPECT_NE(found, nullptr) << tag;
    return *found;
}

TEST(HtmlTable, ShapeAndInvariants)
{
    EXPECT_EQ(html_elements().size(), 112u);
    EXPECT_EQ(html_attrs().size(), 224u);
    EXPECT_EQ(html_values().size(), 347u);
    // The lookups are binary searches, so an entry out of order could be missed without any error.
    EXPECT_TRUE(std::ranges::is_sorted(html_elements(), {}, &HtmlElementInfo::name));
    EXPECT_TRUE(std::ranges::is_sorted(html_global_attrs(), {}, &HtmlAttrInfo::name));
    // The attribute table is sorted in two runs, not as a whole: 76 global entries, then 148 that
    // belong to elements. That is why find_html_attr searches the two parts separately.
    EXPECT_TRUE(std::ranges::is_sorted(html_attrs().subspan(76), {}, &HtmlAttrInfo::name));
    EXPECT_EQ(html_global_attrs().front().name, "accesskey");
    EXPECT_EQ(html_global_attrs().back().name, "writingsuggestions");
    std::size_t with_attrs = 0;
    // Counts the references from elements to attributes. 247 references to 148 entries mean that
    // some entries are shared between elements.
    std::size_t positions = 0;
    for (const HtmlElementInfo& e : html_elements()) {
        // Every name is fixed when the program is built.
        EXPECT_EQ(utils::pico_resolve(utils::pico_intern_static(e.name)).view(), e.name);
        with_attrs += e.attrs.empty() ? 0 : 1;
        positions += e.attrs.size();
        for (std::uint8_t place : e.attrs) {
            // An element's own list may not point into the global part. The places are single
            // bytes, which is enough for 224 entries.
            EXPECT_GE(place, html_global_attr_count) << e.name;
            const std::string_view name = html_attrs()[place].name;
            EXPECT_EQ(find_html_attr(element("div"), name) != nullptr,
                      std::ranges::binary_search(html_global_attrs(), name, {}, &HtmlAttrInfo::name))
                << e.name << " " << name << " shadows a global attribute";
        }
        // The order that counts is that of the names the places lead to, because the search
        // compares names and not numbers.
        EXPECT_TRUE(std::ranges::is_sorted(e.attrs, {}, [](std::uint8_t p) { return html_attrs()[p].name; }));
    }
    EXPECT_EQ(with_attrs, 45u);
    EXPECT_EQ(positions, 247u);
    for (const HtmlAttrInfo& a : html_attrs())
        EXPECT_EQ(utils::pico_resolve(utils::pico_intern_static(a.name)).view(), a.name);
    // Only the ARIA values, the last 110, are documented.
    for (std::size_t i = 0; i < html_values().size(); ++i)
        EXPECT_EQ(html_values()[i].docs.empty(), i < 347 - 110) << html_values()[i].value;
}

TEST(HtmlTable, FindAttr)
{
    struct Case {
        const char* tag;
        const char* name;
        HtmlAttrKind kind;  // Presence stands for "not found" where `found` is false
        bool found;
        bool global;
    };
    // "max" is a Union on input and a Float on meter: one name with two entries, so the result
    // depends on the element. "Class" and "class " miss because neither case nor spaces are
    // adjusted.
    const Case cases[] = {
        {"input", "max", HtmlAttrKind::Union, true, false},
        {"meter", "max", HtmlAttrKind::Float, true, false},
        {"div", "max", HtmlAttrKind::Presence, false, false},
        {"div", "class", HtmlAttrKind::List, true, true},
        {"br", "class", HtmlAttrKind::List, true, true},
        {"div", "Class", HtmlAttrKind::Presence, false, false},
        {"div", "class ", HtmlAttrKind::Presence, false, false},
        {"a", "href", HtmlAttrKind::Str, true, false},
        {"a", "src", HtmlAttrKind::Presence, false, false},
        {"br", "href", HtmlAttrKind::Presence, false, false},
        {"br", "writingsuggestions", HtmlAttrKind::TrueFalse, true, true},
        {"abbr", "title", HtmlAttrKind::Str, true, true},
    };
    for (const Case& c : cases) {
        const HtmlAttrInfo* found = find_html_attr(element(c.tag), c.name);
        ASSERT_EQ(found != nullptr, c.found) << c.tag << " " << c.name;
        // Rows that expect nothing end here, so their kind and global values are never compared.
        if (!found)
            continue;
        EXPECT_EQ(found->name, c.name);
        EXPECT_EQ(found->type.kind, c.kind) << c.tag << " " << c.name;
        // Global entries are the first 76 of one contiguous array, so comparing addresses tells
        // which part the result came from.
        EXPECT_EQ(found < html_attrs().data() + html_global_attr_count, c.global) << c.tag << " " << c.name;
    }
    EXPECT_EQ(element("input").attrs.size(), 34u);
    EXPECT_TRUE(element("abbr").attrs.empty());
    EXPECT_EQ(find_html_element("DIV"), nullptr);
    // `href` of `a` and `area` is one entry.
    EXPECT_EQ(find_html_attr(element("a"), "href"), find_html_attr(element("area"), "href"));
}

} // namespace
} // namespace tessary::assets::html
