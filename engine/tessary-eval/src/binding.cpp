// binding.cpp - let bindings, identifiers and destructuring.
#include "code_helpers.hpp"

#include <fmt/format.h>

#include <string>

namespace tessary::eval {

diag::SourceDiagnostic destructure_count_error(syntax::ast::Destructuring pattern, std::size_t len)
{
    std::size_t count = 0;  // positional items: named items and the sink take no element
    bool spread = false;
    for (const auto& item : pattern.items()) {
        if (item.form() == syntax::ast::Param::Form::Pos)
            ++count;
        else if (item.form() == syntax::ast::Param::Form::Spread)
            spread = true;
    }
    std::string expected;
    if (spread)
        expected = count == 1 ? std::string("at least 1 element") : fmt::format("at least {} elements", count);
    else if (count == 0)
        expected = "an empty array";
    else if (count == 1)
        expected = "a single element";
    else
        expected = fmt::format("{} elements", count);

    auto error = diag::diagnostic_error(
        pattern.span(), fmt::format("{} elements to destructure", len > count ? "too many" : "not enough"));
    diag::diagnostic_hint(
        error, fmt::format("the provided array has a length of {}, but the pattern expects {}", len, expected));
    return error;
}

} // namespace tessary::eval
