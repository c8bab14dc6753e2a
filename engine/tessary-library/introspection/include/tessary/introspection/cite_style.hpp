// cite_style.hpp - where a citation style comes from, and the setting of the cite
// element's `style` field with its shared default.
//
// A style source is a row of the built-in style table (with the deprecation text of the
// name it was chosen by, if that name is deprecated) or a data source (a path or bytes).
// One source type serves the bibliography's and the citation's `style` fields; a
// citation may also say auto: take the bibliography's style.
#pragma once

#include "tessary/foundations/values/value.hpp"
#include "tessary/loading/data_source.hpp"

#include <cstdint>
#include <optional>
#include <string_view>

namespace tessary::introspection {

class CitationStyleSource {
public:
    // A built-in row; `deprecation` is a static text, empty when the name is current.
    [[nodiscard]] static CitationStyleSource builtin(std::uint8_t row, std::string_view deprecation = {}) noexcept;
    [[nodiscard]] static CitationStyleSource data(loading::DataSource source);

    [[nodiscard]] bool is_builtin() const noexcept { return !m_source.has_value(); }
    [[nodiscard]] std::uint8_t row() const noexcept { return m_row; }
    [[nodiscard]] std::string_view deprecation() const noexcept { return m_deprecation; }
    [[nodiscard]] const loading::DataSource& data_source() const noexcept { return *m_source; }

    // As scripts read it back: the last name of a built-in row (its short alias where it
    // has one), or the path string or the bytes given.
    [[nodiscard]] foundations::Value to_value() const;

    // Same row and deprecation text, or the same path or bytes.
    friend bool operator==(const CitationStyleSource& a, const CitationStyleSource& b);

private:
    CitationStyleSource() = default;

    std::uint8_t m_row = 0;
    std::string_view m_deprecation;
    std::optional<loading::DataSource> m_source;
};

class CiteStyleSetting {
public:
    // The field's state byte.
    enum class State : std::uint8_t { Builtin = 0, Source = 1, Auto = 2 };

    [[nodiscard]] static CiteStyleSetting auto_() noexcept { return CiteStyleSetting(); }
    [[nodiscard]] static CiteStyleSetting style(CitationStyleSource source);

    [[nodiscard]] State state() const noexcept;
    [[nodiscard]] std::uint8_t state_byte() const noexcept { return static_cast<std::uint8_t>(state()); }
    [[nodiscard]] bool is_auto() const noexcept { return !m_source.has_value(); }
    // The style's source; only when not auto.
    [[nodiscard]] const CitationStyleSource& source() const noexcept { return *m_source; }

    // As scripts see the field: auto, or the source read back.
    [[nodiscard]] foundations::Value to_value() const;

    friend bool operator==(const CiteStyleSetting&, const CiteStyleSetting&) = default;

private:
    CiteStyleSetting() = default;

    std::optional<CitationStyleSource> m_source;
};

// The default of the field: auto. Called once, when the shared default is first needed.
[[nodiscard]] CiteStyleSetting cite_style_default_init();
// The shared default, built under a one-time initialisation and read-only afterwards.
[[nodiscard]] const CiteStyleSetting& cite_style_default();
// The cite element's own setting when it has one, else the shared default.
[[nodiscard]] const CiteStyleSetting& cite_style_or_default(const std::optional<CiteStyleSetting>& own);

} // namespace tessary::introspection
