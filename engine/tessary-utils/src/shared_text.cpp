#include "tessary/utils/shared_text.hpp"

#include <cstring>
#include <new>

namespace tessary::utils {

SharedText::SharedText(std::string_view text)
{
    if (text.size() <= inline_capacity) {
        m_tag = Tag::Inline;
        m_inline.len = static_cast<std::uint8_t>(text.size());
        if (!text.empty())
            std::memcpy(m_inline.bytes, text.data(), text.size());
        return;
    }
    m_tag = Tag::Heap;
    ::new (&m_heap) Rc<std::string>(Rc<std::string>::make(text));
}

SharedText::SharedText(const SharedText& other) { copy_from(other); }
SharedText::SharedText(SharedText&& other) noexcept { move_from(std::move(other)); }

SharedText& SharedText::operator=(const SharedText& other)
{
    if (this != &other) {
        destroy();
        copy_from(other);
    }
    return *this;
}

SharedText& SharedText::operator=(SharedText&& other) noexcept
{
    if (this != &other) {
        destroy();
        move_from(std::move(other));
    }
    return *this;
}

SharedText::~SharedText() { destroy(); }

std::string_view SharedText::view() const noexcept
{
    if (m_tag == Tag::Inline)
        return {m_inline.bytes, m_inline.len};
    return *m_heap;
}

void SharedText::destroy() noexcept
{
    if (m_tag == Tag::Heap)
        m_heap.~Rc();
    m_tag = Tag::Inline;
    m_inline.len = 0;
}

void SharedText::copy_from(const SharedText& other)
{
    m_tag = other.m_tag;
    if (m_tag == Tag::Inline)
        m_inline = other.m_inline;
    else
        ::new (&m_heap) Rc<std::string>(other.m_heap);
}

void SharedText::move_from(SharedText&& other) noexcept
{
    m_tag = other.m_tag;
    if (m_tag == Tag::Inline) {
        m_inline = other.m_inline;
        return;
    }
    ::new (&m_heap) Rc<std::string>(std::move(other.m_heap));
    other.m_heap.~Rc();
    other.m_tag = Tag::Inline;
    other.m_inline.len = 0;
}

} // namespace tessary::utils
