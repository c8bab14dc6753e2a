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
        m_tag = Tag::Inline;
        m_inline.len = static_cast<std::uint8_t>(text.size());
        if (!text.empty())
            std::memcpy(m_inline.bytes, text.data(), text.size());
        return;
    }
    move_from(with_buffer(text));
}

SharedText SharedText::with_buffer(std::string_view text)
{
    if (text.size() > UINT32_MAX)
        throw std::length_error("a text of 4 GiB or more");
    Buffer* buffer = make_buffer<Buffer>(text);
    SharedText out;
    out.m_tag = Tag::Shared;
    out.m_shared = Shared{buffer->bytes(), buffer};
    out.m_shared_len = static_cast<std::uint32_t>(text.size());
    return out;
}

SharedText SharedText::slice(std::size_t offset, std::size_t len) const noexcept
{
    std::string_view whole = view();
    std::string_view part = whole.substr(offset < whole.size() ? offset : whole.size(), len);
    if (part.size() <= inline_capacity || m_tag == Tag::Inline)
        return SharedText(part);  // inline: no allocation
    SharedText out;
    out.m_tag = Tag::Shared;
    out.m_shared = Shared{part.data(), m_shared.buffer};
    out.m_shared_len = static_cast<std::uint32_t>(part.size());
    m_shared.buffer->count.retain();
    return out;
}

} // namespace tessary::utils
