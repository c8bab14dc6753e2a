// engine_host.hpp - EngineHost: everything a compilation reads from outside, and the host
// record that answers it from an embedded engine.
//
// Beside the files, sources and start instant of every world, a host gives the standard
// library, the font book, the id of the main file, fonts by their place in the book, and
// today's date. The host record of one compile lends the engine's library, book, font
// slots and providers and owns only the start instant and the main id, so making one per
// compile costs nothing. Every operation may be called from several threads at once.
#pragma once

#include "tessary/as_lib/file_provider.hpp"
#include "tessary/foundations/values/datetime.hpp"
#include "tessary/foundations/calls/standard_library.hpp"
#include "tessary/foundations/calls/world.hpp"
#include "tessary/kit/lazy_font.hpp"
#include "tessary/text/font_host.hpp"
#include "tessary/text/font_index.hpp"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

namespace tessary::as_lib {

// A host is also where layout gets its fonts: the book and its entries by id.
class EngineHost : public foundations::World, public text::FontHost {
public:
    [[nodiscard]] virtual const foundations::StandardLibrary& library() const = 0;
    [[nodiscard]] const text::FontIndex& font_book() const override = 0;
    // The same book, for the library, which sees the host only as a world.
    [[nodiscard]] const text::FontIndex* font_book_or_none() const noexcept final { return &font_book(); }
    [[nodiscard]] virtual syntax::FileId main_file() const = 0;
    // The font of the book's entry `index`; none past the last entry or when the font
    // cannot be loaded.
    [[nodiscard]] virtual std::optional<text::Font> font(std::uint32_t index) const = 0;
    [[nodiscard]] std::optional<text::Font> font(text::FontId id) const final { return font(id.index); }
    // The UTC date of the compile's start instant, shifted by `offset_hours`; none when
    // the shifted date lies outside the years -9999 to 9999. No local time zone applies.
    [[nodiscard]] std::optional<foundations::Datetime> today(std::optional<std::int64_t> offset_hours) const;

protected:
    // The file of a host's slot, as font_file_or_none answers it: none for a given font
    // and past the last slot.
    [[nodiscard]] static std::optional<std::string_view> slot_file(std::span<const kit::LazyFont> slots,
                                                                   std::uint32_t index) noexcept
    {
        if (index >= slots.size() || slots[index].file_path() == nullptr)
            return std::nullopt;
        return std::string_view(slots[index].file_path()->native());
    }
};

class EmbeddedEngine;

// The host of one compile. The engine (or the parts) must outlive it.
class EmbeddedHost final : public EngineHost {
public:
    struct Parts {
        const foundations::StandardLibrary* library = nullptr;
        const text::FontIndex* font_book = nullptr;
        std::span<const std::unique_ptr<FileProvider>> providers;
        std::span<const kit::LazyFont> fonts;  // slot i belongs to entry i of the book
        syntax::FileId main;
    };

    EmbeddedHost(const Parts& parts, std::chrono::system_clock::time_point started) noexcept
        : m_parts(parts), m_started(started)
    {
    }
    EmbeddedHost(const EmbeddedEngine& engine, std::chrono::system_clock::time_point started) noexcept;

    [[nodiscard]] const foundations::StandardLibrary& library() const override { return *m_parts.library; }
    [[nodiscard]] const text::FontIndex& font_book() const override { return *m_parts.font_book; }
    [[nodiscard]] syntax::FileId main_file() const override { return m_parts.main; }
    // The first provider that has it wins; the error of the last provider asked, or
    // not found without providers.
    [[nodiscard]] std::expected<syntax::Source, diag::FileError> source(syntax::FileId id) const override;
    [[nodiscard]] std::expected<foundations::Bytes, diag::FileError> file(syntax::FileId id) const override;
    [[nodiscard]] std::optional<text::Font> font(std::uint32_t index) const override;
    // The file of the entry's slot; none for a given font.
    [[nodiscard]] std::optional<std::string_view> font_file_or_none(std::uint32_t index) const noexcept override;
    [[nodiscard]] std::chrono::system_clock::time_point compilation_instant() const override { return m_started; }

private:
    Parts m_parts;
    std::chrono::system_clock::time_point m_started;
};

} // namespace tessary::as_lib
