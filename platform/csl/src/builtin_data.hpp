// builtin_data.hpp - the records of the built-in styles and locales, written at build time
// by tools/csl-archive: each definition compressed with brotli.
#pragma once

#include <cstddef>

namespace platform::csl::detail {

struct BuiltinStyleRecord {
    const char* name;
    const char* alias;  // empty without one
    const char* title;
    std::size_t size;         // of the definition
    std::size_t packed_size;  // of `packed`
    const char* packed;
};

struct BuiltinLocaleRecord {
    const char* lang;
    std::size_t size;
    std::size_t packed_size;
    const char* packed;
};

extern const BuiltinStyleRecord builtin_style_records[];
extern const std::size_t builtin_style_record_count;
extern const BuiltinLocaleRecord builtin_locale_records[];
extern const std::size_t builtin_locale_record_count;
extern const char builtin_styles_notice[];

} // namespace platform::csl::detail
