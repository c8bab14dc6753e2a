// sanitize_html.cpp - stored HTML rebuilt from what it holds, with only what reads as text.
//
// One pass over the input. Text is copied with its entities as they are (a "<" or ">" of
// it escaped); a tag is split into its name and attributes, judged, and written anew with
// every kept value escaped. Elements whose content is code are skipped to their end tag
// (script and the other raw-text elements, as a browser reads them) or to the end of
// their nesting (SVG, MathML, templates). Open elements are kept on a stack: an end tag
// closes its element and those opened inside it, one without its element is dropped.
#include "folvane/utils/html/sanitize_html.hpp"

#include "html_text.hpp"

#include "folvane/utils/html/escape_html.hpp"
#include "platform/url/link_target.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace folvane::utils::html {

namespace {

using namespace std::string_view_literals;

// Elements of text and structure, written back as they came.
constexpr std::array kept_elements = {
    "a"sv,       "abbr"sv,   "address"sv, "article"sv, "aside"sv,    "b"sv,       "bdi"sv,  "bdo"sv,   "big"sv,
    "blockquote"sv, "br"sv,  "caption"sv, "center"sv,  "cite"sv,     "code"sv,    "col"sv,  "colgroup"sv,
    "dd"sv,      "del"sv,    "details"sv, "dfn"sv,     "div"sv,      "dl"sv,      "dt"sv,   "em"sv,    "figcaption"sv,
    "figure"sv,  "footer"sv, "h1"sv,      "h2"sv,      "h3"sv,       "h4"sv,      "h5"sv,   "h6"sv,    "header"sv,
    "hr"sv,      "i"sv,      "img"sv,     "ins"sv,     "kbd"sv,      "li"sv,      "main"sv, "mark"sv,  "nav"sv,
    "ol"sv,      "p"sv,      "pre"sv,     "q"sv,       "rp"sv,       "rt"sv,      "ruby"sv, "s"sv,     "samp"sv,
    "section"sv, "small"sv,  "span"sv,    "strike"sv,  "strong"sv,   "sub"sv,     "summary"sv, "sup"sv, "table"sv,
    "tbody"sv,   "td"sv,     "tfoot"sv,   "th"sv,      "thead"sv,    "time"sv,    "tr"sv,   "tt"sv,    "u"sv,
    "ul"sv,      "var"sv,    "wbr"sv,
};

// Elements without content or end tag.
constexpr std::array void_elements = {
    "area"sv, "base"sv, "br"sv, "col"sv, "embed"sv, "hr"sv, "img"sv, "input"sv, "keygen"sv, "link"sv,
    "meta"sv, "param"sv, "source"sv, "track"sv, "wbr"sv,
};

// Elements whose content a browser reads as raw text up to their end tag: skipped whole.
constexpr std::array raw_text_elements = {
    "iframe"sv, "noembed"sv, "noframes"sv, "noscript"sv, "script"sv, "style"sv, "textarea"sv, "title"sv, "xmp"sv,
};

// Elements whose content is code, media or a page's own settings: skipped with all
// they nest.
constexpr std::array dropped_whole = {
    "applet"sv, "audio"sv, "canvas"sv, "frameset"sv, "head"sv, "math"sv, "object"sv, "select"sv,
    "svg"sv,    "template"sv, "video"sv,
};

// Attributes every kept element may carry, besides "aria-…" and "data-…".
constexpr std::array global_attributes = {
    "class"sv, "dir"sv, "id"sv, "lang"sv, "role"sv, "style"sv, "title"sv,
};

struct ElementAttributes {
    std::string_view element;
    std::string_view attribute;
};

constexpr std::array element_attributes = {
    ElementAttributes{"a", "href"},          ElementAttributes{"a", "name"},
    ElementAttributes{"img", "src"},         ElementAttributes{"img", "alt"},
    ElementAttributes{"img", "width"},       ElementAttributes{"img", "height"},
    ElementAttributes{"td", "colspan"},      ElementAttributes{"td", "rowspan"},
    ElementAttributes{"th", "colspan"},      ElementAttributes{"th", "rowspan"},
    ElementAttributes{"th", "scope"},        ElementAttributes{"col", "span"},
    ElementAttributes{"colgroup", "span"},   ElementAttributes{"ol", "start"},
    ElementAttributes{"ol", "type"},         ElementAttributes{"ol", "reversed"},
    ElementAttributes{"li", "value"},        ElementAttributes{"time", "datetime"},
    ElementAttributes{"blockquote", "cite"}, ElementAttributes{"q", "cite"},
    ElementAttributes{"p", "align"},         ElementAttributes{"div", "align"},
    ElementAttributes{"td", "align"},        ElementAttributes{"th", "align"},
    ElementAttributes{"details", "open"},
};

template <std::size_t N>
bool listed(const std::array<std::string_view, N>& names, std::string_view name)
{
    return std::ranges::find(names, name) != names.end();
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowered(std::string_view text)
{
    std::string out(text);
    std::ranges::transform(out, out.begin(), lower);
    return out;
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

struct Attribute {
    std::string name;                 // lower-cased
    std::optional<std::string> value; // entities decoded; none for a bare name
};

struct Tag {
    std::string name; // lower-cased
    bool closing = false;
    bool self_closing = false;
    std::vector<Attribute> attributes;
};

// The tag whose text (between "<" and ">") is `text`; none when it names no element.
std::optional<Tag> parse_tag(std::string_view text)
{
    Tag tag;
    std::size_t i = 0;
    if (i < text.size() && text[i] == '/') {
        tag.closing = true;
        ++i;
    }
    const std::size_t name_start = i;
    while (i < text.size() && !is_space(text[i]) && text[i] != '/')
        ++i;
    if (i == name_start)
        return std::nullopt;
    tag.name = lowered(text.substr(name_start, i - name_start));
    while (i < text.size()) {
        while (i < text.size() && (is_space(text[i]) || text[i] == '/')) {
            if (text[i] == '/' && i + 1 == text.size())
                tag.self_closing = true;
            ++i;
        }
        if (i >= text.size())
            break;
        const std::size_t attr_start = i;
        while (i < text.size() && !is_space(text[i]) && text[i] != '/' && text[i] != '=')
            ++i;
        Attribute attribute{lowered(text.substr(attr_start, i - attr_start)), std::nullopt};
        if (i == attr_start) { // a "=" with no name before it: skip it
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < text.size() && is_space(text[j]))
            ++j;
        if (j < text.size() && text[j] == '=') {
            ++j;
            while (j < text.size() && is_space(text[j]))
                ++j;
            std::string_view raw;
            if (j < text.size() && (text[j] == '"' || text[j] == '\'')) {
                const char quote = text[j];
                const auto close = text.find(quote, j + 1);
                const auto end = close == std::string_view::npos ? text.size() : close;
                raw = text.substr(j + 1, end - j - 1);
                i = close == std::string_view::npos ? text.size() : close + 1;
            } else {
                std::size_t end = j;
                while (end < text.size() && !is_space(text[end]))
                    ++end;
                raw = text.substr(j, end - j);
                i = end;
            }
            attribute.value = detail::decode_entities(raw);
        }
        tag.attributes.push_back(std::move(attribute));
    }
    return tag;
}

// A style that can fetch, run or hide nothing: no url() or image-set(), no expression()
// or binding of old browsers, no script scheme, no import, and no escape or comment
// that could spell one of them.
bool is_plain_style(std::string_view style)
{
    std::string text;
    for (const char c : style)
        if (!is_space(c))
            text.push_back(lower(c));
    constexpr std::array refused = {"url("sv, "image-set("sv, "expression"sv, "javascript:"sv, "vbscript:"sv,
                                    "@import"sv, "behavior"sv, "binding"sv, "\\"sv, "/*"sv, "<"sv};
    return std::ranges::none_of(refused, [&](std::string_view word) { return text.find(word) != std::string::npos; });
}

bool is_kept_attribute(std::string_view element, const Attribute& attribute)
{
    const std::string_view name = attribute.name;
    if (name.starts_with("aria-") || name.starts_with("data-"))
        return name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-_.") == std::string_view::npos;
    if (listed(global_attributes, name))
        return name != "style" || !attribute.value || is_plain_style(*attribute.value);
    const bool allowed = std::ranges::any_of(element_attributes, [&](const ElementAttributes& entry) {
        return entry.element == element && entry.attribute == name;
    });
    if (!allowed)
        return false;
    const std::string_view value = attribute.value ? std::string_view(*attribute.value) : std::string_view();
    if (name == "href" || name == "cite")
        return platform::url::is_safe_link(value);
    if (name == "src")
        return platform::url::is_safe_image_source(value);
    return true;
}

void write_start_tag(const Tag& tag, std::string& out)
{
    out += '<';
    out += tag.name;
    for (const auto& attribute : tag.attributes) {
        if (!is_kept_attribute(tag.name, attribute))
            continue;
        out += ' ';
        out += attribute.name;
        if (attribute.value)
            out += "=\"" + escape_html_attr(*attribute.value) + "\"";
    }
    out += tag.self_closing && listed(void_elements, tag.name) ? "/>" : ">";
}

// Where the end tag of raw-text element `name` that follows `from` ends (the position
// after its ">"), or the end of the input when it never comes.
std::size_t after_raw_text(std::string_view html, std::size_t from, std::string_view name)
{
    for (std::size_t at = html.find("</", from); at != std::string_view::npos; at = html.find("</", at + 2)) {
        if (at + 2 + name.size() > html.size())
            break;
        if (lowered(html.substr(at + 2, name.size())) != name)
            continue;
        const std::size_t after_name = at + 2 + name.size();
        if (after_name < html.size() && !is_space(html[after_name]) && html[after_name] != '/'
            && html[after_name] != '>')
            continue;
        const auto close = html.find('>', after_name);
        return close == std::string_view::npos ? html.size() : close + 1;
    }
    return html.size();
}

class Sanitizer {
public:
    explicit Sanitizer(std::string_view html)
        : m_html(html)
    {
    }

    std::string run()
    {
        std::size_t i = 0;
        while (i < m_html.size()) {
            const char c = m_html[i];
            if (c == '<' && i + 1 < m_html.size() && detail::opens_tag(m_html[i + 1])) {
                i = markup(i);
                continue;
            }
            if (m_dropped_depth == 0) {
                if (c == '<')
                    m_out += "&lt;";
                else if (c == '>')
                    m_out += "&gt;";
                else
                    m_out += c;
            }
            ++i;
        }
        while (!m_open.empty()) {
            m_out += "</" + m_open.back() + ">";
            m_open.pop_back();
        }
        return std::move(m_out);
    }

private:
    // Handles the markup that starts at the "<" at `at`; the position after it.
    std::size_t markup(std::size_t at)
    {
        const std::string_view rest = m_html.substr(at);
        if (rest.starts_with("<!--")) {
            const auto close = m_html.find("-->", at + 4);
            return close == std::string_view::npos ? m_html.size() : close + 3;
        }
        if (rest.starts_with("<![CDATA[")) {
            const auto close = m_html.find("]]>", at + 9);
            return close == std::string_view::npos ? m_html.size() : close + 3;
        }
        const auto end = detail::tag_end(m_html, at);
        if (end == std::string_view::npos) {
            // A tag that never closes: the rest is text, written escaped.
            if (m_dropped_depth == 0)
                m_out += escape_html(rest);
            return m_html.size();
        }
        if (rest[1] == '!' || rest[1] == '?')
            return end + 1; // a doctype or a processing instruction
        const auto tag = parse_tag(m_html.substr(at + 1, end - at - 1));
        if (tag)
            element(*tag, end + 1);
        return m_skip_to ? *std::exchange(m_skip_to, std::nullopt) : end + 1;
    }

    void element(const Tag& tag, std::size_t after)
    {
        if (m_dropped_depth > 0) {
            if (tag.name == m_dropped_name && !tag.self_closing)
                m_dropped_depth += tag.closing ? -1 : 1;
            return;
        }
        if (tag.closing) {
            close(tag.name);
            return;
        }
        if (tag.name == "plaintext") { // everything after it is its raw text
            m_skip_to = m_html.size();
            return;
        }
        if (listed(raw_text_elements, tag.name)) {
            // "<script/>" opens a script all the same: a start tag's "/" is ignored.
            m_skip_to = after_raw_text(m_html, after, tag.name);
            return;
        }
        if (listed(dropped_whole, tag.name)) {
            if (!tag.self_closing) {
                m_dropped_depth = 1;
                m_dropped_name = tag.name;
            }
            return;
        }
        if (!listed(kept_elements, tag.name))
            return;
        write_start_tag(tag, m_out);
        if (!listed(void_elements, tag.name))
            m_open.push_back(tag.name);
    }

    void close(const std::string& name)
    {
        const auto open = std::find(m_open.rbegin(), m_open.rend(), name);
        if (open == m_open.rend())
            return; // nothing of that name is open here
        const auto keep = static_cast<std::size_t>(std::distance(open, m_open.rend()) - 1);
        while (m_open.size() > keep) {
            m_out += "</" + m_open.back() + ">";
            m_open.pop_back();
        }
    }

    std::string_view m_html;
    std::string m_out;
    std::vector<std::string> m_open;       // kept elements open, outermost first
    int m_dropped_depth = 0;               // inside an element dropped whole, its nesting
    std::string m_dropped_name;            // that element's name
    std::optional<std::size_t> m_skip_to;  // where a raw-text element's content ends
};

} // namespace

std::string sanitize_html(std::string_view html) { return Sanitizer(html).run(); }

} // namespace folvane::utils::html
