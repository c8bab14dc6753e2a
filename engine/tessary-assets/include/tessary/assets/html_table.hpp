// html_table.hpp - the built-in table of HTML elements, their attributes and the string
// values those attributes allow.
//
// Three static tables, fixed when the program is built: 112 elements sorted by tag, 224
// attributes (the 76 global ones first, sorted by name, then the element attributes,
// sorted by name) and 347 string values. An element lists the places of its own
// attributes in the attribute table, sorted by name. Nothing here is built at run time.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace tessary::assets::html {

// The kinds of attribute value: presence (a boolean attribute), the native kinds that
// take one kind of value, a set of allowed strings, a union of types tried in order, and
// a list of items of one type joined by a separator.
enum class HtmlAttrKind : std::uint8_t {
    Presence,
    NoneAsNone,
    NoneAsEmpty,
    NoneAsUndefined,
    Auto,
    TrueFalse,
    YesNo,
    OnOff,
    HorizontalDir,
    Str,
    Char,
    Int,
    NonNegativeInt,
    PositiveInt,
    Float,
    PositiveFloat,
    Datetime,
    Duration,
    Color,
    IconSize,
    ImageCandidate,
    SourceSize,
    Strings,
    Union,
    List,
};

// One value type in its compact stored form. Strings: the values [start, end) of the
// value table. Union: `members` holds `count` types. List: `members` points at the item
// type, `separator` is its code point and `single` says whether one item may stand alone.
struct HtmlAttrType {
    HtmlAttrKind kind = HtmlAttrKind::Presence;
    std::uint8_t single = 0;
    std::uint32_t separator = 0;
    std::uint16_t start = 0;
    std::uint16_t end = 0;
    const HtmlAttrType* members = nullptr;
    std::uint8_t count = 0;
};

struct HtmlValueInfo {
    std::string_view value;
    std::string_view docs;  // empty except for the ARIA values
};

struct HtmlAttrInfo {
    std::string_view name;
    std::string_view docs;
    HtmlAttrType type;
};

struct HtmlElementInfo {
    std::string_view name;
    std::string_view docs;
    std::span<const std::uint8_t> attrs;  // places in the attribute table, sorted by name
};

inline constexpr std::size_t html_global_attr_count = 76;

[[nodiscard]] std::span<const HtmlElementInfo> html_elements() noexcept;
[[nodiscard]] std::span<const HtmlAttrInfo> html_attrs() noexcept;
[[nodiscard]] std::span<const HtmlValueInfo> html_values() noexcept;
// The 76 global attributes, the first entries of the attribute table.
[[nodiscard]] std::span<const HtmlAttrInfo> html_global_attrs() noexcept;

// The attribute `name` of `element`: its own, else a global one; none when neither has
// the name. Names compare exactly, byte by byte.
[[nodiscard]] const HtmlAttrInfo* find_html_attr(const HtmlElementInfo& element, std::string_view name) noexcept;

// The element of a tag, or none.
[[nodiscard]] const HtmlElementInfo* find_html_element(std::string_view tag) noexcept;

} // namespace tessary::assets::html
