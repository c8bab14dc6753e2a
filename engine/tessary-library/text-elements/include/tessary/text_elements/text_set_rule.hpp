// text_set_rule.hpp - the text element's set rule: its arguments as set-rule entries.
//
// The arguments are read in field order, each with its property's cast; the first
// failing cast ends the rule and nothing it gathered is kept. The fonts named by a `font`
// argument are looked up in the font book: a family the book lacks, or whose first face
// is a variable font, gives a warning at the argument (once per place and message).
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/calls/args.hpp"
#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/foundations/styles/styles.hpp"

namespace tessary::text {

class FontIndex;

// With `book` none, the fonts are not checked.
[[nodiscard]] diag::SourceResult<foundations::Styles> text_set_rule_with_book(foundations::EngineContext& engine,
                                                                              foundations::Arguments& args,
                                                                              const FontIndex* book);

// The rule as the engine's routine table takes it: the fonts are checked against the
// font book of the engine's world, and not at all without a world or a book.
[[nodiscard]] diag::SourceResult<foundations::Styles> text_set_rule(foundations::EngineContext& engine,
                                                                    foundations::Arguments& args);

} // namespace tessary::text
