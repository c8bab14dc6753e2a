// lazy_font.cpp - font slots and the loading of a file slot.
#include "tessary/kit/lazy_font.hpp"

#include "tessary/utils/timing_scopes.hpp"

#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <system_error>
#include <vector>

namespace tessary::kit {

// Implements slots that either hold a font or share a FileSlot, the state common to all copies of
// a file slot. The first get() runs load_font_file under the once flag and leaves a font or a
// reason behind; later calls return that result. loaded() and failure() never start a load: they
// look at `done`, which is set last, before touching anything the loading thread writes.
struct LazyFont::FileSlot {
    std::filesystem::path path;
    std::uint32_t index = 0;
    std::once_flag once;
    std::optional<text::Font> font;   // written once, under `once`
    std::string failure;              // why there is no font; written with it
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
    slot.m_file = std::make_shared<FileSlot>();
    slot.m_file->path = std::move(path);
    slot.m_file->index = index;
    return slot;
}

LazyFont::LazyFont(const LazyFont&) = default;
LazyFont& LazyFont::operator=(const LazyFont&) = default;
// Moving from a file slot leaves its m_file null, so the old object then answers like a given slot
// without a font.
LazyFont::LazyFont(LazyFont&&) noexcept = default;
LazyFont& LazyFont::operator=(LazyFont&&) noexcept = default;
LazyFont::~LazyFont() = default;

std::optional<text::Font> LazyFont::get() const
{
    if (!m_file)
        return m_font;
    FileSlot& slot = *m_file;
    // A failed load returns normally and so counts as done: the file is not tried again. Only an
    // exception leaves the flag open for the next caller.
    std::call_once(slot.once, [&] {
        auto font = load_font_file(slot.path, slot.index);
        if (font)
            slot.font = std::move(*font);
        else
            slot.failure = std::move(font.error());
        // Pairs with the acquire in loaded(): a thread that sees true also sees the font or the
        // reason written before it.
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

std::optional<std::string> LazyFont::failure() const
{
    // The order matters: loaded() must be true before the font is looked at, as another thread may
    // still be writing it.
    if (!m_file || !loaded() || m_file->font)
        return std::nullopt;
    return m_file->failure;
}

std::optional<text::Font> load_font(const std::filesystem::path& path, std::uint32_t index)
{
    auto font = load_font_file(path, index);
    return font ? std::optional<text::Font>(std::move(*font)) : std::nullopt;
}

std::expected<text::Font, std::string> load_font_file(const std::filesystem::path& path, std::uint32_t index)
{
    auto scope = utils::timing_scope_if_enabled("load font", std::nullopt);
    // Read whole, not mapped: a file written to while it is used cannot pull pages from
    // under the face.
    std::FILE* file = std::fopen(path.c_str(), "rbe");
    if (file == nullptr)
        return std::unexpected(std::error_code(errno, std::generic_category()).message());
    // Closes the file on each of the returns below.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> closer(file, &std::fclose);
    struct stat info {};
    // Asks the open file, not the path, so type and size belong to what is read even if the path
    // is replaced meanwhile.
    if (::fstat(::fileno(file), &info) != 0)
        return std::unexpected(std::error_code(errno, std::generic_category()).message());
    if (!S_ISREG(info.st_mode))
        return std::unexpected(std::string("not a file"));
    if (static_cast<std::uintmax_t>(info.st_size) > font_file_size_cap)
        return std::unexpected(std::string("larger than 256 MiB"));
    std::vector<std::uint8_t> data(static_cast<std::size_t>(info.st_size));
    const std::size_t got = std::fread(data.data(), 1, data.size(), file);
    // A short count alone is no error, since the file may have shrunk; only a real read error ends
    // the load here.
    if (std::ferror(file))
        return std::unexpected(std::error_code(errno, std::generic_category()).message());
    data.resize(got);  // cut short while it was read: then it is unlikely to parse
    auto font = text::Font::load(foundations::Bytes::from_vector(std::move(data)), index);
    if (!font)
        return std::unexpected("no face " + std::to_string(index) + " that can be read");
    return std::move(*font);
}

} // namespace tessary::kit
