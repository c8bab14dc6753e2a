// list_item_elems.hpp - the items of bullet, numbered and term lists.
//
// Markup gives one item per `- `, `+ ` (or `3. `) and `/ term:` line; the lists that
// group them are formed later, when the document is realized. A numbered item holds
// its number only when the marker wrote one.
#pragma once

#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/elements/fallback_field.hpp"

namespace tessary::model {

struct ListItemElem {
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        foundations::Content body;
        static constexpr auto members = std::tuple{
            foundations::field<&Fields::body, "body">(
                "The item's body.", foundations::FieldFlag::Positional | foundations::FieldFlag::Required)};
    };
    static constexpr std::string_view debug_name = "ListItem";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

struct EnumItemElem {
    // The number: the first positional argument that is an integer (unsigned) or auto,
    // wherever it stands.
    static diag::SourceResult<std::optional<foundations::Smart<std::int64_t>>> read_number(foundations::Arguments& args);
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        // Unset: the number of the innermost set rule on items, else the count goes on;
        // auto: the count goes on, whatever a set rule says.
        foundations::Settable<foundations::Smart<std::int64_t>> number;
        foundations::Content body;
        static constexpr auto members = std::tuple{
            // Auto by default: the item continues the numbering of the one before.
            foundations::fallback<&Fields::number, "number", &foundations::fallback_auto, &read_number>(
                "The item's number.", foundations::FieldFlag::Positional),
            foundations::field<&Fields::body, "body">(
                "The item's body.", foundations::FieldFlag::Positional | foundations::FieldFlag::Required)};
    };
    static constexpr std::string_view debug_name = "EnumItem";
    static constexpr std::uint8_t number_field = 0;
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

struct TermItemElem {
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        foundations::Content term;
        foundations::Content description;
        static constexpr auto members = std::tuple{
            foundations::field<&Fields::term, "term">(
                "The term described by the list item.",
                foundations::FieldFlag::Positional | foundations::FieldFlag::Required),
            foundations::field<&Fields::description, "description">(
                "The description of the term.", foundations::FieldFlag::Positional | foundations::FieldFlag::Required)};
    };
    static constexpr std::string_view debug_name = "TermItem";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

[[nodiscard]] foundations::Content content_list_item(foundations::Content body);
[[nodiscard]] foundations::Content content_enum_item(std::optional<std::int64_t> number, foundations::Content body);
// An item number as the script gave it (a count or auto), as the item holds it.
[[nodiscard]] foundations::Smart<std::int64_t> enum_item_number(foundations::Smart<std::uint64_t> number);
[[nodiscard]] foundations::Content content_term_item(foundations::Content term, foundations::Content description);

} // namespace tessary::model
