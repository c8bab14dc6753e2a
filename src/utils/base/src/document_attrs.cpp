// document_attrs.cpp - an ordered list's start number and kind of numbers, an image's
// description and a blank paragraph, read from the editor's nodes.
// A start that is no whole number in range reads as 1; a description that is empty or
// only white space reads as none.
#include "folvane/utils/document_attrs.hpp"

#include "folvane/utils/unicode_space.hpp"

#include <utility>

namespace folvane::utils {

namespace {

// Looks up one key in a node's "attrs" object. A node or "attrs" that is no object gives null, as
// does an absent key, so callers need test only one pointer and then the value's type. The result
// points into `node` and lasts only while that node is left unchanged.
const nlohmann::ordered_json* attribute(const nlohmann::ordered_json& node, const char* key)
{
    if (!node.is_object())
        return nullptr;
    const auto attrs = node.find("attrs");
    if (attrs == node.end() || !attrs->is_object())
        return nullptr;
    const auto value = attrs->find(key);
    return value == attrs->end() ? nullptr : &*value;
}

} // namespace

std::int64_t ordered_list_start(const nlohmann::ordered_json& list)
{
    const auto* start = attribute(list, "start");
    if (!start || !start->is_number_integer())
        return 1;
    // is_number_integer() holds for signed and unsigned values alike. An unsigned one is compared
    // before it is narrowed, so 2^63 gives 1 without ever being converted to a signed number.
    if (start->is_number_unsigned())
        return start->get<std::uint64_t>() <= static_cast<std::uint64_t>(max_list_start) ? start->get<std::int64_t>() : 1;
    const auto value = start->get<std::int64_t>();
    return value >= 0 && value <= max_list_start ? value : 1;
}

std::optional<std::string> image_alt(const nlohmann::ordered_json& image)
{
    const auto* alt = attribute(image, "alt");
    // The type is tested before get_ref, which throws on a mismatch. Trimming serves only this
    // test: " cat " is returned with its spaces.
    if (!alt || !alt->is_string() || trim_unicode_space(alt->get_ref<const std::string&>()).empty())
        return std::nullopt;
    return alt->get<std::string>();
}

ListNumbers ordered_list_numbers(const nlohmann::ordered_json& list)
{
    const auto* type = attribute(list, "type");
    if (!type || !type->is_string())
        return ListNumbers::Decimal;
    return list_numbers_of_html_type(type->get_ref<const std::string&>());
}

ListNumbers list_numbers_of_html_type(std::string_view name)
{
    return name == "a" ? ListNumbers::LowerAlpha
        : name == "A"  ? ListNumbers::UpperAlpha
        : name == "i"  ? ListNumbers::LowerRoman
        : name == "I"  ? ListNumbers::UpperRoman
                       : ListNumbers::Decimal;
}

std::string_view list_numbers_html_type(ListNumbers numbers)
{
    switch (numbers) {
    case ListNumbers::LowerAlpha:
        return "a";
    case ListNumbers::UpperAlpha:
        return "A";
    case ListNumbers::LowerRoman:
        return "i";
    case ListNumbers::UpperRoman:
        return "I";
    case ListNumbers::Decimal:
        break;
    }
    return {};
}

std::string list_number_text(std::int64_t n, ListNumbers numbers)
{
    const bool upper = numbers == ListNumbers::UpperAlpha || numbers == ListNumbers::UpperRoman;
    std::string out;
    if ((numbers == ListNumbers::LowerAlpha || numbers == ListNumbers::UpperAlpha) && n >= 1) {
        // Letters have no zero digit, so 1 is taken off before both the remainder and the
        // division. The last letter comes first, hence the insertion at the front: 28 gives 27 %
        // 26 = 1, "b", then 27 / 26 = 1, "a", so "ab"; 26 gives "z" and 27 "aa".
        for (auto rest = n; rest > 0; rest = (rest - 1) / 26)
            out.insert(out.begin(), static_cast<char>((upper ? 'A' : 'a') + (rest - 1) % 26));
        return out;
    }
    if ((numbers == ListNumbers::LowerRoman || numbers == ListNumbers::UpperRoman) && n >= 1 && n < 4000) {
        // The order must stay descending, with pairs such as "cm" among the single letters,
        // because the loop takes the greatest value that still fits: 1994 becomes "m", "cm", "xc",
        // "iv".
        static constexpr std::pair<int, std::string_view> digits[] = {
            {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
            {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
        auto rest = n;
        for (const auto& [value, letters] : digits)
            for (; rest >= value; rest -= value)
                out += letters;
        if (upper)
            for (char& c : out)
                c = static_cast<char>(c - 'a' + 'A');
        return out;
    }
    // Also reached by negative numbers in either letter or roman kinds.
    return std::to_string(n);
}

bool is_blank_paragraph(const nlohmann::ordered_json& paragraph)
{
    if (!paragraph.is_object())
        return false;
    const auto content = paragraph.find("content");
    if (content == paragraph.end() || !content->is_array())
        return true;
    for (const auto& child : *content) {
        // A child without a text of its own, such as an image node, makes the paragraph not blank.
        // For a child that is no object, `text` is a mere placeholder, as the first test below
        // already decides.
        const auto text = child.is_object() ? child.find("text") : child.end();
        if (!child.is_object() || text == child.end() || !text->is_string()
            || !trim_unicode_space(text->get_ref<const std::string&>()).empty())
            return false;
    }
    return true;
}

} // namespace folvane::utils
