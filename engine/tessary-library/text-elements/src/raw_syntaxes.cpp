// raw_syntaxes.cpp - syntax definition files loaded for raw text, and the field's value.
#include "tessary/text_elements/raw_syntaxes.hpp"

#include "tessary/loading/derived.hpp"
#include "tessary/utils/timing_scopes.hpp"

#include "platform/memo/cache.hpp"
#include "platform/memo/sip_hasher.hpp"

#include <algorithm>
#include <limits>

namespace tessary::text {

namespace fnd = tessary::foundations;
using loading::DataError;
using loading::DataErrorPos;

// Loads syntax definitions for raw text and supplies the operations of the field that holds them.
// Each source is read, compiled through a cache keyed by its bytes, and kept next to its compiled
// set, with sources and sets in the same order. The sources serve for showing the value, the sets
// for finding a language, and comparison and hashing use both. A failure to compile becomes a data
// error with a position, reported against the source it came from.
DataError syntax_parse_error(const platform::syntax::ParseError& error)
{
    DataErrorPos pos = DataErrorPos::none();
    if (const auto& at = error.location) {
        const std::size_t line = at->line > 0 ? at->line - 1 : 0;
        pos = DataErrorPos::at_both(at->offset, at->offset, line, at->column);
    }
    return DataError::make(pos, "failed to parse syntax", error.message);
}

std::expected<utils::Rc<RawSyntaxSet>, DataError> load_syntaxes(const fnd::Bytes& data)
{
    using Result = std::expected<utils::Rc<RawSyntaxSet>, DataError>;
    static auto& cache = *new platform::memo::Cache<platform::memo::HashKey, Result>();
    const platform::memo::Hash128 hash = platform::memo::hash128(data.view());
    // The cached result may also be an error, so the same broken bytes are not compiled again.
    return cache.call(hash, [&]() -> Result {
        auto timing = utils::timing_scope_if_enabled("load syntaxes");
        const auto text = loading::data_as_text(data);
        if (!text)
            return std::unexpected(text.error());
        auto set = platform::syntax::compile_syntax(*text);
        if (!set)
            return std::unexpected(syntax_parse_error(set.error()));
        // The content hash stays with the set, where it later serves as the highlighting cache's
        // key and for comparison.
        return utils::Rc<RawSyntaxSet>::make(RawSyntaxSet{std::move(*set), hash});
    });
}

diag::SourceResult<RawSyntaxes> resolve_raw_syntaxes(const fnd::EngineContext& engine, const RawSyntaxesArg& arg,
                                                     syntax::Span span)
{
    RawSyntaxes out;
    // The first source that fails to load or compile ends the loop, and no partial list is
    // returned.
    for (const loading::DataSource& source : arg.items) {
        auto loaded = TESSARY_TRY(loading::data_source_load(engine, source, span));
        auto set = load_syntaxes(loaded.bytes);
        if (!set)
            return std::unexpected(loading::report_data_error(loaded, set.error()));
        out.sources.push_back(source);
        out.sets.push_back(std::move(*set));
    }
    return out;
}

} // namespace tessary::text

namespace tessary::foundations {

// Gives back the sources as the user wrote them; the compiled sets have no value form.
Value FieldTraits<text::RawSyntaxes>::to_value(const text::RawSyntaxes& v)
{
    Array out;
    for (const loading::DataSource& source : v.sources)
        out.push(loading::data_source_value(source));
    return Value(std::move(out));
}

bool FieldTraits<text::RawSyntaxes>::equal(const text::RawSyntaxes& a, const text::RawSyntaxes& b)
{
    if (a.sources.size() != b.sources.size() || a.sets.size() != b.sets.size())
        return false;
    for (std::size_t i = 0; i < a.sources.size(); ++i)
        if (!loading::data_source_equal(a.sources[i], b.sources[i]))
            return false;
    for (std::size_t i = 0; i < a.sets.size(); ++i)
        if (a.sets[i].get() != b.sets[i].get() && a.sets[i]->hash != b.sets[i]->hash)
            return false;
    return true;
}

void FieldTraits<text::RawSyntaxes>::hash(platform::memo::SipHasher& h, const text::RawSyntaxes& v)
{
    h.write_u64(v.sources.size());
    for (const loading::DataSource& source : v.sources) {
        // The kind goes in first, so a path and raw bytes with the same content are told apart.
        h.write_u8(static_cast<std::uint8_t>(source.input.index()));
        if (source.is_path())
            h.write_str(std::get<Str>(source.input).view());
        else
            h.write(std::get<Bytes>(source.input).view());
    }
    // A path stays the same when its file changes, so the content hashes go in too.
    for (const auto& set : v.sets) {
        h.write_u64(set->hash.low);
        h.write_u64(set->hash.high);
    }
}

void FieldTraits<text::RawSyntaxes>::debug(std::string& out, const text::RawSyntaxes& v)
{
    out += '[';
    for (std::size_t i = 0; i < v.sources.size(); ++i) {
        out += i > 0 ? ", " : "";
        const loading::DataSource& source = v.sources[i];
        // Bytes are shown by their size only, so five bytes print as "Bytes(5)".
        out += source.is_path() ? repr_str(std::get<Str>(source.input).view())
                                : "Bytes(" + std::to_string(std::get<Bytes>(source.input).view().size()) + ")";
    }
    out += ']';
}

text::RawSyntaxes FieldFold<text::RawSyntaxes>::fold(text::RawSyntaxes inner, text::RawSyntaxes outer)
{
    if (outer.sources.empty())
        return inner;
    // The outer entries stay in front and the inner ones follow: outer [a] and inner [b] give [a,
    // b]. Both lists are joined in the same order to keep each source level with its set, and
    // raw_lines_of searches in that order.
    outer.sources.insert(outer.sources.end(), std::make_move_iterator(inner.sources.begin()),
                         std::make_move_iterator(inner.sources.end()));
    outer.sets.insert(outer.sets.end(), std::make_move_iterator(inner.sets.begin()),
                      std::make_move_iterator(inner.sets.end()));
    return outer;
}

} // namespace tessary::foundations
