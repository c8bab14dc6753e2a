// bytes.hpp - Bytes: the immutable, shared byte buffer of the scripting language.
//
// A copy raises one atomic count. The record remembers whether it was made from a string,
// so turning such bytes back into a string needs neither validation nor a copy, and it
// caches its 128-bit content hash once computed.
#pragma once

#include "tessary/foundations/values/str.hpp"
#include "tessary/utils/rc.hpp"

#include "platform/memo/hash128.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace tessary::foundations {

class Bytes {
public:
    // --- construction ---
    Bytes();  // empty bytes
    Bytes(const Bytes&);
    Bytes(Bytes&&) noexcept;
    Bytes& operator=(const Bytes&);
    Bytes& operator=(Bytes&&) noexcept;
    ~Bytes();
    [[nodiscard]] static Bytes from_vector(std::vector<std::uint8_t> data);  // taken over, not copied
    [[nodiscard]] static Bytes from_str(Str text);                           // the text's storage is shared
    [[nodiscard]] static Bytes copy_of(std::span<const std::uint8_t> data);

    // --- simple operations ---
    [[nodiscard]] std::span<const std::uint8_t> view() const noexcept;
    [[nodiscard]] std::size_t size() const noexcept { return view().size(); }
    [[nodiscard]] bool empty() const noexcept { return size() == 0; }
    [[nodiscard]] std::uint32_t use_count() const noexcept;
    [[nodiscard]] bool same_record(const Bytes& other) const noexcept;

    // The string these bytes were made from, if any.
    [[nodiscard]] const Str* original_str() const noexcept;

    // The content hash (SipHash-1-3, 128 bits), computed on first use and then cached.
    [[nodiscard]] platform::memo::Hash128 hash128() const noexcept;

    friend bool operator==(const Bytes& a, const Bytes& b) noexcept;
    friend void bytes_add_assign(Bytes& left, Bytes right);

    struct Record;

private:
    explicit Bytes(utils::Rc<Record> record);
    utils::Rc<Record> m_record;
};

// Appends `right` to `left` without copying where it can: an empty side gives the other
// value itself (its storage shared); a left value whose buffer no one else holds grows in
// place; otherwise a new buffer holds both. Other holders of either never see a change.
void bytes_add_assign(Bytes& left, Bytes right);
// `left` followed by `right`, by bytes_add_assign.
[[nodiscard]] Bytes bytes_add(Bytes left, Bytes right);

// The UTF-8 text of the bytes, or where it stops being valid: the offset of the first bad
// byte and the length of the bad sequence (none when the data ends inside a sequence).
struct Utf8Error {
    std::size_t valid_up_to;
    std::optional<std::size_t> error_len;
};
[[nodiscard]] std::optional<Utf8Error> validate_utf8(std::span<const std::uint8_t> data) noexcept;

} // namespace tessary::foundations
