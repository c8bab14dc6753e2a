// citation_style.hpp - citation styles: the cast of a `style` argument, loading a style
// from the built-in table or from CSL bytes, and reading it back.
//
// A string names a built-in style unless its last path component has an extension, in
// which case it is a path, as bytes are CSL themselves. Two names are deprecated: they
// still select their row, and loading warns with a text that names the replacement.
// Parsed styles are shared: one per built-in row, one per distinct file content.
#pragma once

#include "platform/csl/style.hpp"
#include "platform/memo/hash128.hpp"
#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/casts/cast_description.hpp"
#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/introspection/cite_style.hpp"
#include "tessary/loading/data_error.hpp"

#include <cstdint>
#include <expected>
#include <memory>
#include <string_view>

namespace tessary::model {

using introspection::CitationStyleSource;

// A parsed independent style with its hash: of the row for a built-in style, of the
// bytes for a loaded one.
struct CslStyle {
    platform::csl::Style style;
    platform::memo::Hash128 hash;
};
using CslStyleRef = std::shared_ptr<const CslStyle>;

// The row of the built-in table selected by default.
inline constexpr std::uint8_t default_style_row = 46;

// The built-in style of that row; memoized, so each row is parsed once.
[[nodiscard]] CslStyleRef csl_style_from_archive(std::uint8_t row);
// The bytes as an independent CSL style; memoized on the bytes. Errors: the UTF-8 error of
// loading, or "failed to load CSL style (cause)" at the parser's line and column.
[[nodiscard]] std::expected<CslStyleRef, loading::DataError> csl_style_from_bytes(const foundations::Bytes& bytes);

class CitationStyle {
public:
    CitationStyle(CitationStyleSource source, CslStyleRef parsed)
        : m_source(std::move(source)), m_parsed(std::move(parsed))
    {
    }

    [[nodiscard]] const CitationStyleSource& source() const noexcept { return m_source; }
    [[nodiscard]] const platform::csl::Style& style() const noexcept { return m_parsed->style; }
    [[nodiscard]] const CslStyleRef& parsed() const noexcept { return m_parsed; }

    // Equal sources, and the same parsed style or one with the same hash.
    friend bool operator==(const CitationStyle& a, const CitationStyle& b);

private:
    CitationStyleSource m_source;
    CslStyleRef m_parsed;
};

// The deprecation texts of the two deprecated names.
inline constexpr std::string_view deprecated_mhra_text =
    "style \"modern-humanities-research-association\" has been deprecated in favor of "
    "\"modern-humanities-research-association-notes\"";
inline constexpr std::string_view deprecated_chicago_text =
    "style \"chicago-fullnotes\" has been deprecated in favor of \"chicago-notes\"";

// Whether a string names a file: its last component has a dot that is not its first
// character.
[[nodiscard]] bool style_text_is_path(std::string_view text) noexcept;

// A style name, a path or bytes as a source. Errors: "unknown style: name", or the data
// source's cast error for a value of another type.
[[nodiscard]] diag::HintedResult<CitationStyleSource> cast_csl_style(foundations::Value value);
// What `style` accepts: strings, bytes and the 89 names in table order; with `auto` last
// for a citation's style. Built once.
[[nodiscard]] const foundations::CastSpec& citation_style_input_info(bool with_auto);

// Loads the style of a source whose argument stands at `span`: a deprecated name warns
// there; a file is read relative to the calling file and parsed.
[[nodiscard]] diag::SourceResult<CitationStyle> load_citation_style(const foundations::EngineContext& engine,
                                                                    const CitationStyleSource& source,
                                                                    syntax::Span span);
// The style as scripts read it back.
[[nodiscard]] foundations::Value citation_style_value(const CitationStyle& style);
// The "ieee" row, loaded once and shared.
[[nodiscard]] const CitationStyle& default_bibliography_style();

} // namespace tessary::model

namespace tessary::foundations {

template <>
struct Cast<introspection::CitationStyleSource> {
    [[nodiscard]] static bool is(const Value& v) noexcept
    {
        return v.is(ValueKind::Str) || v.is(ValueKind::Bytes) || v.is(ValueKind::Symbol);
    }
    [[nodiscard]] static diag::HintedResult<introspection::CitationStyleSource> cast(Value v)
    {
        return model::cast_csl_style(std::move(v));
    }
    [[nodiscard]] static CastSpec describe() { return model::citation_style_input_info(false); }
};

template <>
struct Cast<introspection::CiteStyleSetting> {
    [[nodiscard]] static bool is(const Value& v) noexcept
    {
        return v.is(ValueKind::Auto) || Cast<introspection::CitationStyleSource>::is(v);
    }
    [[nodiscard]] static diag::HintedResult<introspection::CiteStyleSetting> cast(Value v)
    {
        if (v.is(ValueKind::Auto))
            return introspection::CiteStyleSetting::auto_();
        return introspection::CiteStyleSetting::style(TESSARY_TRY(model::cast_csl_style(std::move(v))));
    }
    [[nodiscard]] static CastSpec describe() { return model::citation_style_input_info(true); }
};

} // namespace tessary::foundations
