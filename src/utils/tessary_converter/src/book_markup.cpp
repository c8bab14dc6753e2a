// book_markup.cpp - the markup source of a whole book: page set-up on a line grid,
// display titles, front matter, parts, chapter openings and running heads, with each
// node's content converted on the shared pool and kept between exports.
// When the contents stand apart, each content and each chapter is a file named by its
// place, so an unchanged one is the same file with the same text in the next export.
#include "folvane/utils/tessary_converter/book_markup.hpp"

#include "markup_numbers.hpp"
#include "page_setup.hpp"

#include "folvane/utils/tessary_converter/content_markup.hpp"
#include "folvane/utils/tessary_converter/markup_escape.hpp"
#include "folvane/utils/unicode_space.hpp"

#include "platform/memo/keyed_store.hpp"
#include "platform/memo/sip_hasher.hpp"
#include "platform/runtime/data_parallel_pool.hpp"
#include "folvane/utils/json_events.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

namespace folvane::utils::tessary_converter {

namespace {

using records::ExportNode;
using records::LayoutSettings;

// Section comments are ruled out to this many characters.
constexpr std::size_t comment_width = 80;

// "// ── Name " and box-drawing rules up to the comment width.
std::string rule_comment(std::string_view text)
{
    std::string line = "// \u2500\u2500 " + std::string(text) + " ";
    std::size_t characters = 0;
    for (const char c : line)
        characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    for (; characters < comment_width; ++characters)
        line += "\u2500";
    return line;
}

bool blank(std::string_view text) { return trim_unicode_space(text).empty(); }

// A document that begins with a level-1 heading gets its chapter's heading from the
// chapter's title instead, so that heading is removed.
void drop_leading_chapter_heading(nlohmann::ordered_json& document)
{
    if (!document.is_object())
        return;
    const auto blocks = document.find("content");
    if (blocks == document.end() || !blocks->is_array() || blocks->empty())
        return;
    const auto& first = blocks->front();
    if (!first.is_object() || first.value("type", nlohmann::ordered_json()) != "heading")
        return;
    const auto attrs = first.find("attrs");
    if (attrs == first.end() || !attrs->is_object())
        return;
    const auto level = attrs->find("level");
    if (level != attrs->end() && level->is_number_integer() && *level == 1)
        blocks->erase(blocks->begin());
}

bool usable(const std::optional<std::string>& content)
{
    if (!content)
        return false;
    const std::string_view text = trim_unicode_space(*content);
    return !text.empty() && text != "null";
}

// The book's line grid. Lines of body text are `pitch` apart (a line is 1em tall from
// its baseline, and the leading adds the rest); paragraphs are the leading and the
// paragraph spacing apart, so with a spacing of 0 every line of a page stands on the
// grid. Headings inside chapters and scene breaks take whole lines of it, so the lines
// after them do too, and facing pages of text end on the same line.
struct LineGrid {
    double size = 12;    // the body's font size, in points
    double leading = 0;  // between the lines of a paragraph, in em
    double spacing = 0;  // between paragraphs, in em
    [[nodiscard]] double pitch() const { return 1.0 + leading; } // in em
};

LineGrid line_grid(const LayoutSettings& s)
{
    LineGrid grid;
    grid.size = s.font_size > 0 ? static_cast<double>(s.font_size) : 12.0;
    grid.leading = std::isfinite(s.line_height) && s.line_height > 1.0 ? s.line_height - 1.0 : 0.0;
    grid.spacing = grid.leading + static_cast<double>(s.paragraph_spacing) / grid.size;
    return grid;
}

std::string em(double value) { return fixed_decimal(value, 4) + "em"; }

// The settings with the bottom margin grown by what is left below the text area's last
// whole line, so that a full page of text reaches its foot on the grid and no page
// stretches to fill a part of a line. A little is kept for the rounding of the margin.
LayoutSettings on_line_grid(LayoutSettings s, const LineGrid& grid)
{
    constexpr double points_per_inch = 72.0;
    constexpr double rounding = 0.02; // points
    const double body = (s.trim_height - s.margin_top - s.margin_bottom) * points_per_inch;
    const double pitch = grid.pitch() * grid.size;
    if (!std::isfinite(body) || body <= grid.size || pitch <= 0)
        return s;
    const double lines = std::floor((body - grid.size) / pitch + 1e-9);
    const double left = body - grid.size - lines * pitch - rounding;
    if (left > 0)
        s.margin_bottom += left / points_per_inch;
    return s;
}

// A language tag the text element reads: "cs" or "pt-BR" give lang and region; anything
// else gives nothing.
std::string language_arguments(std::string_view tag)
{
    const auto letters = [](std::string_view t) {
        return std::all_of(t.begin(), t.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
    };
    const auto dash = tag.find_first_of("-_");
    const std::string_view lang = tag.substr(0, dash);
    if (lang.size() < 2 || lang.size() > 3 || !letters(lang))
        return "";
    std::string out = "lang: \"";
    for (const char c : lang)
        out += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    out += "\"";
    if (dash != std::string_view::npos) {
        const std::string_view region = tag.substr(dash + 1, 2);
        if (region.size() == 2 && letters(region) && (tag.size() == dash + 3 || tag[dash + 3] == '-')) {
            out += ", region: \"";
            for (const char c : region)
                out += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
            out += "\"";
        }
    }
    return out;
}

// Headings below a chapter's, from level `first` (2, or 3 in a book of parts): at the
// body size, whole lines of the grid above and below them (one more line above than
// below), kept with what follows.
std::string sub_heading_rules(const LayoutSettings& s, const LineGrid& grid, int first = 2)
{
    const std::string font = s.heading_font ? "font: " + font_family_literal(*s.heading_font) + ", " : "";
    std::string out;
    for (int level = first; level <= 6; ++level) {
        const int rank = level - first;
        const std::string style = rank == 0 ? "weight: \"bold\"" : rank == 1 ? "weight: \"bold\", style: \"italic\""
                                                                             : "style: \"italic\"";
        out += "#show heading.where(level: " + std::to_string(level) + "): it => block(width: 100%, above: "
             + em(grid.spacing + grid.pitch()) + ", below: " + em(grid.spacing) + ", sticky: true)[\n"
             + "  #set text(" + font + style + ", hyphenate: false)\n"
             + "  #set par(first-line-indent: 0em, justify: false)\n"
             + "  #it.body\n"
             + "]\n";
    }
    return out;
}

// The width of the text block: the room a display line has.
double text_width_inches(const LayoutSettings& s)
{
    const double width = s.trim_width - s.margin_inside - s.gutter - s.margin_outside;
    return std::isfinite(width) && width > 0 ? width : 1.0;
}

// A display line (a title, a part's or a chapter's heading) is centred and never
// justified. One that needs more than a line is set in the narrowest measure that keeps
// its number of lines, so that its lines come out about as long as one another and no
// word is left alone under a long line. A title of the form "Chapter 1: The Ledger" that
// does not fit one line breaks after its colon: the book writes the titles of its own
// headings as text, and the show rule finds the colon in it.
//
// A display line is measured in the context of the code that places it, and `rules`
// gives what it measures the set rules of the content it goes into (none where that
// context stands inside them already). A context of the line's own inside that content
// would be laid out again, its measures and all, each time the content is measured.
//
// A chapter's opening is one block from the top of its page: the drop, the heading in as
// many lines as it takes and at least half an inch below it, rounded up to whole lines
// of the book's grid, so that the text under it stands on the lines of every other page.
std::string display_definitions(const LayoutSettings& s, const LineGrid& grid)
{
    const std::string font = s.heading_font ? "font: " + font_family_literal(*s.heading_font) + ", " : "";
    const std::string pitch = fixed_decimal(grid.pitch() * grid.size, 4) + "pt";
    const std::string gap = fixed_decimal(grid.spacing * grid.size, 4) + "pt";
    // The opening's rules, once as markup around its heading and once as code around
    // what its context measures.
    const std::string opening_rules[] = {"par(justify: false, first-line-indent: 0em)", "align(center)",
                                         "text(" + font + "size: 22pt, weight: \"bold\", hyphenate: false)"};
    std::string rules_markup;
    std::string rules_code;
    for (const std::string& rule : opening_rules) {
        rules_markup += "    #set " + rule + "\n";
        rules_code += "    set " + rule + "\n";
    }
    return "#let text-width = " + fixed_decimal(text_width_inches(s), 4) + "in\n"
           "#let balanced(body, rules) = {\n"
           "  let one = measure(rules(body)).width\n"
           "  if one <= text-width { return block(body) }\n"
           "  let height(w) = measure(rules(block(width: w, body))).height\n"
           "  let lines = height(text-width)\n"
           "  let narrow = 0pt\n"
           "  let wide = text-width\n"
           "  for _ in range(14) {\n"
           "    let w = (narrow + wide) / 2\n"
           "    if height(w) > lines { narrow = w } else { wide = w }\n"
           "  }\n"
           "  block(width: wide, body)\n"
           "}\n"
           // The rules stand inside the content measured: a set rule in the code around a
           // measurement would not reach it.
           "#let display-lines(body) = [\n"
           "  #set par(justify: false, first-line-indent: 0em)\n"
           "  #set text(hyphenate: false)\n"
           "  #body\n"
           "]\n"
           "#let display-title(head, tail, rules) = {\n"
           "  let whole = display-lines(if tail == none { head } else { [#head #tail] })\n"
           "  if tail == none or measure(rules(whole)).width <= text-width {\n"
           "    balanced(whole, rules)\n"
           "  } else {\n"
           "    stack(dir: ttb, spacing: "
         + em(grid.leading)
         + ", balanced(display-lines(head), rules), balanced(display-lines(tail), rules))\n"
           "  }\n"
           "}\n"
           // "Chapter 1: The Ledger" is cut after its colon, when the colon has words
           // on both sides.
           "#let display-text(t, rules) = {\n"
           "  let at = t.position(\": \")\n"
           "  if at == none or at == 0 or t.slice(at + 2).trim() == \"\" { display-title(t, none, rules) }\n"
           "  else { display-title(t.slice(0, at + 1), t.slice(at + 2).trim(), rules) }\n"
           "}\n"
           "#let display-heading(it, rules) = if it.body.has(\"text\") { display-text(it.body.text, rules) } "
           "else { display-title(it.body, none, rules) }\n"
           "#let opening(it, drop) = context {\n"
           "  let rules(body) = {\n"
         + rules_code
         + "    body\n"
           "  }\n"
           "  let shown = [\n"
         + rules_markup
         + "    #display-heading(it, rules)\n"
           "  ]\n"
           "  let high = drop + measure(block(width: text-width, shown)).height + 36pt + "
         + gap
         + "\n"
           "  let lines = calc.ceil(high / "
         + pitch
         + " - 0.0001)\n"
           "  block(width: 100%, height: lines * "
         + pitch + " - " + gap + ", above: 0pt, below: " + gap
         + ", breakable: false)[\n"
           "    #v(drop)\n"
           "    #shown\n"
           "  ]\n"
           "}\n"
           "#let part-title(it) = block(width: 100%)[\n"
           "  #set par(justify: false, first-line-indent: 0em)\n"
           "  #set align(center)\n"
           "  #set text("
         + font
         + "size: 24pt, weight: \"bold\", hyphenate: false)\n"
           "  #context display-heading(it, body => body)\n"
           "]\n";
}

// The book's title as a page sets it itself (the title page, the half title), measured
// in its own context.
std::string display_title_call(std::string_view title)
{
    return "#context display-text(\"" + escape_markup_string(title) + "\", body => body)";
}

// How a node's stored content is converted: the settings its markup depends on.
struct ContentForm {
    std::string_view scene_break_style;
    std::string_view scene_break_custom;
    bool recto_chapter_start = true;
    bool book_flow = false;     // set in the body's flow (see MarkupContext)
    bool drop_heading = false;  // the chapter's own title stands for a first level-1 heading
};

// The markup of one node's content and the images it brought, named from
// images_before + 1; or the reader's message.
struct NodeMarkup {
    std::expected<std::string, std::string> markup;
    MarkupImages images;
    std::size_t images_before = 0;
};
using KeptMarkup = std::shared_ptr<const NodeMarkup>;

[[nodiscard]] std::expected<std::string, std::string> node_content_markup(std::string_view text, MarkupContext& context,
                                                            bool drop_heading)
{
    if (drop_heading && text.starts_with('{')) {
        auto document = parse_json(text);
        if (document) {
            drop_leading_chapter_heading(*document);
            return document_to_markup(*document, context);
        }
        // Not JSON, or nested too deep: content_to_markup gives the reader's message.
    }
    return content_to_markup(text, context);
}

KeptMarkup convert(std::string_view text, const ContentForm& form, std::size_t images_before)
{
    auto node = std::make_shared<NodeMarkup>();
    MarkupContext context{std::string(form.scene_break_style), std::string(form.scene_break_custom), node->images,
                          form.recto_chapter_start, form.book_flow, images_before};
    node->markup = node_content_markup(text, context, form.drop_heading);
    node->images_before = images_before;
    return node;
}

// A book is exported again and again while its writer works on it, and most of its
// nodes are as they were: their markup is found again by their content and the settings
// it depends on. What the last few compilations did not use is evicted with the engine's
// caches.
platform::memo::KeyedStore<NodeMarkup>& kept_markups()
{
    static auto& store = *new platform::memo::KeyedStore<NodeMarkup>();
    return store;
}

platform::memo::Hash128 content_key(std::string_view text, const ContentForm& form)
{
    platform::memo::SipHasher hasher;
    hasher.write_str(text);
    hasher.write_str(form.scene_break_style);
    hasher.write_str(form.scene_break_custom);
    hasher.write_u8(static_cast<std::uint8_t>((form.recto_chapter_start ? 1 : 0) | (form.book_flow ? 2 : 0)
                                              | (form.drop_heading ? 4 : 0)));
    return hasher.finish128();
}

// The markup of `text` (trimmed, not empty) with its images named from images_before + 1:
// kept from an earlier conversion that named them alike or brought none, else converted
// now, and kept when `keep` says so. With `any_names`, a kept markup serves however it
// named its images.
KeptMarkup node_markup(std::string_view text, const ContentForm& form, std::size_t images_before, bool any_names,
                       bool keep = true)
{
    const platform::memo::Hash128 key = content_key(text, form);
    if (KeptMarkup kept = kept_markups().find(key)) {
        if (any_names || kept->images.empty() || kept->images_before == images_before)
            return kept;
    }
    KeptMarkup made = convert(text, form, images_before);
    if (keep)
        kept_markups().keep(key, made);
    return made;
}

// A node's content as the book takes it, converted where `at` stands in the book's
// frame (the markup around the contents).
struct ContentSlot {
    std::size_t at = 0;
    std::string_view text;
    ContentForm form;
};

// The files of the contents and chapters when the contents stand apart: the content in
// slot `index`, and the part of the frame from the start of chapter `index` (a part or a
// chapter of the body, and all up to the next). A name goes by the place, so that a
// content or chapter found unchanged in the next export is the same file with the same
// text, and the engine takes what it evaluated the file to before: an edit evaluates its
// content, its chapter and the book's main file around the includes again, and nothing
// else. Files stand in the project's root, as the main file does: the images they name
// are found there.
std::string content_file_path(std::size_t index) { return "/content-" + std::to_string(index + 1) + ".tsr"; }
std::string chapter_file_path(std::size_t index) { return "/chapter-" + std::to_string(index + 1) + ".tsr"; }

std::string include_statement(std::string_view path) { return "#include \"" + std::string(path) + "\";"; }

// What the contents, and the chapters around them, call on of the book's own: a file
// starts with a scope of its own. A content's file has only the definitions its markup
// names: most contents name none, and a book of a thousand scenes would otherwise parse
// and evaluate them a thousand times. Markup reads a definition only by its name, and the
// writer's text in a content is escaped, so a content without the name cannot read it.
struct ApartDefinitions {
    std::vector<std::string> content;  // each a `#let` line, in the order files hold them
    std::string chapter;
};

// The name a `#let` line binds: up to its parameters or its `=`.
[[nodiscard]] std::string_view defined_name(std::string_view definition)
{
    constexpr std::string_view let = "#let ";
    definition.remove_prefix(std::min(definition.size(), let.size()));
    return definition.substr(0, definition.find_first_of(" (="));
}

// The book: its frame with every content put in its slot, and the contents' images in
// order. The contents are converted on the shared pool, as they depend on nothing but
// themselves and the number of images before them. That number is known only once the
// contents before are converted, so a content is first taken (or converted) as its
// images were named before, and the few with images named from another number are
// converted again. Fails with the error of the first content that cannot be converted.
// With `apart` given, each content is a file of its own that starts with the
// definitions it names, and the frame includes the file in the content's slot; so is each
// chapter from its start in the frame (`chapters`, in order), including its contents.
// Without `keep`, what is converted now is let go with the book.
[[nodiscard]] std::expected<BookMarkup, std::string> filled_frame(const std::string& frame, std::span<const ContentSlot> slots,
                                                    const ApartDefinitions* apart, std::span<const std::size_t> chapters,
                                                    bool keep)
{
    auto& pool = platform::runtime::shared_data_parallel_pool();
    std::vector<KeptMarkup> contents(slots.size());
    pool.for_each(slots.size(), [&](std::size_t i) {
        contents[i] = node_markup(slots[i].text, slots[i].form, 0, true, keep);
    });
    std::vector<std::size_t> images_before(slots.size());
    std::vector<std::size_t> renamed;
    std::size_t images = 0;
    std::size_t size = frame.size();
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const NodeMarkup& content = *contents[i];
        if (!content.markup)
            return std::unexpected(content.markup.error());
        if (!content.images.empty() && content.images_before != images)
            renamed.push_back(i);
        images_before[i] = images;
        images += content.images.size();
        size += content.markup->size();
    }
    pool.for_each(renamed.size(), [&](std::size_t k) {
        const std::size_t i = renamed[k];
        contents[i] = node_markup(slots[i].text, slots[i].form, images_before[i], false, keep);
    });

    BookMarkup book;
    book.markup.reserve(apart ? frame.size() : size);
    book.images.reserve(images);
    if (!apart) {
        std::size_t written = 0;
        for (std::size_t i = 0; i < slots.size(); ++i) {
            book.markup.append(frame, written, slots[i].at - written);
            written = slots[i].at;
            book.markup += *contents[i]->markup;
            book.images.insert(book.images.end(), contents[i]->images.begin(), contents[i]->images.end());
        }
        book.markup.append(frame, written);
        return book;
    }

    // The frame is written into the main file up to the first chapter, then into each
    // chapter's file in turn; the main file includes the chapters where they start.
    book.contents.reserve(slots.size() + chapters.size());
    std::optional<std::size_t> chapter;  // the index in book.contents of the file written
    std::size_t next_chapter = 0;
    std::size_t written = 0;
    const auto out = [&]() -> std::string& { return chapter ? book.contents[*chapter].markup : book.markup; };
    const auto write_frame_to = [&](std::size_t until) {
        for (; next_chapter < chapters.size() && chapters[next_chapter] <= until; ++next_chapter) {
            out().append(frame, written, chapters[next_chapter] - written);
            written = chapters[next_chapter];
            const std::string path = chapter_file_path(next_chapter);
            book.markup += include_statement(path);
            chapter = book.contents.size();
            book.contents.push_back({path, apart->chapter});
        }
        out().append(frame, written, until - written);
        written = until;
    };
    for (std::size_t i = 0; i < slots.size(); ++i) {
        write_frame_to(slots[i].at);
        const std::string& markup = *contents[i]->markup;
        MarkupFile file{content_file_path(i), {}};
        for (const std::string& definition : apart->content)
            if (markup.find(defined_name(definition)) != std::string::npos)
                file.markup += definition;
        file.markup.reserve(file.markup.size() + markup.size());
        file.markup += markup;
        out() += include_statement(file.path);
        book.contents.push_back(std::move(file));
        book.images.insert(book.images.end(), contents[i]->images.begin(), contents[i]->images.end());
    }
    write_frame_to(frame.size());
    return book;
}

class BookWriter {
public:
    BookWriter(std::string_view title, std::string_view author, const LayoutSettings& settings, bool single_chapter,
               bool contents_apart)
        : m_settings(settings), m_single_chapter(single_chapter), m_contents_apart(contents_apart),
          m_raw_title(title), m_book_title(escape_markup(title)),
          m_book_title_string(escape_markup_string(title)), m_author(escape_markup(author)),
          m_author_string(escape_markup_string(author)), m_grid(line_grid(settings))
    {
        const std::string rule = settings.header_rule ? "\n        #line(length: 100%, stroke: 0.4pt)" : "";
        m_rule = rule;
    }

    // Two lines of the grid, the mark centred in them, kept on the page of the text after
    // it: a break never ends a page.
    std::string scene_break_definition() const
    {
        const LineGrid& grid = m_grid;
        return "#let scene-break(mark) = block(width: 100%, height: " + em(std::max(1.0, 3 * grid.pitch() - 1 - 2 * grid.spacing))
             + ", above: " + em(grid.spacing) + ", below: " + em(grid.spacing)
             + ", breakable: false, sticky: true, align(center + horizon, mark))\n";
    }

    // The title the running heads show, which each chapter's opening sets.
    static constexpr std::string_view chapter_title_state = "#let chapter-title-st = state(\"chapter-title\", \"\")\n";

    [[nodiscard]] std::expected<BookMarkup, std::string> write(std::span<const ExportNode> nodes, bool keep)
    {
        m_parts = m_settings.structure != "chapter_section"
               && std::any_of(nodes.begin(), nodes.end(), [](const ExportNode& node) {
                      return node.type == "part" && (node.zone == "body" || node.zone == "back_matter")
                          && !blank(node.title);
                  });
        page_setup();
        bool body_started = false;
        for (const ExportNode& node : nodes) {
            if (node.zone == "front_matter") {
                front_matter(node);
                settle_part_marker(false);
                continue;
            }
            if (node.zone != "body" && node.zone != "back_matter")
                continue;
            if (!body_started) {
                body_setup();
                body_started = true;
            }
            book_matter(node);
            settle_part_marker(false);
        }
        settle_part_marker(true);
        if (!m_contents_apart)
            return filled_frame(m_out, m_slots, nullptr, {}, keep);
        ApartDefinitions apart;
        apart.content = {std::string(chapter_start_state), scene_break_definition()};
        apart.chapter = chapter_start_state;
        apart.chapter += chapter_title_state;
        return filled_frame(m_out, m_slots, &apart, m_chapter_starts, keep);
    }

private:
    std::string page_footer() const
    {
        return "context {\n      if " + blank_test() + " {\n        none\n      } else {\n        align(center)[#text(10pt)[#counter(page).display()]]\n      }\n    }";
    }

    // The test of a blank page. A break to a recto page leaves an even page blank, never
    // an odd one, and every "before" marker is followed by such a break (a part's page
    // keeps its marker only where one follows it: `settle_part_marker`), so an odd page is
    // known not to be blank without the call.
    static std::string blank_test() { return "(calc.even(here().page()) and blank-page())"; }

    void page_setup()
    {
        const LayoutSettings& s = m_settings;
        const LineGrid& grid = m_grid;
        // The title and author for the PDF's information and metadata, the language for
        // its catalogue, hyphenation and quotes.
        m_out += "#set document(title: \"" + m_book_title_string + "\""
               + (m_author_string.empty() ? std::string() : ", author: \"" + m_author_string + "\"") + ")\n";
        m_out += chapter_start_state;
        m_out += chapter_page_functions();
        m_out += chapter_title_state;
        m_out += display_definitions(s, grid);
        // The front matter's own pages open like chapters, without the drop.
        m_out += "#show heading.where(level: 1): it => opening(it, 0pt)\n";
        m_out += "\n";
        m_out += rule_comment("Front matter: roman numerals, no running headers") + "\n";
        m_out += "#set page(\n";
        m_out += page_size_arguments(on_line_grid(s, grid));
        m_out += "  numbering: \"i\",\n";
        m_out += "  header: none,\n";
        m_out += "  footer: " + page_footer() + ",\n";
        m_out += ")\n";
        const std::string language = language_arguments(s.language);
        m_out += "#set text(font: " + font_family_literal(s.font_family) + ", size: " + std::to_string(s.font_size)
               + "pt" + (language.empty() ? "" : ", " + language) + ")\n";
        // A paragraph after a heading or a scene break starts flush: the engine indents
        // only a paragraph that follows a paragraph.
        m_out += "#set par(justify: true, first-line-indent: " + fixed_decimal(s.first_line_indent, 3)
               + "in, leading: " + em(grid.leading) + ", spacing: " + em(grid.spacing) + ")\n";
        // A line is 1em tall from its baseline, so the leading of line height - 1 puts the
        // baselines the line height apart, as a line height means in every other format
        // (by default lines reach only to the capitals, and 1.15 would nearly touch).
        m_out += "#set text(top-edge: 1em, bottom-edge: 0pt)\n";
        m_out += sub_heading_rules(s, grid);
        m_out += scene_break_definition();
        // A contents entry leads to its page.
        m_out += "#show outline.entry: it => link(it.element.location(), it)\n";
        m_out += "\n";
    }

    // A titled part's page ends with a "before" marker, so that the verso a break to a
    // recto page leaves after it counts as blank. Where anything else follows the page
    // (a chapter on any page, a page break, a section), no break would close that marker
    // and every page up to the next recto break would count as blank, without head or
    // folio: the marker is taken out again, once what follows the page is written.
    // Called after each node; `at_end` once the book is written.
    void settle_part_marker(bool at_end)
    {
        if (!m_open_part_marker)
            return;
        const std::size_t page_end = m_open_part_marker->page_end;
        const std::size_t next = m_out.find_first_not_of('\n', page_end);
        // A content goes in at its slot, ahead of any markup written after it.
        const bool content_first = std::ranges::any_of(
            m_slots, [&](const ContentSlot& slot) { return slot.at >= page_end && slot.at <= next; });
        if (next == std::string::npos && !content_first) {
            // Nothing after the page yet; at the book's end, no page follows to count.
            if (at_end)
                m_open_part_marker.reset();
            return;
        }
        if (content_first || !std::string_view(m_out).substr(next).starts_with(recto_page_break)) {
            const std::size_t at = m_open_part_marker->at;
            const std::size_t length = m_open_part_marker->length;
            m_out.erase(at, length);
            for (ContentSlot& slot : m_slots)
                if (slot.at > at)
                    slot.at -= length;
            for (std::size_t& start : m_chapter_starts)
                if (start > at)
                    start -= length;
        }
        m_open_part_marker.reset();
    }

    // The node's content, converted later, goes here. Content set inside a page of its
    // own or a box is not in the body's flow; a chapter or section's own content is.
    void content(const ExportNode& node, bool in_flow, bool drop_heading = false)
    {
        const ContentForm form{m_settings.scene_break_style, m_settings.scene_break_custom,
                               m_settings.recto_chapter_start, in_flow, drop_heading};
        m_slots.push_back({m_out.size(), trim_unicode_space(*node.content), form});
    }

    void front_matter(const ExportNode& node)
    {
        const std::string title = escape_markup(node.title);
        const std::string subtype = node.subtype.value_or("section");
        const bool has_markup = usable(node.content);
        const std::string no_footer = "#set page(header: none, footer: none)\n";
        // A dedication's or an epigraph's lines stand as the writer broke them, not
        // justified and not indented.
        constexpr std::string_view flush_lines = "#set par(first-line-indent: 0em, justify: false)\n";
        if (subtype == "toc") {
            m_out += recto_page_break;
            m_out += "#set page(footer: " + page_footer() + ")\n";
            m_out += "#text(24pt, weight: \"bold\")[Table of Contents]\n";
            m_out += "#v(0.5in)\n";
            // Parts, when the book shows them, stand above their chapters.
            const int depth = (m_settings.toc_depth == "chapters_sections" ? 2 : 1) + (m_parts ? 1 : 0);
            m_out += "#outline(title: none, depth: " + std::to_string(depth) + ")\n";
            m_out += "\n";
        } else if (subtype == "half_title") {
            m_out += "\n";
            m_out += recto_page_break;
            m_out += no_footer;
            m_out += "#v(3in)\n";
            m_out += "#align(center, text(24pt)[" + display_title_call(m_raw_title) + "])\n";
            m_out += "#pagebreak()\n";
            m_out += "// Verso blank\n";
        } else if (subtype == "title_page") {
            m_out += "\n";
            m_out += recto_page_break;
            m_out += no_footer;
            m_out += "#v(2.5in)\n";
            m_out += "#align(center)[\n";
            m_out += "  #text(36pt, weight: \"bold\")[" + display_title_call(m_raw_title) + "]\n";
            m_out += "  #v(0.4in)\n";
            m_out += "  #text(18pt)[" + m_author + "]\n";
            m_out += "]\n";
        } else if (subtype == "copyright") {
            m_out += "#pagebreak(weak: true)\n";
            m_out += no_footer;
            m_out += "#v(5in)\n";
            m_out += "#text(9pt)[\n";
            m_out += "#set par(first-line-indent: 0em, justify: false)\n";
            if (has_markup) {
                content(node, false);
            } else {
                m_out += "Copyright \\u{00A9} " + m_author + "\\\n";
                m_out += "All rights reserved.\n";
            }
            m_out += "]\n";
            m_out += "\n";
        } else if (subtype == "dedication") {
            m_out += recto_page_break;
            m_out += no_footer;
            m_out += "#v(3in)\n";
            if (has_markup) {
                m_out += "#align(center, text(14pt, style: \"italic\")[\n";
                m_out += flush_lines;
                content(node, false);
                m_out += "])\n";
            } else {
                m_out += "#align(center, text(14pt, style: \"italic\")[" + title + "])\n";
            }
            m_out += "\n";
        } else if (subtype == "epigraph") {
            m_out += recto_page_break;
            m_out += no_footer;
            m_out += "#v(4in)\n";
            if (has_markup) {
                m_out += "#align(right)[#text(11pt, style: \"italic\")[\n";
                m_out += flush_lines;
                content(node, false);
                m_out += "]]\n";
                m_out += "\n";
            }
        } else {
            m_out += recto_page_break;
            m_out += "= " + title + "\n";
            m_out += "#is-chapter-start.update(false)\n";
            m_out += "\n";
            if (has_markup)
                content(node, false);
        }
    }

    std::string running_head() const
    {
        const std::string& style = m_settings.header_style;
        if (style == "none")
            return "none";
        const bool upcase = style == "upcase";
        const std::string chapter_head
            = upcase ? "#align(center)[#text(9pt)[#upper(chapter-title-st.get())]]" + m_rule
                     : "#align(center)[#text(9pt, style: \"italic\")[#chapter-title-st.get()]]" + m_rule;
        // In code, a head of markup must stand in a content block.
        if (m_single_chapter)
            return "[" + chapter_head + "]";
        const std::string book_head = upcase
                                        ? "#align(center)[#text(9pt)[#upper(\"" + m_book_title_string + "\")]]" + m_rule
                                        : "#align(center)[#text(9pt, style: \"italic\")[" + m_book_title + "]]" + m_rule;
        return "let n = counter(page).get().first()\n"
               "      if calc.even(n) [\n"
               "        "
             + book_head
             + "\n"
               "      ] else [\n"
               "        "
             + chapter_head
             + "\n"
               "      ]";
    }

    std::string outside_grid() const
    {
        const std::string left_title = m_single_chapter ? "#chapter-title-st.get()" : m_book_title;
        return "context {\n"
               "    if chapter-page() or " + blank_test() + " {\n"
               "      none\n"
               "    } else {\n"
               "      let n = counter(page).get().first()\n"
               "      if calc.odd(n) [\n"
               "        #grid(columns: (1fr, auto))[\n"
               "          #text(9pt, style: \"italic\")[#chapter-title-st.get()]\n"
               "        ][\n"
               "          #text(9pt)[#counter(page).display()]\n"
               "        ]\n"
               "      ] else [\n"
               "        #grid(columns: (auto, 1fr))[\n"
               "          #text(9pt)[#counter(page).display()]\n"
               "        ][\n"
               "          #align(right)[#text(9pt, style: \"italic\")["
             + left_title
             + "]]\n"
               "        ]\n"
               "      ]\n"
               "    }\n"
               "  }";
    }

    void body_setup()
    {
        std::string header;
        std::string footer;
        const std::string& position = m_settings.numbering_position;
        if (position == "none") {
            header = "none";
            footer = "none";
        } else if (position == "header-outside") {
            header = outside_grid();
            // The folio of a chapter's first page drops to its foot.
            footer = "context {\n"
                     "    if chapter-page() and not " + blank_test() + " {\n"
                     "      align(center)[#text(9pt)[#counter(page).display()]]\n"
                     "    } else {\n"
                     "      none\n"
                     "    }\n"
                     "  }";
        } else {
            header = "context {\n"
                     "    if is-chapter-start.get() or {\n"
                   + std::string(opening_on_page)
                   + "    } or " + blank_test() + " {\n"
                     "      none\n"
                     "    } else {\n"
                     "      "
                   + running_head()
                   + "\n"
                     "    }\n"
                     "  }";
            // A chapter's first page has no running head, but its folio.
            footer = "context {\n"
                     "    if " + blank_test() + " {\n"
                     "      none\n"
                     "    } else {\n"
                     "      align(center)[#text(10pt)[#counter(page).display()]]\n"
                     "    }\n"
                     "  }";
        }
        m_out += "\n";
        // The body starts on a recto page of its own, still under the front matter's page
        // style, and its first page is page 1: the counter is reset after the break, so
        // the reset lands on that page and not on the last page before it.
        m_out += recto_page_break;
        m_out += rule_comment("Body: arabic page numbers, running headers") + "\n";
        m_out += "#set page(\n";
        m_out += "  numbering: \"1\",\n";
        m_out += "  header: " + header + ",\n";
        m_out += "  footer: " + footer + ",\n";
        m_out += ")\n";
        m_out += "#counter(page).update(1)\n";
        // Until a chapter opens, every page of the body is a page of text.
        m_out += "#is-chapter-start.update(false)\n";
        // A chapter opens with its drop. In a book of parts the parts are the first level
        // of headings, in the contents and the bookmarks alike, and their chapters the
        // second.
        const double drop = std::isfinite(m_settings.chapter_drop) ? std::max(0.0, m_settings.chapter_drop) : 0.0;
        const std::string opening = "it => opening(it, " + fixed_decimal(drop, 4) + "in)\n";
        if (m_parts) {
            m_out += "#set heading(offset: 1)\n";
            m_out += "#show heading.where(level: 1): part-title\n";
            m_out += "#show heading.where(level: 2): " + opening;
            m_out += sub_heading_rules(m_settings, m_grid, 3);
        } else {
            m_out += "#show heading.where(level: 1): " + opening;
        }
        m_out += "\n";
    }

    void book_matter(const ExportNode& node)
    {
        // A part or a chapter starts a chapter's file; a chapter's sections are in it.
        if (node.type != "section" || !node.parent_id)
            m_chapter_starts.push_back(m_out.size());
        const std::string title = escape_markup(node.title);
        if (node.type == "part") {
            if (m_settings.structure == "chapter_section")
                return;
            if (!blank(node.title)) {
                m_out += "\n";
                m_out += recto_page_break;
                m_out += "#page(header: none, footer: none)[\n";
                m_out += "  #v(2.5in)\n";
                m_out += "  #heading(level: 1, \"" + escape_markup_string(node.title) + "\")\n";
                if (usable(node.content)) { // the part's own text, on its page under its title
                    m_out += "  #v(0.5in)\n";
                    content(node, true);
                }
                const std::size_t marker_at = m_out.size();
                m_out += "  ";
                m_out += recto_break_before_marker;
                m_open_part_marker = OpenPartMarker{marker_at, m_out.size() - marker_at, m_out.size() + 2};
                m_out += "]\n";
            } else {
                m_out += recto_page_break;
                m_out += "\n";
                if (usable(node.content))
                    content(node, true);
            }
            return;
        }
        const std::string subtype = node.subtype.value_or("");
        if (subtype == "page_break" || subtype == "illustration") {
            m_out += "#pagebreak(weak: true)\n";
            m_out += "\n";
            if (!usable(node.content))
                return;
            if (subtype == "page_break") {
                content(node, true);
                return;
            }
            m_out += "#align(center)[\n";
            content(node, false);
            m_out += "\n]\n\n";
            return;
        }
        // A section outside every chapter and part (a book cut into sections only) opens
        // like a chapter.
        const bool opens = node.type != "section" || !node.parent_id;
        if (!opens) {
            if (!blank(node.title))
                m_out += "\n== " + title + "\n\n";
        } else if (!blank(node.title)) {
            chapter_opening(node.title);
        }
        if (usable(node.content))
            content(node, true, true);
    }

    // The drop, the title and the room under it are the heading's show rule (`opening`).
    void chapter_opening(std::string_view raw_title)
    {
        m_out += "\n";
        m_out += m_settings.recto_chapter_start ? recto_page_break : std::string_view("#pagebreak(weak: true)\n");
        m_out += "#is-chapter-start.update(true)\n";
        m_out += chapter_opening_marker;
        const std::string title = escape_markup_string(raw_title);
        m_out += "#chapter-title-st.update(\"" + title + "\")\n";
        m_out += "#heading(\"" + title + "\")\n";
        m_out += "#is-chapter-start.update(false)\n";
        m_out += "\n";
    }

    const LayoutSettings& m_settings;
    bool m_parts = false;  // the book shows parts with titles
    // The marker at the end of the last titled part's page while what follows it is
    // not written yet: where it starts in m_out, its length, where the page ends.
    struct OpenPartMarker {
        std::size_t at = 0;
        std::size_t length = 0;
        std::size_t page_end = 0;
    };
    std::optional<OpenPartMarker> m_open_part_marker;
    bool m_single_chapter;
    bool m_contents_apart;
    std::string m_raw_title;
    std::string m_book_title;
    std::string m_book_title_string;
    std::string m_author;
    std::string m_author_string;
    LineGrid m_grid;
    std::string m_rule;
    std::string m_out;  // the frame: the book's markup without its contents
    std::vector<ContentSlot> m_slots;
    std::vector<std::size_t> m_chapter_starts;  // where each part or chapter of the body starts in m_out
};

} // namespace

std::expected<BookMarkup, std::string> book_layout_markup(std::span<const ExportNode> nodes, std::string_view title,
                                                          std::string_view author, const LayoutSettings& settings,
                                                          bool single_chapter, bool contents_apart,
                                                          bool keep_for_next)
{
    return BookWriter(title, author, settings, single_chapter, contents_apart).write(nodes, keep_for_next);
}

std::expected<void, std::string> book_node_markup(std::string_view content, MarkupImages& images,
                                                  bool recto_chapter_start, std::string_view scene_break_style,
                                                  std::string_view scene_break_custom, std::string& out)
{
    MarkupContext context{std::string(scene_break_style), std::string(scene_break_custom), images, recto_chapter_start,
                          true};
    return book_node_markup(content, context, out);
}

std::expected<void, std::string> book_node_markup(std::string_view content, MarkupContext& context, std::string& out)
{
    const std::string_view text = trim_unicode_space(content);
    if (text.empty() || text == "null")
        return {};
    const ContentForm form{context.scene_break_style, context.scene_break_custom, context.recto_chapter_start,
                           context.book_flow, true};
    const KeptMarkup kept = node_markup(text, form, context.images_before + context.images.size(), false);
    if (!kept->markup)
        return std::unexpected(kept->markup.error());
    context.images.insert(context.images.end(), kept->images.begin(), kept->images.end());
    out += *kept->markup;
    return {};
}

} // namespace folvane::utils::tessary_converter
