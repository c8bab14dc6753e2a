// raw_theme_source.hpp - the `theme` of raw text: auto (the built-in theme), none (no
// highlighting at all), or a tmTheme file given as a path or as bytes and loaded when the
// argument is read.
//
// A tmTheme is a property list: a dictionary whose `settings` array holds one entry
// without a `scope` for the global settings (its `foreground` is the default colour) and
// one entry per rule, with a scope selector and the rule's `foreground` and `fontStyle`
// (the words bold, italic and underline). Colours are "#rgb", "#rgba", "#rrggbb" or
// "#rrggbbaa".
#pragma once

#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/loading/data_error.hpp"
#include "tessary/loading/data_source.hpp"
#include "tessary/text_elements/raw_theme.hpp"
#include "tessary/utils/rc.hpp"

#include <expected>
#include <optional>
#include <string_view>

namespace tessary::text {

// A theme as given: its source, and the theme loaded from it with the hash of its data.
struct RawThemeSource {
    loading::DataSource source;
    utils::Rc<RawTheme> theme;
    platform::memo::Hash128 hash;  // of the loaded bytes
};

// The field's value: auto, none or a loaded source.
struct RawThemeSetting {
    enum class Kind : std::uint8_t { Auto, None, Source };
    Kind kind = Kind::Auto;
    std::optional<RawThemeSource> source;  // for Source only
};

// The argument of `theme` before it is loaded.
struct RawThemeArg {
    RawThemeSetting::Kind kind = RawThemeSetting::Kind::Auto;
    std::optional<loading::DataSource> source;
};

// A theme from the text of a tmTheme file; a failure reads "failed to parse theme
// (cause)", placed at the line and column where the reader stopped when it knows them.
[[nodiscard]] std::expected<RawTheme, loading::DataError> parse_tmtheme(std::string_view text);

// The setting for an argument value: auto, none, or a source loaded through the world and
// parsed; a read failure or a theme that does not parse is the error, at `span` or in
// the file.
[[nodiscard]] diag::SourceResult<RawThemeSetting> resolve_raw_theme(const foundations::EngineContext& engine,
                                                                   const RawThemeArg& arg, syntax::Span span);

} // namespace tessary::text

namespace tessary::foundations {

// `auto`, `none`, a path or bytes.
template <>
struct Cast<text::RawThemeArg> {
    [[nodiscard]] static bool is(const Value& v) noexcept
    {
        return v.is(ValueKind::Auto) || v.is(ValueKind::None) || Cast<loading::DataSource>::is(v);
    }
    [[nodiscard]] static diag::HintedResult<text::RawThemeArg> cast(Value v);
    [[nodiscard]] static CastSpec describe();
};

// Reads back as auto, none or the source (a path as a string, data as bytes). Two
// settings are equal when their sources are and their themes are the same or hash alike.
template <>
struct FieldTraits<text::RawThemeSetting> {
    [[nodiscard]] static Value to_value(const text::RawThemeSetting& v);
    [[nodiscard]] static bool equal(const text::RawThemeSetting& a, const text::RawThemeSetting& b);
    static void hash(platform::memo::SipHasher& h, const text::RawThemeSetting& v);
    static void debug(std::string& out, const text::RawThemeSetting& v);
    [[nodiscard]] static CastSpec describe();
};

} // namespace tessary::foundations
