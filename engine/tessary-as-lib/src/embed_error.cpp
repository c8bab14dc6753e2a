// embed_error.cpp - the texts of EmbedError.
#include "tessary/as_lib/embed_error.hpp"

#include "tessary/foundations/values/str.hpp"
#include "tessary/syntax/file_interner.hpp"

namespace tessary::as_lib {

// Builds the error values of the embedding interface and turns them into text. Each factory sets
// the kind and the one payload field that belongs to it, and embed_error_text switches on that
// kind to choose the prefix and the payload to print. The nested debug texts come from small
// helpers that share one bracketed list writer, so diagnostics, traces and hints get the same list
// form.
EmbedError EmbedError::source(diag::Diagnostics list)
{
    EmbedError e;
    e.kind = Kind::Source;
    e.diagnostics = std::move(list);
    return e;
}

EmbedError EmbedError::file_error(diag::FileError error)
{
    EmbedError e;
    e.kind = Kind::File;
    e.file = std::move(error);
    return e;
}

EmbedError EmbedError::source_file_missing(syntax::FileId id)
{
    EmbedError e;
    e.kind = Kind::SourceFileMissing;
    e.missing = id;
    return e;
}

EmbedError EmbedError::hinted_string(diag::HintedString hinted)
{
    EmbedError e;
    e.kind = Kind::Hinted;
    e.hinted = std::move(hinted);
    return e;
}

EmbedError EmbedError::unspecified(std::string text)
{
    EmbedError e;
    e.kind = Kind::Unspecified;
    e.text = std::move(text);
    return e;
}

namespace {

std::string quoted(const utils::SharedText& text) { return foundations::repr_str(text.view()); }

// Writes a list as [a, b]. The separator goes in only before the second and later items, so one
// item gives [a] and an empty list gives [].
template <typename List, typename Each>
std::string bracketed(const List& list, Each each)
{
    std::string out = "[";
    bool first = true;
    for (const auto& item : list) {
        if (!first)
            out += ", ";
        first = false;
        out += each(item);
    }
    return out + "]";
}

std::string trace_debug(const diag::TracePoint& point)
{
    switch (point.entry.kind) {
    case diag::TraceEntry::Kind::Call:
        return point.entry.name ? "Call(Some(" + quoted(*point.entry.name) + "))" : "Call(None)";
    case diag::TraceEntry::Kind::Show:
        return "Show(" + quoted(point.entry.name.value_or(utils::SharedText(""))) + ")";
    case diag::TraceEntry::Kind::Import:
        return "Import";
    }
    // Reached when kind matches none of the cases above, so that path still returns a value.
    return "Import";
}

std::string diagnostic_debug(const diag::SourceDiagnostic& d)
{
    std::string out = "SourceDiagnostic { severity: ";
    out += d.severity == diag::Severity::Error ? "Error" : "Warning";
    // The span is printed as its raw number, not resolved to a line or column, so this text can be
    // made without the source.
    out += ", span: Span(" + std::to_string(d.span.raw()) + ")";
    out += ", message: " + quoted(d.message);
    out += ", trace: " + bracketed(d.trace, trace_debug);
    out += ", hints: " + bracketed(d.hints, quoted);
    return out + " }";
}

} // namespace

std::string diagnostics_debug(const diag::Diagnostics& list) { return bracketed(list, diagnostic_debug); }

std::string hinted_string_debug(const diag::HintedString& hinted)
{
    return "HintedString(" + bracketed(hinted.items(), quoted) + ")";
}

std::string embed_error_text(const EmbedError& error)
{
    // missing and hinted are optional and are tested before they are read, so an error whose kind
    // was set without its payload prints the prefix alone.
    switch (error.kind) {
    case EmbedError::Kind::Source:
        return "Tessary source error: " + diagnostics_debug(error.diagnostics);
    case EmbedError::Kind::File:
        return "Tessary file error: " + diag::file_error_display(error.file);
    case EmbedError::Kind::SourceFileMissing:
        return "Source file does not exist in collection: " +
               (error.missing ? syntax::file_id_debug(*error.missing) : std::string());
    case EmbedError::Kind::Hinted:
        return "Tessary hinted String: " + (error.hinted ? hinted_string_debug(*error.hinted) : std::string());
    case EmbedError::Kind::Unspecified:
        return "Unspecified: " + error.text + "!";
    }
    return "Unspecified: " + error.text + "!";
}

} // namespace tessary::as_lib
