// docx_import.cpp - DOCX files read for import: the book outline from paragraph styles
// and outline levels, its Markdown form, and the HTML of one section.

#include "folvane/commands/import/docx_import.hpp"

#include "folvane/commands/import/import_file.hpp"
#include "folvane/commands/import/section_html.hpp"
#include "folvane/utils/html/escape_html.hpp"
#include "folvane/utils/unicode_space.hpp"
#include "platform/docx/reader.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <map>

// Design notes
//
// Two walks over the same model. The outline walk yields one line per paragraph, a
// heading (with its level), a scene break or body text with its HTML, in document order
// through tables and content controls; the Markdown form and the sections of the book
// preview are both made from those lines, so the preview never reads headings out of
// the text, and a book keeps the bold, italic and underline of its runs. The HTML walk
// carries one flag across the whole body: a list is open. A numbered paragraph opens it,
// anything else at the body's level closes it, also when the numbered paragraph stood in
// a table cell.

namespace folvane::commands::import {

namespace {

using namespace platform::docx;
using utils::html::escape_html;

template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};

std::string ascii_lower(std::string_view text)
{
    std::string out(text);
    for (auto& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// An unsigned decimal number: digits only, one optional leading "+", within 64 bits.
std::optional<std::uint64_t> decimal(std::string_view text)
{
    if (text.starts_with('+'))
        text.remove_prefix(1);
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// "heading 3", "HEADING3", "Heading9": the number after the word, limited to 1 to 6.
std::optional<unsigned> heading_number(std::string_view name)
{
    const std::string s = ascii_lower(name);
    std::string_view r = s;
    while (r.starts_with("heading"))
        r.remove_prefix(7);
    while (r.starts_with(' '))
        r.remove_prefix(1);
    if (r.size() == s.size() || r.empty())
        return std::nullopt;
    const auto n = decimal(r);
    if (!n)
        return std::nullopt;
    return static_cast<unsigned>(std::clamp<std::uint64_t>(*n, 1, 6));
}

// An outline level counted from 0; 9 and above is the level of body text.
std::optional<unsigned> outline_heading(std::uint32_t level)
{
    if (level >= 9)
        return std::nullopt;
    return std::min(level + 1, 6u);
}

std::string trimmed(std::string_view text) { return std::string(utils::trim_unicode_space(text)); }

void append_run_text(std::string& out, const Run& run)
{
    for (const auto& piece : run.pieces) {
        std::visit(Overloaded{[&](const RunText& t) { out += t.text; }, [&](const RunBreak&) { out += '\n'; },
                              [&](const RunTab&) { out += '\t'; }},
                   piece);
    }
}

// --- the HTML walk ---

std::string run_html(const Run& run)
{
    std::string s;
    for (const auto& piece : run.pieces) {
        std::visit(Overloaded{[&](const RunText& t) { s += escape_html(t.text); }, [&](const RunBreak&) { s += "<br>"; },
                              [&](const RunTab&) { s += '\t'; }},
                   piece);
    }
    if (s.empty())
        return s;
    if (run.underline)
        s = "<u>" + s + "</u>";
    if (run.italic)
        s = "<em>" + s + "</em>";
    if (run.bold)
        s = "<strong>" + s + "</strong>";
    return s;
}

std::string inline_html(const std::vector<Inline>& children)
{
    std::string out;
    for (const auto& child : children) {
        std::visit(Overloaded{[&](const Run& r) { out += run_html(r); },
                              [&](const Insertion& ins) {
                                  for (const auto& r : ins.runs)
                                      out += run_html(r);
                              },
                              [&](const InlineGroup& g) { out += inline_html(g.children); }},
                   child.value);
    }
    return out;
}

// The lists open in the HTML forms, one per level, each inside an item of the one above.
class OpenLists {
public:
    // The HTML that makes a numbered paragraph an item (with the HTML `inner`) of the
    // list at its level: it closes deeper lists, and the list at its level when that is
    // of another kind or does not go on with the paragraph's number, and opens the
    // lists up to its level. The item stays open for the lists below it. An empty
    // `inner` is counted, as the word processor shows its number, and makes no item.
    std::string item(const ListNumbering& list, std::string_view inner)
    {
        const std::size_t depth = list.level + 1;
        const auto [tag, type] = list_kind(list.format);
        auto& counts = m_counts[list.id];
        ++counts[list.level];
        std::fill(counts.begin() + list.level + 1, counts.end(), 0);
        const std::uint64_t number = std::uint64_t{list.start} + counts[list.level] - 1;

        std::string out = close(depth);
        if (m_open.size() == depth) {
            const auto& same = m_open.back();
            if (same.tag != tag || same.type != type || (tag == "ol" && same.next != number))
                out += close(depth - 1);
        }
        if (inner.empty())
            return out;
        while (m_open.size() < depth) {
            if (!m_open.empty() && !m_open.back().item_open) {
                out += "<li>";
                m_open.back().item_open = true;
            }
            const bool here = m_open.size() + 1 == depth;
            out += "<" + std::string(here ? tag : "ul");
            if (here && !type.empty())
                out += " type=\"" + std::string(type) + "\"";
            if (here && tag == "ol" && number != 1)
                out += " start=\"" + std::to_string(number) + "\"";
            out += ">";
            m_open.push_back({here ? tag : "ul", here ? type : "", number, false});
        }
        auto& open = m_open.back();
        if (open.item_open)
            out += "</li>";
        out += "<li>" + std::string(inner);
        open.item_open = true;
        open.next = number + 1;
        return out;
    }

    // Closes the lists deeper than `keep` levels, with their open items.
    std::string close(std::size_t keep = 0)
    {
        std::string out;
        while (m_open.size() > keep) {
            if (m_open.back().item_open)
                out += "</li>";
            out += "</" + std::string(m_open.back().tag) + ">";
            m_open.pop_back();
        }
        return out;
    }

    [[nodiscard]] bool open() const { return !m_open.empty(); }

private:
    struct Open {
        std::string_view tag;
        std::string_view type; // the HTML list type of numbers other than decimal
        std::uint64_t next = 1;
        bool item_open = false;
    };

    // Bullets, a level that shows no number, and a level the numbering part does not
    // define are bulleted lists; numbers of every other format are numbered lists.
    static std::pair<std::string_view, std::string_view> list_kind(std::string_view format)
    {
        if (format.empty() || format == "bullet" || format == "none")
            return {"ul", ""};
        if (format == "lowerLetter")
            return {"ol", "a"};
        if (format == "upperLetter")
            return {"ol", "A"};
        if (format == "lowerRoman")
            return {"ol", "i"};
        if (format == "upperRoman")
            return {"ol", "I"};
        return {"ol", ""};
    }

    std::vector<Open> m_open;
    std::map<std::uint32_t, std::array<std::uint64_t, 9>> m_counts;
};

// --- the outline walk ---

// One paragraph of the book outline: a heading, a scene break, or body text with its
// HTML (the runs' marks kept) and its plain text.
struct OutlineLine {
    enum class Kind { Heading, SceneBreak, Text };
    Kind kind = Kind::Text;
    unsigned level = 0;    // Heading
    std::string text;      // Heading, Text
    std::string html;      // Text: the inline HTML
    std::optional<ListNumbering> list; // Text: an item of this list
};

class OutlineWalk {
public:
    std::vector<OutlineLine> lines;

    void blocks(const std::vector<Block>& list)
    {
        for (const auto& block : list) {
            std::visit(Overloaded{[&](const Paragraph& p) { paragraph(p); }, [&](const Table& t) { table(t); },
                                  [&](const ContentControl& c) { control(c); }, [&](const Run& r) { run(r); },
                                  [](const OtherBlock&) {}},
                       block.value);
        }
    }

private:
    void paragraph(const Paragraph& p)
    {
        std::string t = trimmed(docx_run_text(p.children));
        // A drawn rule, or a line of the usual marks, is the editor's scene break.
        if ((t.empty() && p.horizontal_rule) || (!t.empty() && is_scene_break_line(t))) {
            lines.push_back({OutlineLine::Kind::SceneBreak});
            return;
        }
        if (t.empty())
            return;
        if (const auto level = docx_heading_level(p)) {
            std::replace(t.begin(), t.end(), '\n', ' '); // a heading is one line
            lines.push_back({OutlineLine::Kind::Heading, *level, std::move(t)});
            return;
        }
        lines.push_back({OutlineLine::Kind::Text, 0, std::move(t), inline_html(p.children), p.list});
    }

    void table(const Table& t)
    {
        for (const auto& row : t.rows)
            for (const auto& cell : row.cells)
                blocks(cell.content);
    }

    void control(const ContentControl& c) { blocks(c.children); }

    // A run straight inside a content control: each of its texts is a paragraph.
    void run(const Run& r)
    {
        for (const auto& piece : r.pieces)
            if (const auto* t = std::get_if<RunText>(&piece); t && !trimmed(t->text).empty()) {
                Run alone = r;
                alone.pieces = {RunText{trimmed(t->text)}};
                lines.push_back({OutlineLine::Kind::Text, 0, trimmed(t->text), run_html(alone)});
            }
    }
};

std::vector<OutlineLine> outline_lines(const Document& document)
{
    OutlineWalk walk;
    walk.blocks(document.body);
    return std::move(walk.lines);
}

class HtmlWalk {
public:
    std::string html;

    void body(const std::vector<Block>& list)
    {
        for (const auto& block : list) {
            std::visit(Overloaded{[&](const Paragraph& p) { paragraph(p); }, [&](const Table& t) { table(t); },
                                  [&](const ContentControl& c) { control(c); },
                                  [&](const auto&) { close_list(); }},
                       block.value);
        }
        close_list();
    }

private:
    void content(const std::vector<Block>& list)
    {
        for (const auto& block : list) {
            std::visit(Overloaded{[&](const Paragraph& p) { paragraph(p); }, [&](const Table& t) { table(t); },
                                  [&](const ContentControl& c) { control(c); },
                                  [&](const Run& r) {
                                      close_list();
                                      const auto s = run_html(r);
                                      if (!trimmed(s).empty())
                                          html += "<p>" + s + "</p>";
                                  },
                                  [](const OtherBlock&) {}},
                       block.value);
        }
    }

    void paragraph(const Paragraph& p)
    {
        const std::string text = trimmed(docx_run_text(p.children));
        if ((text.empty() && p.horizontal_rule) || (!text.empty() && is_scene_break_line(text))) {
            close_list();
            html += "<hr>";
            return;
        }
        const std::string inner = inline_html(p.children);
        const bool empty = trimmed(inner).empty();
        if (p.list) {
            html += m_lists.item(*p.list, empty ? std::string_view() : std::string_view(inner));
            return;
        }
        close_list();
        if (empty)
            return;
        if (const auto n = docx_heading_level(p)) {
            const auto tag = "h" + std::to_string(*n);
            html += "<" + tag + ">" + inner + "</" + tag + ">";
            return;
        }
        html += "<p>" + inner + "</p>";
    }

    void table(const Table& t)
    {
        close_list();
        for (const auto& row : t.rows)
            for (const auto& cell : row.cells)
                content(cell.content);
    }

    void control(const ContentControl& c) { content(c.children); }

    void close_list() { html += m_lists.close(); }

    OpenLists m_lists;
};

} // namespace

std::optional<unsigned> docx_heading_level(const Paragraph& paragraph)
{
    if (paragraph.style_id) {
        if (auto n = heading_number(*paragraph.style_id))
            return n;
        const auto digits = decimal(utils::trim_unicode_space(*paragraph.style_id));
        if (digits && *digits >= 1 && *digits <= 6)
            return static_cast<unsigned>(*digits);
    }
    if (paragraph.outline_level)
        return outline_heading(*paragraph.outline_level);
    // The style's own name and outline level, for word processors that name their
    // style ids in the user's language ("Titre1", "berschrift1").
    if (paragraph.style_name)
        if (auto n = heading_number(*paragraph.style_name))
            return n;
    if (paragraph.style_outline_level)
        return outline_heading(*paragraph.style_outline_level);
    return std::nullopt;
}

std::string docx_run_text(const std::vector<Inline>& children)
{
    std::string out;
    for (const auto& child : children) {
        std::visit(Overloaded{[&](const Run& r) { append_run_text(out, r); },
                              [&](const Insertion& ins) {
                                  for (const auto& r : ins.runs)
                                      append_run_text(out, r);
                              },
                              [&](const InlineGroup& g) { out += docx_run_text(g.children); }},
                   child.value);
    }
    return out;
}

SectionedText docx_sections(const Document& document)
{
    SectionBuilder builder;
    OpenLists lists;
    const auto close_list = [&] {
        if (lists.open())
            builder.block(lists.close(), "");
    };
    for (auto& line : outline_lines(document)) {
        switch (line.kind) {
        case OutlineLine::Kind::Heading:
            close_list();
            builder.heading(line.level, std::move(line.text));
            break;
        case OutlineLine::Kind::SceneBreak:
            close_list();
            builder.block("<hr>", "");
            break;
        case OutlineLine::Kind::Text:
            if (!line.list) {
                close_list();
                builder.block("<p>" + line.html + "</p>", line.text);
                break;
            }
            builder.block(lists.item(*line.list, line.html), line.text);
            break;
        }
    }
    close_list();
    return builder.finish();
}

std::string docx_markdown(const Document& document)
{
    std::string out;
    for (const auto& line : outline_lines(document)) {
        if (line.kind == OutlineLine::Kind::SceneBreak) {
            out += "* * *\n\n";
            continue;
        }
        if (line.kind == OutlineLine::Kind::Heading)
            out += std::string(line.level, '#') + " ";
        out += line.text + "\n\n";
    }
    return out;
}

std::string docx_html(const Document& document)
{
    HtmlWalk walk;
    walk.body(document.body);
    return std::move(walk.html);
}

std::expected<Document, std::string> read_docx(const std::filesystem::path& path)
{
    auto bytes = read_import_bytes(path);
    if (!bytes)
        return std::unexpected("Failed to read DOCX: " + bytes.error());
    auto document = platform::docx::read_document(std::move(*bytes));
    if (!document)
        return std::unexpected("Failed to parse DOCX: " + document.error().text());
    return std::move(*document);
}

std::expected<std::string, std::string> docx_to_markdown(const std::filesystem::path& path)
{
    auto document = read_docx(path);
    if (!document)
        return std::unexpected(std::move(document.error()));
    return docx_markdown(*document);
}

std::expected<std::string, std::string> docx_to_html(const std::filesystem::path& path)
{
    auto document = read_docx(path);
    if (!document)
        return std::unexpected(std::move(document.error()));
    return docx_html(*document);
}

} // namespace folvane::commands::import
