// citation_style.cpp - the style cast, loading built-in and file styles, the read-back.
#include "tessary/model/citation_style.hpp"

#include "platform/csl/builtin.hpp"
#include "platform/memo/cache.hpp"
#include "platform/memo/sip_hasher.hpp"
#include "tessary/diag/diagnostic.hpp"
#include "tessary/loading/data_source.hpp"

#include <stdexcept>
#include <vector>

namespace tessary::model {

namespace fnd = tessary::foundations;
namespace csl = platform::csl;

// Builds a built-in style on the first request for its row; later requests share the same object.
CslStyleRef csl_style_from_archive(std::uint8_t row)
{
    // Allocated once and not deleted, so no destructor runs at exit while other static objects may
    // still use the cache.
    static auto& cache = *new platform::memo::Cache<platform::memo::HashKey, CslStyleRef>();
    platform::memo::SipHasher h;
    h.write_u8(row);
    // This hash is both the cache key and the identity stored in the style, which operator== and
    // the bibliography run's key rely on.
    const platform::memo::Hash128 hash = h.finish128();
    return cache.call(hash, [&] {
        return std::make_shared<const CslStyle>(CslStyle{csl::builtin_style(row), hash});
    });
}

// Keyed on the content, so two paths with the same bytes share one parsed style. The cached value
// is the whole result: a style that fails to parse is remembered as an error too.
std::expected<CslStyleRef, loading::DataError> csl_style_from_bytes(const fnd::Bytes& bytes)
{
    using Result = std::expected<CslStyleRef, loading::DataError>;
    static auto& cache = *new platform::memo::Cache<platform::memo::HashKey, Result>();
    const platform::memo::Hash128 hash = bytes.hash128();
    return cache.call(hash, [&]() -> Result {
        auto text = loading::data_as_text(bytes);
        if (!text)
            return std::unexpected(text.error());
        auto style = csl::Style::parse(*text);
        if (!style) {
            const csl::Error& e = style.error();
            loading::DataErrorPos pos = e.line == 0 ? loading::DataErrorPos::none()
                                                    : loading::DataErrorPos::at_line_col(e.line - 1, e.column - 1);
            return std::unexpected(loading::DataError::make(pos, "failed to load CSL style", e.message));
        }
        return std::make_shared<const CslStyle>(CslStyle{std::move(*style), hash});
    });
}

// Equal sources are not enough, as one path can yield different bytes at different times. The
// pointer test settles styles from the same cache entry before the hashes are read.
bool operator==(const CitationStyle& a, const CitationStyle& b)
{
    return a.m_source == b.m_source && (a.m_parsed == b.m_parsed || a.m_parsed->hash == b.m_parsed->hash);
}

// Looks at the last path segment only and wants a dot that is not its first character.
// "styles/my.csl" is a path; "apa", "a.b/c", ".csl" and ".." are not and are treated as style
// names.
bool style_text_is_path(std::string_view text) noexcept
{
    std::size_t slash = text.find_last_of('/');
    std::string_view last = slash == std::string_view::npos ? text : text.substr(slash + 1);
    if (last == "..")
        return false;
    std::size_t dot = last.rfind('.');
    return dot != std::string_view::npos && dot != 0;
}

// Text without a file extension must name a built-in style, and an unknown name fails here. Text
// that looks like a path goes on to the data source cast, as bytes do.
diag::HintedResult<CitationStyleSource> cast_csl_style(fnd::Value value)
{
    if (value.is(fnd::ValueKind::Str) || value.is(fnd::ValueKind::Symbol)) {
        fnd::Str text = TESSARY_TRY(fnd::Cast<fnd::Str>::cast(value));
        std::string_view name = text.view();
        if (!style_text_is_path(name)) {
            // Stays empty for a current name. The text is only stored here, because this cast has
            // no engine to warn through; load_citation_style issues the warning.
            std::string_view deprecation;
            if (name == "modern-humanities-research-association")
                deprecation = deprecated_mhra_text;
            else if (name == "chicago-fullnotes")
                deprecation = deprecated_chicago_text;
            auto row = csl::builtin_style_find(name);
            if (!row)
                return std::unexpected(diag::HintedString("unknown style: " + std::string(name)));
            // The row is kept in one byte, so the built-in table must not grow beyond 256 rows.
            return CitationStyleSource::builtin(static_cast<std::uint8_t>(*row), deprecation);
        }
    }
    if (!fnd::Cast<loading::DataSource>::is(value))
        return std::unexpected(fnd::cast_info_error(fnd::Cast<loading::DataSource>::describe(), value));
    return CitationStyleSource::data(TESSARY_TRY(fnd::Cast<loading::DataSource>::cast(std::move(value))));
}

// Describes the accepted input. The specs are built on first use and kept, so the returned
// reference stays valid.
const fnd::CastSpec& citation_style_input_info(bool with_auto)
{
    static const std::vector<fnd::CastSpec> names = [] {
        std::vector<fnd::CastSpec> out;
        for (std::size_t row = 0; row < csl::builtin_style_count(); ++row) {
            csl::BuiltinStyleInfo info = csl::builtin_style_info(row);
            out.push_back(fnd::CastSpec::one_value(fnd::Value(fnd::Str(info.name)), info.title));
            // An alias is listed as a value of its own under the same title.
            if (!info.alias.empty())
                out.push_back(fnd::CastSpec::one_value(fnd::Value(fnd::Str(info.alias)), info.title));
        }
        return out;
    }();
    static const fnd::CastSpec plain = [] {
        fnd::CastSpec spec = fnd::cast_info_union(fnd::CastSpec::of_kind(fnd::ValueKind::Str),
                                                  fnd::CastSpec::of_kind(fnd::ValueKind::Bytes));
        for (const fnd::CastSpec& name : names)
            spec = fnd::cast_info_union(std::move(spec), name);
        return spec;
    }();
    // Must come after `plain`, which it extends with auto.
    static const fnd::CastSpec with_auto_spec =
        fnd::cast_info_union(plain, fnd::CastSpec::of_kind(fnd::ValueKind::Auto));
    return with_auto ? with_auto_spec : plain;
}

diag::SourceResult<CitationStyle> load_citation_style(const fnd::EngineContext& engine,
                                                      const CitationStyleSource& source, syntax::Span span)
{
    if (source.is_builtin()) {
        // Sits outside the style cache, so a deprecated name warns on each load, even when the
        // style is already parsed.
        if (!source.deprecation().empty())
            engine.sink.warn(diag::diagnostic_warning(span, source.deprecation()));
        return CitationStyle(source, csl_style_from_archive(source.row()));
    }
    loading::LoadedData data = TESSARY_TRY(loading::data_source_load(engine, source.data_source(), span));
    // The data is fetched on each call, but unchanged bytes are not parsed again. `data` is still
    // needed afterwards to report where in it an error lies.
    auto parsed = csl_style_from_bytes(data.bytes);
    if (!parsed)
        return std::unexpected(loading::report_data_error(data, parsed.error()));
    return CitationStyle(source, std::move(*parsed));
}

// Gives back what the user passed, not the parsed style.
fnd::Value citation_style_value(const CitationStyle& style)
{
    return style.source().to_value();
}

// Needs no engine and cannot warn, which lets the bibliography run use it as a fallback for a
// style it does not find.
const CitationStyle& default_bibliography_style()
{
    static const CitationStyle shared(CitationStyleSource::builtin(default_style_row),
                                      csl_style_from_archive(default_style_row));
    return shared;
}

} // namespace tessary::model
