// shared_text.cpp - building shared texts and their buffers, slicing and growing them.
#include "tessary/utils/shared_text.hpp"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

namespace tessary::utils {

// Undoes new_buffer step by step: the header was built by placement new in raw storage, so its
// destructor runs by hand before the storage goes back. A plain delete expression would not match
// that allocation.
void SharedText::free_buffer(Buffer* buffer) noexcept
{
    buffer->~Buffer();
    ::operator delete(static_cast<void*>(buffer));
}

SharedText::Buffer* SharedText::new_buffer(std::size_t capacity)
{
    // The 32-bit length word also carries shared_bit, so a length has to stay within length_mask
    // or it would run into the flag.
    if (capacity > length_mask)
        throw std::length_error("a text of 2 GiB or more");
    // One allocation holds the header and the text's bytes. The bytes start uninitialised, so each
    // caller fills the part it will show before adopting the buffer.
    void* memory = ::operator new(sizeof(Buffer) + capacity);
    auto* buffer = ::new (memory) Buffer();
    buffer->capacity = static_cast<std::uint32_t>(capacity);
    return buffer;
}

// Takes over a buffer whose first `length` bytes are this text.
void SharedText::adopt(Buffer* buffer, std::size_t length) noexcept
{
    // The handle's earlier content goes first. The new buffer's count is not raised: its initial
    // count already stands for this handle.
    release();
    m_shared = Shared{buffer, 0, static_cast<std::uint32_t>(length) | shared_bit};
}

SharedText::SharedText(std::string_view text)
{
    if (text.size() <= inline_capacity) {
        set_inline(text);
        return;
    }
    move_from(with_buffer(text));
}

SharedText SharedText::with_buffer(std::string_view text)
{
    Buffer* buffer = new_buffer(text.size());
    std::memcpy(buffer->bytes(), text.data(), text.size());
    SharedText out;
    out.adopt(buffer, text.size());
    return out;
}

SharedText SharedText::with_padded_buffer(std::string_view text)
{
    constexpr std::size_t padding = sizeof(Words);
    // Subtracting on the constant's side keeps the check itself from overflowing, which
    // text.size() + padding could do.
    if (text.size() > length_mask - padding)
        throw std::length_error("a text of 2 GiB or more");
    Buffer* buffer = new_buffer(text.size() + padding);
    std::memcpy(buffer->bytes(), text.data(), text.size());
    std::memset(buffer->bytes() + text.size(), 0, padding);
    SharedText out;
    // The length leaves out the zeroed tail, so view() ends where the text does.
    out.adopt(buffer, text.size());
    return out;
}

SharedText SharedText::repeated(std::string_view text, std::size_t count)
{
    if (text.empty() || count == 0)
        return SharedText();
    // Dividing avoids the overflow that text.size() * count could hit; the early return above
    // rules out division by zero.
    if (count > length_mask / text.size())
        throw std::length_error("a text of 2 GiB or more");
    const std::size_t total = text.size() * count;
    if (total <= inline_capacity) {
        char bytes[inline_capacity];
        for (std::size_t i = 0; i < count; ++i)
            std::memcpy(bytes + i * text.size(), text.data(), text.size());
        return SharedText(Inline{}, std::string_view(bytes, total));
    }
    Buffer* buffer = new_buffer(total);
    char* out = buffer->bytes();
    std::memcpy(out, text.data(), text.size());
    // Double the written part until the whole is filled: few, long copies.
    std::size_t written = text.size();
    // For "xyz" seven times, written goes 3, 6, 12, 21, the last step cut to 9. A step is at most
    // written, so source and target never overlap.
    while (written < total) {
        std::size_t step = std::min(written, total - written);
        std::memcpy(out + written, out, step);
        written += step;
    }
    SharedText result;
    result.adopt(buffer, total);
    return result;
}

void SharedText::append(std::string_view more)
{
    if (more.empty())
        return;
    // `more` may point into this very text, so nothing here is released or overwritten before it
    // has been read.
    const std::string_view text = view();
    if (more.size() > length_mask - text.size())
        throw std::length_error("a text of 2 GiB or more");
    const std::size_t total = text.size() + more.size();
    if (is_shared() && m_shared.buffer->count.is_unique()) {
        // No other handle sees the buffer, so its bytes past this text are free.
        const std::size_t end = m_shared.offset + text.size();
        // The end counts from the buffer's start, so a slice's offset uses up room too.
        if (m_shared.buffer->capacity - end >= more.size()) {
            std::memmove(m_shared.buffer->bytes() + end, more.data(), more.size());
            m_shared.length = static_cast<std::uint32_t>(total) | shared_bit;
            return;
        }
    }
    if (total <= inline_capacity) {
        // Gathered in a local array because both parts may lie in the handle that the assignment
        // overwrites.
        char bytes[inline_capacity];
        std::memcpy(bytes, text.data(), text.size());
        std::memcpy(bytes + text.size(), more.data(), more.size());
        *this = SharedText(Inline{}, std::string_view(bytes, total));
        return;
    }
    // Half as much again in spare room keeps a run of appends linear in its total.
    const std::size_t capacity = std::min<std::size_t>(total + total / 2, length_mask);
    Buffer* buffer = new_buffer(capacity);
    std::memcpy(buffer->bytes(), text.data(), text.size());
    std::memcpy(buffer->bytes() + text.size(), more.data(), more.size());
    adopt(buffer, total);  // releases the old buffer only after both copies
}

} // namespace tessary::utils
