#include "platform/docx/reader.hpp"

#include "package.hpp"
#include "utf8.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <iterator>
#include <map>

// Reading notes
//
// The walk follows the element names of WordprocessingML. The prefix that the main
// document binds to the WordprocessingML namespace is taken from its root element
// (both the transitional and the strict namespace are accepted), so "w:" is not
// assumed. Elements the model has no place for are skipped whole, with their text:
// tracked deletions (w:del, w:moveFrom), field codes (w:instrText), drawings, notes.
// The first error is kept and ends the walk (sticky), so no half-read document escapes.

namespace platform::docx {

namespace {

constexpr std::string_view office_document_type = "/officeDocument";
constexpr std::string_view styles_type = "/styles";
constexpr std::string_view numbering_type = "/numbering";
constexpr std::uint32_t list_levels = 9;
constexpr std::string_view wordprocessing_namespaces[] = {
    "http://schemas.openxmlformats.org/wordprocessingml/2006/main",
    "http://purl.oclc.org/ooxml/wordprocessingml/main",
};

// The part that the relationships part `rels` names with a type ending in `type`,
// resolved against `folder`; none when there is no such relationship.
[[nodiscard]] std::expected<std::optional<std::string>, Error> related_part(const zip::Archive& archive, std::size_t rels,
                                                              std::string_view folder, std::string_view type)
{
    auto doc = package::parse_part(archive, rels);
    if (!doc)
        return std::unexpected(doc.error());
    for (const auto& rel : (*doc)->document_element().children()) {
        if (package::local_name(rel.name()) != "Relationship")
            continue;
        if (!std::string_view(rel.attribute("Type").value()).ends_with(type))
            continue;
        const std::string_view target = rel.attribute("Target").value();
        if (std::string_view(rel.attribute("TargetMode").value()) == "External")
            return std::unexpected(Error("relationship target outside the package: " + std::string(target)));
        auto name = package::resolve_target(folder, target);
        if (!name)
            return std::unexpected(name.error());
        return std::optional<std::string>(std::move(*name));
    }
    return std::optional<std::string>();
}

// The main part named by the package relationships.
[[nodiscard]] std::expected<std::string, Error> main_part_name(const zip::Archive& archive)
{
    auto rels = package::find_part(archive, "_rels/.rels");
    if (!rels)
        return std::unexpected(Error("the package has no relationships part _rels/.rels"));
    auto main = related_part(archive, *rels, "", office_document_type);
    if (!main)
        return std::unexpected(main.error());
    if (!*main)
        return std::unexpected(Error("the package relationships name no office document"));
    return std::move(**main);
}

// A numbering property (w:numPr): the list and the level it names.
struct NumberingProperty {
    std::uint32_t id = 0;
    std::uint32_t level = 0;
};

// What the styles part says of one paragraph style.
struct StyleInfo {
    std::optional<std::string> name;
    std::optional<std::string> based_on;
    std::optional<std::uint32_t> outline_level;
    std::optional<NumberingProperty> numbering;
};
using Styles = std::map<std::string, StyleInfo, std::less<>>;

// What the numbering part says of one level of a list.
struct LevelInfo {
    std::string format;
    std::uint32_t start = 1;
};
// Each list (w:num) with the levels of its abstract numbering, its overrides applied.
using Lists = std::map<std::uint32_t, std::array<LevelInfo, list_levels>>;

std::optional<std::uint32_t> outline_value(std::string_view text)
{
    std::uint32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// The folder of a part ("word/" of "word/document.xml") and its relationships part.
std::string folder_of(std::string_view part)
{
    const auto slash = part.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(part.substr(0, slash + 1));
}

std::string relationships_of(std::string_view part)
{
    const auto folder = folder_of(part);
    return folder + "_rels/" + std::string(part.substr(folder.size())) + ".rels";
}

class Walker {
public:
    explicit Walker(std::string prefix, std::string part, Styles styles = {}, Lists lists = {})
        : m_prefix(std::move(prefix))
        , m_part(std::move(part))
        , m_styles(std::move(styles))
        , m_lists(std::move(lists))
    {
    }

    // The paragraph styles of a styles part whose root is `root`.
    Styles styles(const pugi::xml_node& root) const
    {
        Styles out;
        for (const auto& style : root.children()) {
            if (!is(style, "style"))
                continue;
            StyleInfo info;
            if (const auto name = child(style, "name"))
                info.name = attribute(name, "val").value();
            if (const auto based = child(style, "basedOn"))
                info.based_on = attribute(based, "val").value();
            if (const auto level = child(child(style, "pPr"), "outlineLvl"))
                info.outline_level = outline_value(attribute(level, "val").value());
            info.numbering = numbering_property(child(style, "pPr"));
            out.emplace(attribute(style, "styleId").value(), std::move(info));
        }
        return out;
    }

    // The lists of a numbering part whose root is `root`: every w:num with the levels of
    // the w:abstractNum it names, then its own w:lvlOverride (a start, or a whole level).
    Lists lists(const pugi::xml_node& root) const
    {
        std::map<std::uint32_t, std::array<LevelInfo, list_levels>> abstracts;
        for (const auto& node : root.children())
            if (is(node, "abstractNum"))
                if (const auto id = outline_value(attribute(node, "abstractNumId").value())) {
                    auto& levels = abstracts[*id];
                    for (const auto& level : node.children())
                        if (is(level, "lvl"))
                            read_level(level, levels);
                }
        Lists out;
        for (const auto& node : root.children()) {
            if (!is(node, "num"))
                continue;
            const auto id = outline_value(attribute(node, "numId").value());
            const auto abstract = outline_value(attribute(child(node, "abstractNumId"), "val").value());
            if (!id)
                continue;
            auto& levels = out[*id];
            if (const auto found = abstract ? abstracts.find(*abstract) : abstracts.end(); found != abstracts.end())
                levels = found->second;
            for (const auto& override_node : node.children()) {
                if (!is(override_node, "lvlOverride"))
                    continue;
                const auto level = outline_value(attribute(override_node, "ilvl").value());
                if (!level || *level >= list_levels)
                    continue;
                if (const auto whole = child(override_node, "lvl"))
                    read_level(whole, levels, *level);
                if (const auto start = child(override_node, "startOverride"))
                    levels[*level].start = outline_value(attribute(start, "val").value()).value_or(0);
            }
        }
        return out;
    }

    [[nodiscard]] std::expected<Document, Error> document(const pugi::xml_node& root)
    {
        if (!is(root, "document"))
            return std::unexpected(Error(m_part + " is not a WordprocessingML document"));
        const auto body = child(root, "body");
        if (!body)
            return std::unexpected(Error(m_part + " has no document body"));
        Document doc;
        doc.body = blocks(body, BlockPlace::Body, 0);
        if (m_error)
            return std::unexpected(*m_error);
        return doc;
    }

private:
    enum class BlockPlace { Body, Cell, ContentControl };

    // One w:lvl into `levels`, at its own w:ilvl or at `at`; what it leaves out stays.
    void read_level(const pugi::xml_node& level, std::array<LevelInfo, list_levels>& levels,
                    std::optional<std::uint32_t> at = std::nullopt) const
    {
        const auto index = at ? at : outline_value(attribute(level, "ilvl").value());
        if (!index || *index >= list_levels)
            return;
        auto& info = levels[*index];
        if (const auto format = child(level, "numFmt"))
            info.format = attribute(format, "val").value();
        if (const auto start = child(level, "start"))
            info.start = outline_value(attribute(start, "val").value()).value_or(0);
    }

    // The numbering property of a paragraph's (or a style's) properties; a missing
    // level is level 0, and one past the ninth the ninth.
    std::optional<NumberingProperty> numbering_property(const pugi::xml_node& properties) const
    {
        const auto node = child(properties, "numPr");
        if (!node)
            return std::nullopt;
        NumberingProperty out;
        out.id = outline_value(attribute(child(node, "numId"), "val").value()).value_or(0);
        out.level = std::min(outline_value(attribute(child(node, "ilvl"), "val").value()).value_or(0),
                             list_levels - 1);
        return out;
    }

    // The numbering a paragraph's style gives it, itself or through the styles it is
    // based on.
    std::optional<NumberingProperty> style_numbering(std::string_view id) const
    {
        auto found = m_styles.find(id);
        for (int link = 0; link < 32 && found != m_styles.end(); ++link) {
            if (found->second.numbering)
                return found->second.numbering;
            if (!found->second.based_on)
                return std::nullopt;
            found = m_styles.find(*found->second.based_on);
        }
        return std::nullopt;
    }

    void apply_numbering(Paragraph& p, std::optional<NumberingProperty> property) const
    {
        if (!property && p.style_id)
            property = style_numbering(*p.style_id);
        if (!property || property->id == 0)
            return;
        p.numbered = true;
        ListNumbering list{property->id, property->level, {}, 1};
        if (const auto found = m_lists.find(property->id); found != m_lists.end()) {
            list.format = found->second[property->level].format;
            list.start = found->second[property->level].start;
        }
        p.list = std::move(list);
    }

    bool is(const pugi::xml_node& node, std::string_view local) const
    {
        const std::string_view name = node.name();
        if (m_prefix.empty())
            return name == local;
        return name.size() == m_prefix.size() + 1 + local.size() && name.starts_with(m_prefix)
            && name[m_prefix.size()] == ':' && name.ends_with(local);
    }

    pugi::xml_node child(const pugi::xml_node& node, std::string_view local) const
    {
        for (const auto& c : node.children())
            if (is(c, local))
                return c;
        return {};
    }

    pugi::xml_attribute attribute(const pugi::xml_node& node, std::string_view local) const
    {
        const std::string name = m_prefix.empty() ? std::string(local) : m_prefix + ":" + std::string(local);
        return node.attribute(name.c_str());
    }

    // The style's name, and the first outline level along the styles it is based on
    // (a chain that is cut off after a few dozen links, should a file make it a loop).
    void apply_style(Paragraph& p, std::string_view id) const
    {
        auto found = m_styles.find(id);
        if (found == m_styles.end())
            return;
        p.style_name = found->second.name;
        for (int link = 0; link < 32 && found != m_styles.end(); ++link) {
            if (found->second.outline_level) {
                p.style_outline_level = found->second.outline_level;
                return;
            }
            if (!found->second.based_on)
                return;
            found = m_styles.find(*found->second.based_on);
        }
    }

    // Whether nesting one level further is allowed; records the error when not.
    bool deeper(int depth)
    {
        if (depth < max_nesting)
            return true;
        fail(m_part + " nests tables, content controls or links deeper than " + std::to_string(max_nesting)
             + " levels");
        return false;
    }

    void fail(std::string text)
    {
        if (!m_error)
            m_error = Error(std::move(text));
    }

    // A toggle of the run properties: on unless its value says off.
    bool toggle(const pugi::xml_node& properties, std::string_view local) const
    {
        const auto node = child(properties, local);
        if (!node)
            return false;
        const std::string_view value = attribute(node, "val").value();
        if (local == "u")
            return value != "none";
        return value != "0" && value != "false" && value != "off";
    }

    std::vector<Block> blocks(const pugi::xml_node& parent, BlockPlace place, int depth)
    {
        std::vector<Block> out;
        if (!deeper(depth))
            return out;
        for (const auto& node : parent.children()) {
            if (m_error)
                break;
            if (node.type() != pugi::node_element)
                continue;
            if (is(node, "p"))
                out.push_back({paragraph(node, depth)});
            else if (is(node, "tbl"))
                out.push_back({table(node, depth + 1)});
            else if (is(node, "sdt"))
                out.push_back({ContentControl{blocks(child(node, "sdtContent"), BlockPlace::ContentControl, depth + 1)}});
            else if (is(node, "customXml"))
                std::ranges::move(blocks(node, place, depth + 1), std::back_inserter(out));
            else if (place == BlockPlace::ContentControl && is(node, "r"))
                out.push_back({run(node)});
            else if (place == BlockPlace::Body)
                out.push_back({OtherBlock{}});
        }
        return out;
    }

    Table table(const pugi::xml_node& node, int depth)
    {
        Table t;
        for (const auto& row : node.children()) {
            if (!is(row, "tr"))
                continue;
            TableRow r;
            for (const auto& cell : row.children())
                if (is(cell, "tc"))
                    r.cells.push_back({blocks(cell, BlockPlace::Cell, depth)});
            t.rows.push_back(std::move(r));
        }
        return t;
    }

    Paragraph paragraph(const pugi::xml_node& node, int depth)
    {
        Paragraph p;
        std::optional<NumberingProperty> numbering;
        if (const auto props = child(node, "pPr")) {
            if (const auto style = child(props, "pStyle"))
                p.style_id = attribute(style, "val").value();
            numbering = numbering_property(props);
            if (const auto level = child(props, "outlineLvl"))
                p.outline_level = outline_value(attribute(level, "val").value());
        }
        if (p.style_id)
            apply_style(p, *p.style_id);
        apply_numbering(p, numbering);
        p.horizontal_rule = draws_rule(node);
        p.children = inlines(node, depth);
        return p;
    }

    // Rules come as VML (a rectangle with o:hr="t", as the "horizontal line" of word
    // processors and of converters writes it, or a line), or as a DrawingML shape, where
    // a rule is a line or a rectangle at least twenty times as wide as it is high and
    // no more than a tenth of an inch high (914400 EMU to the inch). The search is
    // pugixml's own, which walks the tree without recursion.
    static bool draws_rule(const pugi::xml_node& paragraph)
    {
        constexpr long long max_rule_height = 91440;
        constexpr long long min_rule_ratio = 20;
        const auto found = paragraph.find_node([](const pugi::xml_node& node) {
            const std::string_view name = package::local_name(node.name());
            if (name == "line" && package::local_name(node.parent().name()) == "pict")
                return true;
            if (name == "rect")
                for (const auto& a : node.attributes())
                    if (package::local_name(a.name()) == "hr" && (std::string_view(a.value()) == "t"
                                                                  || std::string_view(a.value()) == "true"))
                        return true;
            if (name != "wsp")
                return false;
            const auto geometry = node.find_node([](const pugi::xml_node& n) {
                return package::local_name(n.name()) == "prstGeom";
            });
            const std::string_view shape = geometry.attribute("prst").value();
            if (shape == "line")
                return true;
            if (shape != "rect")
                return false;
            const auto extent = node.find_node([](const pugi::xml_node& n) {
                return package::local_name(n.name()) == "ext" && n.attribute("cx") && n.attribute("cy");
            });
            const long long cx = extent.attribute("cx").as_llong();
            const long long cy = extent.attribute("cy").as_llong();
            return cy >= 0 && cy <= max_rule_height && cx >= cy * min_rule_ratio && cx > 0;
        });
        return static_cast<bool>(found);
    }

    std::vector<Inline> inlines(const pugi::xml_node& parent, int depth)
    {
        std::vector<Inline> out;
        if (!deeper(depth))
            return out;
        for (const auto& node : parent.children()) {
            if (m_error)
                break;
            if (is(node, "r")) {
                out.push_back({run(node)});
            } else if (is(node, "ins") || is(node, "moveTo")) {
                Insertion ins;
                for (const auto& r : node.children())
                    if (is(r, "r"))
                        ins.runs.push_back(run(r));
                out.push_back({std::move(ins)});
            } else if (is(node, "hyperlink")) {
                out.push_back({InlineGroup{InlineGroup::Kind::Hyperlink, inlines(node, depth + 1)}});
            } else if (is(node, "sdt")) {
                out.push_back(
                    {InlineGroup{InlineGroup::Kind::ContentControl, inlines(child(node, "sdtContent"), depth + 1)}});
            } else if (is(node, "customXml") || is(node, "smartTag") || is(node, "fldSimple") || is(node, "dir")
                       || is(node, "bdo")) {
                out.push_back({InlineGroup{InlineGroup::Kind::ContentControl, inlines(node, depth + 1)}});
            }
        }
        return out;
    }

    Run run(const pugi::xml_node& node)
    {
        Run r;
        if (const auto props = child(node, "rPr")) {
            r.bold = toggle(props, "b");
            r.italic = toggle(props, "i");
            r.underline = toggle(props, "u");
        }
        for (const auto& piece : node.children()) {
            if (is(piece, "t")) {
                std::string text = piece.text().get();
                if (!is_utf8(text))
                    fail("the text of " + m_part + " is not valid UTF-8");
                r.pieces.emplace_back(RunText{std::move(text)});
            } else if (is(piece, "br") || is(piece, "cr")) {
                r.pieces.emplace_back(RunBreak{});
            } else if (is(piece, "tab")) {
                r.pieces.emplace_back(RunTab{});
            } else if (is(piece, "noBreakHyphen")) {
                r.pieces.emplace_back(RunText{"\u2011"});
            }
        }
        return r;
    }

    std::string m_prefix;
    std::string m_part;
    Styles m_styles;
    Lists m_lists;
    std::optional<Error> m_error;
};

// The prefix bound to the WordprocessingML namespace on the root element; "" when it
// is the default namespace.
std::optional<std::string> wordprocessing_prefix(const pugi::xml_node& root)
{
    for (const auto& a : root.attributes()) {
        const std::string_view name = a.name();
        const std::string_view value = a.value();
        if (std::find(std::begin(wordprocessing_namespaces), std::end(wordprocessing_namespaces), value)
            == std::end(wordprocessing_namespaces))
            continue;
        if (name == "xmlns")
            return std::string();
        if (name.starts_with("xmlns:"))
            return std::string(name.substr(6));
    }
    return std::nullopt;
}

// What `read` makes of the part that the main part's relationships name with `type`
// (its styles, its numbering); nothing when the document has no such part.
template <class Read>
auto main_related(const zip::Archive& archive, const std::string& main, std::string_view type, Read read)
    -> std::expected<decltype(read(std::declval<const Walker&>(), pugi::xml_node())), Error>
{
    using Result = decltype(read(std::declval<const Walker&>(), pugi::xml_node()));
    const auto rels = package::find_part(archive, relationships_of(main));
    if (!rels)
        return Result{};
    auto name = related_part(archive, *rels, folder_of(main), type);
    if (!name)
        return std::unexpected(name.error());
    const auto entry = *name ? package::find_part(archive, **name) : std::nullopt;
    if (!entry)
        return Result{};
    auto xml = package::parse_part(archive, *entry);
    if (!xml)
        return std::unexpected(xml.error());
    const auto root = (*xml)->document_element();
    auto prefix = wordprocessing_prefix(root);
    if (!prefix)
        return Result{};
    return read(Walker(*prefix, **name), root);
}

} // namespace

std::expected<Document, Error> read_document(std::string bytes)
{
    auto archive = zip::Archive::open(std::move(bytes));
    if (!archive)
        return std::unexpected(Error(archive.error().text()));
    for (const auto& name : archive->names())
        if (!package::inside_package(name))
            return std::unexpected(Error("part name outside the package: " + name));
    auto main = main_part_name(*archive);
    if (!main)
        return std::unexpected(main.error());
    auto entry = package::find_part(*archive, *main);
    if (!entry)
        return std::unexpected(Error("the package has no part " + *main));
    auto xml = package::parse_part(*archive, *entry);
    if (!xml)
        return std::unexpected(xml.error());
    const auto root = (*xml)->document_element();
    auto prefix = wordprocessing_prefix(root);
    if (!prefix)
        return std::unexpected(Error(*main + " is not a WordprocessingML document"));
    auto styles = main_related(*archive, *main, styles_type,
                               [](const Walker& walker, const pugi::xml_node& part) { return walker.styles(part); });
    if (!styles)
        return std::unexpected(styles.error());
    auto lists = main_related(*archive, *main, numbering_type,
                              [](const Walker& walker, const pugi::xml_node& part) { return walker.lists(part); });
    if (!lists)
        return std::unexpected(lists.error());
    return Walker(*prefix, *main, std::move(*styles), std::move(*lists)).document(root);
}

} // namespace platform::docx
