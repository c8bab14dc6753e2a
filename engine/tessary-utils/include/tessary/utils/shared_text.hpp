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

class SharedText {
public:
    static constexpr std::size_t inline_capacity = 15;

    // --- construction ---
    SharedText() noexcept { m_inline.len = 0; }
    // Deliberately implicit: texts are built from literals and slices everywhere.
    SharedText(std::string_view text);  // NOLINT(google-explicit-constructor)
    SharedText(const char* text) : SharedText(std::string_view(text)) {}  // NOLINT
    SharedText(const std::string& text) : SharedText(std::string_view(text)) {}  // NOLINT
    // A shared text however short, so that views of it stay valid while any copy lives,
    // wherever the handles move: a lexer keeps its whole source this way.
    [[nodiscard]] static SharedText with_buffer(std::string_view text);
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

    // An inline copy of a text that fits.
    SharedText(Inline, std::string_view part) noexcept
    {
        m_inline.len = static_cast<std::uint8_t>(part.size());
        for (std::size_t i = 0; i < part.size(); ++i)
            m_inline.bytes[i] = part[i];
    }
    // A part of this shared text's buffer.
    [[nodiscard]] SharedText shared_slice(std::string_view part) const noexcept;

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
        other.m_inline.len = 0;
    }
    void release() noexcept
    {
        if (is_shared() && m_shared.buffer->count.release())
            free_buffer(m_shared.buffer);
        m_inline.len = 0;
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
