// raw_syntaxes.hpp - the `syntaxes` of raw text: syntax definition files, given as paths
// or bytes, that colour languages besides the built-in ones.
//
// Each file holds one definition and is compiled into a set of its own when the
// argument is read, so a file that does not parse fails the call that names it. The
// field folds: the files of the set rules in force, outer rules first, then the
// element's own, are all offered to the highlighter, and it tries them in that order
// before the built-in set.
#pragma once

#include "tessary/foundations/casts/array_list_cast.hpp"
#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/loading/data_error.hpp"
#include "tessary/loading/data_source.hpp"
#include "tessary/utils/rc.hpp"

#include "platform/memo/hash128.hpp"
#include "platform/syntax/syntax_set.hpp"

#include <expected>
#include <vector>

namespace tessary::text {

// A loaded definition, with the hash of the data it was compiled from.
struct RawSyntaxSet {
    platform::syntax::SyntaxSet set;
    platform::memo::Hash128 hash;
};

// The field's value: the sources as given and, in parallel, their loaded sets.
struct RawSyntaxes {
    std::vector<loading::DataSource> sources;
    std::vector<utils::Rc<RawSyntaxSet>> sets;
};

// The argument: one source or an array of them.
using RawSyntaxesArg = foundations::OneOrMultiple<loading::DataSource>;

// "failed to parse syntax (cause)", at the reported byte offset and line, the column as
// reported.
[[nodiscard]] loading::DataError syntax_parse_error(const platform::syntax::ParseError& error);

// One definition compiled from loaded data; the data must be UTF-8. Memoised on the
// data, so each distinct file is compiled once.
[[nodiscard]] std::expected<utils::Rc<RawSyntaxSet>, loading::DataError> load_syntaxes(const foundations::Bytes& data);

// The sources loaded in order through the world; the first read or parse failure is the
// error, placed in the file where it can be.
[[nodiscard]] diag::SourceResult<RawSyntaxes> resolve_raw_syntaxes(const foundations::EngineContext& engine,
                                                                 const RawSyntaxesArg& arg, syntax::Span span);

} // namespace tessary::text

namespace tessary::foundations {

// Reads back as the array of the sources (paths as strings, data as bytes). Two values
// are equal when their sources are, and their sets are the same or hash alike.
template <>
struct FieldTraits<text::RawSyntaxes> {
    [[nodiscard]] static Value to_value(const text::RawSyntaxes& v);
    [[nodiscard]] static bool equal(const text::RawSyntaxes& a, const text::RawSyntaxes& b);
    static void hash(platform::memo::SipHasher& h, const text::RawSyntaxes& v);
    static void debug(std::string& out, const text::RawSyntaxes& v);
    [[nodiscard]] static CastSpec describe() { return Cast<text::RawSyntaxesArg>::describe(); }
};

// The outer list followed by the inner one.
template <>
struct FieldFold<text::RawSyntaxes> {
    [[nodiscard]] static text::RawSyntaxes fold(text::RawSyntaxes inner, text::RawSyntaxes outer);
};

} // namespace tessary::foundations
