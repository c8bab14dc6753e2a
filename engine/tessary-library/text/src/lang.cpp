// lang.cpp - language codes and their cast.
#include "tessary/text/lang.hpp"

#include "tessary/foundations/values/symbol.hpp"

#include <algorithm>
#include <string>

namespace tessary::text {

namespace fnd = tessary::foundations;

namespace {

// Turns language codes into Lang values and back, and explains a failed cast. Lang::from_code does
// the checking and case folding and reports failure as nullopt; cast_lang wraps it for values,
// adding the general message and, for a code such as "en-US", a hint to split it.
bool is_ascii(std::string_view s) noexcept
{
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// "en-US" in the language parameter: point at the region parameter, with both parts as
// they were typed. Only a well-formed language and region pair earns the hint.
std::optional<std::string> region_hint(std::string_view code)
{
    const auto dash = code.find('-');
    if (dash == std::string_view::npos)
        return std::nullopt;
    const std::string_view lang = code.substr(0, dash);
    // Everything after the first dash counts as the region, so "zh-Hant-TW" leaves "Hant-TW",
    // which is too long to earn a hint.
    const std::string_view region = code.substr(dash + 1);
    if (lang.size() < 2 || lang.size() > 3 || !is_ascii(lang) || region.size() != 2 || !is_ascii(region))
        return std::nullopt;
    return "you should leave only \"" + std::string(lang) + "\" in the `lang` parameter and specify \"" +
           std::string(region) + "\" in the `region` parameter";
}

} // namespace

std::optional<Lang> Lang::from_code(std::string_view code) noexcept
{
    if (code.size() < 2 || code.size() > 3 || !is_ascii(code))
        return std::nullopt;
    // Unused places hold spaces and the last byte holds the length: "EN" becomes 'e', 'n', ' ', 2.
    // Equal codes thus have equal bytes whatever their case.
    std::array<std::uint8_t, 4> bytes{' ', ' ', ' ', static_cast<std::uint8_t>(code.size())};
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        bytes[i] = static_cast<std::uint8_t>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return Lang(bytes);
}

fnd::Value lang_into_value(const Lang& lang) { return fnd::Value(fnd::Str(lang.as_str())); }

diag::HintedResult<Lang> cast_lang(fnd::Value value)
{
    // The kind is checked first because the text is then read straight out of the value.
    if (!fnd::Cast<Lang>::is(value))
        return std::unexpected(fnd::cast_mismatch<fnd::Str>(value));
    const std::string_view code = fnd::str_or_symbol_text(value);
    if (auto lang = Lang::from_code(code))
        return *lang;
    diag::HintedString error{utils::SharedText(lang_code_message)};
    if (auto hint = region_hint(code))
        error.push_hint(utils::SharedText(*hint));
    return std::unexpected(std::move(error));
}

} // namespace tessary::text
