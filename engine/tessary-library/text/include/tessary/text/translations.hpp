// translations.hpp - the words the engine writes on its own (figure, table, page, ...) in
// the language and region of the text around them.
//
// The built-in translation files are program data: one file per locale, lines of
// "key = value", comments starting with "#". Tables and words are views into the static
// file text, so a lookup allocates nothing once its table is parsed.
#pragma once

#include "tessary/text/lang.hpp"
#include "tessary/text/region.hpp"

#include <expected>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace tessary::text {

// The pairs of one file in file order; keys are unique.
struct TranslationTable {
    std::vector<std::pair<std::string_view, std::string_view>> entries;

    [[nodiscard]] std::optional<std::string_view> find(std::string_view key) const noexcept;
};

// A table, or the text of what is wrong with the file.
using TranslationResult = std::expected<TranslationTable, std::string_view>;

inline constexpr std::string_view translation_line_without_equals =
    "malformed translation file: line without \"=\"";
inline constexpr std::string_view translation_empty_value = "malformed translation file: empty translation value";
inline constexpr std::string_view translation_duplicate_key = "malformed translation file: duplicate key";

// The table of a file's text (views into it), or the first error of the file: a line
// that is neither a comment nor holds "=" (an empty line inside the text too), an empty
// value, a key given twice. The text is trimmed first; lines end at line feeds (a
// carriage return before one belongs to the break); keys and values are trimmed.
[[nodiscard]] TranslationResult parse_translation_file(std::string_view text);

// A built-in file: its locale ("de", "fr-CA") and its text.
struct TranslationFile {
    std::string_view locale;
    std::string_view text;
};

// The built-in files, in a fixed order.
[[nodiscard]] std::span<const TranslationFile> builtin_translation_files() noexcept;

// The parsed built-in file of exactly this locale; an empty table when there is none
// ("de-AT", "xx"). Memoised.
[[nodiscard]] TranslationResult translation_table_for(const Lang& lang, const std::optional<Region>& region);

// The word of `key` for the language and region: from the locale's own file, else the
// language's file, else the English one. A key that English lacks, or a built-in file
// that does not parse, is an internal fault. Memoised; local_name_uncached is its body.
[[nodiscard]] std::string_view local_name_lookup(std::string_view key, const Lang& lang,
                                                 const std::optional<Region>& region);
[[nodiscard]] std::string_view local_name_uncached(std::string_view key, const Lang& lang,
                                                   const std::optional<Region>& region);

} // namespace tessary::text
