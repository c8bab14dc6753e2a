#pragma once
// The functions of the library that lazy_libraries_test loads at its first call.

extern "C" {
long lazy_fixture_sum(long a, long b, long c, long d, long e, long f, long g, long h);
double lazy_fixture_weigh(double a, double b, double c, double d, double e, double f, double g, double h, double i,
                          long n);
int lazy_fixture_format(char* out, unsigned long size, const char* format, ...);
long lazy_fixture_scale(long value, long by);
}

struct LazyFixtureQuad {
    long v[4];
};
// Returned through memory the caller gives (a hidden first argument).
LazyFixtureQuad lazy_fixture_quad(long first);
void lazy_fixture_throw(const char* what);
