// raw_line_elem.cpp - the raw line's table, and the assembly of lines from tokens.
#include "tessary/text_elements/raw_line_elem.hpp"

#include "tessary/foundations/elements/element_fields.hpp"
#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/content/content_cast.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/utils/internal_fault.hpp"

#include <algorithm>

namespace tessary::text {

namespace fnd = tessary::foundations;

namespace {

constexpr auto positional_required = fnd::FieldFlag::Positional | fnd::FieldFlag::Required;

} // namespace

constexpr fnd::FieldTableOf<RawLineElem::Fields> RawLineElem::fields = fnd::field_table<RawLineElem>();

namespace {

void raw_line_plain_text(const fnd::Content& content, std::string& out)
{
    out += fnd::content_fields<RawLineElem>(content).text.view();
}

// A line's plain text is its text; it takes part in the tagged structure of the output.
const void* raw_line_capabilities(fnd::CapabilityId id)
{
    static constexpr fnd::MarkerOps marker{};
    static constexpr fnd::PlainTextOps plain{&raw_line_plain_text};
    if (id == fnd::Taggable::id)
        return &marker;
    return id == fnd::PlainTextSource::id ? &plain : nullptr;
}

constexpr fnd::ElementTable raw_line_make_table()
{
    fnd::ElementTable t = fnd::declared_element_table<RawLineElem>(
        "line", "Raw Text / Code Line", "A highlighted line of raw text.");
    t.element_capability = &raw_line_capabilities;
    return t;
}

// Whether a byte offset starts a character (or is the end of the text).
bool on_boundary(std::string_view text, std::size_t at) noexcept
{
    return at == text.size() || (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80);
}

// The length of the line break at `at`: CR LF, a line feed, vertical tab, form feed or
// carriage return, U+0085, U+2028 or U+2029; 0 when none starts there.
std::size_t break_length(std::string_view text, std::size_t at) noexcept
{
    const std::string_view rest = text.substr(std::min(at, text.size()));
    if (rest.starts_with("\r\n"))
        return 2;
    if (rest.starts_with('\n') || rest.starts_with('\v') || rest.starts_with('\f') || rest.starts_with('\r'))
        return 1;
    if (rest.starts_with("\u0085"))
        return 2;
    if (rest.starts_with("\u2028") || rest.starts_with("\u2029"))
        return 3;
    return 0;
}

} // namespace

constinit const fnd::ElementTable RawLineElem::table = raw_line_make_table();

RawLineAssembly::RawLineAssembly(std::string_view text, std::span<const RawLine> lines, RawPieceBuilder build_piece)
    : m_text(text), m_lines(lines), m_build_piece(std::move(build_piece))
{
}

syntax::Span RawLineAssembly::line_span(std::size_t index) const noexcept
{
    return index < m_lines.size() ? m_lines[index].span : syntax::Span::detached();
}

void RawLineAssembly::check_range(std::size_t start, std::size_t end) const
{
    if (start > end || !on_boundary(m_text, start) || !on_boundary(m_text, end))
        throw utils::InternalFault("a raw text range is not on character boundaries");
}

void RawLineAssembly::add_token(std::size_t index, std::size_t start, std::size_t end, const void* style)
{
    check_range(start, end);
    // The column counts from the start of the token's line, after a break of whatever kind,
    // on the first line from the start of the text.
    const std::size_t column = start >= m_line_start ? start - m_line_start : 0;
    m_pieces.push_back(m_build_piece(m_text.substr(start, end - start), style, line_span(index), column));
}

void RawLineAssembly::finish_line(std::size_t index, std::size_t start, std::size_t end)
{
    check_range(start, end);
    fnd::Content body = fnd::content_sequence(std::exchange(m_pieces, {}));
    fnd::Content line = fnd::content_new<RawLineElem>({.number = static_cast<std::int64_t>(index) + 1,
                                                       .count = static_cast<std::int64_t>(m_lines.size()),
                                                       .text = fnd::Str(m_text.substr(start, end - start)),
                                                       .body = std::move(body)});
    line.set_span(line_span(index));
    m_done.push_back(std::move(line));
    m_line_start = end + break_length(m_text, end);
}

std::vector<fnd::Content> RawLineAssembly::take_lines() { return std::exchange(m_done, {}); }

} // namespace tessary::text
