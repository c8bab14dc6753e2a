// internal_error.cpp - the reportable error of a broken internal expectation.
#include "tessary/diag/internal_error.hpp"

#include <string>

namespace tessary::diag {

// The default for `where` is evaluated at the call, so the text names the caller's line and not
// this one.
HintedString internal_error(std::string_view what, std::source_location where)
{
    std::string message = "internal error: " + std::string(what) + " (occurred at " + where.file_name() + ":" +
                          std::to_string(where.line()) + ":" + std::to_string(where.column()) + ")";
    return HintedString(utils::SharedText(message), {utils::SharedText("please report this as a bug")});
}

std::expected<void, HintedString> internal_ensure(bool condition, std::string_view what, std::source_location where)
{
    if (condition)
        return {};
    // `where` is handed on explicitly; left to its default it would name this line instead of the
    // failed check.
    return std::unexpected(internal_error(what, where));
}

} // namespace tessary::diag
