// translations.cpp - parsing translation files and finding the word of a key.
#include "tessary/text/translations.hpp"

#include "tessary/text/lang_locale.hpp"
#include "tessary/utils/internal_fault.hpp"

#include "builtin_translations.hpp"
#include "unicode_trim.hpp"

#include "platform/memo/cache.hpp"
#include "platform/memo/sip_hasher.hpp"

#include <algorithm>
#include <string>

namespace tessary::text {

namespace {

namespace memo = platform::memo;

using detail::trim_unicode_white_space;

// Finds the local word for a key, such as the name of a raw listing, in the built-in translation
// files. A lookup goes from local_name_lookup through local_name_uncached to
// translation_table_for, which parses the locale's file; words and tables are cached separately
// under hashes of their inputs. Tables hold views into the file texts and own no characters, so
// those texts must outlive every table and word.
void hash_locale(memo::SipHasher& h, const Lang& lang, const std::optional<Region>& region)
{
    h.write_str(lang.as_str());
    h.write_str(region ? region->as_str() : std::string_view());
}

const TranslationFile* builtin_file(const Lang& lang, const std::optional<Region>& region)
{
    const foundations::Str name = lang_to_eco_string(lang, region);
    const auto files = builtin_translation_files();
    // The name must match exactly: "de-AT" does not find a file named "de". Falling back to the
    // plain language is left to local_name_uncached.
    const auto found = std::ranges::find(files, std::string_view(name), &TranslationFile::locale);
    return found == files.end() ? nullptr : &*found;
}

} // namespace

std::optional<std::string_view> TranslationTable::find(std::string_view key) const noexcept
{
    // A linear search for the first match; the parser refuses duplicate keys, so in a parsed table
    // it is also the only one.
    const auto found = std::ranges::find(entries, key, &std::pair<std::string_view, std::string_view>::first);
    if (found == entries.end())
        return std::nullopt;
    return found->second;
}

TranslationResult parse_translation_file(std::string_view text)
{
    TranslationTable table;
    std::string_view rest = trim_unicode_white_space(text);
    while (!rest.empty()) {
        // find gives npos on a last line without a break, and min turns that into the end of the
        // text.
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        std::string_view line = rest.substr(0, end);
        rest = end == rest.size() ? std::string_view() : rest.substr(end + 1);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        line = trim_unicode_white_space(line);
        if (line.starts_with('#'))
            continue;
        const std::size_t equals = line.find('=');
        // A blank line between entries has no '=' either and fails here; blank lines at the start
        // or end were trimmed off before the loop.
        if (equals == std::string_view::npos)
            return std::unexpected(translation_line_without_equals);
        const std::string_view key = trim_unicode_white_space(line.substr(0, equals));
        // Only the first '=' separates, so "a = b = c" gives the key "a" and the value "b = c".
        const std::string_view value = trim_unicode_white_space(line.substr(equals + 1));
        if (value.empty())
            return std::unexpected(translation_empty_value);
        if (table.find(key))
            return std::unexpected(translation_duplicate_key);
        table.entries.emplace_back(key, value);
    }
    return table;
}

std::span<const TranslationFile> builtin_translation_files() noexcept
{
    return detail::builtin_translation_list;
}

TranslationResult translation_table_for(const Lang& lang, const std::optional<Region>& region)
{
    // Allocated once and never destroyed, so it remains usable while other statics are torn down
    // at exit.
    static auto& cache = *new memo::Cache<memo::HashKey, TranslationResult>();
    memo::SipHasher h;
    hash_locale(h, lang, region);
    return cache.call(h.finish128(), [&] {
        const TranslationFile* file = builtin_file(lang, region);
        // A locale without a file gives an empty table and not an error, which lets the search
        // move on to the next fallback.
        return file ? parse_translation_file(file->text) : TranslationResult(TranslationTable{});
    });
}

std::string_view local_name_uncached(std::string_view key, const Lang& lang, const std::optional<Region>& region)
{
    const auto table_of = [](const Lang& l, const std::optional<Region>& r) {
        TranslationResult table = translation_table_for(l, r);
        if (!table)
            throw utils::InternalFault("the built-in translation file of " + lang_to_eco_string(l, r).str() +
                                       " does not parse: " + std::string(table.error()));
        return std::move(*table);
    };
    // The table is a temporary, but the word found points into the file's text and so outlives it.
    if (const auto word = table_of(lang, region).find(key))
        return *word;
    // For "de-AT" the order is "de-AT", then "de", then English. Without a region the first step
    // already covered the plain language.
    if (region)
        if (const auto word = table_of(lang, std::nullopt).find(key))
            return *word;
    if (const auto word = table_of(Lang::english, std::nullopt).find(key))
        return *word;
    throw utils::InternalFault("the built-in English translations have no word for " + std::string(key));
}

std::string_view local_name_lookup(std::string_view key, const Lang& lang, const std::optional<Region>& region)
{
    static auto& cache = *new memo::Cache<memo::HashKey, std::string_view>();
    memo::SipHasher h;
    // The key is hashed along with the locale, since the cache holds single words and not tables.
    h.write_str(key);
    hash_locale(h, lang, region);
    return cache.call(h.finish128(), [&] { return local_name_uncached(key, lang, region); });
}

} // namespace tessary::text
