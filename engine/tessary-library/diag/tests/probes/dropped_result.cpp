// dropped_result.cpp - a caller of fallible functions, built by dropped_result.cmake.
//
// Built plain, it reads every result and must compile. Built with DROP_RESULT, it leaves
// one result unread, which must not compile.
#include "tessary/diag/source_result.hpp"

namespace dropped_result_probe {

tessary::diag::StrResult<int> parse_digit(char c)
{
    if (c < '0' || c > '9')
        return std::unexpected(tessary::utils::SharedText("not a digit"));
    return c - '0';
}

tessary::diag::StrResult<void> check_digit(char c)
{
#ifdef DROP_RESULT
    parse_digit(c);
    return {};
#else
    TESSARY_TRY(parse_digit(c));
    return {};
#endif
}

int digits_read(const char* text)
{
    int read = 0;
    for (; *text != '\0'; ++text)
        read += check_digit(*text).has_value() ? 1 : 0;
    return read;
}

} // namespace dropped_result_probe
