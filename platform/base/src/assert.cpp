// assert.cpp - the failure of FOLVANE_ASSERT.
#include "platform/base/assert.hpp"

#include <string>
#include <string_view>

namespace platform::base {

namespace {

// The place from the tree's top: what follows the last folder the tree is made of.
std::string_view tree_path(std::string_view file)
{
    for (std::string_view top : {"/platform/", "/engine/", "/src/", "/tools/", "/bench/"}) {
        if (const auto at = file.rfind(top); at != std::string_view::npos)
            return file.substr(at + 1);
    }
    return file;
}

} // namespace

void assertion_failed(const char* condition, const char* why, const char* file, int line)
{
    std::string message = "internal error: ";
    message += why;
    message += " (";
    message += condition;
    message += ", at ";
    message += tree_path(file);
    message += ':';
    message += std::to_string(line);
    message += ')';
    throw AssertionFailure(message);
}

} // namespace platform::base
