// str_cases.hpp - tables of string method calls and their outcomes.
#pragma once

#include "call_helper.hpp"

#include "tessary/foundations/values/str_type.hpp"

#include <initializer_list>
#include <string>

namespace tessary::foundations::testing {

// Looks up a string method by name in `str_scope()`, calls it and compares the text that `outcome`
// makes of the result with the one expected.
inline std::string run_str(const char* name, const ArgList& args)
{
    return outcome(call(method(str_scope(), name), args));
}

struct StrCase {
    const char* method;
    ArgList args;
    std::string expected;
};

// `EXPECT_EQ` does not stop the loop, so the cases after a mismatch still run.
inline void check_str(std::initializer_list<StrCase> cases)
{
    for (const auto& c : cases)
        EXPECT_EQ(run_str(c.method, c.args), c.expected) << c.method << " -> " << c.expected;
}

} // namespace tessary::foundations::testing
