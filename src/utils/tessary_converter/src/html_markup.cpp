// html_markup.cpp - stored HTML read into a document tree, forgiving as a browser is,
// and written as markup by the document writer.
#include "folvane/utils/tessary_converter/content_markup.hpp"

#include "ascii_text.hpp"
#include "markup_writer.hpp"

#include "folvane/utils/html_entities.hpp"
#include "folvane/utils/utf8.hpp"

#include <re2/re2.h>

#include <algorithm>
#include <charconv>

// Design notes. Stored HTML is read into a document tree and written by the same writer
// as the editor's documents. The text is cut into comments, tags (read with RE2), text
// and stray "<" characters; a stack of open elements gives the structure, forgiving as
// browsers are: a block tag closes an open paragraph or heading, an item closes the item
// before it, a closing tag closes everything opened after its element, and one that
// matches nothing is ignored. Text outside any paragraph opens one of its own, so no word
// of a block quote body or of bare text is lost. Entities are decoded in text only, once
// the tags are known, so "&lt;b&gt;" stays text. Inline tags keep a set of open marks,
// counted per kind, so unbalanced tags cannot unbalance the markup.

namespace folvane::utils::tessary_converter {

namespace {

using detail::Json;

bool is_ascii_space(std::string_view text)
{
    return text.find_first_not_of(" \t\n\r\f") == std::string_view::npos;
}

// The character of "&name;" without its "&" and ";", or nothing.
std::optional<char32_t> entity_character(std::string_view name)
{
    if (name.starts_with('#')) {
        std::string_view digits = name.substr(1);
        int base = 10;
        if (digits.starts_with('x') || digits.starts_with('X')) {
            digits.remove_prefix(1);
            base = 16;
        }
        std::uint32_t value = 0;
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
        if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size())
            return std::nullopt;
        if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return std::nullopt;
        return static_cast<char32_t>(value);
    }
    constexpr std::pair<std::string_view, char32_t> named[] = {
        {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}, {"nbsp", 0xA0},
    };
    for (const auto& [entity, c] : named)
        if (name == entity)
            return c;
    return std::nullopt;
}

// One pass, so "&amp;lt;" gives "&lt;"; an entity not known stays as written.
std::string decode_entities(std::string_view text)
{
    // Longer names or numbers than this are no entity this reader knows.
    constexpr std::size_t longest_entity = 12;
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            out += text[i];
            continue;
        }
        const std::size_t end = text.find(';', i + 1);
        if (end != std::string_view::npos && end - i - 1 <= longest_entity) {
            const std::string_view name = text.substr(i + 1, end - i - 1);
            if (const auto c = entity_character(name)) {
                utils::append_utf8(*c, out);
                i = end;
                continue;
            }
            if (const auto named = utils::named_html_entity(name)) {
                out += *named;
                i = end;
                continue;
            }
        }
        out += '&';
    }
    return out;
}

class HtmlTreeBuilder {
public:
    HtmlTreeBuilder() { m_open.push_back({"", Json{{"type", "doc"}, {"content", Json::array()}}, Role::Container}); }

    void text(std::string_view raw)
    {
        if (top().role != Role::Textblock && is_ascii_space(raw))
            return; // white space between blocks
        open_textblock();
        Json node{{"type", "text"}, {"text", decode_entities(raw)}};
        if (!m_marks.empty()) {
            Json marks = Json::array();
            for (auto mark = m_marks.rbegin(); mark != m_marks.rend(); ++mark)
                marks.push_back(Json{{"type", mark->first}});
            node["marks"] = std::move(marks);
        }
        append(std::move(node));
    }

    void hard_break()
    {
        open_textblock();
        append(Json{{"type", "hardBreak"}});
    }

    void page_break()
    {
        close_textblock();
        append(Json{{"type", "pageBreak"}});
    }

    void scene_break()
    {
        close_textblock();
        if (top().role == Role::List && top().implicit_list)
            pop();
        append(Json{{"type", "horizontalRule"}});
    }

    // An image stands between blocks, as in a tree, the paragraph around it cut in two.
    // It keeps the size its tag gives, as the tag gives it.
    void image(std::string src, std::string alt, std::optional<std::string> width, std::optional<std::string> height)
    {
        close_textblock();
        Json attrs{{"src", std::move(src)}};
        if (!alt.empty())
            attrs["alt"] = std::move(alt);
        if (width)
            attrs["width"] = std::move(*width);
        if (height)
            attrs["height"] = std::move(*height);
        append(Json{{"type", "image"}, {"attrs", std::move(attrs)}});
    }

    // A div ends a paragraph but is no block of its own.
    void boundary() { close_textblock(); }

    // `start`: the number of an ordered list's first item, as its tag gives it; `type`:
    // the kind of its numbers ("a", "A", "i", "I"; empty for decimal numbers).
    void open_block(const std::string& tag, std::optional<std::int64_t> start = std::nullopt,
                    std::string_view type = {})
    {
        close_textblock();
        if (tag == "li") {
            if (top().role == Role::Item)
                pop();
            if (top().role != Role::List) {
                push("ul", Json{{"type", "bulletList"}, {"content", Json::array()}}, Role::List);
                top().implicit_list = true;
            }
        } else {
            // A list opened for a bare item ends at the next other block.
            if (top().role == Role::List && top().implicit_list)
                pop();
            if (top().role == Role::List)
                push("li", Json{{"type", "listItem"}, {"content", Json::array()}}, Role::Item);
        }
        if (tag == "p")
            push(tag, Json{{"type", "paragraph"}, {"content", Json::array()}}, Role::Textblock);
        else if (tag.size() == 2 && tag[0] == 'h')
            push(tag, Json{{"type", "heading"}, {"attrs", {{"level", tag[1] - '0'}}}, {"content", Json::array()}},
                 Role::Textblock);
        else if (tag == "blockquote")
            push(tag, Json{{"type", "blockquote"}, {"content", Json::array()}}, Role::Container);
        else if (tag == "ul")
            push(tag, Json{{"type", "bulletList"}, {"content", Json::array()}}, Role::List);
        else if (tag == "ol") {
            Json list{{"type", "orderedList"}, {"content", Json::array()}};
            if (start)
                list["attrs"]["start"] = *start;
            if (!type.empty())
                list["attrs"]["type"] = std::string(type);
            push(tag, std::move(list), Role::List);
        }
        else if (tag == "li")
            push(tag, Json{{"type", "listItem"}, {"content", Json::array()}}, Role::Item);
    }

    void close_block(const std::string& tag)
    {
        const bool heading = tag.size() == 2 && tag[0] == 'h';
        for (std::size_t k = m_open.size(); k-- > 1;) {
            const std::string& open = m_open[k].tag;
            if (open == tag || (heading && open.size() == 2 && open[0] == 'h')) {
                while (m_open.size() > k)
                    pop();
                return;
            }
        }
    }

    void open_mark(const std::string& type)
    {
        for (auto& mark : m_marks)
            if (mark.first == type) {
                ++mark.second;
                return;
            }
        m_marks.emplace_back(type, 1);
    }

    void close_mark(const std::string& type)
    {
        for (auto mark = m_marks.begin(); mark != m_marks.end(); ++mark)
            if (mark->first == type) {
                if (--mark->second == 0)
                    m_marks.erase(mark);
                return;
            }
    }

    Json finish()
    {
        while (m_open.size() > 1)
            pop();
        return std::move(m_open.front().node);
    }

private:
    enum class Role : std::uint8_t { Container, List, Item, Textblock };
    struct Open {
        std::string tag; // "" for a paragraph opened for bare text
        Json node;
        Role role;
        bool implicit_list = false; // a list opened for a bare item
    };

    Open& top() { return m_open.back(); }
    void push(std::string tag, Json node, Role role) { m_open.push_back({std::move(tag), std::move(node), role}); }
    void append(Json node) { top().node["content"].push_back(std::move(node)); }

    void pop()
    {
        Json node = std::move(top().node);
        m_open.pop_back();
        append(std::move(node));
    }

    void open_textblock()
    {
        if (top().role == Role::Textblock)
            return;
        if (top().role == Role::List)
            push("li", Json{{"type", "listItem"}, {"content", Json::array()}}, Role::Item);
        push("", Json{{"type", "paragraph"}, {"content", Json::array()}}, Role::Textblock);
    }

    void close_textblock()
    {
        if (top().role == Role::Textblock)
            pop();
    }

    std::vector<Open> m_open;
    std::vector<std::pair<std::string, std::size_t>> m_marks; // in the order they were opened
};

bool is_block_tag(const std::string& name)
{
    return name == "p" || name == "blockquote" || name == "ul" || name == "ol" || name == "li"
        || (name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6');
}

// The value of a tag's attribute, quoted with either quote, its entities decoded.
std::optional<std::string> attribute_value(std::string_view attributes, std::string_view name)
{
    const std::string lower = ascii_lower(attributes);
    for (std::size_t at = lower.find(name); at != std::string::npos; at = lower.find(name, at + 1)) {
        const bool starts = at == 0 || std::string_view(" \t\n\r/").find(lower[at - 1]) != std::string_view::npos;
        std::size_t i = at + name.size();
        while (i < lower.size() && (lower[i] == ' ' || lower[i] == '\t' || lower[i] == '\n'))
            ++i;
        if (!starts || i >= lower.size() || lower[i] != '=')
            continue;
        ++i;
        while (i < lower.size() && (lower[i] == ' ' || lower[i] == '\t' || lower[i] == '\n'))
            ++i;
        if (i >= lower.size() || (attributes[i] != '"' && attributes[i] != '\''))
            return std::nullopt;
        const std::size_t end = attributes.find(attributes[i], i + 1);
        if (end == std::string_view::npos)
            return std::nullopt;
        return decode_entities(attributes.substr(i + 1, end - i - 1));
    }
    return std::nullopt;
}

// The "type" attribute of an ordered list when it names letters or roman numerals.
std::string_view list_type(std::string_view attributes)
{
    const auto value = attribute_value(attributes, "type");
    return value ? list_numbers_html_type(list_numbers_of_html_type(*value)) : std::string_view();
}

// The "start" attribute of an ordered list: a whole number, as HTML reads it.
std::optional<std::int64_t> list_start(std::string_view attributes)
{
    const auto value = attribute_value(attributes, "start");
    if (!value)
        return std::nullopt;
    std::string_view digits = *value;
    while (!digits.empty() && (digits.front() == ' ' || digits.front() == '\t'))
        digits.remove_prefix(1);
    std::int64_t start = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), start);
    if (ec != std::errc() || end == digits.data())
        return std::nullopt;
    return start;
}

std::optional<std::string> mark_of_tag(const std::string& name)
{
    if (name == "b" || name == "strong")
        return "bold";
    if (name == "i" || name == "em")
        return "italic";
    if (name == "u")
        return "underline";
    if (name == "s" || name == "del")
        return "strike";
    return std::nullopt;
}

} // namespace

nlohmann::ordered_json html_to_document(std::string_view html)
{
    // Attributes cannot hold "<", so a tag that never closes is given up at the next "<"
    // and every byte is looked at a bounded number of times.
    static const RE2 tag_pattern(R"(<(/?)([A-Za-z][A-Za-z0-9]*)([^<>]*)>)");
    static const RE2 page_break_end(R"((?i)</div\s*>)");
    HtmlTreeBuilder tree;
    bool comments_end = true;    // false once a comment was found that never ends
    bool page_breaks_end = true; // the same for page-break divs
    std::string_view rest = html;
    while (!rest.empty()) {
        if (rest.front() != '<') {
            const std::size_t end = std::min(rest.find('<'), rest.size());
            tree.text(rest.substr(0, end));
            rest.remove_prefix(end);
            continue;
        }
        if (rest.starts_with("<!--") && comments_end) {
            const std::size_t end = rest.find("-->", 4);
            if (end != std::string_view::npos) {
                rest.remove_prefix(end + 3);
                continue;
            }
            comments_end = false;
        }
        re2::StringPiece input(rest.data(), rest.size());
        re2::StringPiece slash, name, attributes;
        if (!RE2::Consume(&input, tag_pattern, &slash, &name, &attributes)) {
            tree.text("<"); // a "<" that begins no tag is text
            rest.remove_prefix(1);
            continue;
        }
        rest = std::string_view(input.data(), input.size());
        const std::string tag = ascii_lower(std::string_view(name.data(), name.size()));
        const bool closing = !slash.empty();
        if (tag == "br") {
            tree.hard_break();
        } else if (tag == "hr") {
            if (!closing)
                tree.scene_break();
        } else if (tag == "div" && !closing && page_breaks_end
                   && ascii_lower(std::string_view(attributes.data(), attributes.size())).find("data-page-break")
                          != std::string::npos) {
            // The page break's own text ("— page break —") is no text of the book.
            re2::StringPiece after(rest.data(), rest.size());
            if (RE2::FindAndConsume(&after, page_break_end)) {
                rest = std::string_view(after.data(), after.size());
                tree.page_break();
            } else {
                page_breaks_end = false;
                tree.boundary();
            }
        } else if (tag == "img") {
            const std::string_view attrs(attributes.data(), attributes.size());
            if (auto src = attribute_value(attrs, "src"); src && !src->empty())
                tree.image(std::move(*src), attribute_value(attrs, "alt").value_or(""), attribute_value(attrs, "width"),
                           attribute_value(attrs, "height"));
        } else if (tag == "div") {
            tree.boundary();
        } else if (is_block_tag(tag)) {
            if (closing)
                tree.close_block(tag);
            else if (tag == "ol")
                tree.open_block(tag, list_start(std::string_view(attributes.data(), attributes.size())),
                                list_type(std::string_view(attributes.data(), attributes.size())));
            else
                tree.open_block(tag);
        } else if (const auto mark = mark_of_tag(tag)) {
            closing ? tree.close_mark(*mark) : tree.open_mark(*mark);
        }
    }
    return tree.finish();
}

// Images and the blocks inside them, gone.
void drop_images(Json& node)
{
    const auto content = node.find("content");
    if (content == node.end() || !content->is_array())
        return;
    auto& blocks = *content;
    for (auto block = blocks.begin(); block != blocks.end();) {
        if (block->is_object() && block->value("type", "") == "image") {
            block = blocks.erase(block);
        } else {
            drop_images(*block);
            ++block;
        }
    }
}

std::string html_to_markup(std::string_view html)
{
    MarkupImages no_images;
    MarkupContext context{"", "", no_images, false};
    Json document = html_to_document(html);
    drop_images(document);
    detail::MarkupWriter writer(context, detail::MarkupForms::StoredHtml);
    std::string out;
    for (const Json& block : document["content"])
        writer.block(block, out);
    return out;
}

std::string html_to_markup(std::string_view html, MarkupContext& context)
{
    const Json document = html_to_document(html);
    detail::MarkupWriter writer(context, detail::MarkupForms::StoredHtml);
    std::string out;
    for (const Json& block : document["content"])
        writer.block(block, out);
    return out;
}

} // namespace folvane::utils::tessary_converter
