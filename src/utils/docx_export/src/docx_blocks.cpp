// docx_blocks.cpp - the blocks and marks of the editor's document tree as DOCX paragraphs
// and runs: headings, lists with their numbering, pictures, quotations, code and breaks.
// Colours, sizes and alignments are read whole from the document or left out; stored
// HTML is read into a tree first and written by the same walk.
#include "folvane/utils/docx_export/docx_export.hpp"

#include "folvane/records/layout_settings.hpp"
#include "folvane/utils/document_attrs.hpp"
#include "folvane/utils/tessary_converter/content_markup.hpp"
#include "folvane/utils/tessary_converter/css_values.hpp"
#include "folvane/utils/tessary_converter/held_picture.hpp"
#include "folvane/utils/unicode_space.hpp"

#include "folvane/utils/tessary_converter/json_access.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace folvane::utils::docx_export {

namespace {

using Kind = wml::RunItem::Kind;

// Ids 1 and 2 are the abstract numberings add_list_numbering makes, and ordered_numbering takes 3
// to 6 for letters and roman numerals, so a further fixed id has to start at 7.
constexpr std::uint32_t decimal_abstract = 2;
constexpr std::uint32_t bullet_abstract = 1;
// WordprocessingML numbers its list levels 0 to 8; deeper nesting is clamped to the last one in
// list().
constexpr std::uint32_t list_levels = 9;
constexpr std::int64_t level_indent = 720; // twips per list level

using tessary_converter::detail::array_member;
using tessary_converter::detail::attribute;
using tessary_converter::detail::member;
using tessary_converter::detail::node_type;
using tessary_converter::detail::string_attribute;
using tessary_converter::detail::string_member_or_null;


// A CSS colour of the document as six hexadecimal digits, or nothing.
std::optional<std::string> hex_colour(std::string_view css)
{
    const auto markup = tessary_converter::css_color_to_markup(css); // rgb("#rrggbb") or rgb("#rrggbbaa")
    // The six digits start after the six characters rgb("# and a closing quote must still follow
    // them, hence at least 13. An alpha pair is dropped: rgb("#1a2b3c80") gives 1a2b3c.
    if (!markup || markup->size() < 13)
        return std::nullopt;
    return markup->substr(6, 6);
}

void text_paragraph(DocxBody& body, const Json& node)
{
    std::string text = node_text_for_docx(node);
    // A node without text adds no paragraph at all, so an unknown empty node leaves no gap on the
    // page.
    if (!text.empty())
        body.append({{}, {wml::Run::text(std::move(text))}});
}

// Each child of the node becomes exactly one run, in order. A node without a content array gives a
// paragraph with its properties and no runs, which still takes up its line.
wml::Paragraph runs_paragraph(const Json& node, wml::ParagraphProperties properties)
{
    wml::Paragraph paragraph{std::move(properties), {}};
    if (const Json* content = array_member(node, "content"))
        for (const Json& child : *content)
            paragraph.runs.push_back(inline_to_docx_runs(child));
    return paragraph;
}

std::uint32_t heading_level(const Json& node)
{
    const Json* level = attribute(node, "level");
    if (!level || !level->is_number_integer())
        return 1;
    // The JSON library counts unsigned numbers as integers too, so they are taken first: one above
    // the signed range would turn negative if read as int64. Level 0 becomes 1 and level 9 becomes
    // 6.
    if (level->is_number_unsigned())
        return static_cast<std::uint32_t>(std::clamp<std::uint64_t>(level->get<std::uint64_t>(), 1, 6));
    const auto value = level->get<std::int64_t>();
    return value < 0 ? 1 : static_cast<std::uint32_t>(std::clamp<std::int64_t>(value, 1, 6));
}

// Declared ahead because list() and block() call each other: an item can hold any block, and a
// block can be a list.
void block(DocxBody& body, const Json& node, int depth);

// A picture the document holds, centred on a line of its own. One a word processor
// cannot show (WebP, SVG, data that is not a picture, a picture by address) gives its
// description there instead, in italics, when it has one.
void picture(DocxBody& body, const Json& node)
{
    const auto [width, height] = body.picture_box();
    auto held = tessary_converter::held_picture(node, width, height);
    if (!held) {
        if (auto alt = image_alt(node))
            body.append({{.justification = "center"}, {wml::Run::text(std::move(*alt), {.italic = true})}});
        return;
    }
    wml::Run run = wml::Run::item(Kind::Picture);
    run.items.front().picture = body.add_picture(
        {std::move(held->bytes), std::move(held->kind), held->width, held->height, std::move(held->description)});
    body.append({{.justification = "center"}, {std::move(run)}});
}

std::uint32_t list_start(const Json& list_node) { return static_cast<std::uint32_t>(ordered_list_start(list_node)); }

// Writes the items of one list under the numbering instance `numbering`. Each item gets a single
// numbered paragraph, and its other paragraphs are only indented, so the count goes up once per
// item. `level` is the list nesting that picks indent and marker; `depth` is the distance down the
// document tree, which bounds the recursion.
void list(DocxBody& body, const Json& list_node, std::uint32_t numbering, std::uint32_t level, int depth)
{
    const Json* items = array_member(list_node, "content");
    if (!items)
        return;
    // A list nested twelve deep (level 11) is shown at level 8, since the abstract numberings
    // define no level beyond that.
    const std::uint32_t shown_level = std::min(level, list_levels - 1);
    for (const Json& item : *items) {
        bool numbered = false;
        // The first call for an item hands out its number, later calls only the matching indent:
        // 720 twips at level 0, 2160 at level 2. Each call changes `numbered`, so it must be made
        // once for each paragraph really appended.
        const auto numbered_paragraph = [&](wml::ParagraphProperties properties) {
            if (!numbered)
                properties.numbering = wml::Numbering{numbering, shown_level};
            else
                properties.left = level_indent * (shown_level + 1); // under the first paragraph's text
            numbered = true;
            return properties;
        };
        const Json* children = array_member(item, "content");
        if (!children) {
            body.append({numbered_paragraph({}), {}});
            continue;
        }
        for (const Json& child : *children) {
            const std::string_view type = node_type(child);
            if (depth > max_docx_depth) {
                text_paragraph(body, child);
            } else if (type == "paragraph") {
                body.append(runs_paragraph(child, numbered_paragraph({})));
            } else if (type == "bulletList" || type == "orderedList") {
                if (!numbered) // an item that opens with a list still shows its number
                    body.append({numbered_paragraph({}), {}});
                // Bullet lists share one instance, but each nested ordered list gets a new one and
                // so counts from its own start. Depth grows by two because the item and its child
                // are both steps down the tree.
                list(body, child,
                     type == "bulletList" ? bullet_numbering
                                          : body.ordered_numbering(list_start(child), ordered_list_numbers(child)),
                     level + 1, depth + 2);
            } else {
                block(body, child, depth + 2);
            }
        }
        // An item with an empty content array comes here without a number; the empty paragraph
        // keeps its place in the count.
        if (!numbered)
            body.append({numbered_paragraph({}), {}});
    }
}

// Writes one block node, choosing by its type. Past max_docx_depth the rest of the subtree is
// flattened to a single text paragraph, so a deeply nested document cannot exhaust the stack and
// its text is still written.
void block(DocxBody& body, const Json& node, int depth)
{
    if (depth > max_docx_depth) {
        text_paragraph(body, node);
        return;
    }
    const std::string_view type = node_type(node);
    if (type == "paragraph") {
        wml::ParagraphProperties p;
        // Running text is justified unless the node names an alignment; "both" is the DOCX word
        // for justified.
        p.justification = docx_alignment(node).value_or("both");
        if (const Json* indent = attribute(node, "indent"); indent && indent->is_boolean() && indent->get<bool>())
            p.first_line = 360;
        if (const std::string* height = string_attribute(node, "lineHeight")) {
            const auto value = records::decimal_from_text(*height);
            // Line spacing is counted in 240ths of a line: "1.5" gives 360. Text that is not a
            // number gives 0.
            const double line = value ? std::trunc(*value * 240) : 0.0;
            constexpr double low = std::numeric_limits<std::int32_t>::min();
            constexpr double high = std::numeric_limits<std::int32_t>::max();
            // The clamp comes before the cast because converting a double outside the integer's
            // range is undefined. NaN would pass through std::clamp unchanged, so it is turned
            // into 0 first.
            p.line = static_cast<std::int64_t>(std::clamp(std::isnan(line) ? 0.0 : line, low, high));
        }
        if (utils::is_blank_paragraph(node))
            body.append_blank(runs_paragraph(node, std::move(p)));
        else
            body.append_text(runs_paragraph(node, std::move(p)));
    } else if (type == "heading") {
        // The offset makes room for parts above the chapters: with an offset of 1, a level 1
        // heading becomes Heading2 with outline level 1, as outline levels count from 0. Level 6
        // stays at 6.
        const std::uint32_t level = std::min(heading_level(node) + body.heading_offset(), 6u);
        body.append(runs_paragraph(node, {.style = "Heading" + std::to_string(level),
                                          .justification = docx_alignment(node).value_or("left"),
                                          .outline_level = level - 1}));
    } else if (type == "codeBlock") {
        body.append({{}, {wml::Run::text(node_text_for_docx(node), {.style = "HTML Code"})}});
    } else if (type == "blockquote") {
        if (const Json* content = array_member(node, "content"))
            for (const Json& child : *content) {
                // Paragraphs are handled here rather than by block() so that they get the
                // quotation's indent; their own alignment, first-line indent and line height are
                // not read. Other children are written as they would be outside a quotation.
                if (node_type(child) == "paragraph")
                    body.append(runs_paragraph(child, {.left = 720, .mark = wml::RunProperties{.italic = true}}));
                else
                    block(body, child, depth + 1);
            }
    } else if (type == "bulletList") {
        list(body, node, bullet_numbering, 0, depth);
    } else if (type == "orderedList") {
        list(body, node, body.ordered_numbering(list_start(node), ordered_list_numbers(node)), 0, depth);
    } else if (type == "horizontalRule") {
        body.append(body.scene_break());
    } else if (type == "pageBreak") {
        body.append({{}, {wml::Run::item(Kind::PageBreak)}});
    } else if (type == "image") {
        picture(body, node);
    } else {
        text_paragraph(body, node);
    }
}

// Joins the text of the subtree in document order, with nothing between the pieces, so two
// paragraphs run together. A node with a text member ends its branch. The limit is wider than
// block()'s because this walk takes over where that one stops; text below it is dropped.
void plain_text(const Json& node, std::string& out, int depth)
{
    if (const std::string* text = string_member_or_null(node, "text")) {
        out += *text;
        return;
    }
    if (depth > max_docx_depth * 4)
        return;
    if (const Json* content = array_member(node, "content"))
        for (const Json& child : *content)
            plain_text(child, out, depth + 1);
}

std::optional<std::int64_t> font_size_half_points(std::string_view text)
{
    const auto size = records::font_size_from_text(text);
    if (!size)
        return std::nullopt;
    // DOCX counts font sizes in half points: 12 becomes 24.
    return static_cast<std::int64_t>(*size) * 2;
}

} // namespace

// Adds a numbering instance for one ordered list and returns its id. Every call makes a new one,
// even for the same start and format, because lists sharing an instance would carry on each
// other's count.
std::uint32_t DocxBody::ordered_numbering(std::uint32_t start, utils::ListNumbers numbers)
{
    // The new id is one above the highest in use, so it cannot clash with the bullet instance or
    // earlier lists.
    std::uint32_t id = 1;
    for (const auto& instance : m_document.numberings)
        id = std::max(id, instance.id);
    ++id;
    // Letters and roman numerals have an abstract numbering each, made when a list first
    // asks for it: decimal_abstract + 1 to + 4.
    static constexpr std::pair<utils::ListNumbers, const char*> formats[] = {
        {utils::ListNumbers::LowerAlpha, "lowerLetter"},
        {utils::ListNumbers::UpperAlpha, "upperLetter"},
        {utils::ListNumbers::LowerRoman, "lowerRoman"},
        {utils::ListNumbers::UpperRoman, "upperRoman"},
    };
    // Stays decimal when `numbers` matches no entry in the table.
    std::uint32_t abstract = decimal_abstract;
    for (std::uint32_t k = 0; k < std::size(formats); ++k) {
        if (formats[k].first != numbers)
            continue;
        // The table's order fixes the ids: LowerRoman is at k = 2 and gets 2 + 1 + 2 = 5. Two
        // abstract numberings with one id would clash, so it is made only when absent.
        abstract = decimal_abstract + 1 + k;
        const auto& made = m_document.abstract_numberings;
        if (std::none_of(made.begin(), made.end(), [&](const auto& a) { return a.id == abstract; })) {
            wml::AbstractNumbering kind{abstract, {}};
            for (std::uint32_t level = 0; level < list_levels; ++level)
                kind.levels.push_back({level, 1, formats[k].second, "%" + std::to_string(level + 1) + ".", "left",
                                       level_indent * (level + 1), 360});
            m_document.abstract_numberings.push_back(std::move(kind));
        }
    }
    // The start is kept on the instance, so lists starting at 1 and at 5 can share an abstract
    // numbering.
    m_document.numberings.push_back({id, abstract, true, start});
    return id;
}

// Must run on a document before any list is written: ordered_numbering refers to decimal_abstract
// without making it, and bullet lists refer to bullet_numbering.
void add_list_numbering(wml::Document& document)
{
    constexpr const char* bullets[] = {"\xE2\x80\xA2", "\xE2\x97\xA6", "\xE2\x96\xAA"}; // • ◦ ▪
    wml::AbstractNumbering bullet{bullet_abstract, {}};
    wml::AbstractNumbering decimal{decimal_abstract, {}};
    for (std::uint32_t level = 0; level < list_levels; ++level) {
        const std::int64_t left = level_indent * (level + 1);
        // The three bullets repeat, so levels 0, 3 and 6 look alike. In the decimal text below,
        // "%1." stands for the number of level 0, as placeholders count from 1.
        bullet.levels.push_back({level, 1, "bullet", bullets[level % 3], "left", left, 360});
        decimal.levels.push_back({level, 1, "decimal", "%" + std::to_string(level + 1) + ".", "left", left, 360});
    }
    document.abstract_numberings.push_back(std::move(bullet));
    document.abstract_numberings.push_back(std::move(decimal));
    document.numberings.push_back({bullet_numbering, bullet_abstract, false});
}

void node_to_docx(DocxBody& body, const Json& node) { block(body, node, 0); }

void list_to_docx(DocxBody& body, const Json& list_node, std::uint32_t numbering)
{
    list(body, list_node, numbering, 0, 0);
}

// Turns one inline node into one run. A node that is neither a break nor text gives an empty run,
// and its children are not visited.
wml::Run inline_to_docx_runs(const Json& node)
{
    if (node_type(node) == "hardBreak")
        return wml::Run::item(Kind::LineBreak);
    const std::string* text = string_member_or_null(node, "text");
    wml::Run run = wml::Run::text(text ? *text : std::string());
    auto& p = run.properties;
    if (const Json* marks = array_member(node, "marks"))
        for (const Json& mark : *marks) {
            const std::string_view type = node_type(mark);
            if (type == "bold")
                p.bold = true;
            else if (type == "italic")
                p.italic = true;
            else if (type == "underline")
                p.underline = true;
            else if (type == "strike")
                p.strike = true;
            else if (type == "code")
                p.style = "HTML Code";
            else if (type == "highlight")
                p.highlight = true;
            else if (type == "textStyle") {
                if (const std::string* family = string_attribute(mark, "fontFamily"))
                    p.fonts = *family;
                if (const std::string* size = string_attribute(mark, "fontSize"))
                    if (const auto half_points = font_size_half_points(*size))
                        p.size = half_points;
                if (const std::string* colour = string_attribute(mark, "color"))
                    p.color = hex_colour(*colour);
            }
        }
    return run;
}

// Gives nothing for a missing or unknown alignment, so that each caller applies its own default:
// "both" for paragraphs, "left" for headings.
std::optional<std::string> docx_alignment(const Json& node)
{
    const std::string* align = string_attribute(node, "textAlign");
    if (!align)
        return std::nullopt;
    if (*align == "left" || *align == "center" || *align == "right")
        return *align;
    if (*align == "justify")
        return "both";
    return std::nullopt;
}

std::string node_text_for_docx(const Json& node)
{
    std::string out;
    plain_text(node, out, 0);
    return out;
}

void html_to_docx(DocxBody& body, std::string_view html)
{
    const Json document = tessary_converter::html_to_document(html);
    if (const Json* content = array_member(document, "content"))
        for (const Json& block : *content)
            node_to_docx(body, block);
}

// Converts at 1440 twips to the inch, cutting fractions toward zero: 8.5 inches is 12240.
// Infinities end at the limits, and NaN gives 0 whatever the limits are. `low` must not exceed
// `high`, as std::clamp requires.
std::int64_t inches_to_twips(double inches, std::int64_t low, std::int64_t high)
{
    const double twips = inches * 1440.0;
    if (std::isnan(twips))
        return 0;
    return static_cast<std::int64_t>(std::clamp(std::trunc(twips), static_cast<double>(low), static_cast<double>(high)));
}

} // namespace folvane::utils::docx_export
