// world_host.hpp - WorldHost: a host whose files and sources come from a world (a project
// folder on disk, say) instead of providers.
//
// The command-line compiler reads its input this way: every read goes through the world,
// which decides what may be read; the fonts come from slots like an embedded engine's.
#pragma once

#include "tessary/as_lib/engine_host.hpp"

namespace tessary::as_lib {

class WorldHost final : public EngineHost {
public:
    struct Parts {
        const foundations::World* world = nullptr;
        const foundations::StandardLibrary* library = nullptr;
        const text::FontIndex* font_book = nullptr;
        std::span<const kit::LazyFont> fonts;  // slot i belongs to entry i of the book
        syntax::FileId main;
    };

    // The parts must outlive the host.
    WorldHost(const Parts& parts, std::chrono::system_clock::time_point started) noexcept
        : m_parts(parts), m_started(started)
    {
    }

    [[nodiscard]] const foundations::StandardLibrary& library() const override { return *m_parts.library; }
    [[nodiscard]] const text::FontIndex& font_book() const override { return *m_parts.font_book; }
    [[nodiscard]] syntax::FileId main_file() const override { return m_parts.main; }
    [[nodiscard]] std::expected<syntax::Source, diag::FileError> source(syntax::FileId id) const override
    {
        return m_parts.world->source(id);
    }
    [[nodiscard]] std::expected<foundations::Bytes, diag::FileError> file(syntax::FileId id) const override
    {
        return m_parts.world->file(id);
    }
    [[nodiscard]] std::optional<text::Font> font(std::uint32_t index) const override
    {
        return index < m_parts.fonts.size() ? m_parts.fonts[index].get() : std::nullopt;
    }
    [[nodiscard]] std::optional<std::string_view> font_file_or_none(std::uint32_t index) const noexcept override
    {
        return slot_file(m_parts.fonts, index);
    }
    [[nodiscard]] std::chrono::system_clock::time_point compilation_instant() const override { return m_started; }

private:
    Parts m_parts;
    std::chrono::system_clock::time_point m_started;
};

} // namespace tessary::as_lib
