// The texts of EmbedError, the diagnostics list in its debug notation.
#include "host_fixtures.hpp"

#include <gtest/gtest.h>

namespace tessary::as_lib {
namespace {

using namespace testing;

// Compares the text of embed_error_text, character for character, with expected strings for
// several kinds of EmbedError. The diagnostics built here feed the source error row, where
// severity, span, message, trace and hints are written out in that order. The other rows build
// their errors in place, so a change of wording, field order or punctuation fails the row it
// touches.
diag::Diagnostics sample_diagnostics()
{
    // The message carries a double quote, a line break and a tab so that the row covers escaping:
    // they come out as \", \n and \t. The apostrophe in the hint below must stay as it is.
    diag::SourceDiagnostic error = diag::diagnostic_error(syntax::Span::from_raw(281474976710658),
                                                          "unknown variable: \"x\"\n\there");
    // The spans of the trace entries do not show in the expected text, which has just the kind and
    // its name. A call with a name gives Call(Some("f")), one without gives Call(None).
    error.trace.push_back({diag::TraceEntry::call(utils::SharedText("f")), syntax::Span::detached()});
    error.trace.push_back({diag::TraceEntry::call(std::nullopt), syntax::Span::detached()});
    error.trace.push_back({diag::TraceEntry::show(utils::SharedText("heading")), syntax::Span::detached()});
    error.trace.push_back({diag::TraceEntry::import(), syntax::Span::detached()});
    diag::diagnostic_hint(error, "it's a hint");
    diag::Diagnostics list;
    list.push_back(error);
    list.push_back(diag::diagnostic_warning(syntax::Span::detached(), "plain"));
    return list;
}

TEST(EmbedError, Texts)
{
    struct Case {
        const char* name;
        EmbedError error;
        std::string expected;
    };
    const Case cases[] = {
        {"source error, with trace kinds, escapes and hints", EmbedError::source(sample_diagnostics()),
         "Tessary source error: [SourceDiagnostic { severity: Error, span: Span(281474976710658), "
         "message: \"unknown variable: \\\"x\\\"\\n\\there\", "
         "trace: [Call(Some(\"f\")), Call(None), Show(\"heading\"), Import], hints: [\"it's a hint\"] }, "
         "SourceDiagnostic { severity: Warning, span: Span(1), message: \"plain\", trace: [], hints: [] }]"},
        {"source error without diagnostics", EmbedError::source({}), "Tessary source error: []"},
        {"file error", EmbedError::file_error(diag::FileError::not_found("images/a.png")),
         "Tessary file error: file not found (searched at images/a.png)"},
        {"source file missing", EmbedError::source_file_missing(file_at("/chapters/one.tsr")),
         "Source file does not exist in collection: /chapters/one.tsr"},
        {"hinted string", EmbedError::hinted_string(diag::HintedString("no fonts", {"install some"})),
         "Tessary hinted String: HintedString([\"no fonts\", \"install some\"])"},
        {"unspecified", EmbedError::unspecified("engine gone"), "Unspecified: engine gone!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(embed_error_text(c.error), c.expected);
    }
}

} // namespace
} // namespace tessary::as_lib
