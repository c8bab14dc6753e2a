// cbor_writer.cpp - values written as CBOR: shortest heads, shortest exact floats.
#include "tessary/loading/formats.hpp"

#include <bit>
#include <cmath>
#include <optional>

namespace tessary::loading {

namespace {

// The half-precision bits of a double that a half holds exactly; none otherwise.
std::optional<std::uint16_t> exact_half(double v)
{
    // A half's values are a subset of a float's, so a double that changes on the way through float
    // is ruled out at once.
    float f = static_cast<float>(v);
    if (static_cast<double>(f) != v)
        return std::nullopt;
    std::uint32_t bits = std::bit_cast<std::uint32_t>(f);
    std::uint16_t sign = static_cast<std::uint16_t>((bits >> 31) << 15);
    int exp = static_cast<int>((bits >> 23) & 0xFF);
    std::uint32_t mant = bits & 0x7FFFFF;
    if (exp == 0xFF)
        return static_cast<std::uint16_t>(sign | 0x7C00);  // the infinities; NaN is handled before
    // Zero keeps its sign bit. Float subnormals lie far below 2^-24, the smallest half above zero.
    if (exp == 0)
        return mant == 0 ? std::optional<std::uint16_t>(sign) : std::nullopt;
    int e = exp - 127;
    if (e > 15 || e < -24)
        return std::nullopt;
    if (e >= -14) {
        // A half keeps 10 of the 23 mantissa bits, so the low 13 must be zero. For 1.5, e is 0 and
        // the mantissa 0x400000, giving 0x3C00 | 0x200 = 0x3E00.
        if ((mant & 0x1FFF) != 0)
            return std::nullopt;
        return static_cast<std::uint16_t>(sign | ((e + 15) << 10) | (mant >> 13));
    }
    // Below 2^-14 the half is subnormal: the implicit bit becomes explicit and the whole is
    // shifted into units of 2^-24. For 2^-24 itself the shift is 23 and the result 1.
    std::uint32_t full = 0x800000 | mant;
    int shift = -(e + 1);
    if ((full & ((std::uint32_t{1} << shift) - 1)) != 0)
        return std::nullopt;
    return static_cast<std::uint16_t>(sign | (full >> shift));
}

// Appends each item to one buffer as `value_write` walks the value. Lengths go out in front and no
// break code follows, so the `len` given to `begin_array` or `begin_map` must match the items then
// written.
class CborSink final : public ValueSink {
public:
    bool human_readable() const override { return false; }

    void write_none() override { m_out.push_back(0xF6); }
    void write_bool(bool v) override { m_out.push_back(v ? 0xF5 : 0xF4); }
    void write_int(std::int64_t v) override
    {
        if (v >= 0)
            head(0, static_cast<std::uint64_t>(v));
        else
            head(1, ~static_cast<std::uint64_t>(v));  // -1 - v without overflow
    }
    void write_float(double v) override
    {
        // NaN has to come first: it equals nothing, itself included, so the exactness tests below
        // would send it to the eight-byte form.
        if (std::isnan(v)) {
            put_be(0xF9, 0x7E00, 2);
        } else if (auto half = exact_half(v)) {
            put_be(0xF9, *half, 2);
        } else if (static_cast<double>(static_cast<float>(v)) == v) {
            put_be(0xFA, std::bit_cast<std::uint32_t>(static_cast<float>(v)), 4);
        } else {
            put_be(0xFB, std::bit_cast<std::uint64_t>(v), 8);
        }
    }
    void write_str(std::string_view v) override
    {
        // The length counts bytes, not characters.
        head(3, v.size());
        m_out.insert(m_out.end(), v.begin(), v.end());
    }
    void write_bytes(std::span<const std::uint8_t> v) override
    {
        head(2, v.size());
        m_out.insert(m_out.end(), v.begin(), v.end());
    }
    void begin_array(std::size_t len) override { head(4, len); }
    void end_array() override {}
    void begin_map(std::size_t len) override { head(5, len); }
    void write_key(std::string_view key) override { write_str(key); }
    void end_map() override {}

    // Moves the buffer out, so it is called once, after the last write.
    std::vector<std::uint8_t> take() { return std::move(m_out); }

private:
    void put_be(std::uint8_t first, std::uint64_t n, int width)
    {
        m_out.push_back(first);
        for (int i = width - 1; i >= 0; --i)
            m_out.push_back(static_cast<std::uint8_t>(n >> (8 * i)));
    }
    // Picks the shortest form: values below 24 sit in the first byte, larger ones follow in 1, 2,
    // 4 or 8 bytes. 23 takes one byte, 24 takes two.
    void head(std::uint8_t major, std::uint64_t n)
    {
        std::uint8_t m = static_cast<std::uint8_t>(major << 5);
        if (n < 24)
            m_out.push_back(static_cast<std::uint8_t>(m | n));
        else if (n <= 0xFF)
            put_be(m | 24, n, 1);
        else if (n <= 0xFFFF)
            put_be(m | 25, n, 2);
        else if (n <= 0xFFFFFFFF)
            put_be(m | 26, n, 4);
        else
            put_be(m | 27, n, 8);
    }

    std::vector<std::uint8_t> m_out;
};

} // namespace

std::vector<std::uint8_t> cbor_encode(const Value& value)
{
    CborSink sink;
    value_write(value, sink);
    return sink.take();
}

} // namespace tessary::loading
