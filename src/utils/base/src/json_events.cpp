// json_events.cpp - the strict JSON reader and the tree it builds.
#include "folvane/utils/json_events.hpp"

#include "folvane/utils/utf8.hpp"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace folvane::utils {

namespace {

// Iterative: a deeply nested text takes memory, never stack.
class Reader {
public:
    Reader(std::string_view text, JsonEvents& events, std::size_t max_depth)
        : m_text(text)
        , m_events(events)
        , m_max_depth(max_depth)
    {
    }

    // Whether the reading stopped at a container deeper than the bound.
    [[nodiscard]] bool too_deep() const { return m_too_deep; }

    // True when the text is one valid JSON value, white space around it allowed.
    bool read()
    {
        std::vector<bool> arrays; // the open containers, innermost last
        std::string text;
        for (;;) {
            // A value.
            space();
            if (at_end())
                return false;
            const bool opens = peek() == '{' || peek() == '[';
            if (opens && arrays.size() >= m_max_depth) {
                m_too_deep = true;
                return false;
            }
            switch (peek()) {
            case '{':
                ++m_at;
                m_events.open(false);
                space();
                if (take('}')) {
                    m_events.close();
                    break;
                }
                arrays.push_back(false);
                if (!member_key(text))
                    return false;
                continue;
            case '[':
                ++m_at;
                m_events.open(true);
                space();
                if (take(']')) {
                    m_events.close();
                    break;
                }
                arrays.push_back(true);
                continue;
            case '"': {
                const bool wanted = m_events.wants_text();
                text.clear();
                if (!string(wanted ? &text : nullptr))
                    return false;
                m_events.string(wanted ? &text : nullptr);
                break;
            }
            case 't':
            case 'f':
            case 'n': {
                const auto which = peek() == 't' ? JsonLiteral::True : peek() == 'f' ? JsonLiteral::False : JsonLiteral::Null;
                if (!word(which == JsonLiteral::True ? "true" : which == JsonLiteral::False ? "false" : "null"))
                    return false;
                m_events.literal(which);
                break;
            }
            default: {
                const std::size_t from = m_at;
                if (!number())
                    return false;
                m_events.number(m_text.substr(from, m_at - from));
                break;
            }
            }
            // After a value: the next one of its container, or the container's end.
            for (;;) {
                space();
                if (arrays.empty())
                    return at_end();
                if (take(',')) {
                    if (!arrays.back() && !member_key(text))
                        return false;
                    break;
                }
                if (!take(arrays.back() ? ']' : '}'))
                    return false;
                arrays.pop_back();
                m_events.close();
            }
        }
    }

private:
    [[nodiscard]] bool at_end() const { return m_at >= m_text.size(); }
    [[nodiscard]] unsigned char peek() const { return static_cast<unsigned char>(m_text[m_at]); }
    bool take(char c)
    {
        if (at_end() || m_text[m_at] != c)
            return false;
        ++m_at;
        return true;
    }
    void space()
    {
        while (!at_end() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r'))
            ++m_at;
    }
    bool word(std::string_view w)
    {
        if (m_text.substr(m_at, w.size()) != w)
            return false;
        m_at += w.size();
        return true;
    }

    // `"key" :` of an object's member, the key handed to the test.
    bool member_key(std::string& text)
    {
        space();
        text.clear();
        if (at_end() || peek() != '"' || !string(&text))
            return false;
        m_events.key(text);
        space();
        return take(':');
    }

    // The bytes of a UTF-8 sequence led by `lead` that may follow it: the range of the
    // second byte (later ones are 80..BF) and the count; 0 for a byte that leads none.
    struct Sequence {
        unsigned char low, high;
        int continuations;
    };
    [[nodiscard]] static Sequence sequence(unsigned char lead)
    {
        if (lead >= 0xC2 && lead <= 0xDF)
            return {0x80, 0xBF, 1};
        if (lead == 0xE0)
            return {0xA0, 0xBF, 2};
        if (lead == 0xED)
            return {0x80, 0x9F, 2};
        if (lead >= 0xE1 && lead <= 0xEF)
            return {0x80, 0xBF, 2};
        if (lead == 0xF0)
            return {0x90, 0xBF, 3};
        if (lead >= 0xF1 && lead <= 0xF3)
            return {0x80, 0xBF, 3};
        if (lead == 0xF4)
            return {0x80, 0x8F, 3};
        return {0, 0, 0};
    }

    // Four hex digits of a \u escape at `p`.
    static bool hex4(const char* p, std::uint32_t& out)
    {
        out = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = p[k];
            out <<= 4;
            if (c >= '0' && c <= '9')
                out |= static_cast<std::uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f')
                out |= static_cast<std::uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                out |= static_cast<std::uint32_t>(c - 'A' + 10);
            else
                return false;
        }
        return true;
    }
    bool hex4(std::uint32_t& out)
    {
        if (m_text.size() - m_at < 4 || !hex4(m_text.data() + m_at, out))
            return false;
        m_at += 4;
        return true;
    }

    // Whether an escape follows a backslash; the reading moves past it.
    bool escape()
    {
        if (at_end())
            return false;
        switch (m_text[m_at++]) {
        case '"':
        case '\\':
        case '/':
        case 'b':
        case 'f':
        case 'n':
        case 'r':
        case 't': return true;
        case 'u': {
            std::uint32_t cp = 0;
            if (!hex4(cp))
                return false;
            if (cp >= 0xDC00 && cp <= 0xDFFF)
                return false; // a low surrogate alone
            if (cp >= 0xD800 && cp <= 0xDBFF) {
                std::uint32_t low = 0;
                if (!take('\\') || !take('u') || !hex4(low) || low < 0xDC00 || low > 0xDFFF)
                    return false;
            }
            return true;
        }
        default: return false;
        }
    }

    static constexpr std::uint64_t ones = 0x0101010101010101u;
    static constexpr std::uint64_t highs = 0x8080808080808080u;

    [[nodiscard]] static std::uint64_t load_word(const char* p)
    {
        std::uint64_t w = 0;
        std::memcpy(&w, p, sizeof w);
        return w;
    }
    // The high bit of each byte that is zero; the lowest one marked is exact (a borrow
    // marks only bytes above a zero one).
    [[nodiscard]] static std::uint64_t zero_bytes(std::uint64_t w) { return (w - ones) & ~w & highs; }
    [[nodiscard]] static std::uint64_t special_bytes(std::uint64_t w)
    {
        return ((w - ones * 0x20) & ~w & highs) | (w & highs) | zero_bytes(w ^ (ones * '"'))
            | zero_bytes(w ^ (ones * '\\'));
    }
    // The place, in memory order, of the first byte a mask marks.
    [[nodiscard]] static std::size_t first_marked(std::uint64_t mask)
    {
        if constexpr (std::endian::native == std::endian::little)
            return static_cast<std::size_t>(std::countr_zero(mask)) / 8;
        else
            return static_cast<std::size_t>(std::countl_zero(mask)) / 8;
    }

    // A string at the quote; its text goes to `out` when given.
    bool string(std::string* out) { return out ? string_into<true>(out) : string_into<false>(nullptr); }

    // The string is read in one pass, eight bytes at a time up to the first special one.
    // A kept text is written into the scratch room, each word copied whole before it is
    // tested, then copied to `out` at its end. The room is made once for all the strings
    // of the text: no string's text is longer than the rest of the text it is read from.
    template <bool Keep>
    bool string_into(std::string* out)
    {
        ++m_at;
        const char* const end = m_text.data() + m_text.size();
        const char* at = m_text.data() + m_at;
        char* to = nullptr;
        if constexpr (Keep) {
            if (!m_scratch)
                m_scratch = std::make_unique_for_overwrite<char[]>(m_text.size() - m_at + 8);
            to = m_scratch.get();
        }
        for (;;) {
            while (end - at >= 8) {
                const auto w = load_word(at);
                if constexpr (Keep)
                    std::memcpy(to, &w, sizeof w);
                const auto special = special_bytes(w);
                const auto plain = special == 0 ? 8 : first_marked(special);
                at += plain;
                if constexpr (Keep)
                    to += plain;
                if (special != 0)
                    break;
            }
            if (at == end)
                return false;
            const unsigned char c = static_cast<unsigned char>(*at);
            if (c == '"') {
                m_at = static_cast<std::size_t>(at + 1 - m_text.data());
                if constexpr (Keep)
                    out->append(m_scratch.get(), to);
                return true;
            }
            if (c < 0x20)
                return false;
            if (c == '\\') {
                m_at = static_cast<std::size_t>(at + 1 - m_text.data());
                if (!escape())
                    return false;
                if constexpr (Keep)
                    decode_escape(at, to);
                else
                    at = m_text.data() + m_at;
                continue;
            }
            std::size_t bytes = 1; // a plain byte, among the last ones
            if (c >= 0x80) {
                const Sequence seq = sequence(c);
                bytes = static_cast<std::size_t>(seq.continuations) + 1;
                if (seq.continuations == 0 || static_cast<std::size_t>(end - at) < bytes)
                    return false;
                const auto second = static_cast<unsigned char>(at[1]);
                if (second < seq.low || second > seq.high)
                    return false;
                for (std::size_t k = 2; k < bytes; ++k)
                    if (static_cast<unsigned char>(at[k]) < 0x80 || static_cast<unsigned char>(at[k]) > 0xBF)
                        return false;
            }
            if constexpr (Keep)
                to = std::copy_n(at, bytes, to);
            at += bytes;
        }
    }

    // The escape at `at`, checked already, written at `to`; both move past it.
    static void decode_escape(const char*& at, char*& to)
    {
        const char e = at[1];
        at += 2;
        switch (e) {
        case 'b': *to++ = '\b'; return;
        case 'f': *to++ = '\f'; return;
        case 'n': *to++ = '\n'; return;
        case 'r': *to++ = '\r'; return;
        case 't': *to++ = '\t'; return;
        case 'u': break;
        default: *to++ = e; return; // a quote, a backslash or a slash
        }
        std::uint32_t cp = 0;
        hex4(at, cp);
        at += 4;
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            std::uint32_t low = 0;
            hex4(at + 2, low); // past the low half's backslash and u
            at += 6;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        }
        std::string bytes; // at most four: no allocation
        utils::append_utf8(static_cast<char32_t>(cp), bytes);
        to = std::copy(bytes.begin(), bytes.end(), to);
    }

    bool digits()
    {
        const std::size_t from = m_at;
        while (!at_end() && peek() >= '0' && peek() <= '9')
            ++m_at;
        return m_at > from;
    }

    // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?, refused when it overflows a double.
    bool number()
    {
        const std::size_t from = m_at;
        take('-');
        if (take('0')) {
        } else if (at_end() || peek() < '1' || peek() > '9' || !digits()) {
            return false;
        }
        if (take('.') && !digits())
            return false;
        bool exponent = false;
        if (take('e') || take('E')) {
            exponent = true;
            if (!take('+'))
                take('-');
            if (!digits())
                return false;
        }
        // Without an exponent only a number of more than 308 digits can overflow.
        if (exponent || m_at - from > 300)
            return !overflows(m_text.substr(from, m_at - from));
        return true;
    }

    // Whether a number's magnitude is beyond a double's; one too small reads as zero.
    [[nodiscard]] static bool overflows(std::string_view token)
    {
        double value = 0;
        const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
        if (ec != std::errc::result_out_of_range)
            return ec != std::errc() || !std::isfinite(value);
        // Out of range either way: too large when its first significant digit stands at
        // ten to a power of 0 or more.
        std::size_t k = token.starts_with('-') ? 1 : 0;
        const std::size_t mantissa_end = std::min(token.find_first_of("eE"), token.size());
        const std::string_view mantissa = token.substr(k, mantissa_end - k);
        const long int_digits = static_cast<long>(std::min(mantissa.find('.'), mantissa.size()));
        long place = 0, digit = 0;
        bool found = false;
        for (const char c : mantissa) {
            if (c == '.')
                continue;
            if (c != '0') {
                place = int_digits - 1 - digit;
                found = true;
                break;
            }
            ++digit;
        }
        if (!found)
            return false; // zero
        k = mantissa_end;
        long power = 0;
        bool negative = false;
        if (k < token.size()) {
            ++k;
            if (token[k] == '+' || token[k] == '-')
                negative = token[k++] == '-';
            for (; k < token.size(); ++k)
                power = std::min(power * 10 + (token[k] - '0'), 1L << 20);
        }
        return place + (negative ? -power : power) >= 0;
    }

    std::string_view m_text;
    JsonEvents& m_events;
    std::size_t m_max_depth; // containers open at once, at most
    bool m_too_deep = false;
    std::size_t m_at = 0;
    std::unique_ptr<char[]> m_scratch; // where a kept string's text is written first
};


// Builds the tree the events describe, as the library's own parser builds it.
class TreeBuilder final : public JsonEvents {
public:
    nlohmann::ordered_json root;

    [[nodiscard]] bool wants_text() const override { return true; }
    void open(bool array) override
    {
        m_open.push_back(&place(array ? nlohmann::ordered_json::array() : nlohmann::ordered_json::object()));
    }
    void close() override { m_open.pop_back(); }
    void key(std::string& name) override { m_key.swap(name); }
    void string(std::string* text) override { place(std::move(*text)); }
    void literal(JsonLiteral which) override
    {
        if (which == JsonLiteral::Null)
            place(nullptr);
        else
            place(which == JsonLiteral::True);
    }
    // As the library reads numbers: an unsigned integer without a sign, a signed one with
    // it, a double when it has a fraction or an exponent or fits neither.
    void number(std::string_view token) override
    {
        const char* begin = token.data();
        const char* end = begin + token.size();
        if (token.find_first_of(".eE") == std::string_view::npos) {
            if (token.starts_with('-')) {
                std::int64_t value = 0;
                if (const auto r = std::from_chars(begin, end, value); r.ec == std::errc() && r.ptr == end) {
                    place(value);
                    return;
                }
            } else {
                std::uint64_t value = 0;
                if (const auto r = std::from_chars(begin, end, value); r.ec == std::errc() && r.ptr == end) {
                    place(value);
                    return;
                }
            }
        }
        double value = 0;
        if (const auto r = std::from_chars(begin, end, value); r.ec == std::errc::result_out_of_range) {
            // Only a number too small to hold is left here (the reader refused the ones
            // too large); it reads as the system's conversion reads it.
            value = std::strtod(std::string(token).c_str(), nullptr);
        }
        place(value);
    }

private:
    // Puts a value where the next one goes; where it went.
    nlohmann::ordered_json& place(nlohmann::ordered_json value)
    {
        if (m_open.empty()) {
            root = std::move(value);
            return root;
        }
        nlohmann::ordered_json& container = *m_open.back();
        if (container.is_array()) {
            container.push_back(std::move(value));
            return container.back();
        }
        // A repeated key keeps its first place and takes the later value.
        nlohmann::ordered_json& slot = container[m_key];
        slot = std::move(value);
        return slot;
    }

    std::vector<nlohmann::ordered_json*> m_open; // the open containers, innermost last
    std::string m_key;
};

} // namespace

std::expected<void, JsonFault> read_json(std::string_view text, JsonEvents& events, std::size_t max_depth)
{
    Reader reader(text, events, max_depth);
    if (reader.read())
        return {};
    return std::unexpected(reader.too_deep() ? JsonFault::TooDeep : JsonFault::Invalid);
}

std::expected<nlohmann::ordered_json, JsonFault> parse_json(std::string_view text, std::size_t max_depth)
{
    TreeBuilder builder;
    if (auto read = read_json(text, builder, max_depth); !read)
        return std::unexpected(read.error());
    return std::move(builder.root);
}

} // namespace folvane::utils
