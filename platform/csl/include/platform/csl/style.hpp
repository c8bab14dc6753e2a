// style.hpp - citation styles and locales, parsed once and shared read-only.
#pragma once

#include <cstddef>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform::csl {

namespace detail {
struct StyleData;
struct LocaleData;
} // namespace detail

// Why a style or locale could not be read. `line` and `column` are 1-based and 0 when the
// fault has no place in the text (a macro cycle, a missing layout).
struct Error {
    std::string message;
    std::size_t line = 0;
    std::size_t column = 0;

    // The message, preceded by "line L, column C: " when there is a place.
    [[nodiscard]] std::string describe() const;
};

enum class StyleClass { InText, Note };

class Style {
public:
    // A self-contained style. A dependent style (one that only names its parent) is an
    // error: its parent is never fetched.
    [[nodiscard]] static std::expected<Style, Error> parse(std::string_view xml);

    [[nodiscard]] StyleClass style_class() const;
    [[nodiscard]] bool is_note() const { return style_class() == StyleClass::Note; }
    [[nodiscard]] bool has_bibliography() const;
    [[nodiscard]] const std::string& title() const;
    [[nodiscard]] const std::string& default_locale() const;

    [[nodiscard]] const detail::StyleData& data() const { return *m_data; }

private:
    std::shared_ptr<const detail::StyleData> m_data;
};

// The parent a dependent style names (its "independent-parent" link), or nothing when
// the text is no dependent style. Reads only the style's info.
[[nodiscard]] std::optional<std::string> dependent_parent(std::string_view xml);

class Locale {
public:
    [[nodiscard]] static std::expected<Locale, Error> parse(std::string_view xml);

    // The language tag, such as "en-US".
    [[nodiscard]] const std::string& lang() const;
    [[nodiscard]] const detail::LocaleData& data() const { return *m_data; }

private:
    std::shared_ptr<const detail::LocaleData> m_data;
};

} // namespace platform::csl
