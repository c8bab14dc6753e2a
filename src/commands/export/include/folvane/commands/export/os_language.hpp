// os_language.hpp - the language the user's system speaks, as a short code ("de").
//
// The first non-empty of LANGUAGE (its first entry), LC_ALL, LC_MESSAGES and LANG,
// cut before the first "_", "-", "." or "@" ("de_DE.UTF-8" gives "de"). "C", "POSIX"
// and no setting at all give "en".
#pragma once

#include <functional>
#include <string>

namespace folvane::commands::exports {

// `variable` returns a variable's value, or null when it is not set.
[[nodiscard]] std::string language_from_environment(const std::function<const char*(const char*)>& variable);

// language_from_environment over the process's environment.
[[nodiscard]] std::string get_os_language_body();

} // namespace folvane::commands::exports
