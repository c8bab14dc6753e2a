// shared_text.hpp - SharedText: an immutable string that keeps up to 15 bytes inline.
//
// Most tokens and names are short, so they live inside the handle and allocate
// nothing; longer texts share one counted buffer, so copying is always cheap.
#pragma once

#include "tessary/utils/rc.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tessary::utils {

class SharedText {
public:
    static constexpr std::size_t inline_capacity = 15;

    SharedText() noexcept { m_inline.len = 0; m_tag = Tag::Inline; }
    // Deliberately implicit: texts are built from literals and slices everywhere.
    SharedText(std::string_view text);  // NOLINT(google-explicit-constructor)
    SharedText(const char* text) : SharedText(std::string_view(text)) {}  // NOLINT
    SharedText(const std::string& text) : SharedText(std::string_view(text)) {}  // NOLINT

    SharedText(const SharedText& other);
    SharedText(SharedText&& other) noexcept;
    SharedText& operator=(const SharedText& other);
    SharedText& operator=(SharedText&& other) noexcept;
    ~SharedText();

    [[nodiscard]] std::string_view view() const noexcept;
    [[nodiscard]] std::size_t size() const noexcept { return view().size(); }
    [[nodiscard]] bool empty() const noexcept { return size() == 0; }
    [[nodiscard]] bool is_inline() const noexcept { return m_tag == Tag::Inline; }
    [[nodiscard]] std::string str() const { return std::string(view()); }
    operator std::string_view() const noexcept { return view(); }  // NOLINT

    friend bool operator==(const SharedText& a, const SharedText& b) noexcept { return a.view() == b.view(); }
    friend bool operator==(const SharedText& a, std::string_view b) noexcept { return a.view() == b; }
    friend bool operator==(const SharedText& a, const char* b) noexcept { return a.view() == std::string_view(b); }

private:
    enum class Tag : std::uint8_t { Inline, Heap };
    struct Inline {
        char bytes[inline_capacity];
        std::uint8_t len;
    };
    void destroy() noexcept;
    void copy_from(const SharedText& other);
    void move_from(SharedText&& other) noexcept;

    union {
        Inline m_inline;
        Rc<std::string> m_heap;
    };
    Tag m_tag;
};

} // namespace tessary::utils
