// style.cpp - styles and locales from their XML, checked so that evaluation never meets a
// missing macro, a macro cycle or an unknown element.
#include "model.hpp"

#include <fmt/format.h>

#include <set>

namespace platform::csl {

// An error whose line is 0 has no position and reads as the bare message; find_cycle makes its
// errors that way, while at() copies line and column from a node.
std::string Error::describe() const
{
    if (line == 0)
        return message;
    return fmt::format("line {}, column {}: {}", line, column, message);
}

namespace detail {

// Serves both a locale element inside a style and the root of a locale file. A missing lang is
// kept as an empty string, which Terms takes to mean that the locale applies to every language.
LocaleData read_locale(const XmlNode& root)
{
    LocaleData data;
    data.lang = root.attr_or("lang", "");
    for (const auto& part : root.children) {
        if (part.tag == "terms") {
            for (const auto& t : part.children) {
                // Other elements among the terms are passed over without an error, as are unknown
                // parts of the locale itself.
                if (t.tag != "term")
                    continue;
                Term term;
                term.name = t.attr_or("name", "");
                term.form = t.attr_or("form", "long");
                term.gender = t.attr_or("gender", "");
                term.gender_form = t.attr_or("gender-form", "");
                term.match = t.attr_or("match", "");
                // Both single and multiple are filled in each branch, so a plural lookup on a term
                // with one text gets that text instead of nothing. A single without a multiple is
                // reused for the plural.
                if (const auto* s = t.child("single")) {
                    term.single = s->text;
                    term.has_plural = true;
                    if (const auto* m = t.child("multiple"))
                        term.multiple = m->text;
                    else
                        term.multiple = s->text;
                } else {
                    term.single = t.text;
                    term.multiple = t.text;
                }
                data.terms.push_back(std::move(term));
            }
        } else if (part.tag == "date") {
            // The date element is copied into the map, so it no longer depends on the parsed tree.
            // A later date of the same form replaces the earlier one, and a date without a form
            // counts as "text".
            data.dates.insert_or_assign(std::string(part.attr_or("form", "text")), part);
        } else if (part.tag == "style-options") {
            if (const auto* p = part.attr("punctuation-in-quote")) {
                // Being present is recorded apart from the value, because Terms stops at the first
                // locale that states this option: an explicit "false" must hide a "true" further
                // down the chain.
                data.has_punctuation_option = true;
                data.punctuation_in_quote = *p == "true";
            }
            data.limit_day_ordinals_to_day_1 = part.attr_or("limit-day-ordinals-to-day-1", "") == "true";
        }
    }
    return data;
}

namespace {

const std::set<std::string, std::less<>>& rendering_elements()
{
    static const std::set<std::string, std::less<>> names{
        "text", "group", "choose", "if", "else-if", "else", "names", "name", "name-part", "et-al",
        "substitute", "label", "date", "date-part", "number"};
    return names;
}

Error at(const XmlNode& node, std::string message) { return Error{std::move(message), node.line, node.column}; }

// Checks the elements under a layout or macro and notes the macros it calls.
std::optional<Error> check(const XmlNode& node, const StyleData& style, std::set<std::string>& calls, bool& year_suffix)
{
    for (const auto& c : node.children) {
        // The tag list is the same at each depth; only the direct children of a choose are
        // narrowed further, by the next test.
        if (!rendering_elements().contains(c.tag))
            return at(c, fmt::format("unknown element: {}", c.tag));
        if (node.tag == "choose" && c.tag != "if" && c.tag != "else-if" && c.tag != "else")
            return at(c, fmt::format("unexpected element in choose: {}", c.tag));
        // Only a text element calls a macro here. The call goes into the set that becomes this
        // macro's edges in the cycle graph, so a call made deep inside groups or conditions counts
        // like a direct one.
        if (const auto* m = c.attr("macro"); m && c.tag == "text") {
            if (!style.macros.contains(*m))
                return at(c, fmt::format("unknown macro: {}", *m));
            calls.insert(*m);
        }
        // The flag is set and not cleared, so one variable carries the answer across all the calls
        // that Style::parse makes.
        if (c.tag == "text" && c.attr_or("variable", "") == "year-suffix")
            year_suffix = true;
        // Recursion follows document order, so the error reported is the first one met from the
        // top of the element.
        if (auto e = check(c, style, calls, year_suffix))
            return e;
    }
    return std::nullopt;
}

// Walks the call graph depth first. Coming back to a macro that is still on the current path means
// a cycle: with a calling b and b calling a, the walk marks a and b as 1, meets a again and
// reports "macro cycle: a". A macro that calls itself is caught the same way.
std::optional<Error> find_cycle(const std::map<std::string, std::set<std::string>, std::less<>>& graph)
{
    // 0 unvisited, 1 on the path, 2 done
    std::map<std::string, int, std::less<>> state;
    std::optional<Error> found;
    auto visit = [&](auto& self, const std::string& name) -> void {
        if (found)
            return;
        int& s = state[name];
        // A finished macro is not walked again, so one shared by many callers costs a single visit
        // and is not mistaken for a cycle.
        if (s == 2)
            return;
        if (s == 1) {
            found = Error{fmt::format("macro cycle: {}", name)};
            return;
        }
        s = 1;
        if (auto it = graph.find(name); it != graph.end())
            for (const auto& callee : it->second)
                self(self, callee);
        state[name] = 2;
    };
    // Each macro is a starting point, so a cycle that no layout reaches is found too.
    for (const auto& [name, _] : graph)
        visit(visit, name);
    return found;
}

} // namespace

} // namespace detail

using detail::XmlNode;

namespace {

// The parent a style links to: the first link rel="independent-parent" with an href in
// the style's first info.
std::optional<std::string> parent_in(const XmlNode& root)
{
    if (root.tag != "style")
        return std::nullopt;
    const auto* info = root.child("info");
    if (!info)
        return std::nullopt;
    for (const auto& link : info->children)
        if (link.tag == "link" && link.attr_or("rel", "") == "independent-parent")
            if (const auto* href = link.attr("href"))
                return *href;
    return std::nullopt;
}

// parent_in, read as the document goes by without building its tree.
class ParentEvents final : public detail::XmlEvents {
public:
    std::optional<std::string> parent;

    void start(const char* name, const char* const* attrs, std::size_t depth, std::size_t, std::size_t) override
    {
        const auto tag = detail::local_name(name);
        // Depth 0 is the root and depth 1 its children. The three flags together repeat
        // parent_in's path of style, first info, link.
        if (depth == 0)
            m_style = tag == "style";
        else if (depth == 1 && tag == "info")
            m_in_info = m_style && !m_info_seen;
        else if (depth == 2 && m_in_info && !parent && tag == "link") {
            const char* rel = nullptr;
            const char* href = nullptr;
            // Attributes come as name and value pointers in turn, ended by a null name. The first
            // attribute with a given local name is the one kept.
            for (std::size_t i = 0; attrs[i] != nullptr; i += 2) {
                const auto attr = detail::local_name(attrs[i]);
                if (attr == "rel" && !rel)
                    rel = attrs[i + 1];
                else if (attr == "href" && !href)
                    href = attrs[i + 1];
            }
            if (rel && std::string_view(rel) == "independent-parent" && href)
                parent = href;
        }
    }
    void end(std::size_t depth) override
    {
        // Once the first info has closed, a second one is ignored, just as child("info") gives
        // parent_in a single element.
        if (depth == 1 && m_in_info) {
            m_in_info = false;
            m_info_seen = true;
        }
    }
    void text(std::size_t, std::string_view) override {}

private:
    bool m_style = false;
    bool m_in_info = false;
    bool m_info_seen = false;
};

} // namespace

// A document that read_xml reports an error for gives no parent, even if the link had already been
// seen. Whether the style has a citation of its own is not looked at here.
std::optional<std::string> dependent_parent(std::string_view xml)
{
    ParentEvents events;
    if (detail::read_xml(xml, events))
        return std::nullopt;
    return events.parent;
}

std::expected<Style, Error> Style::parse(std::string_view xml)
{
    auto root = detail::parse_xml(xml);
    if (!root)
        return std::unexpected(root.error());
    auto data = std::make_shared<detail::StyleData>();
    // The tree moves into the shared data before any node is looked up. Macros, citation,
    // bibliography and layouts are raw pointers into data->root, so the tree must neither be moved
    // nor changed while the data is in use.
    data->root = std::move(*root);
    const XmlNode& r = data->root;
    if (r.tag != "style")
        return std::unexpected(detail::at(r, "the root element is not a style"));
    auto cls = r.attr_or("class", "");
    if (cls != "in-text" && cls != "note")
        return std::unexpected(detail::at(r, "the style class must be \"in-text\" or \"note\""));
    data->note = cls == "note";
    data->default_locale = r.attr_or("default-locale", "");
    data->demote = r.attr_or("demote-non-dropping-particle", "display-and-sort");
    data->initialize_with_hyphen = r.attr_or("initialize-with-hyphen", "true") == "true";
    data->page_range_format = r.attr_or("page-range-format", "");
    if (const auto* info = r.child("info")) {
        if (const auto* t = info->child("title"))
            data->title = t->text;
    }
    for (const auto& c : r.children) {
        if (c.tag == "macro") {
            const auto* name = c.attr("name");
            if (!name)
                return std::unexpected(detail::at(c, "a macro has no name"));
            // emplace leaves the existing entry alone and reports false for a name already taken,
            // which is how the duplicate is noticed.
            if (!data->macros.emplace(*name, &c).second)
                return std::unexpected(detail::at(c, fmt::format("duplicate macro: {}", *name)));
        } else if (c.tag == "citation") {
            data->citation = &c;
        } else if (c.tag == "bibliography") {
            data->bibliography = &c;
        } else if (c.tag == "locale") {
            data->locales.push_back(detail::read_locale(c));
        }
    }
    // Naming a parent is not an error in itself; it only gives a more helpful message when the
    // citation is missing.
    if (!data->citation) {
        if (auto parent = parent_in(r))
            return std::unexpected(detail::at(r, fmt::format("a dependent style cannot be used alone (its parent is {})", *parent)));
        return std::unexpected(detail::at(r, "the style has no citation"));
    }
    data->citation_layout = data->citation->child("layout");
    if (!data->citation_layout)
        return std::unexpected(detail::at(*data->citation, "the citation has no layout"));
    if (data->bibliography) {
        data->bibliography_layout = data->bibliography->child("layout");
        if (!data->bibliography_layout)
            return std::unexpected(detail::at(*data->bibliography, "the bibliography has no layout"));
    }
    // Macros are checked after all of them have been collected, so one may call another that is
    // defined further down. graph[name] makes an entry even for a macro that calls nothing.
    std::map<std::string, std::set<std::string>, std::less<>> graph;
    bool year_suffix = false;
    for (const auto& [name, node] : data->macros)
        if (auto e = detail::check(*node, *data, graph[name], year_suffix))
            return std::unexpected(*e);
    for (const XmlNode* owner : {data->citation, data->bibliography}) {
        if (!owner)
            continue;
        // A layout's calls are checked and then dropped: nothing can call a layout, so it cannot
        // be part of a cycle.
        std::set<std::string> calls;
        for (const auto& c : owner->children) {
            if (c.tag == "layout") {
                if (auto e = detail::check(c, *data, calls, year_suffix))
                    return std::unexpected(*e);
            } else if (c.tag == "sort") {
                // A sort key only needs its macro to exist, since the macro's body was checked in
                // the loop above.
                for (const auto& key : c.children)
                    if (const auto* m = key.attr("macro"); m && !data->macros.contains(*m))
                        return std::unexpected(detail::at(key, fmt::format("unknown macro: {}", *m)));
            }
        }
    }
    if (auto e = detail::find_cycle(graph))
        return std::unexpected(*e);
    // True as soon as a macro or a layout holds a text with the variable "year-suffix", even when
    // no layout calls that macro.
    data->renders_year_suffix = year_suffix;
    Style style;
    style.m_data = std::move(data);
    return style;
}

StyleClass Style::style_class() const { return m_data->note ? StyleClass::Note : StyleClass::InText; }
bool Style::has_bibliography() const { return m_data->bibliography != nullptr; }
const std::string& Style::title() const { return m_data->title; }
const std::string& Style::default_locale() const { return m_data->default_locale; }

std::expected<Locale, Error> Locale::parse(std::string_view xml)
{
    auto root = detail::parse_xml(xml);
    if (!root)
        return std::unexpected(root.error());
    if (root->tag != "locale")
        return std::unexpected(detail::at(*root, "the root element is not a locale"));
    // A file must state its language, because Terms picks files by lang. A locale inside a style
    // may leave it out.
    if (!root->attr("lang"))
        return std::unexpected(detail::at(*root, "the locale has no xml:lang"));
    Locale locale;
    locale.m_data = std::make_shared<detail::LocaleData>(detail::read_locale(*root));
    return locale;
}

const std::string& Locale::lang() const { return m_data->lang; }

} // namespace platform::csl
