// data_source.hpp - DataSource: a path or raw bytes, and the loading of it into LoadedData.
//
// Every loading function takes its data this way: a path is resolved against the file
// that holds the call and read through the world; bytes are used as they are.
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/casts/cast.hpp"
#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/syntax/file_id.hpp"

#include <optional>
#include <variant>

namespace tessary::loading {

using foundations::Bytes;
using foundations::Str;

struct DataSource {
    std::variant<Str, Bytes> input;  // a path as written, or the data itself

    [[nodiscard]] bool is_path() const noexcept { return input.index() == 0; }
};

struct LoadedData {
    syntax::Span span = syntax::Span::detached();  // the argument's span in the calling source
    std::optional<syntax::FileId> file;            // none for bytes
    Bytes bytes;
};

// Bytes pass through shared, without a file; a path is resolved and read. Either failure
// is one error at `span` (with the project-root hints for a refused read).
[[nodiscard]] diag::SourceResult<LoadedData> data_source_load(const foundations::EngineContext& engine,
                                                              const DataSource& source, syntax::Span span);

} // namespace tessary::loading

namespace tessary::foundations {

template <>
struct Cast<loading::DataSource> {
    [[nodiscard]] static bool is(const Value& v) noexcept
    {
        return v.is(ValueKind::Str) || v.is(ValueKind::Bytes) || v.is(ValueKind::Symbol);
    }
    [[nodiscard]] static diag::HintedResult<loading::DataSource> cast(Value v);
    [[nodiscard]] static CastSpec describe();
};

} // namespace tessary::foundations
