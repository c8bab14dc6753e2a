// shared_text.cpp - building shared texts and their buffers, and slicing them.
#include "tessary/utils/shared_text.hpp"

#include <cstring>
#include <new>
#include <stdexcept>

namespace tessary::utils {

namespace {

// A buffer holding a copy of the text, counted once.
template <typename Buffer>
[[nodiscard]] Buffer* make_buffer(std::string_view text)
{
    void* memory = ::operator new(sizeof(Buffer) + text.size());
    auto* buffer = ::new (memory) Buffer();
    std::memcpy(buffer->bytes(), text.data(), text.size());
    return buffer;
}

} // namespace

void SharedText::free_buffer(Buffer* buffer) noexcept
{
    buffer->~Buffer();
    ::operator delete(static_cast<void*>(buffer));
}

SharedText::SharedText(std::string_view text)
{
    if (text.size() <= inline_capacity) {
        m_inline.len = static_cast<std::uint8_t>(text.size());
        if (!text.empty())
            std::memcpy(m_inline.bytes, text.data(), text.size());
        return;
    }
    move_from(with_buffer(text));
}

SharedText SharedText::with_buffer(std::string_view text)
{
    if (text.size() > length_mask)
        throw std::length_error("a text of 2 GiB or more");
    Buffer* buffer = make_buffer<Buffer>(text);
    SharedText out;
    out.m_shared = Shared{buffer, 0, static_cast<std::uint32_t>(text.size()) | shared_bit};
    return out;
}

SharedText SharedText::shared_slice(std::string_view part) const noexcept
{
    SharedText out;
    const auto start = static_cast<std::uint32_t>(part.data() - m_shared.buffer->bytes());
    out.m_shared = Shared{m_shared.buffer, start, static_cast<std::uint32_t>(part.size()) | shared_bit};
    m_shared.buffer->count.retain();
    return out;
}

} // namespace tessary::utils
