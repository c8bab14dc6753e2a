// cite_style.hpp - the setting of the cite element's `style` field, and its shared default.
//
// Auto (the citation takes the bibliography's style) or a style source: a built-in
// style named by its identifier, or a style read from a data source (a path or bytes).
#pragma once

#include "tessary/foundations/value.hpp"
#include "tessary/loading/data_source.hpp"

#include <cstdint>
#include <optional>

namespace tessary::introspection {

class CiteStyleSetting {
public:
    // The field's state byte.
    enum class State : std::uint8_t { Builtin = 0, Source = 1, Auto = 2 };

    [[nodiscard]] static CiteStyleSetting auto_() noexcept { return CiteStyleSetting(State::Auto); }
    [[nodiscard]] static CiteStyleSetting builtin(foundations::Str identifier);
    [[nodiscard]] static CiteStyleSetting source(loading::DataSource source);

    [[nodiscard]] State state() const noexcept { return m_state; }
    [[nodiscard]] std::uint8_t state_byte() const noexcept { return static_cast<std::uint8_t>(m_state); }
    [[nodiscard]] const foundations::Str& identifier() const noexcept { return m_identifier; }
    [[nodiscard]] const loading::DataSource& data_source() const noexcept { return *m_source; }

    // As scripts see the field: auto, the style's name, or the path string or the bytes.
    [[nodiscard]] foundations::Value to_value() const;

private:
    explicit CiteStyleSetting(State state) noexcept : m_state(state) {}

    State m_state;
    foundations::Str m_identifier;               // Builtin
    std::optional<loading::DataSource> m_source;  // Source
};

// The default of the field: auto. Called once, when the shared default is first needed.
[[nodiscard]] CiteStyleSetting cite_style_default_init();
// The shared default, built under a one-time initialisation and read-only afterwards.
[[nodiscard]] const CiteStyleSetting& cite_style_default();
// The cite element's own setting when it has one, else the shared default.
[[nodiscard]] const CiteStyleSetting& cite_style_or_default(const std::optional<CiteStyleSetting>& own);

} // namespace tessary::introspection
