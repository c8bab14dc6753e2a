// json_reader.cpp - our own JSON reader, so that messages and positions are ours to give.
#include "tessary/loading/formats.hpp"
#include "tessary/utils/utf8_encode.hpp"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace tessary::loading {

namespace {

// The byte offset where parsing stopped and the reason. The cause is an unowned pointer; the
// reader passes string literals.
struct Failure {
    std::size_t offset;
    const char* cause;
};

// Recursive descent over the bytes with a single cursor, `m_pos`. Each parse function starts on
// the first byte of its construct and, on success, leaves the cursor just after it. The first
// failure ends the whole parse, so nothing is restored on the way out.
class JsonReader {
public:
    explicit JsonReader(Data data) : m_data(data) {}

    std::expected<Value, Failure> document()
    {
        auto value = parse_value();
        if (!value)
            return value;
        // Whitespace may follow the value, but a second value may not: `1 2` fails at the `2`.
        skip_ws();
        if (m_pos < m_data.size())
            return fail("trailing characters");
        return value;
    }

private:
    // Reports at the current cursor, so code that wants another position has to move `m_pos`
    // first.
    std::unexpected<Failure> fail(const char* cause) const { return std::unexpected(Failure{m_pos, cause}); }

    bool at_end() const { return m_pos >= m_data.size(); }
    // Must not be called at the end of the data; callers test `at_end()` beforehand.
    char peek() const { return static_cast<char>(m_data[m_pos]); }

    void skip_ws()
    {
        while (!at_end() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r'))
            ++m_pos;
    }

    std::expected<Value, Failure> parse_value()
    {
        skip_ws();
        if (at_end())
            return fail("EOF while parsing a value");
        switch (peek()) {
        case 'n': return literal("null", Value());
        case 't': return literal("true", Value(true));
        case 'f': return literal("false", Value(false));
        case '"': {
            auto text = parse_string();
            if (!text)
                return std::unexpected(text.error());
            return Value(Str(*text));
        }
        case '[': return parse_array();
        case '{': return parse_object();
        default:
            if (peek() == '-' || (peek() >= '0' && peek() <= '9'))
                return parse_number();
            return fail("expected value");
        }
    }

    // Checks byte by byte so that the position is exact: `nul` fails as an early end, `nulx` at
    // the `x`.
    std::expected<Value, Failure> literal(std::string_view word, Value value)
    {
        for (char c : word) {
            if (at_end())
                return fail("EOF while parsing a value");
            if (peek() != c)
                return fail("expected ident");
            ++m_pos;
        }
        return value;
    }

    bool digit() const { return !at_end() && peek() >= '0' && peek() <= '9'; }

    // Walks the JSON number grammar first and converts afterwards, so forms that the C functions
    // would take, such as hexadecimal, never reach them.
    std::expected<Value, Failure> parse_number()
    {
        std::size_t start = m_pos;
        bool is_float = false;
        if (peek() == '-')
            ++m_pos;
        if (!digit())
            return at_end() ? fail("EOF while parsing a value") : fail("invalid number");
        // A leading zero must stand alone: `0` and `0.5` pass, `01` fails at the `1`.
        if (peek() == '0') {
            ++m_pos;
            if (digit())
                return fail("invalid number");
        } else {
            while (digit())
                ++m_pos;
        }
        // Either a fraction or an exponent makes the number a float, so `1.0` and `1e2` do not
        // become integers.
        if (!at_end() && peek() == '.') {
            is_float = true;
            ++m_pos;
            if (!digit())
                return at_end() ? fail("EOF while parsing a value") : fail("invalid number");
            while (digit())
                ++m_pos;
        }
        if (!at_end() && (peek() == 'e' || peek() == 'E')) {
            is_float = true;
            ++m_pos;
            if (!at_end() && (peek() == '+' || peek() == '-'))
                ++m_pos;
            if (!digit())
                return at_end() ? fail("EOF while parsing a value") : fail("invalid number");
            while (digit())
                ++m_pos;
        }
        // Copied because `strtoll` and `strtod` need a terminating zero, which the input view does
        // not promise.
        std::string text(reinterpret_cast<const char*>(m_data.data()) + start, m_pos - start);
        if (!is_float) {
            // Cleared first, since `strtoll` sets `errno` on overflow but does not reset it on
            // success. 9223372036854775807 stays an integer; one more sets ERANGE and falls
            // through to the double.
            errno = 0;
            char* end = nullptr;
            long long n = std::strtoll(text.c_str(), &end, 10);
            if (errno == 0)
                return Value(std::int64_t{n});
        }
        // Integers outside the 64-bit range become the nearest double.
        double f = std::strtod(text.c_str(), nullptr);
        if (std::isinf(f)) {
            // Moves back so that the error points at the start of the number, for example the `1`
            // of `1e999`.
            m_pos = start;
            return fail("number out of range");
        }
        return Value(f);
    }

    static void push_utf8(std::string& out, std::uint32_t cp) { utils::append_utf8(out, static_cast<char32_t>(cp)); }

    // Reads exactly four hex digits, each shifting the earlier ones up: `00e9` goes 0, 0, 14, 233,
    // which is 0xE9.
    std::expected<std::uint32_t, Failure> hex4()
    {
        std::uint32_t n = 0;
        for (int i = 0; i < 4; ++i) {
            if (at_end())
                return fail("EOF while parsing a string");
            char c = peek();
            int d = c >= '0' && c <= '9' ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
            if (d < 0)
                return fail("invalid escape");
            n = n * 16 + static_cast<std::uint32_t>(d);
            ++m_pos;
        }
        return n;
    }

    // Alternates between runs of plain bytes, copied whole, and single escapes. The cursor is on
    // the opening quote at entry and after the closing one on return.
    std::expected<std::string, Failure> parse_string()
    {
        ++m_pos;  // the opening quote
        std::string out;
        while (true) {
            std::size_t run = m_pos;
            // Stops only at ASCII bytes, which do not occur inside a multi-byte UTF-8 sequence, so
            // a run is not cut in the middle of a character.
            while (!at_end() && peek() != '"' && peek() != '\\' && static_cast<unsigned char>(peek()) >= 0x20)
                ++m_pos;
            auto raw = m_data.subspan(run, m_pos - run);
            if (auto bad = foundations::validate_utf8(raw)) {
                // Points the error at the first invalid byte and not at the end of the run.
                m_pos = run + bad->valid_up_to;
                return fail("invalid unicode code point");
            }
            out.append(reinterpret_cast<const char*>(raw.data()), raw.size());
            if (at_end())
                return fail("EOF while parsing a string");
            char c = peek();
            if (c == '"') {
                ++m_pos;
                return out;
            }
            // The run ended on a quote, a backslash or a byte below 0x20, and the quote is dealt
            // with, so whatever is not a backslash is a control character.
            if (c != '\\')
                return fail("control character (\\u0000-\\u001F) found while parsing a string");
            ++m_pos;
            if (at_end())
                return fail("EOF while parsing a string");
            char e = peek();
            ++m_pos;
            switch (e) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                auto cp = hex4();
                if (!cp)
                    return std::unexpected(cp.error());
                std::uint32_t code = *cp;
                // A low surrogate may only come second in a pair.
                if (code >= 0xDC00 && code <= 0xDFFF)
                    return fail("lone leading surrogate in hex escape");
                if (code >= 0xD800 && code <= 0xDBFF) {
                    if (m_pos + 1 >= m_data.size() || peek() != '\\' || m_data[m_pos + 1] != 'u')
                        return fail("unexpected end of hex escape");
                    m_pos += 2;
                    auto low = hex4();
                    if (!low)
                        return std::unexpected(low.error());
                    if (*low < 0xDC00 || *low > 0xDFFF)
                        return fail("lone leading surrogate in hex escape");
                    code = 0x10000 + ((code - 0xD800) << 10) + (*low - 0xDC00);
                }
                push_utf8(out, code);
                break;
            }
            default:
                // Steps back so that the error points at the character after the backslash.
                --m_pos;
                return fail("invalid escape");
            }
        }
    }

    // Opens an array or object: counts the level, then steps over the bracket. Both kinds share
    // one counter, which bounds the recursion through `parse_value`. Because of `>=`, the deepest
    // nesting accepted is one less than the limit.
    std::expected<void, Failure> enter()
    {
        if (++m_depth >= json_depth_limit)
            return fail("recursion limit exceeded");
        ++m_pos;
        return {};
    }

    // Steps over the closing bracket of a finished array or object.
    Value leave(Value value)
    {
        // Pairs with `enter`, so siblings do not add up: `[[],[]]` reaches depth two, not three.
        ++m_pos;
        --m_depth;
        return value;
    }

    std::expected<Value, Failure> parse_array()
    {
        if (auto ok = enter(); !ok)
            return std::unexpected(ok.error());
        Array array;
        skip_ws();
        // The empty array is handled before the loop, which expects an item each time round.
        if (!at_end() && peek() == ']') {
            return leave(Value(std::move(array)));
        }
        while (true) {
            auto item = parse_value();
            if (!item)
                return item;
            array.push(std::move(*item));
            skip_ws();
            if (at_end())
                return fail("EOF while parsing a list");
            if (peek() == ']') {
                return leave(Value(std::move(array)));
            }
            if (peek() != ',')
                return fail("expected `,` or `]`");
            ++m_pos;
            skip_ws();
            // Checked here because `parse_value` would call the bracket an unexpected value.
            if (!at_end() && peek() == ']')
                return fail("trailing comma");
        }
    }

    std::expected<Value, Failure> parse_object()
    {
        if (auto ok = enter(); !ok)
            return std::unexpected(ok.error());
        Dictionary dict;
        skip_ws();
        // As with arrays, the empty case comes first. It passes through `value_visit_map` like the
        // filled one below, so the two endings should change together.
        if (!at_end() && peek() == '}') {
            return leave(value_visit_map(std::move(dict)));
        }
        while (true) {
            skip_ws();
            if (at_end())
                return fail("EOF while parsing an object");
            if (peek() != '"')
                return fail(peek() == '}' ? "trailing comma" : "key must be a string");
            auto key = parse_string();
            if (!key)
                return std::unexpected(key.error());
            skip_ws();
            if (at_end())
                return fail("EOF while parsing an object");
            if (peek() != ':')
                return fail("expected `:`");
            ++m_pos;
            auto value = parse_value();
            if (!value)
                return value;
            // Pairs are inserted in source order, without a check for repeated keys.
            dict.insert(Str(*key), std::move(*value));
            skip_ws();
            if (at_end())
                return fail("EOF while parsing an object");
            if (peek() == '}') {
                return leave(value_visit_map(std::move(dict)));
            }
            if (peek() != ',')
                return fail("expected `,` or `}`");
            ++m_pos;
        }
    }

    Data m_data;
    std::size_t m_pos = 0;
    std::size_t m_depth = 0;
};

} // namespace

// Runs the reader and, on failure, converts its byte offset to a line and column in the same data.
std::expected<Value, DataError> json_decode(Data data)
{
    auto value = JsonReader(data).document();
    if (value)
        return std::move(*value);
    std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
    LineCol lc = line_col_of_offset(text, value.error().offset);
    return std::unexpected(
        DataError::make(DataErrorPos::at_line_col(lc.line, lc.column), "failed to parse JSON", value.error().cause));
}

} // namespace tessary::loading
