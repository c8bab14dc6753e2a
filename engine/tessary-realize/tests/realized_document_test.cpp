// realized_document_test.cpp - a whole document realized as the paged layout realizes it,
// compared with a committed expected text.
//
// A stand-in layout walks what realization gives and realizes again what the real layout
// would: the body of each paragraph, the content of each block, each item of a list
// under the marker or number the list layout shows (a wide list's with a paragraph
// break), and an entry for each footnote met, laid out after the page's body under the
// styles all its items share. All the tags it meets make the one frame of one page
// numbered "1". A first round builds that page; the second reads its index and is what
// is printed, each realized item as realize_run.hpp writes it, nested realizations
// indented under the item they come from.
#include "realize_run.hpp"

#include "tessary/as_lib/routine_table.hpp"
#include "tessary/foundations/values/location_value.hpp"
#include "tessary/foundations/styles/page_run_styles.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/elements/element_space.hpp"
#include "tessary/introspection/layout_index.hpp"
#include "tessary/introspection/layout_index_handle.hpp"
#include "tessary/introspection/page_view.hpp"
#include "tessary/layout/block_elem.hpp"
#include "tessary/layout/flow_elems.hpp"
#include "tessary/layout/layout_stub.hpp"
#include "tessary/model_core/bullet_marker.hpp"
#include "tessary/model_core/enum_numbers.hpp"
#include "tessary/model/footnote_elems.hpp"
#include "tessary/model/list_elems.hpp"
#include "tessary/model/link_marker_elems.hpp"
#include "tessary/model_core/list_item_elems.hpp"
#include "tessary/introspection/numbering_pattern.hpp"
#include "tessary/model_core/par_elem.hpp"
#include "tessary/model/style_getters.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace tessary::realize::testing {
namespace {

namespace intro = tessary::introspection;
using fnd::Content;

// The routines of the process, with the stand-in in the layout slot.
const fnd::Routines& paged_routines()
{
    static const fnd::Routines routines = [] {
        fnd::Routines table = as_lib::build_routine_table();
        layout::install_layout_stub(table);
        return table;
    }();
    return routines;
}

// The tags met, in order, as the one frame of the page.
class TagFrame final : public intro::FrameView {
public:
    void push(const intro::Tag& tag)
    {
        intro::FrameItemView view;
        view.kind = intro::FrameItemView::Kind::Tag;
        view.tag = &tag;
        m_items.push_back(view);
    }
    std::size_t item_count() const override { return m_items.size(); }
    intro::FrameItemView item(std::size_t i) const override { return m_items[i]; }

private:
    std::vector<intro::FrameItemView> m_items;
};

// One round of the stand-in layout. Every realization's items stay in `m_arenas` (and
// the item lists in `m_kept`) until the round ends, since the frame points at their tags.
class Round {
public:
    Round(const eval::testing::EvalRun& eval, const intro::LayoutIndexHandle* index) : m_eval(eval)
    {
        m_engine.library = &realize_library();
        m_engine.introspector = index;
    }

    // Lays the document out; false when realization failed as a whole.
    bool run(const Content& document)
    {
        intro::LocationSplitter locator(intro::LocationSource{});
        RealizeMode mode{RealizeModeKind::PagedDocument};
        mode.document = &m_document;
        if (!realize_into(mode, locator, document, m_top, 0))
            return false;
        // The page's footnote area, after its body, under the styles that all the page's
        // items share; entries may bring footnotes of their own.
        std::vector<std::pair<Content, fnd::StyleChain>> pairs;
        for (const RealizedItem& item : m_kept.front())
            pairs.emplace_back(*item.content, item.styles);
        const fnd::Styles& page = m_arenas.store(fnd::page_run_styles(pairs, m_top, intro::TagElem::table));
        const fnd::StyleChain& page_styles = m_arenas.link(m_top.chain(page));
        while (!m_footnotes.empty()) {
            const Content note = m_footnotes.front();
            m_footnotes.pop_front();
            const fnd::Location at = *note.location();
            Content entry = model::content_footnote_entry(note);
            fnd::content_set_location(entry, model::footnote_entry_location(at));
            m_out += "footnote entry\n";
            intro::LocationSplitter entry_locator(intro::LocationSource{{at.low, at.high}, nullptr});
            if (!realize_fragment(entry_locator, entry, page_styles, 1))
                return false;
        }
        return true;
    }

    const TagFrame& frame() const { return m_frame; }
    // The text, each location in the styles written by its name.
    std::string text() const
    {
        std::string out = m_out;
        for (const auto& [location, name] : m_names) {
            const std::string debug = "Location(" + fnd::location_debug(location) + ")";
            for (auto at = out.find(debug); at != std::string::npos; at = out.find(debug, at))
                out.replace(at, debug.size(), name);
        }
        return out;
    }
    std::string errors_text() const
    {
        std::string out;
        for (const auto& e : m_errors)
            out += m_eval.place(e.span) + ": " + std::string(e.message.view()) + "\n";
        for (const auto& e : m_sink.delayed())
            out += "delayed " + m_eval.place(e.span) + ": " + std::string(e.message.view()) + "\n";
        return out;
    }

private:
    bool realize_into(const RealizeMode& mode, intro::LocationSplitter& locator, const Content& content,
                      const fnd::StyleChain& styles, int depth)
    {
        auto result = paged_routines().realize(mode, m_engine, locator, m_arenas, content, styles);
        if (!result) {
            m_errors = std::move(result).error();
            return false;
        }
        const std::vector<RealizedItem>& items = m_kept.emplace_back(std::move(result).value());
        const std::size_t outer = fnd::style_stack_flatten(styles).size();
        for (const RealizedItem& item : items)
            if (!lay_out(item, locator, depth, outer))
                return false;
        if (mode.shape && *mode.shape == FragmentShape::Inline)
            line(depth, "inline");
        return true;
    }

    bool realize_fragment(intro::LocationSplitter& locator, const Content& content, const fnd::StyleChain& styles,
                          int depth)
    {
        FragmentShape& shape = m_shapes.emplace_back(FragmentShape::Block);
        RealizeMode mode{RealizeModeKind::PagedFragment};
        mode.shape = &shape;
        intro::LocationSplitter child(locator.next(next_key()));
        return realize_into(mode, child, content, styles, depth);
    }

    bool realize_paragraph(intro::LocationSplitter& locator, const Content& body, const fnd::StyleChain& styles,
                           int depth)
    {
        intro::LocationSplitter child(locator.next(next_key()));
        return realize_into(RealizeMode{RealizeModeKind::ParagraphBody}, child, body, styles, depth);
    }

    // What the layout does with one realized item.
    bool lay_out(const RealizedItem& item, intro::LocationSplitter& locator, int depth, std::size_t outer)
    {
        const Content& c = *item.content;
        if (c.is(intro::TagElem::table)) {
            const intro::Tag& tag = fnd::content_fields<intro::TagElem>(c).tag;
            m_frame.push(tag);
            line(depth, tag_text(item, outer));
            // A footnote with a body of its own gets an entry at the foot of the page.
            if (tag.kind == intro::Tag::Kind::Start && tag.content->is(model::FootnoteElem::table) &&
                tag.content->location() &&
                std::holds_alternative<Content>(fnd::content_fields<model::FootnoteElem>(*tag.content).body.value))
                m_footnotes.push_back(*tag.content);
            return true;
        }
        const fnd::StyleChain& styles = m_arenas.link(item.styles);
        if (c.is(model::ParElem::table)) {
            line(depth, "par" + chain_suffix(item, outer));
            return realize_paragraph(locator, fnd::content_fields<model::ParElem>(c).body, styles, depth + 1);
        }
        if (c.is(layout::BlockElem::table)) {
            const auto& body = fnd::content_fields<layout::BlockElem>(c).body;
            if (!body || !*body) {
                line(depth, item_text(item, outer));
                return true;
            }
            if (const auto* content = std::get_if<Content>(&(*body)->body)) {
                line(depth, "block" + chain_suffix(item, outer));
                return realize_fragment(locator, *content, styles, depth + 1);
            }
            if (const auto* multi = std::get_if<layout::BlockMultiCallback>(&(*body)->body))
                return lay_out_captured(item, multi->captured, locator, styles, depth, outer);
        }
        line(depth, item_text(item, outer));
        return true;
    }

    // A block laid out by a callback over the element it holds.
    bool lay_out_captured(const RealizedItem& item, const Content& element, intro::LocationSplitter& locator,
                          const fnd::StyleChain& styles, int depth, std::size_t outer)
    {
        if (element.is(model::ListElem::table))
            return lay_out_list(item, element, locator, styles, depth, outer);
        if (element.is(model::EnumElem::table))
            return lay_out_enum(item, element, locator, styles, depth, outer);
        if (element.is(layout::PadElem::table)) {
            line(depth, "pad" + chain_suffix(item, outer));
            return realize_fragment(locator, fnd::content_fields<layout::PadElem>(element).body, styles, depth + 1);
        }
        line(depth, "block of " + std::string(element.element().name));
        return true;
    }

    // As the list layout does: the marker for the list's depth, each body one level deeper.
    bool lay_out_list(const RealizedItem& item, const Content& list, intro::LocationSplitter& locator,
                      const fnd::StyleChain& styles, int depth, std::size_t outer)
    {
        const auto& fields = fnd::content_fields<model::ListElem>(list);
        const model::BulletMarker marker = fields.marker ? *fields.marker : model::get_list_marker(styles);
        auto shown = model::resolve_bullet_marker(marker, m_engine, model::list_depth(styles));
        if (!shown) {
            m_errors = std::move(shown).error();
            return false;
        }
        const bool tight = fields.tight ? *fields.tight
                                        : fnd::style_chain_get(styles, model::ListElem::table,
                                                               model::ListElem::tight_field, true);
        line(depth, "list" + chain_suffix(item, outer));
        const fnd::Styles& body_styles = m_arenas.store(model::list_item_body_styles());
        const fnd::StyleChain& inner = m_arenas.link(styles.chain(body_styles));
        for (const Content& child : fields.children) {
            line(depth + 1, "item " + fnd::value_repr(fnd::Value(*shown)));
            const Content& body = item_body(fnd::content_fields<model::ListItemElem>(child).body, tight);
            if (!realize_fragment(locator, body, inner, depth + 2))
                return false;
        }
        return true;
    }

    // As the list layout does: each item's number as the list's numbering shows it.
    bool lay_out_enum(const RealizedItem& item, const Content& list, intro::LocationSplitter& locator,
                      const fnd::StyleChain& styles, int depth, std::size_t outer)
    {
        const auto& fields = fnd::content_fields<model::EnumElem>(list);
        const model::Numbering numbering = fields.numbering ? *fields.numbering : model::get_enum_numbering(styles);
        const bool full = fields.full ? *fields.full
                                      : fnd::style_chain_get(styles, model::EnumElem::table,
                                                             *model::EnumElem::table.element_field_id("full"), false);
        const bool tight = fields.tight ? *fields.tight
                                        : fnd::style_chain_get(styles, model::EnumElem::table,
                                                               model::EnumElem::tight_field, true);
        const model::EnumParentNumbers parents = model::enum_parent_numbers(styles);
        const std::vector<std::uint64_t> numbers = model::enum_numbers(list, styles);
        line(depth, "enum" + chain_suffix(item, outer));
        for (std::size_t i = 0; i < fields.children.size(); ++i) {
            auto label = model::enum_item_label(m_engine, numbering, full, parents.numbers, numbers[i]);
            if (!label) {
                m_errors = std::move(label).error();
                return false;
            }
            line(depth + 1, "item " + fnd::value_repr(fnd::Value(*label)));
            const fnd::Styles& body_styles = m_arenas.store(model::enum_item_body_styles(numbers[i]));
            const fnd::StyleChain& inner = m_arenas.link(styles.chain(body_styles));
            const Content& body = item_body(fnd::content_fields<model::EnumItemElem>(fields.children[i]).body, tight);
            if (!realize_fragment(locator, body, inner, depth + 2))
                return false;
        }
        return true;
    }

    // A tag as item_text writes it, then " at " and the name of the start's location, and
    // a link marker's alternative text.
    std::string tag_text(const RealizedItem& item, std::size_t outer)
    {
        const intro::Tag& tag = fnd::content_fields<intro::TagElem>(*item.content).tag;
        std::string out = item_text(RealizedItem{item.content, {}});
        if (tag.kind == intro::Tag::Kind::Start) {
            if (const auto at = tag.content->location())
                out += " at " + name_location(*at);
            if (tag.content->is(model::LinkMarkerElem::table))
                if (const auto& alt = fnd::content_fields<model::LinkMarkerElem>(*tag.content).alt)
                    out += " alt \"" + std::string(alt->view()) + "\"";
        }
        return out + chain_suffix(item, outer);
    }

    // Locations are named in the order their elements are met: "loc1", "loc2"...
    std::string name_location(fnd::Location at)
    {
        for (const auto& [location, name] : m_names)
            if (location == at)
                return name;
        const std::string debug = fnd::location_debug(at);
        for (const auto& [location, name] : m_names)
            EXPECT_NE(fnd::location_debug(location), debug) << "two locations print alike";
        return m_names.emplace_back(at, "loc" + std::to_string(m_names.size() + 1)).second;
    }

    // An item's body, with a paragraph break after it in a wide list.
    const Content& item_body(const Content& body, bool tight)
    {
        return tight ? body : m_arenas.store(fnd::content_sequence({body, fnd::shared_parbreak()}));
    }

    // " | " and the item's own style entries, as item_text writes them, or nothing.
    static std::string chain_suffix(const RealizedItem& item, std::size_t outer)
    {
        const std::string text = item_text(item, outer);
        const auto bar = text.rfind(" |");
        return bar == std::string::npos ? std::string() : text.substr(bar);
    }

    void line(int depth, const std::string& text)
    {
        // A multi-line repr keeps its indentation under the item's.
        const std::string pad(static_cast<std::size_t>(depth) * 2, ' ');
        std::istringstream lines(text);
        for (std::string piece; std::getline(lines, piece);)
            m_out += pad + piece + "\n";
    }

    // One key per nested realization: the walk is the same in both rounds, so are the keys.
    platform::memo::Hash128 next_key() { return platform::memo::Hash128{++m_keys, 0}; }

    const eval::testing::EvalRun& m_eval;
    fnd::Sink m_sink;
    diag::RecursionTrack m_route;
    fnd::EngineContext m_engine{m_sink, m_route, &m_eval.world, &paged_routines()};
    DocumentProperties m_document;
    RealizeArenas m_arenas;
    const fnd::StyleChain m_top;
    std::deque<std::vector<RealizedItem>> m_kept;
    std::deque<FragmentShape> m_shapes;
    std::deque<Content> m_footnotes;
    std::vector<std::pair<fnd::Location, std::string>> m_names;
    TagFrame m_frame;
    std::uint64_t m_keys = 0;
    diag::Diagnostics m_errors;
    std::string m_out;
};

// The second round's text and its errors; or the evaluation's errors. The first round
// knows no labels yet: its errors do not count.
std::string realized_document(std::string_view source)
{
    auto eval = eval::testing::run_files_with(realize_library(), source);
    if (!eval->module)
        return eval->errors_text();
    Round first(*eval, nullptr);
    first.run(eval->module->content());
    const std::vector<intro::PageView> pages{
        {&first.frame(), intro::RefNumbering(*model::parse_numbering_pattern("1")), fnd::content_empty()}};
    const intro::LayoutIndex index = intro::introspect_pages(pages);
    const intro::LayoutIndexHandle handle(index);
    Round second(*eval, &handle);
    second.run(eval->module->content());
    return second.text() + second.errors_text();
}

std::string read_file(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Compares with the expected file beside the fixture; FOLVANE_UPDATE_GOLDEN=1 writes it.
void expect_golden(const std::string& actual, const std::filesystem::path& path)
{
    if (const char* update = std::getenv("FOLVANE_UPDATE_GOLDEN"); update && std::string_view(update) == "1") {
        std::ofstream(path, std::ios::binary) << actual;
        GTEST_SKIP() << "rewrote " << path;
    }
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    EXPECT_EQ(actual, read_file(path)) << "expected file " << path << " (FOLVANE_UPDATE_GOLDEN=1 rewrites it)";
}

TEST(RealizedDocument, ListsQuoteFootnotesAndLinks)
{
    const std::filesystem::path fixtures(REALIZE_FIXTURES);
    const std::string source = read_file(fixtures / "lists_quote_notes_links.tsr");
    ASSERT_FALSE(source.empty());
    expect_golden(realized_document(source), fixtures / "lists_quote_notes_links.expected");
}

} // namespace
} // namespace tessary::realize::testing
