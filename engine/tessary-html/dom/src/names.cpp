// names.cpp - the checks of HTML tag and attribute names, and attribute lists.
#include "tessary/html/names.hpp"

#include "tessary/foundations/casts/cast_description.hpp"

#include <array>

namespace tessary::html {

namespace {

// The code points of a UTF-8 text with their bytes; the text is valid UTF-8 (a Str).
struct NameChar {
    // The decoded value is what the validity checks test; the bytes are kept beside it so an error
    // message can quote the character as it was written.
    char32_t code = 0;
    std::string_view bytes;
};

// Decodes the character that starts at the given offset and moves the offset past it. The offset
// must be below the text's size, because the lead byte is read without a test; both callers loop
// on that condition.
NameChar name_next_char(std::string_view text, std::size_t& at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t len = 1;
    char32_t code = lead;
    // The lead byte is tested from the highest range down, as 0xF0 would also pass the test for
    // 0xE0. For the bytes C3 A9 the length is 2 and the lead gives 0x03; the loop then forms (0x03
    // << 6) | 0x29 = 0xE9.
    if (lead >= 0xF0) {
        len = 4;
        code = lead & 0x07U;
    } else if (lead >= 0xE0) {
        len = 3;
        code = lead & 0x0FU;
    } else if (lead >= 0xC0) {
        len = 2;
        code = lead & 0x1FU;
    }
    // Cuts the length at the end of the text, so the loop below does not read past it. At least
    // one byte always remains, so the callers' loops move on with each call.
    len = std::min(len, text.size() - at);
    for (std::size_t i = 1; i < len; ++i)
        code = (code << 6U) | (static_cast<unsigned char>(text[at + i]) & 0x3FU);
    NameChar c{code, text.substr(at, len)};
    at += len;
    return c;
}

bool tag_char_valid(char32_t c)
{
    // ASCII only: a decoded code above 0x7F fails, and so do the underscore and the colon.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

bool attr_char_valid(char32_t c)
{
    switch (c) {
    case ' ':
    case '"':
    case '\'':
    case '/':
    case '=':
    case '>': return false;
    default: break;
    }
    // Takes in tab and line breaks with the other control characters, which is why the switch
    // lists just the space among the blanks.
    if (c <= 0x1F || (c >= 0x7F && c <= 0x9F))
        return false;
    // This range and the test below reject Unicode noncharacters.
    if (c >= 0xFDD0 && c <= 0xFDEF)
        return false;
    // Matches the last two code points of each plane by looking at the low 16 bits without the
    // lowest one: 0x1FFFF gives 0xFFFE and is refused, while 0xFFFD gives 0xFFFC and passes.
    return (c & 0xFFFEU) != 0xFFFEU;
}

// Each of these has a hyphen and no uppercase letter, so the other checks of html_tag_new would
// let it through as a custom element.
constexpr std::array<std::string_view, 8> reserved_custom_names{
    "font-face",      "color-profile",  "font-face-src",   "font-face-uri",
    "missing-glyph",  "annotation-xml", "font-face-name",  "font-face-format",
};

} // namespace

std::expected<HtmlTagName, std::string> html_tag_new(std::string_view text)
{
    // Must come first: the hyphen branch reads text[0], and an empty text would pass the character
    // loop unseen.
    if (text.empty())
        return std::unexpected(std::string("tag name must not be empty"));
    for (std::size_t at = 0; at < text.size();) {
        const NameChar c = name_next_char(text, at);
        if (!tag_char_valid(c.code))
            return std::unexpected("the character " + foundations::repr_str(c.bytes) + " is not valid in a tag name");
    }
    // A hyphen marks a custom element and brings stricter rules; DIV or h1 skips this block and
    // may hold uppercase letters. my-card passes, 1-a and My-card fail on the first letter,
    // my-Card on the uppercase C, and font-face on the reserved list.
    if (text.find('-') != std::string_view::npos) {
        if (!(text[0] >= 'a' && text[0] <= 'z'))
            return std::unexpected(std::string("custom element name must start with a lowercase letter"));
        for (char c : text)
            if (c >= 'A' && c <= 'Z')
                return std::unexpected(std::string("custom element name must not contain uppercase letters"));
        for (std::string_view reserved : reserved_custom_names)
            if (text.size() == reserved.size() && text == reserved)
                return std::unexpected(std::string("name is reserved and not valid for a custom element"));
    }
    // Interned only after the checks have passed, so refused text adds no name.
    return HtmlTagName{utils::pico_intern(text)};
}

// Follows the same steps as html_tag_new but refuses a short list of characters instead of
// allowing one, so letters outside ASCII are accepted and a hyphen brings no further rules.
std::expected<HtmlAttrName, std::string> html_attr_new(std::string_view text)
{
    if (text.empty())
        return std::unexpected(std::string("attribute name must not be empty"));
    for (std::size_t at = 0; at < text.size();) {
        const NameChar c = name_next_char(text, at);
        if (!attr_char_valid(c.code))
            return std::unexpected("the character " + foundations::repr_str(c.bytes) +
                                   " is not valid in an attribute name");
    }
    return HtmlAttrName{utils::pico_intern(text)};
}

const foundations::Str* HtmlAttrs::find(HtmlAttrName name) const noexcept
{
    // Runs through the whole list without stopping at the first match, since a later pair
    // overrides an earlier one. The pointer leads into the list's storage, so use it before the
    // list is changed or destroyed.
    const foundations::Str* found = nullptr;
    for (const auto& [n, value] : m_pairs)
        if (n == name)
            found = &value;
    return found;
}

bool operator==(const HtmlAttrs& a, const HtmlAttrs& b)
{
    // The loop below tests the end of the first list only, so equal lengths are what keep the
    // second iterator in range. Order counts as well: class then id differs from id then class.
    if (a.size() != b.size())
        return false;
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
        if (i->first != j->first || i->second.view() != j->second.view())
            return false;
    return true;
}

diag::HintedResult<foundations::Str> html_cast_str(foundations::Value value)
{
    // Tested before the cast so that the error is worded for str; the value is moved from only
    // after the test has passed.
    if (!foundations::Cast<foundations::Str>::is(value))
        return std::unexpected(
            foundations::cast_info_error(foundations::CastSpec::of_kind(foundations::ValueKind::Str), value));
    return foundations::Cast<foundations::Str>::cast(std::move(value));
}

foundations::Dictionary html_attrs_to_dict(const HtmlAttrs& attrs)
{
    foundations::Dictionary out;
    for (const auto& [name, value] : attrs)
        out.insert(foundations::Str(name.text()), foundations::Value(value));
    return out;
}

void html_attrs_debug(std::string& out, const HtmlAttrs& attrs)
{
    out += "HtmlAttrs([";
    bool first = true;
    for (const auto& [name, value] : attrs) {
        out += first ? "(" : ", (";
        first = false;
        out += name.text();
        out += ", ";
        out += foundations::repr_str(value.view());
        out += ')';
    }
    out += "])";
}

} // namespace tessary::html

namespace tessary::foundations {

diag::HintedResult<html::HtmlTagName> Cast<html::HtmlTagName>::cast(Value v)
{
    Str text = TESSARY_TRY(html::html_cast_str(std::move(v)));
    auto tag = html::html_tag_new(text.view());
    if (!tag)
        return std::unexpected(diag::HintedString(utils::SharedText(tag.error())));
    return *tag;
}

diag::HintedResult<html::HtmlAttrs> Cast<html::HtmlAttrs>::cast(Value v)
{
    if (!v.is(ValueKind::Dictionary))
        return std::unexpected(cast_info_error(describe(), v));
    // Refers into v, so v must stay unmoved until the loop is done.
    const Dictionary& dict = v.as_dict();
    html::HtmlAttrs attrs;
    for (std::size_t i = 0; i < dict.size(); ++i) {
        // The name is checked before its value, so an entry that is wrong in both reports the
        // name. A failure drops the pairs gathered so far.
        auto name = html::html_attr_new(dict.key_at(i).view());
        if (!name)
            return std::unexpected(diag::HintedString(utils::SharedText(name.error())));
        Str text = TESSARY_TRY(html::html_cast_str(dict.value_at(i)));
        attrs.push(*name, std::move(text));
    }
    return attrs;
}

} // namespace tessary::foundations
