// diagnostic_text.cpp - the printed form of diagnostics.
#include "tessary/compile/diagnostic_text.hpp"

#include "tessary/syntax/file_interner.hpp"
#include "tessary/syntax/parented_node.hpp"

namespace tessary::compile {

std::string diagnostic_place(const foundations::World& world, syntax::Span span)
{
    auto id = span.file_id();
    if (!id)
        return {};
    std::string path = syntax::file_id_debug(*id);
    if (path.starts_with('/'))
        path.erase(0, 1);
    auto source = world.source(*id);
    if (!source)
        return path;
    auto range = syntax::source_span_range(*source, span);
    if (!range)
        return path;
    std::size_t line = 1, column = 1;
    const std::string_view text = source->text();
    for (std::size_t i = 0; i < range->first && i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '\n') {
            ++line;
            column = 1;
        } else if ((byte & 0xC0) != 0x80) {  // a continuation byte is no new character
            ++column;
        }
    }
    return path + ":" + std::to_string(line) + ":" + std::to_string(column);
}

std::string diagnostic_text(const foundations::World& world, const diag::SourceDiagnostic& diagnostic)
{
    const std::string place = diagnostic_place(world, diagnostic.span);
    std::string out = place.empty() ? std::string() : place + ": ";
    out += diagnostic.severity == diag::Severity::Warning ? "warning: " : "error: ";
    out += std::string(diagnostic.message.view()) + "\n";
    for (const auto& hint : diagnostic.hints)
        out += "  hint: " + std::string(hint.view()) + "\n";
    for (const auto& point : diagnostic.trace) {
        const std::string at = diagnostic_place(world, point.span);
        if (!at.empty())
            out += "  trace: " + at + "\n";
    }
    return out;
}

} // namespace tessary::compile
