// cbor_reader.cpp - our own CBOR reader: one data item into a value.
//
// Declared lengths are checked against the bytes that remain before anything is
// reserved, and arrays, maps and tags share one nesting budget, so a few hostile bytes
// can neither claim gigabytes nor run the stack out.
#include "tessary/loading/formats.hpp"

#include <fmt/format.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace tessary::loading {

namespace {

using u128 = unsigned __int128;

// The start of a data item: `major` is the high three bits of its first byte and `info` the low
// five. `arg` is the number they introduce: a value, a length, a count, a tag or raw float bits,
// depending on `major`. `offset` keeps the position of that first byte for error messages. With
// `indefinite` set, `arg` stays 0 and must not be read as a length.
struct Head {
    std::size_t offset;
    std::uint8_t major;
    std::uint8_t info;
    std::uint64_t arg;
    bool indefinite;
};

// Widens half-precision bits by hand: one sign bit, five exponent bits, ten mantissa bits.
// Exponent 0 means zero or a subnormal in units of 2^-24, 31 means infinity or NaN, and the rest
// gain the implicit bit 1024. For 0x3C00 the exponent is 15 and the mantissa 0, giving 1024 *
// 2^-10 = 1.0.
double half_to_double(std::uint16_t h)
{
    int exp = (h >> 10) & 0x1F;
    int mant = h & 0x3FF;
    double v = exp == 0    ? std::ldexp(mant, -24)
               : exp == 31 ? (mant == 0 ? std::numeric_limits<double>::infinity()
                                        : std::numeric_limits<double>::quiet_NaN())
                           : std::ldexp(mant + 1024, exp - 25);
    // Negating the finished value keeps the sign of zero: 0x8000 becomes -0.0.
    return (h & 0x8000) ? -v : v;
}

std::string type_error(std::string_view found, std::string_view expected)
{
    return fmt::format("invalid type: {}, expected {}", found, expected);
}

std::string float_text(double v)
{
    std::string text = fmt::format("{}", v);
    // A whole number prints without a point, so 1.0 would read "1" and look like an integer in the
    // message; infinities and NaN are left as they are.
    if (std::isfinite(v) && text.find_first_of(".e") == std::string::npos)
        text += ".0";
    return text;
}

std::string i128_text(__int128 v)
{
    bool negative = v < 0;
    // Adding 1 before negating keeps the smallest 128-bit value from overflowing; the 1 is given
    // back after the cast to unsigned.
    u128 magnitude = negative ? static_cast<u128>(-(v + 1)) + 1 : static_cast<u128>(v);
    std::string digits;
    // The body runs once even for zero, which therefore yields "0" and not an empty string.
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(magnitude % 10)));
        magnitude /= 10;
    } while (magnitude != 0);
    return negative ? "-" + digits : digits;
}

// A recursive-descent reader over one buffer. `item` reads a head and hands it to the method for
// its major type, and the containers call `item` again for their contents. `m_pos` only has to be
// right on success: an error is passed straight up and ends the decoding.
class CborReader {
public:
    explicit CborReader(Data data) : m_data(data) {}

    std::expected<Value, std::string> item()
    {
        Head head = TESSARY_TRY(read_head());
        switch (head.major) {
        case 0:
            if (head.arg <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                return Value(static_cast<std::int64_t>(head.arg));
            // Unsigned values above 2^63 - 1 do not fit the integer type and become floats, which
            // may round them.
            return Value(static_cast<double>(head.arg));
        case 1:
            // A negative integer is stored as -1 - arg, so arg 499 means -500. The largest arg
            // accepted here, 2^63 - 1, gives exactly the smallest 64-bit integer, so the
            // subtraction cannot overflow.
            if (head.arg <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                return Value(-1 - static_cast<std::int64_t>(head.arg));
            return Value(-1.0 - static_cast<double>(head.arg));
        case 2: {
            std::string bytes = TESSARY_TRY(string_body(head));
            return Value(foundations::Bytes::copy_of(
                {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}));
        }
        case 3: {
            std::string text = TESSARY_TRY(string_body(head));
            // `validate_utf8` returns the fault it found, so a true result means invalid text. The
            // error names the offset of the string's head, not that of the bad byte.
            if (foundations::validate_utf8({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}))
                return std::unexpected(syntax_error(head.offset));
            return Value(Str(text));
        }
        case 4: return array(head);
        case 5: return map(head);
        case 6: return tagged(head);
        default: return simple(head);
        }
    }

private:
    static std::string syntax_error(std::size_t offset) { return fmt::format("syntax error at offset {}", offset); }
    static std::string end_of_data() { return "unexpected end of data"; }

    std::size_t remaining() const { return m_data.size() - m_pos; }

    // Reads the first byte and the big-endian argument it announces. The bytes 19 01 F4 split into
    // major 0 and info 25, so two more bytes follow and arg becomes 0x01F4 = 500.
    std::expected<Head, std::string> read_head()
    {
        if (m_pos >= m_data.size())
            return std::unexpected(end_of_data());
        Head head{m_pos, static_cast<std::uint8_t>(m_data[m_pos] >> 5), static_cast<std::uint8_t>(m_data[m_pos] & 0x1F),
                  0, false};
        ++m_pos;
        if (head.info < 24) {
            head.arg = head.info;
        } else if (head.info <= 27) {
            // Info 24, 25, 26 and 27 stand for 1, 2, 4 and 8 argument bytes.
            std::size_t width = std::size_t{1} << (head.info - 24);
            if (remaining() < width)
                return std::unexpected(end_of_data());
            for (std::size_t i = 0; i < width; ++i)
                head.arg = (head.arg << 8) | m_data[m_pos++];
        } else if (head.info == 31 && head.major >= 2 && head.major != 6) {
            head.indefinite = true;  // an indefinite string or container, or the break code
        } else {
            // Refuses info 28 to 30 for every major type, and 31 for integers and tags, which have
            // no indefinite form.
            return std::unexpected(syntax_error(head.offset));
        }
        return head;
    }

    // 0xFF is major 7 with info 31. It is looked for before `read_head`, which would consume it as
    // an ordinary head.
    bool at_break() const { return m_pos < m_data.size() && m_data[m_pos] == 0xFF; }

    std::expected<std::string, std::string> definite_bytes(std::uint64_t len)
    {
        // The declared length is held against the input before anything is reserved.
        if (len > remaining())
            return std::unexpected(end_of_data());
        std::string out(reinterpret_cast<const char*>(m_data.data() + m_pos), static_cast<std::size_t>(len));
        // The narrowing cast loses nothing, because `len` was just found to be no larger than what
        // remains.
        m_pos += static_cast<std::size_t>(len);
        return out;
    }

    // Gives the raw bytes of a byte or text string, joining the chunks of an indefinite one until
    // the break code. UTF-8 is the caller's concern.
    std::expected<std::string, std::string> string_body(const Head& head)
    {
        if (!head.indefinite)
            return definite_bytes(head.arg);
        std::string out;
        while (true) {
            if (m_pos >= m_data.size())
                return std::unexpected(end_of_data());
            if (at_break()) {
                ++m_pos;
                return out;
            }
            Head chunk = TESSARY_TRY(read_head());
            // Chunks must be of the same major type as the string and of definite length, so
            // strings never nest and this loop needs no depth budget.
            if (chunk.major != head.major || chunk.indefinite)
                return std::unexpected(syntax_error(chunk.offset));
            out += TESSARY_TRY(definite_bytes(chunk.arg));
        }
    }

    // Spends one level of the nesting budget. Every successful path out of the caller must give it
    // back with --m_depth; error paths need not, since decoding stops there.
    std::expected<void, std::string> enter()
    {
        if (++m_depth > cbor_depth_limit)
            return std::unexpected(std::string("recursion limit exceeded"));
        return {};
    }

    // The next item of a container; none at its end (the break code of an indefinite one).
    std::expected<bool, std::string> more(const Head& head, std::uint64_t& left)
    {
        // At zero the decrement wraps `left`, which is harmless only because callers stop at the
        // first false and do not ask again.
        if (!head.indefinite)
            return left-- > 0;
        if (m_pos >= m_data.size())
            return std::unexpected(end_of_data());
        if (at_break()) {
            ++m_pos;
            return false;
        }
        return true;
    }

    std::expected<Value, std::string> array(const Head& head)
    {
        TESSARY_TRY(enter());
        // Nothing is reserved for the declared count. A head that claims billions of items fails
        // with "unexpected end of data" at the first one missing.
        Array out;
        std::uint64_t left = head.arg;
        while (TESSARY_TRY(more(head, left)))
            out.push(TESSARY_TRY(item()));
        --m_depth;
        return Value(std::move(out));
    }

    std::expected<Value, std::string> map(const Head& head)
    {
        TESSARY_TRY(enter());
        Dictionary out;
        std::uint64_t left = head.arg;
        while (TESSARY_TRY(more(head, left))) {
            // The key is read in a statement of its own, because the order in which function
            // arguments are evaluated is unspecified and the key must leave the input before its
            // value.
            Str k = TESSARY_TRY(key());
            // A break code where the value belongs reaches `item` and is refused, so an indefinite
            // map cannot end between a key and its value.
            out.insert(std::move(k), TESSARY_TRY(item()));
        }
        --m_depth;
        return value_visit_map(std::move(out));
    }

    // Only definite text strings of at most `cbor_scratch_size` bytes can be keys. Longer or
    // indefinite ones are refused with the same type error as an integer or a map.
    std::expected<Str, std::string> key()
    {
        Head head = TESSARY_TRY(read_head());
        // A loop, not recursion, so a long run of tags costs no stack and no depth.
        while (head.major == 6)  // tags in front of a key are skipped
            head = TESSARY_TRY(read_head());
        if (head.major == 3 && !head.indefinite && head.arg <= cbor_scratch_size) {
            std::string text = TESSARY_TRY(definite_bytes(head.arg));
            if (foundations::validate_utf8({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}))
                return std::unexpected(syntax_error(head.offset));
            return Str(text);
        }
        return std::unexpected(type_error(key_found(head), "str"));
    }

    // Names what stood in the key's place, for instance "integer `5`". Only the head has been
    // read, so strings and containers are named by kind alone.
    std::string key_found(const Head& head)
    {
        switch (head.major) {
        case 0: return "integer `" + i128_text(static_cast<__int128>(head.arg)) + "`";
        // Computed in 128 bits, since arg may reach 2^64 - 1 and the result -2^64.
        case 1: return "integer `" + i128_text(-1 - static_cast<__int128>(head.arg)) + "`";
        case 2: return "bytes";
        case 3: return "string";
        case 4: return "sequence";
        case 5: return "map";
        default: break;
        }
        // Of the major types, only 7 gets past the switch, and there `indefinite` means the break
        // code.
        if (head.indefinite)
            return "break";
        switch (head.info) {
        case 20: return "boolean `false`";
        case 21: return "boolean `true`";
        case 22: return "null";
        case 23: return "undefined";
        case 25: return "floating point `" + float_text(half_to_double(static_cast<std::uint16_t>(head.arg))) + "`";
        case 26:
            return "floating point `" +
                   float_text(std::bit_cast<float>(static_cast<std::uint32_t>(head.arg))) + "`";
        case 27: return "floating point `" + float_text(std::bit_cast<double>(head.arg)) + "`";
        default: return "simple";
        }
    }

    // Handles tags 2 and 3, the positive and negative big integers, when a definite byte string of
    // up to 16 bytes follows.
    std::expected<Value, std::string> tagged(const Head& head)
    {
        TESSARY_TRY(enter());
        // Only short big integers have a value; every other tag is refused.
        if ((head.arg == 2 || head.arg == 3) && m_pos < m_data.size()) {
            std::size_t start = m_pos;
            Head inner = TESSARY_TRY(read_head());
            // Sixteen bytes fill the 128 bits of `n` exactly; a longer string would shift its
            // leading bytes out.
            if (inner.major == 2 && !inner.indefinite && inner.arg <= 16) {
                std::string bytes = TESSARY_TRY(definite_bytes(inner.arg));
                u128 n = 0;
                for (char c : bytes)
                    n = (n << 8) | static_cast<unsigned char>(c);
                --m_depth;
                return big_integer(head.arg == 3, n);
            }
            m_pos = start;
        }
        return std::unexpected(type_error("enum", "a Tessary value"));
    }

    // Turns the magnitude into an integer where it fits and a float otherwise. Tag 3 means -1 - n:
    // the bytes 01 00 give n = 256 and the value -257.
    static std::expected<Value, std::string> big_integer(bool negative, u128 n)
    {
        constexpr u128 i64_max = static_cast<u128>(std::numeric_limits<std::int64_t>::max());
        if (!negative)
            return n <= i64_max ? Value(static_cast<std::int64_t>(n)) : Value(static_cast<double>(n));
        // From 2^127 on, -1 - n would fall below the smallest signed 128-bit integer. Positive
        // numbers have no such bound and become floats.
        if (n >= (u128{1} << 127))
            return std::unexpected(std::string("integer too large"));
        if (n <= i64_max)
            return Value(-1 - static_cast<std::int64_t>(n));
        return Value(-1.0 - static_cast<double>(n));
    }

    // Major type 7: booleans, null and undefined (both become none), and floats of three widths
    // whose bits arrive in `arg`. Other simple values are refused.
    static std::expected<Value, std::string> simple(const Head& head)
    {
        if (head.indefinite)
            return std::unexpected(type_error("break", "non-break"));
        switch (head.info) {
        case 20: return Value(false);
        case 21: return Value(true);
        case 22:
        case 23: return Value();
        case 25: return Value(half_to_double(static_cast<std::uint16_t>(head.arg)));
        case 26: return Value(static_cast<double>(std::bit_cast<float>(static_cast<std::uint32_t>(head.arg))));
        case 27: return Value(std::bit_cast<double>(head.arg));
        default: return std::unexpected(type_error("simple", "known simple value"));
        }
    }

    Data m_data;
    std::size_t m_pos = 0;
    // Containers and tags currently open, counted against `cbor_depth_limit`.
    std::size_t m_depth = 0;
};

} // namespace

// Reads the first item only; bytes after it are not looked at.
std::expected<Value, std::string> cbor_decode(Data data) { return CborReader(data).item(); }

} // namespace tessary::loading
