// code.cpp - literals, operators, code blocks, set and show rules.
#include "code_helpers.hpp"

#include <fmt/format.h>

namespace tessary::eval {

utils::SharedText missing_method_message(std::string_view type_name, std::string_view method)
{
    return fmt::format("type {} has no method `{}`", type_name, method);
}

} // namespace tessary::eval
