// os_language.cpp - the short code of the language the user's system speaks, read from
// the locale variables, with "en" for "C", "POSIX" or no setting.

#include "folvane/commands/export/os_language.hpp"

#include <array>
#include <cstdlib>
#include <string_view>

namespace folvane::commands::exports {

std::string language_from_environment(const std::function<const char*(const char*)>& variable)
{
    constexpr std::array<std::string_view, 4> variables = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    std::string_view name;
    for (const auto key : variables) {
        const char* value = variable(key.data());
        std::string_view text = value ? value : "";
        if (key == "LANGUAGE")
            text = text.substr(0, text.find(':')); // a list of languages in order of preference
        if (!text.empty()) {
            name = text;
            break;
        }
    }
    name = name.substr(0, name.find_first_of("_-.@"));
    if (name.empty() || name == "C" || name == "POSIX")
        return "en";
    return std::string(name);
}

std::string get_os_language_body()
{
    return language_from_environment([](const char* key) { return std::getenv(key); });
}

} // namespace folvane::commands::exports
