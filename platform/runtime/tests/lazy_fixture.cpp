// A library that lazy_libraries_test loads at its first call: functions whose arguments
// travel in every register an argument may use, on the stack, through a variadic list and
// as a returned structure, and one that throws.
#include "lazy_fixture.hpp"

#include <cstdarg>
#include <cstdio>
#include <stdexcept>
#include <string>

extern "C" {

long lazy_fixture_sum(long a, long b, long c, long d, long e, long f, long g, long h)
{
    return a + 2 * b + 3 * c + 4 * d + 5 * e + 6 * f + 7 * g + 8 * h;
}

double lazy_fixture_weigh(double a, double b, double c, double d, double e, double f, double g, double h, double i,
                          long n)
{
    return (a + 2 * b + 3 * c + 4 * d + 5 * e + 6 * f + 7 * g + 8 * h + 9 * i) * static_cast<double>(n);
}

int lazy_fixture_format(char* out, unsigned long size, const char* format, ...)
{
    std::va_list list;
    va_start(list, format);
    const int n = std::vsnprintf(out, size, format, list);
    va_end(list);
    return n;
}

long lazy_fixture_scale(long value, long by)
{
    return value * by;
}

}

LazyFixtureQuad lazy_fixture_quad(long first)
{
    return {{first, first + 1, first + 2, first + 3}};
}

void lazy_fixture_throw(const char* what)
{
    throw std::runtime_error(std::string("thrown: ") + what);
}
