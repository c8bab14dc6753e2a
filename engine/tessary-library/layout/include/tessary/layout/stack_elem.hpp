// stack_elem.hpp - stack: items arranged along one axis, with spacing between them. An
// item is content or an explicit amount of spacing.
#pragma once

#include "tessary/foundations/content/content_cast.hpp"
#include "tessary/foundations/values/direction_value.hpp"
#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/geometry/direction.hpp"
#include "tessary/layout/h_elem.hpp"

#include <variant>
#include <vector>

namespace tessary::layout {

// One item of a stack, holding either spacing or content. Markup values become items through the
// Cast below, StackElem keeps them in order as its children, and ChildContents picks the content
// back out of that list for code that needs an element's nested content.
struct StackChild {
    std::variant<Spacing, foundations::Content> child;
};

struct StackElem {
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        foundations::Settable<Direction> dir;
        // The optional sits inside the Settable because none is itself a value that can be set.
        // The default is also nullopt, so leaving the field out and giving none ask for the same
        // thing.
        foundations::Settable<std::optional<Spacing>> spacing;  // none: no spacing
        std::vector<StackChild> children;
        static constexpr auto members = std::tuple{
            foundations::settable<&Fields::dir, "dir", []() -> Direction { return Direction::Ttb; }>(
                "The direction along which the items are stacked."),
            foundations::settable<&Fields::spacing, "spacing", []() -> std::optional<Spacing> { return std::nullopt; }>(
                "Spacing to insert between items where no explicit spacing was provided."),
            foundations::field<&Fields::children, "children">(
                "The children to stack along the axis.",
                foundations::FieldFlag::Positional | foundations::FieldFlag::Variadic |
                    foundations::FieldFlag::Required)};
    };
    static constexpr std::string_view debug_name = "StackElem";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

} // namespace tessary::layout

namespace tessary::foundations {

template <>
struct FieldTraits<layout::Direction> {
    [[nodiscard]] static Value to_value(layout::Direction d) { return direction_value(d); }
    [[nodiscard]] static bool equal(layout::Direction a, layout::Direction b) { return a == b; }
    // The direction is hashed as its one-byte enum number, so equal directions hash alike and
    // renumbering the enum changes the hashes.
    static void hash(platform::memo::SipHasher& h, layout::Direction d) { h.write_u8(static_cast<std::uint8_t>(d)); }
    // DynTraits takes the value first and the output second, the reverse of the order here.
    static void debug(std::string& out, layout::Direction d) { DynTraits<layout::Direction>::debug(d, out); }
    [[nodiscard]] static CastSpec describe() { return Cast<layout::Direction>::describe(); }
};

template <>
struct FieldTraits<std::vector<layout::StackChild>> {
    [[nodiscard]] static Value to_value(const std::vector<layout::StackChild>& children);
    // StackChild declares no == of its own, so lists are compared through this function. It must
    // agree with hash: lists that count as equal here have to hash alike.
    [[nodiscard]] static bool equal(const std::vector<layout::StackChild>& a, const std::vector<layout::StackChild>& b);
    static void hash(platform::memo::SipHasher& h, const std::vector<layout::StackChild>& children);
    static void debug(std::string& out, const std::vector<layout::StackChild>& children);
    [[nodiscard]] static CastSpec describe();
};

template <>
struct ChildContents<std::vector<layout::StackChild>> {
    // Appends to `out` without clearing it. The pointers lead into the elements of `children`, so
    // they hold only while that vector lives and is not changed. For content, spacing, content it
    // adds two pointers.
    static void add(const std::vector<layout::StackChild>& children, std::vector<const Content*>& out)
    {
        // Iterating by reference matters: a copied item would leave `out` with a pointer to a dead
        // local.
        for (const layout::StackChild& c : children)
            if (const auto* content = std::get_if<Content>(&c.child))
                out.push_back(content);
    }
};

// Spacing (a relative length or a fraction) or content (none, a string, a symbol, content).
template <>
struct Cast<layout::StackChild> {
    [[nodiscard]] static bool is(const Value& v) noexcept { return Cast<layout::Spacing>::is(v) || Cast<Content>::is(v); }
    [[nodiscard]] static diag::HintedResult<layout::StackChild> cast(Value v)
    {
        // Spacing is tried first, so a value that both casts accept becomes spacing. The test only
        // reads `v`, which is then moved on exactly one of the two paths.
        if (Cast<layout::Spacing>::is(v))
            return layout::StackChild{TESSARY_TRY(Cast<layout::Spacing>::cast(std::move(v)))};
        return layout::StackChild{TESSARY_TRY(Cast<Content>::cast(std::move(v)))};
    }
    [[nodiscard]] static CastSpec describe()
    {
        // These kinds are listed by hand, not joined from the descriptions of Spacing and Content,
        // so a change to what either cast accepts has to be carried over here.
        return cast_info_union({CastSpec::of_kind(ValueKind::Relative), CastSpec::of_kind(ValueKind::Fraction),
                                CastSpec::of_kind(ValueKind::Content)});
    }
};

} // namespace tessary::foundations
