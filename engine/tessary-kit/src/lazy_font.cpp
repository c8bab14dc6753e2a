// lazy_font.cpp - font slots and the loading of a file slot.
#include "tessary/kit/lazy_font.hpp"

#include "tessary/utils/timing_scopes.hpp"

#include <atomic>
#include <fstream>
#include <mutex>
#include <system_error>
#include <vector>

namespace tessary::kit {

struct LazyFont::FileSlot {
    std::filesystem::path path;
    std::uint32_t index = 0;
    std::once_flag once;
    std::optional<text::Font> font;   // written once, under `once`
    std::atomic<bool> done = false;   // set after `font` is written
};

LazyFont LazyFont::given(text::Font font)
{
    LazyFont slot;
    slot.m_font = std::move(font);
    return slot;
}

LazyFont LazyFont::in_file(std::filesystem::path path, std::uint32_t index)
{
    LazyFont slot;
    slot.m_file = std::make_unique<FileSlot>();
    slot.m_file->path = std::move(path);
    slot.m_file->index = index;
    return slot;
}

LazyFont::LazyFont(LazyFont&&) noexcept = default;
LazyFont& LazyFont::operator=(LazyFont&&) noexcept = default;
LazyFont::~LazyFont() = default;

std::optional<text::Font> LazyFont::get() const
{
    if (!m_file)
        return m_font;
    FileSlot& slot = *m_file;
    std::call_once(slot.once, [&] {
        slot.font = load_font(slot.path, slot.index);
        slot.done.store(true, std::memory_order_release);
    });
    return slot.font;
}

const std::filesystem::path* LazyFont::file_path() const noexcept { return m_file ? &m_file->path : nullptr; }

std::uint32_t LazyFont::face_index() const noexcept
{
    if (m_file)
        return m_file->index;
    return m_font ? m_font->index() : 0;
}

bool LazyFont::loaded() const noexcept { return !m_file || m_file->done.load(std::memory_order_acquire); }

std::optional<text::Font> load_font(const std::filesystem::path& path, std::uint32_t index)
{
    auto scope = utils::timing_scope_if_enabled("load font", std::nullopt);
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error || size > font_file_size_cap)
        return std::nullopt;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::vector<std::uint8_t> data(static_cast<std::size_t>(size));
    if (!file.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size())))
        return std::nullopt;
    return text::Font::load(foundations::Bytes::from_vector(std::move(data)), index);
}

} // namespace tessary::kit
