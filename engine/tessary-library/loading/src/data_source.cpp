// data_source.cpp - turning a path or bytes argument into loaded bytes.
#include "tessary/loading/data_source.hpp"
#include "tessary/loading/derived.hpp"

#include "tessary/diag/error_at.hpp"
#include "tessary/foundations/calls/world.hpp"
#include "tessary/syntax/file_interner.hpp"

#include <algorithm>

namespace tessary::foundations {

// Decides by kind alone: bytes are the data itself, while text is a path and never inline data.
diag::HintedResult<loading::DataSource> Cast<loading::DataSource>::cast(Value v)
{
    if (v.is(ValueKind::Bytes))
        return loading::DataSource{v.as_bytes()};
    // A symbol names the path of its current text.
    return loading::DataSource{TESSARY_TRY(Cast<Str>::cast(std::move(v)))};
}

CastSpec Cast<loading::DataSource>::describe()
{
    return cast_info_union(CastSpec::of_kind(ValueKind::Str), CastSpec::of_kind(ValueKind::Bytes));
}

} // namespace tessary::foundations

namespace tessary::loading {

// The reverse of the cast: gives back the string or bytes that the source holds.
foundations::Value data_source_value(const DataSource& source)
{
    if (source.is_path())
        return foundations::Value(std::get<foundations::Str>(source.input));
    return foundations::Value(std::get<foundations::Bytes>(source.input));
}

// Compares the form first, then the content. A path "a" and the single byte 0x61 are therefore
// unequal, and two byte sources are equal when their contents match. The first test also
// guarantees that both `std::get` calls below find the alternative they ask for.
bool data_source_equal(const DataSource& a, const DataSource& b) noexcept
{
    if (a.is_path() != b.is_path())
        return false;
    if (a.is_path())
        return std::get<foundations::Str>(a.input) == std::get<foundations::Str>(b.input);
    return std::ranges::equal(std::get<foundations::Bytes>(a.input).view(),
                              std::get<foundations::Bytes>(b.input).view());
}

// Turns a source into bytes, keeping the span for later diagnostics.
diag::SourceResult<LoadedData> data_source_load(const foundations::EngineContext& engine, const DataSource& source,
                                                syntax::Span span)
{
    // In-memory data has no file id, and returning here means it loads even when the engine has no
    // world.
    if (const auto* bytes = std::get_if<Bytes>(&source.input))
        return LoadedData{span, std::nullopt, *bytes};
    // The path is resolved against the place in the source that the span points to, so the same
    // string can mean different files.
    auto id = syntax::span_resolve_path(span, std::get<Str>(source.input).view());
    if (!id)
        return std::unexpected(diag::error_at(span, Str(id.error().message())));
    if (engine.world == nullptr)
        return std::unexpected(diag::error_at(span, Str("cannot access file system from here")));
    auto bytes = foundations::world_file(engine, *id);
    if (!bytes)
        return std::unexpected(diag::error_at(span, diag::file_error_message(std::move(bytes).error())));
    // The id is kept with the bytes, which tells file data apart from in-memory data.
    return LoadedData{span, *id, std::move(*bytes)};
}

} // namespace tessary::loading
