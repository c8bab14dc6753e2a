/*
 * Decodes SQLite cells into typed C++ values and reports a wrong storage class, a bad index or an
 * unknown name as an error instead of converting. A Row hands out pointers to its own values;
 * CellView::of lays one out for the Decode specialisations, which check the storage class before
 * they read the matching field. NULL decodes to zero, false or empty rather than to an error, so a
 * caller that must tell NULL from 0 cannot do so from the decoded result. Text is checked as UTF-8
 * on each decode, and ColumnLabel names the column in the error.
 */
#include "platform/sql/row.hpp"

#include <fmt/format.h>

#include <cstdint>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform::sql {

std::string_view storage_class_name(StorageClass storage)
{
    switch (storage) {
    case StorageClass::Null:
        return "NULL";
    case StorageClass::Integer:
        return "INTEGER";
    case StorageClass::Real:
        return "REAL";
    case StorageClass::Text:
        return "TEXT";
    case StorageClass::Blob:
        return "BLOB";
    }
    // Reached only by a value that equals none of the enumerators above, since each case returns.
    return "UNKNOWN";
}

Value Value::blob(Blob bytes)
{
    Value v;
    v.m_class = StorageClass::Blob;
    // Pointer and length are passed together, so zero bytes inside the blob are kept.
    v.m_bytes.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return v;
}

// The name list is shared, so rows of one result can refer to one copy. The lengths of the two
// lists are not compared here.
Row::Row(std::shared_ptr<const std::vector<std::string>> columns, std::vector<Value> values)
    : m_columns(std::move(columns))
    , m_values(std::move(values))
{
}

Result<const Value*> Row::at(int index) const
{
    // The check must come before the cast below, which would turn -1 into a huge index. With three
    // values, 0 to 2 pass, and -1 and 3 are errors. The returned pointer refers into this row's
    // values.
    if (index < 0 || index >= size())
        return std::unexpected(Error::column_index(index, size()));
    return &m_values[static_cast<std::size_t>(index)];
}

Result<const Value*> Row::find(std::string_view name) const
{
    const auto& names = *m_columns;
    // Bounded by both lists, so a name without a value counts as not found. The match is exact,
    // case included, and of two columns with the same name the first wins.
    for (std::size_t i = 0; i < names.size() && i < m_values.size(); ++i) {
        if (names[i] == name)
            return &m_values[i];
    }
    return std::unexpected(Error::column_not_found(name));
}

CellView CellView::of(const Value& value)
{
    return {value.storage(), value.integer(), value.real(), value.bytes()};
}

std::string ColumnLabel::text() const
{
    // A negative index marks a column asked for by name: index 2 gives 2, while the name id gives
    // "id" in quotes.
    return index >= 0 ? std::to_string(index) : fmt::format("\"{}\"", name);
}

namespace {

Error mismatch(const ColumnLabel& column, StorageClass expected, StorageClass found)
{
    return Error::column_decode(column.text(), fmt::format("mismatched types; expected {}, found {}",
                                                    storage_class_name(expected), storage_class_name(found)));
}

// Whether none of the `Bytes` bytes at `p` (a multiple of 64) has its high bit set.
template <std::size_t Bytes>
bool is_ascii_block(const char* p)
{
    static_assert(Bytes % 64 == 0);
#if defined(__SSE2__)
    // The cast comes before the addition, so k counts steps of 16 bytes; the load accepts an
    // address of any alignment.
    const auto at = [p](std::size_t k) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p) + k); };
    auto any = _mm_setzero_si128();
    for (std::size_t k = 0; k < Bytes / 16; ++k)
        any = _mm_or_si128(any, at(k));
    // OR keeps a high bit that was set in any of the blocks, and movemask gathers the 16 high
    // bits, so zero means that all the bytes were below 0x80.
    return _mm_movemask_epi8(any) == 0;
#else
    std::uint64_t words[Bytes / 8];
    std::memcpy(words, p, sizeof words);
    std::uint64_t any = 0;
    for (const auto w : words)
        any |= w;
    return (any & 0x8080808080808080) == 0;
#endif
}

// RFC 3629: no overlong forms, no surrogates, nothing above U+10FFFF.
bool is_valid_utf8(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size()) {
        // Most text is ASCII: 128 bytes at a time, then 64, then eight, while none has its
        // high bit set (a book's text is read whole for each export and each backup).
        while (s.size() - i >= 128 && is_ascii_block<128>(s.data() + i))
            i += 128;
        // Taken at most once per round; the outer loop then tries the larger block again.
        if (s.size() - i >= 64 && is_ascii_block<64>(s.data() + i)) {
            i += 64;
            continue;
        }
        // Stays zero when fewer than eight bytes are left, and the byte path below takes over. It
        // also takes over when the word holds a non-ASCII byte, moving one character forward
        // before the blocks are tried again.
        std::uint64_t word = 0;
        if (i + sizeof word <= s.size()) {
            std::memcpy(&word, s.data() + i, sizeof word);
            if ((word & 0x8080808080808080) == 0) {
                i += sizeof word;
                continue;
            }
        }
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t len = 0;
        char32_t cp = 0;
        // The lead byte gives the length and the top bits of the code point. For C3 A9, C3 gives
        // length 2 and cp 3; A9 adds its low six bits, 0x29, so cp becomes 3 * 64 + 0x29 = 0xE9.
        if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        } else {
            // A continuation byte without a lead (0x80 to 0xBF) or a byte from 0xF8 up ends here.
            return false;
        }
        // A sequence cut off by the end of the text is invalid; this also keeps the loop below
        // inside the buffer.
        if (i + len > s.size())
            return false;
        for (std::size_t k = 1; k < len; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Indexed by len: the smallest code point that needs that many bytes. C0 80 decodes to 0,
        // which is below 0x80, and is refused.
        const char32_t min[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < min[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

// Shared by the integer and bool decoders. There is no conversion between classes: a REAL 1.0 or a
// TEXT '1' is a mismatch.
[[nodiscard]] Result<std::int64_t> integer_of(const CellView& v, const ColumnLabel& column)
{
    if (v.storage == StorageClass::Null)
        return 0;
    if (v.storage != StorageClass::Integer)
        return std::unexpected(mismatch(column, StorageClass::Integer, v.storage));
    return v.integer;
}

} // namespace

Result<std::string_view> Decode<std::string_view>::decode(const CellView& v, const ColumnLabel& column)
{
    if (v.storage == StorageClass::Null)
        return std::string_view();
    if (v.storage != StorageClass::Text)
        return std::unexpected(mismatch(column, StorageClass::Text, v.storage));
    if (!is_valid_utf8(v.bytes))
        return std::unexpected(Error::column_decode(column.text(), "invalid utf-8 sequence"));
    // A view of the cell's bytes, not a copy: it must not outlive them. Decoding to std::string
    // makes a copy.
    return v.bytes;
}

Result<std::string> Decode<std::string>::decode(const CellView& v, const ColumnLabel& column)
{
    auto text = Decode<std::string_view>::decode(v, column);
    if (!text)
        return std::unexpected(text.error());
    return std::string(*text);
}

Result<std::int64_t> Decode<std::int64_t>::decode(const CellView& v, const ColumnLabel& column)
{
    return integer_of(v, column);
}

Result<std::int32_t> Decode<std::int32_t>::decode(const CellView& v, const ColumnLabel& column)
{
    auto wide = integer_of(v, column);
    if (!wide)
        return std::unexpected(wide.error());
    // Checked before narrowing, so 2147483648 is an error and does not wrap to a negative number.
    if (*wide < std::numeric_limits<std::int32_t>::min() || *wide > std::numeric_limits<std::int32_t>::max())
        return std::unexpected(
            Error::column_decode(column.text(), fmt::format("integer {} out of range for a 32-bit value", *wide)));
    return static_cast<std::int32_t>(*wide);
}

Result<std::uint64_t> Decode<std::uint64_t>::decode(const CellView& v, const ColumnLabel& column)
{
    auto wide = integer_of(v, column);
    if (!wide)
        return std::unexpected(wide.error());
    // The writer stored the unsigned number's bits as a signed integer; give them back.
    return static_cast<std::uint64_t>(*wide);
}

Result<bool> Decode<bool>::decode(const CellView& v, const ColumnLabel& column)
{
    auto wide = integer_of(v, column);
    if (!wide)
        return std::unexpected(wide.error());
    // SQLite stores TRUE as the integer 1, but any other nonzero integer, negative ones included,
    // also reads as true.
    return *wide != 0;
}

Result<double> Decode<double>::decode(const CellView& v, const ColumnLabel& column)
{
    if (v.storage == StorageClass::Null)
        return 0.0;
    // An INTEGER cell is refused too, even where the number would fit a double exactly.
    if (v.storage != StorageClass::Real)
        return std::unexpected(mismatch(column, StorageClass::Real, v.storage));
    return v.real;
}

Result<Blob> Decode<Blob>::decode(const CellView& v, const ColumnLabel& column)
{
    if (v.storage == StorageClass::Null)
        return Blob();
    if (v.storage != StorageClass::Blob)
        return std::unexpected(mismatch(column, StorageClass::Blob, v.storage));
    const auto* data = reinterpret_cast<const std::byte*>(v.bytes.data());
    return Blob(data, data + v.bytes.size());
}

} // namespace platform::sql
