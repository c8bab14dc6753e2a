// shared_text.hpp - SharedText: an immutable string that keeps up to 15 bytes inline.
//
// Most tokens and names are short, so they live inside the handle and allocate
// nothing. A longer text points into one counted buffer, which holds its bytes in the
// same allocation as the count; copying is always cheap. A slice of a shared text points
// into the same buffer: the parser makes one buffer of a whole source file and hands out
// every token as a slice of it, so a token costs no allocation and no copy.
//
// A handle is 16 bytes. Its last byte tells the forms apart: an inline text keeps its
// length there (0 to 15); a shared one keeps the top byte of its length word, whose top
// bit marks the form. So shared texts are limited to 2 GiB - 1 bytes, and their buffers
// to 4 GiB: a longer text is refused with std::length_error, as a failed allocation
// would be.
//
// A text whose buffer no other handle shares grows in place: `append` writes into the
// buffer's spare room, and a new buffer is given room to spare, so appending piece after
// piece (a loop that joins strings) copies each byte a bounded number of times.
#pragma once

#include "tessary/utils/ref_count.hpp"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace tessary::utils {

namespace detail {

// A text handle's 16 bytes as two words.
using TextWords = std::uint64_t __attribute__((vector_size(16)));

// The mask that keeps the first n of 16 bytes.
[[nodiscard]] constexpr TextWords text_inline_mask(std::size_t n) noexcept
{
    const std::uint64_t low = n >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * n)) - 1;
    const std::uint64_t high = n <= 8 ? 0 : (std::uint64_t{1} << (8 * (n - 8))) - 1;
    return TextWords{low, high};
}

// For each length an inline text can have, its mask.
inline constexpr TextWords text_inline_masks[16] = {
    text_inline_mask(0),  text_inline_mask(1),  text_inline_mask(2),  text_inline_mask(3),
    text_inline_mask(4),  text_inline_mask(5),  text_inline_mask(6),  text_inline_mask(7),
    text_inline_mask(8),  text_inline_mask(9),  text_inline_mask(10), text_inline_mask(11),
    text_inline_mask(12), text_inline_mask(13), text_inline_mask(14), text_inline_mask(15),
};

} // namespace detail

class SharedText {
public:
    static constexpr std::size_t inline_capacity = 15;

    // --- construction ---
    SharedText() noexcept { clear(); }
    // Deliberately implicit: texts are built from literals and slices everywhere.
    SharedText(std::string_view text);  // NOLINT(google-explicit-constructor)
    SharedText(const char* text) : SharedText(std::string_view(text)) {}  // NOLINT
    SharedText(const std::string& text) : SharedText(std::string_view(text)) {}  // NOLINT
    // A shared text however short, so that views of it stay valid while any copy lives,
    // wherever the handles move: a lexer keeps its whole source this way.
    [[nodiscard]] static SharedText with_buffer(std::string_view text);
    // The same, with room for 16 bytes more after the text in its buffer, so that
    // padded_slice() can copy short slices with one load.
    [[nodiscard]] static SharedText with_padded_buffer(std::string_view text);
    // The text written `count` times over, in one allocation; the caller bounds the size.
    [[nodiscard]] static SharedText repeated(std::string_view text, std::size_t count);

    // --- copies: inline, since tokens and strings are copied and moved all the time ---
    SharedText(const SharedText& other) noexcept { copy_from(other); }
    SharedText(SharedText&& other) noexcept { move_from(std::move(other)); }
    SharedText& operator=(const SharedText& other) noexcept
    {
        if (this != &other) {
            release();
            copy_from(other);
        }
        return *this;
    }
    SharedText& operator=(SharedText&& other) noexcept
    {
        if (this != &other) {
            release();
            move_from(std::move(other));
        }
        return *this;
    }
    ~SharedText() { release(); }

    // --- simple operations ---
    [[nodiscard]] std::string_view view() const noexcept
    {
        if (!is_shared())
            return {m_inline.bytes, m_inline.len};
        return {m_shared.buffer->bytes() + m_shared.offset, m_shared.length & length_mask};
    }
    [[nodiscard]] std::size_t size() const noexcept { return view().size(); }
    [[nodiscard]] bool empty() const noexcept { return size() == 0; }
    [[nodiscard]] bool is_inline() const noexcept { return !is_shared(); }
    [[nodiscard]] std::string str() const { return std::string(view()); }
    operator std::string_view() const noexcept { return view(); }  // NOLINT

    // The bytes [offset, offset + len) of this text (clamped to its end): inline when
    // short, else sharing this text's buffer.
    [[nodiscard]] SharedText slice(std::size_t offset, std::size_t len) const noexcept
    {
        std::string_view whole = view();
        std::string_view part = whole.substr(offset < whole.size() ? offset : whole.size(), len);
        if (part.size() <= inline_capacity || !is_shared())
            return SharedText(Inline{}, part);
        return shared_slice(part);
    }

    // slice() of a text made by with_padded_buffer(), for the many short slices a lexer
    // takes: a slice that fits inline is one load of 16 bytes, with the bytes past its
    // end masked off, which needs no branch on its length.
    [[nodiscard]] SharedText padded_slice(std::size_t offset, std::size_t len) const noexcept
    {
        const std::size_t size = m_shared.length & length_mask;
        offset = offset < size ? offset : size;
        len = len < size - offset ? len : size - offset;
        const char* at = m_shared.buffer->bytes() + m_shared.offset + offset;
        if (len > inline_capacity)
            return shared_slice(std::string_view(at, len));
        Words words;
        std::memcpy(&words, at, sizeof words);
        words &= inline_masks[len];
        words[1] |= std::uint64_t{len} << 56;
        SharedText out;
        std::memcpy(static_cast<void*>(&out), &words, sizeof words);
        return out;
    }

    // This text followed by `more` (which may view this very text). In place when this
    // handle alone holds its buffer and the buffer has room; otherwise the text moves to a
    // new buffer with room to spare, and other holders keep the old one.
    void append(std::string_view more);

    friend bool operator==(const SharedText& a, const SharedText& b) noexcept { return a.view() == b.view(); }
    friend bool operator==(const SharedText& a, std::string_view b) noexcept { return a.view() == b; }
    friend bool operator==(const SharedText& a, const char* b) noexcept { return a.view() == std::string_view(b); }

private:
    static_assert(std::endian::native == std::endian::little, "the form byte is the length word's top byte");
    static constexpr std::uint32_t shared_bit = 0x8000'0000u;
    static constexpr std::uint32_t length_mask = ~shared_bit;

    // The count and the room for bytes, then the bytes in the same allocation.
    struct Buffer {
        RefCount count;
        std::uint32_t capacity = 0;  // bytes allocated after the header
        [[nodiscard]] char* bytes() noexcept { return reinterpret_cast<char*>(this + 1); }
    };
    struct Inline {
        char bytes[inline_capacity];
        std::uint8_t len;  // the form byte: below 0x80
    };
    struct Shared {
        Buffer* buffer;
        std::uint32_t offset;  // of the text in the buffer
        std::uint32_t length;  // with shared_bit set; its top byte is the form byte
    };

    // The handle's 16 bytes as two words, stored and loaded whole. A handle written in
    // narrower pieces and then copied whole, as every move copies it, makes the copy wait
    // until the pieces reach the cache: in the parser that wait cost more than the lexing.
    using Words = detail::TextWords;
    static constexpr const Words* inline_masks = detail::text_inline_masks;
    void store_words(std::uint64_t low, std::uint64_t high) noexcept
    {
        const Words words = {low, high};
        std::memcpy(static_cast<void*>(this), &words, sizeof(Words));
    }
    // The empty inline text, its bytes all zero.
    void clear() noexcept { store_words(0, 0); }
    [[nodiscard]] static std::uint64_t load_word(const char* at) noexcept
    {
        std::uint64_t word;
        std::memcpy(&word, at, sizeof word);
        return word;
    }
    [[nodiscard]] static std::uint64_t load_half_word(const char* at) noexcept
    {
        std::uint32_t word;
        std::memcpy(&word, at, sizeof word);
        return word;
    }

    // An inline copy of a text that fits.
    SharedText(Inline, std::string_view part) noexcept { set_inline(part); }
    // Makes this handle, which holds no buffer, an inline copy of a text that fits: the
    // two words are gathered with overlapping loads that stay inside the text (where
    // they overlap, they read the same bytes).
    void set_inline(std::string_view part) noexcept
    {
        const char* p = part.data();
        const std::size_t n = part.size();
        std::uint64_t low = 0;
        std::uint64_t high = 0;
        if (n >= 8) {
            low = load_word(p);
            if (n > 8)
                high = load_word(p + n - 8) >> (8 * (16 - n));
        } else if (n >= 4) {
            low = load_half_word(p) | (load_half_word(p + n - 4) << (8 * (n - 4)));
        } else if (n > 0) {
            low = std::uint64_t{static_cast<unsigned char>(p[0])} |
                  (std::uint64_t{static_cast<unsigned char>(p[n / 2])} << (8 * (n / 2))) |
                  (std::uint64_t{static_cast<unsigned char>(p[n - 1])} << (8 * (n - 1)));
        }
        store_words(low, high | (std::uint64_t{n} << 56));
    }
    // A part of this shared text's buffer.
    [[nodiscard]] SharedText shared_slice(std::string_view part) const noexcept
    {
        static_assert(offsetof(Shared, offset) == 8 && offsetof(Shared, length) == 12, "the second word");
        SharedText out;
        const auto start = static_cast<std::uint32_t>(part.data() - m_shared.buffer->bytes());
        const std::uint32_t length = static_cast<std::uint32_t>(part.size()) | shared_bit;
        out.store_words(reinterpret_cast<std::uintptr_t>(m_shared.buffer), start | (std::uint64_t{length} << 32));
        m_shared.buffer->count.retain();
        return out;
    }

    [[nodiscard]] bool is_shared() const noexcept
    {
        // The form byte is the last of both forms; reading it as a byte is always allowed.
        return (reinterpret_cast<const unsigned char*>(this)[inline_capacity] & 0x80) != 0;
    }
    // Both forms are plain bytes, so copies and moves take all 16 at once; a copy of a
    // shared text then counts its buffer up.
    void copy_from(const SharedText& other) noexcept
    {
        std::memcpy(static_cast<void*>(this), static_cast<const void*>(&other), sizeof(SharedText));
        if (is_shared())
            m_shared.buffer->count.retain();
    }
    // The source is left empty.
    void move_from(SharedText&& other) noexcept
    {
        std::memcpy(static_cast<void*>(this), static_cast<const void*>(&other), sizeof(SharedText));
        other.clear();
    }
    // Gives up the buffer's hold, if any; the handle's bytes are then stale, and every
    // caller writes them next (or the handle ends).
    void release() noexcept
    {
        if (is_shared() && m_shared.buffer->count.release())
            free_buffer(m_shared.buffer);
    }
    static void free_buffer(Buffer* buffer) noexcept;
    // A buffer with room for `capacity` bytes, counted once, none of them written yet.
    [[nodiscard]] static Buffer* new_buffer(std::size_t capacity);
    void adopt(Buffer* buffer, std::size_t length) noexcept;

    union {
        Inline m_inline;
        Shared m_shared;
    };
};

static_assert(sizeof(SharedText) == 16, "a text is two words");

} // namespace tessary::utils
