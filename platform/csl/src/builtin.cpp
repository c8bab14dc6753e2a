// builtin.cpp - the built-in styles and locales: decompression and one-time parsing.
#include "platform/csl/builtin.hpp"

#include "builtin_data.hpp"

#include <brotli/decode.h>

#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace platform::csl {

namespace {

// `size` must be the exact unpacked length: it sizes the buffer, and `decoded` goes in as that
// capacity and comes back as the bytes written. Data that unpacks to more fails in the decoder,
// data that unpacks to less fails the comparison.
std::string unpack(const char* packed, std::size_t packed_size, std::size_t size)
{
    std::string out(size, '\0');
    std::size_t decoded = size;
    if (BrotliDecoderDecompress(packed_size, reinterpret_cast<const std::uint8_t*>(packed), &decoded,
                                reinterpret_cast<std::uint8_t*>(out.data())) != BROTLI_DECODER_RESULT_SUCCESS ||
        decoded != size)
        throw std::logic_error("built-in citation data is corrupt");
    return out;
}

const detail::BuiltinStyleRecord& record(std::size_t row)
{
    if (row >= detail::builtin_style_record_count)
        throw std::out_of_range("no built-in citation style at this row");
    return detail::builtin_style_records[row];
}

// A once_flag can be neither copied nor moved, so the rows live in a fixed array rather than a
// vector.
struct ParsedRow {
    std::once_flag once;
    std::optional<Style> style;
};

} // namespace

std::size_t builtin_style_count() noexcept { return detail::builtin_style_record_count; }

BuiltinStyleInfo builtin_style_info(std::size_t row)
{
    const detail::BuiltinStyleRecord& r = record(row);
    return {r.name, r.alias, r.title};
}

std::optional<std::size_t> builtin_style_find(std::string_view name) noexcept
{
    for (std::size_t i = 0; i < detail::builtin_style_record_count; ++i) {
        const detail::BuiltinStyleRecord& r = detail::builtin_style_records[i];
        // An empty alias is skipped, or an empty `name` would match the first style without one.
        if (name == r.name || (*r.alias && name == r.alias))
            return i;
    }
    return std::nullopt;
}

std::string builtin_style_xml(std::size_t row)
{
    const detail::BuiltinStyleRecord& r = record(row);
    return unpack(r.packed, r.packed_size, r.size);
}

const Style& builtin_style(std::size_t row)
{
    static const std::unique_ptr<ParsedRow[]> rows(new ParsedRow[detail::builtin_style_record_count]);
    // record() is called only for its range check, which must come before the array is indexed.
    ParsedRow& parsed = rows[(record(row), row)];
    // Each row is parsed on first use, and concurrent callers of the same row wait for it. If
    // parsing throws, the flag stays unset and the next call tries again. A parsed row is never
    // replaced, so the returned reference stays good.
    std::call_once(parsed.once, [&] {
        auto style = Style::parse(builtin_style_xml(row));
        // The archive was checked when it was built: a failure here is a broken build.
        if (!style)
            throw std::logic_error("built-in citation style does not parse: " + style.error().describe());
        parsed.style = std::move(*style);
    });
    return *parsed.style;
}

std::span<const Locale> builtin_locales()
{
    // Every locale is unpacked and parsed on the first call; an exception leaves the static
    // uninitialized, so a later call starts over.
    static const std::vector<Locale> locales = [] {
        std::vector<Locale> out;
        out.reserve(detail::builtin_locale_record_count);
        for (std::size_t i = 0; i < detail::builtin_locale_record_count; ++i) {
            const detail::BuiltinLocaleRecord& r = detail::builtin_locale_records[i];
            auto locale = Locale::parse(unpack(r.packed, r.packed_size, r.size));
            if (!locale)
                throw std::logic_error("built-in citation locale does not parse: " + locale.error().describe());
            out.push_back(std::move(*locale));
        }
        return out;
    }();
    return locales;
}

std::string_view builtin_styles_notice() noexcept { return detail::builtin_styles_notice; }

} // namespace platform::csl
