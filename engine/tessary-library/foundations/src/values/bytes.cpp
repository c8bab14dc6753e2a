// bytes.cpp - the shared byte record and UTF-8 validation.
#include "tessary/foundations/values/bytes.hpp"

#include "platform/memo/sip_hasher.hpp"

#include <atomic>
#include <cstring>

namespace tessary::foundations {

// The payload is either a string (kept so that converting back needs no copy) or a
// vector. The hash is computed at most a few times under a race and then read.
struct Bytes::Record {
    explicit Record(std::vector<std::uint8_t> v) : data(std::move(v)) {}
    explicit Record(Str s) : text(std::move(s)), from_text(true) {}
    Record(const Record& other) : data(other.data), text(other.text), from_text(other.from_text) {}

    std::vector<std::uint8_t> data;
    Str text;
    bool from_text = false;
    mutable std::atomic<bool> hashed{false};
    mutable std::atomic<std::uint64_t> hash_low{0};
    mutable std::atomic<std::uint64_t> hash_high{0};
};

Bytes::Bytes(utils::Rc<Record> record) : m_record(std::move(record)) {}
Bytes::Bytes(const Bytes&) = default;
Bytes::Bytes(Bytes&&) noexcept = default;
Bytes& Bytes::operator=(const Bytes&) = default;
Bytes& Bytes::operator=(Bytes&&) noexcept = default;
Bytes::~Bytes() = default;

std::uint32_t Bytes::use_count() const noexcept { return m_record.use_count(); }
bool Bytes::same_record(const Bytes& other) const noexcept { return m_record.get() == other.m_record.get(); }

Bytes::Bytes() : m_record(utils::Rc<Record>::make(std::vector<std::uint8_t>())) {}

Bytes Bytes::from_vector(std::vector<std::uint8_t> data) { return Bytes(utils::Rc<Record>::make(std::move(data))); }

Bytes Bytes::from_str(Str text) { return Bytes(utils::Rc<Record>::make(std::move(text))); }

Bytes Bytes::copy_of(std::span<const std::uint8_t> data)
{
    return from_vector(std::vector<std::uint8_t>(data.begin(), data.end()));
}

std::span<const std::uint8_t> Bytes::view() const noexcept
{
    if (m_record->from_text) {
        std::string_view t = m_record->text.view();
        return {reinterpret_cast<const std::uint8_t*>(t.data()), t.size()};
    }
    return m_record->data;
}

const Str* Bytes::original_str() const noexcept { return m_record->from_text ? &m_record->text : nullptr; }

platform::memo::Hash128 Bytes::hash128() const noexcept
{
    const Record& r = *m_record;
    if (r.hashed.load(std::memory_order_acquire))
        return {r.hash_low.load(std::memory_order_relaxed), r.hash_high.load(std::memory_order_relaxed)};
    platform::memo::Hash128 h = platform::memo::hash128(view());
    r.hash_low.store(h.low, std::memory_order_relaxed);
    r.hash_high.store(h.high, std::memory_order_relaxed);
    r.hashed.store(true, std::memory_order_release);
    return h;
}

void bytes_add_assign(Bytes& left, Bytes right)
{
    if (right.empty())
        return;
    if (left.empty()) {
        left = std::move(right);
        return;
    }
    // Only a buffer of our own, held by this handle alone, may change under it; bytes
    // that share a string's storage are never written.
    if (left.m_record.is_unique() && !left.m_record->from_text) {
        Bytes::Record& record = left.m_record.make_mut();
        record.hashed.store(false, std::memory_order_release);
        const auto tail = right.view();
        record.data.insert(record.data.end(), tail.begin(), tail.end());
        return;
    }
    const auto head = left.view();
    const auto tail = right.view();
    std::vector<std::uint8_t> joined;
    joined.reserve(head.size() + tail.size());
    joined.insert(joined.end(), head.begin(), head.end());
    joined.insert(joined.end(), tail.begin(), tail.end());
    left = Bytes::from_vector(std::move(joined));
}

Bytes bytes_add(Bytes left, Bytes right)
{
    bytes_add_assign(left, std::move(right));
    return left;
}

bool operator==(const Bytes& a, const Bytes& b) noexcept
{
    if (a.same_record(b))
        return true;
    auto x = a.view();
    auto y = b.view();
    return x.size() == y.size() && (x.empty() || std::memcmp(x.data(), y.data(), x.size()) == 0);
}

std::optional<Utf8Error> validate_utf8(std::span<const std::uint8_t> data) noexcept
{
    const std::size_t n = data.size();
    std::size_t i = 0;
    while (i < n) {
        std::uint8_t b = data[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        std::size_t len = 0;
        std::uint8_t lo = 0x80, hi = 0xbf;  // the allowed range of the second byte
        if (b >= 0xc2 && b <= 0xdf) len = 2;
        else if (b >= 0xe0 && b <= 0xef) len = 3;
        else if (b >= 0xf0 && b <= 0xf4) len = 4;
        else return Utf8Error{i, 1};
        // The second byte rules out overlong forms, surrogates and code points past U+10FFFF.
        if (b == 0xe0) lo = 0xa0;
        else if (b == 0xed) hi = 0x9f;
        else if (b == 0xf0) lo = 0x90;
        else if (b == 0xf4) hi = 0x8f;
        for (std::size_t k = 1; k < len; ++k) {
            if (i + k >= n)
                return Utf8Error{i, std::nullopt};  // the data ends inside the sequence
            std::uint8_t c = data[i + k];
            bool ok = k == 1 ? (c >= lo && c <= hi) : (c & 0xc0) == 0x80;
            if (!ok)
                return Utf8Error{i, k};
        }
        i += len;
    }
    return std::nullopt;
}

} // namespace tessary::foundations
