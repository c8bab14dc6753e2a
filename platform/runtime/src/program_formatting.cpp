// program_formatting.cpp - the compiled part of the formatting library, built into the
// program instead of loaded from the library's shared object.
//
// Built into each program named to folvane_program_formatting. The formatting library's
// templates are in its headers; what it compiles once (the formatting of a run of
// arguments, printing to a file, the shortest decimal of a float and of a double, the
// locale's separators) is defined here from the same headers, so that the loader neither
// maps the shared object nor binds its symbols when the program starts. Linked with
// --as-needed, the program then does not name the shared object.
#include <fmt/format-inl.h>

FMT_BEGIN_NAMESPACE
namespace detail {

template FMT_API auto dragonbox::to_decimal(float x) noexcept -> dragonbox::decimal_fp<float>;
template FMT_API auto dragonbox::to_decimal(double x) noexcept -> dragonbox::decimal_fp<double>;
template FMT_API auto thousands_sep_impl(locale_ref) -> thousands_sep_result<char>;
template FMT_API auto decimal_point_impl(locale_ref) -> char;

} // namespace detail
FMT_END_NAMESPACE
