// shared_text.hpp - SharedText: an immutable string that keeps up to 15 bytes inline.
//
// Most tokens and names are short, so they live inside the handle and allocate
// nothing. A longer text points into one counted buffer, which holds its bytes in the
// same allocation as the count; copying is always cheap. A slice of a shared text points
// into the same buffer: the parser makes one buffer of a whole source file and hands out
// every token as a slice of it, so a token costs no allocation and no copy.
//
// Texts are limited to 4 GiB - 1 bytes (the length of a shared text is 32 bits): a longer
// one is refused with std::length_error, as a failed allocation would be.
#pragma once

#include "tessary/utils/ref_count.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tessary::utils {

class SharedText {
public:
    static constexpr std::size_t inline_capacity = 15;

    // --- construction ---
    SharedText() noexcept
    {
        m_inline.len = 0;
        m_tag = Tag::Inline;
    }
    // Deliberately implicit: texts are built from literals and slices everywhere.
    SharedText(std::string_view text);  // NOLINT(google-explicit-constructor)
    SharedText(const char* text) : SharedText(std::string_view(text)) {}  // NOLINT
    SharedText(const std::string& text) : SharedText(std::string_view(text)) {}  // NOLINT
    // A shared text however short, so that views of it stay valid while any copy lives,
    // wherever the handles move: a lexer keeps its whole source this way.
    [[nodiscard]] static SharedText with_buffer(std::string_view text);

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
        return m_tag == Tag::Inline ? std::string_view(m_inline.bytes, m_inline.len)
                                    : std::string_view(m_shared.data, m_shared_len);
    }
    [[nodiscard]] std::size_t size() const noexcept { return view().size(); }
    [[nodiscard]] bool empty() const noexcept { return size() == 0; }
    [[nodiscard]] bool is_inline() const noexcept { return m_tag == Tag::Inline; }
    [[nodiscard]] std::string str() const { return std::string(view()); }
    operator std::string_view() const noexcept { return view(); }  // NOLINT

    // The bytes [offset, offset + len) of this text (clamped to its end): inline when
    // short, else sharing this text's buffer.
    [[nodiscard]] SharedText slice(std::size_t offset, std::size_t len) const noexcept;

    friend bool operator==(const SharedText& a, const SharedText& b) noexcept { return a.view() == b.view(); }
    friend bool operator==(const SharedText& a, std::string_view b) noexcept { return a.view() == b; }
    friend bool operator==(const SharedText& a, const char* b) noexcept { return a.view() == std::string_view(b); }

private:
    // The count, then the bytes in the same allocation.
    struct Buffer {
        RefCount count;
        [[nodiscard]] char* bytes() noexcept { return reinterpret_cast<char*>(this + 1); }
    };
    enum class Tag : std::uint8_t { Inline, Shared };
    struct Inline {
        char bytes[inline_capacity];
        std::uint8_t len;
    };
    struct Shared {
        const char* data;  // into the buffer
        Buffer* buffer;
    };

    void copy_from(const SharedText& other) noexcept
    {
        m_tag = other.m_tag;
        if (m_tag == Tag::Inline) {
            m_inline = other.m_inline;
            return;
        }
        m_shared = other.m_shared;
        m_shared_len = other.m_shared_len;
        m_shared.buffer->count.retain();
    }
    // The source is left empty.
    void move_from(SharedText&& other) noexcept
    {
        m_tag = other.m_tag;
        if (m_tag == Tag::Inline) {
            m_inline = other.m_inline;
            return;
        }
        m_shared = other.m_shared;
        m_shared_len = other.m_shared_len;
        other.m_tag = Tag::Inline;
        other.m_inline.len = 0;
    }
    void release() noexcept
    {
        if (m_tag == Tag::Shared && m_shared.buffer->count.release())
            free_buffer(m_shared.buffer);
        m_tag = Tag::Inline;
        m_inline.len = 0;
    }
    static void free_buffer(Buffer* buffer) noexcept;

    union {
        Inline m_inline;
        Shared m_shared;
    };
    std::uint32_t m_shared_len = 0;  // the length of a shared text
    Tag m_tag;
};

} // namespace tessary::utils
