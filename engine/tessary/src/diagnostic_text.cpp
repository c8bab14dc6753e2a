// diagnostic_text.cpp - the printed form of diagnostics.
#include "tessary/compile/diagnostic_text.hpp"

#include "tessary/syntax/file_interner.hpp"
#include "tessary/syntax/parented_node.hpp"

#include <algorithm>
#include <tuple>
#include <iterator>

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
    // A node of a source, or a byte range: an error inside a data file (JSON, a
    // bibliography) carries the range of its place in that file's text.
    auto range = span.range() ? span.range() : syntax::source_span_range(*source, span);
    if (!range)
        return path;
    // Lines break where the lexer breaks them (CR, CR LF, U+2028 and the others too);
    // columns count characters from the line's start.
    const std::string_view text = source->text();
    // A range may start past the end of the text; the clamp keeps the column loop below within it.
    const std::size_t offset = std::min(range->first, text.size());
    const auto starts = source->lines().line_starts();
    const auto after = std::upper_bound(starts.begin(), starts.end(), offset,
                                        [](std::size_t at, const syntax::LineStart& start) { return at < start.byte; });
    const std::size_t line = static_cast<std::size_t>(after - starts.begin());
    const std::size_t line_start = after == starts.begin() ? 0 : std::prev(after)->byte;
    std::size_t column = 1;
    // Only bytes before the offset count: for "éa" and offset 2, the first byte of "é" counts and
    // its second does not, which gives column 2.
    for (std::size_t i = line_start; i < offset; ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)  // a continuation byte is no new character
            ++column;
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
        // A trace point without a place has nothing to show, so it prints no line.
        if (!at.empty())
            out += "  trace: " + at + "\n";
    }
    return out;
}

std::vector<diag::SourceDiagnostic> in_source_order(const foundations::World& world,
                                                   std::vector<diag::SourceDiagnostic> list)
{
    struct Place {
        bool placed = false;
        std::string path;
        std::size_t offset = 0;
    };
    // Each key carries its diagnostic's index, so the sort moves keys and the list stays as it was
    // until the end.
    std::vector<std::pair<Place, std::size_t>> keys;
    keys.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        Place place;
        if (const auto id = list[i].span.file_id()) {
            place.placed = true;
            place.path = syntax::file_id_debug(*id);
            // A span that cannot be resolved keeps offset 0 and sorts with the start of its file.
            if (const auto range = list[i].span.range())
                place.offset = range->first;
            else if (auto source = world.source(*id))
                if (const auto node = syntax::source_span_range(*source, list[i].span))
                    place.offset = node->first;
        }
        keys.emplace_back(std::move(place), i);
    }
    // Keys without a place all have an empty path and offset 0, so they compare equal, and the
    // stable sort leaves them in their given order.
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) {
        if (a.first.placed != b.first.placed)
            return a.first.placed;
        return std::tie(a.first.path, a.first.offset) < std::tie(b.first.path, b.first.offset);
    });
    std::vector<diag::SourceDiagnostic> out;
    out.reserve(list.size());
    // Each index occurs once in the keys, so no diagnostic is moved from twice.
    for (const auto& [place, i] : keys)
        out.push_back(std::move(list[i]));
    return out;
}

} // namespace tessary::compile
