// engine_host.cpp - the host record: resolution through the providers, fonts, today.
#include "tessary/as_lib/engine_host.hpp"

#include "tessary/as_lib/embedded_engine.hpp"
#include "tessary/foundations/values/datetime_today.hpp"

namespace tessary::as_lib {

// Implements the host through which a compile gets its date, sources, files and fonts. The
// embedded host borrows pointers and spans from its engine, so the engine must outlive it. Sources
// and files go through the same ordered provider search, each with its own question. Today's date
// is derived from the compilation instant, not from a clock read here.
std::optional<foundations::Datetime> EngineHost::today(std::optional<std::int64_t> offset_hours) const
{
    return foundations::host_today(compilation_instant(), offset_hours);
}

EmbeddedHost::EmbeddedHost(const EmbeddedEngine& engine, std::chrono::system_clock::time_point started) noexcept
    : EmbeddedHost(Parts{&engine.library(), &engine.font_book(), engine.providers(), engine.fonts(),
                         engine.main_file()},
                   started)
{
}

namespace {

// Asks every provider in order; the first answer wins, else the last provider's error.
template <typename Ask>
auto resolve(std::span<const std::unique_ptr<FileProvider>> providers, syntax::FileId id, Ask ask)
    -> decltype(ask(*providers.front()))
{
    // Starting with a not-found error means an empty provider list still gives the caller an
    // error. With two failing providers, the second one's error is returned.
    diag::FileError pending = not_found_error(id);
    for (const auto& provider : providers) {
        auto answer = ask(*provider);
        if (answer)
            return answer;
        pending = std::move(answer.error());
    }
    return std::unexpected(std::move(pending));
}

} // namespace

std::expected<syntax::Source, diag::FileError> EmbeddedHost::source(syntax::FileId id) const
{
    return resolve(m_parts.providers, id, [id](const FileProvider& p) { return p.provide_source(id); });
}

std::expected<foundations::Bytes, diag::FileError> EmbeddedHost::file(syntax::FileId id) const
{
    return resolve(m_parts.providers, id, [id](const FileProvider& p) { return p.provide_file(id); });
}

std::optional<text::Font> EmbeddedHost::font(std::uint32_t index) const
{
    // The bound is checked here because indexing a span past its end is undefined.
    if (index >= m_parts.fonts.size())
        return std::nullopt;
    return m_parts.fonts[index].get();
}

std::optional<std::string_view> EmbeddedHost::font_file_or_none(std::uint32_t index) const noexcept
{
    return slot_file(m_parts.fonts, index);
}

} // namespace tessary::as_lib
