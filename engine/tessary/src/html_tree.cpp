// html_tree.cpp - a document realized for the HTML target, written as an indented tree.
#include "tessary/compile/html_tree.hpp"

#include "tessary/compile/compile.hpp"
#include "tessary/diag/work_budget.hpp"
#include "tessary/as_lib/routine_table.hpp"
#include "tessary/eval/eval.hpp"
#include "tessary/foundations/elements/element.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/elements/element_space.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/foundations/calls/sink.hpp"
#include "tessary/foundations/values/str.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/foundations/styles/target_elem.hpp"
#include "tessary/html/elem.hpp"
#include "tessary/html/html_rules.hpp"
#include "tessary/introspection/layout_index.hpp"
#include "tessary/introspection/layout_index_handle.hpp"
#include "tessary/introspection/location_assignment.hpp"
#include "tessary/introspection/page_view.hpp"
#include "tessary/introspection/tag.hpp"
#include "tessary/library/global_module.hpp"
#include "tessary/realize/arenas.hpp"
#include "tessary/realize/realize.hpp"

#include "tessary/diag/error_at.hpp"
#include "tessary/diag/internal_error.hpp"
#include "tessary/layout/h_elem.hpp"
#include "tessary/layout_types/region.hpp"
#include "tessary/layout/pages/laid_out_document.hpp"
#include "tessary/layout/pages/layout_pages.hpp"
#include "tessary/math/equation_elem.hpp"
#include "tessary/pdf_export/export.hpp"
#include "tessary/text_elements/linebreak_elem.hpp"
#include "tessary/text_elements/smartquote_elem.hpp"
#include "tessary/utils/base64.hpp"

#include "platform/memo/cache.hpp"
#include "platform/memo/sip_hasher.hpp"
#include "platform/svg/render.hpp"

#include <unicode/utf8.h>

#include <array>
#include <limits>
#include <optional>
#include <cstdio>
#include <span>
#include <unordered_set>

namespace tessary::compile {

namespace {

namespace fnd = tessary::foundations;

// The tags that flow inside a paragraph.
bool html_tree_is_inline(const fnd::Content& content)
{
    static constexpr std::array<std::string_view, 26> phrasing{
        "a",    "abbr", "b",    "bdi",   "bdo",   "br",     "cite", "code", "data",  "del",  "dfn",  "em",  "i",
        "img",  "ins",  "kbd",  "mark",  "q",     "s",      "samp", "small", "span", "strong", "sub", "sup", "u"};
    // A frame stands in the line as a picture does; an inline equation, though left out,
    // does not break its paragraph.
    if (content.is(html::FrameElem::table))
        return true;
    if (content.is(math::EquationElem::table))
        return !fnd::content_fields<math::EquationElem>(content).block.value_or(false);
    if (!content.is(html::HtmlElem::table))
        return false;
    const html::HtmlTagName tag = fnd::content_fields<html::HtmlElem>(content).tag;
    for (std::string_view name : phrasing)
        if (tag == html::HtmlTagName::constant(name))
            return true;
    return false;
}

// The last character of the text, if it has one.
std::optional<char32_t> html_tree_last_char(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    auto at = static_cast<std::int32_t>(text.size());
    UChar32 c = 0;
    U8_PREV(reinterpret_cast<const std::uint8_t*>(text.data()), 0, at, c);
    return c < 0 ? U'\uFFFD' : static_cast<char32_t>(c);
}

// The body of a frame laid out for the paged target into one frame, drawn as a page of
// its size and written as the data URL of that page's SVG drawing.
diag::SourceResult<std::string> html_tree_frame_url(fnd::EngineContext& engine, const fnd::Content& frame,
                                                    const fnd::StyleChain& styles,
                                                    introspection::LocationSplitter& locator)
{
    if (engine.routines == nullptr || engine.routines->layout_single_frame == nullptr)
        return std::unexpected(
            diag::hinted_error_at(frame.span(), diag::internal_error("no layout routine for an HTML frame")));
    fnd::Styles paged;
    paged.push(fnd::StyleProperty::make(fnd::TargetElem::table, fnd::TargetElem::target_field, fnd::Target::Paged));
    const fnd::StyleChain chain = styles.chain(paged);
    platform::memo::SipHasher hasher;
    hasher.write_u64(frame.span().raw());
    introspection::LocationSplitter inner(locator.next(hasher.finish128()));
    const double inf = std::numeric_limits<double>::infinity();
    const layout::Region region{{layout::AbsLength::raw(inf), layout::AbsLength::raw(inf)}, {false, false}};
    auto laid = engine.routines->layout_single_frame(engine, fnd::content_fields<html::FrameElem>(frame).body, inner,
                                                    chain, region);
    if (!laid)
        return std::unexpected(std::move(laid).error());
    layout::pages::LaidOutDocument page;
    page.pages.push_back(layout::pages::Page{std::move(*laid)});
    auto pdf = pdf_export::export_pdf(page, pdf_export::pdf_options_default());
    if (!pdf)
        return std::unexpected(std::move(pdf).error());
    // The drawing names its parts after a count of the whole process: one page is drawn
    // once, so that the tree of the next round is the same.
    using Drawn = std::expected<std::string, std::string>;
    static platform::memo::Cache<platform::memo::HashKey, Drawn> drawings;
    platform::memo::SipHasher page_hash;
    page_hash.write(std::span<const std::uint8_t>(*pdf));
    const Drawn svg = drawings.call(page_hash.finish128(), [&] { return platform::svg::pdf_page_to_svg(*pdf, 0); });
    if (!svg)
        return std::unexpected(diag::diagnostics_of_one(
            diag::diagnostic_error(frame.span(), "the frame cannot be drawn as SVG: " + svg.error())));
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(svg->data());
    return "data:image/svg+xml;base64," + utils::base64_encode(std::span(bytes, svg->size()));
}

// An anchor that stays the same from one realization to the next.
std::string html_tree_anchor(fnd::Location location)
{
    std::array<char, 16> text{};
    std::snprintf(text.data(), text.size(), "loc-%08llx", static_cast<unsigned long long>(location.low >> 32));
    return text.data();
}

// One realization of the document: the tree's text, and the tags and anchors it carries.
// A located element is preceded by its start tag; the element written next takes the
// anchor as its `id`, or lends its own `id` as the anchor. Elements whose start tags come
// one after the other share the element after them, under the name of the last.
struct HtmlTreeWriter {
    fnd::EngineContext& engine;
    std::string out;
    std::vector<introspection::Tag> tags;
    std::vector<std::pair<fnd::Location, std::string>> anchors;
    std::unordered_set<fnd::Location, introspection::LocationHasher> seen;
    std::vector<fnd::Location> pending;

    // The lines so far; an element's line ends in its `id` once the links are known.
    struct Line {
        std::string text;
        std::optional<std::string> id;
        bool element = false;
    };
    std::vector<Line> lines;
    std::unordered_set<std::string> linked;

    void line(std::size_t depth, std::string_view text)
    {
        lines.push_back(Line{std::string(depth * 2, ' ') + std::string(text), std::nullopt, false});
    }

    // The text: only an anchor that a link of this realization names is written as an `id`.
    void finish()
    {
        for (const Line& l : lines) {
            out += l.text;
            if (l.element) {
                if (l.id && linked.contains(*l.id))
                    out += " id=" + fnd::repr_str(*l.id);
                out += '>';
            }
            out += '\n';
        }
    }

    diag::SourceResult<void> items(const std::vector<realize::RealizedItem>& realized,
                                   introspection::LocationSplitter& locator, std::size_t depth)
    {
        for (const realize::RealizedItem& item : realized)
            TESSARY_TRY(node(*item.content, item.styles, locator, depth));
        return {};
    }

    diag::SourceResult<void> node(const fnd::Content& content, const fnd::StyleChain& styles,
                                  introspection::LocationSplitter& locator, std::size_t depth)
    {
        if (content.is(introspection::TagElem::table)) {
            const introspection::Tag& tag = fnd::content_fields<introspection::TagElem>(content).tag;
            tags.push_back(tag);
            if (tag.kind == introspection::Tag::Kind::Start) {
                const fnd::Location location = introspection::tag_location(tag);
                if (seen.insert(location).second)
                    pending.push_back(location);
            }
            return {};
        }
        if (content.is(fnd::TextElem::table)) {
            const std::string_view text = fnd::content_fields<fnd::TextElem>(content).text.view();
            written(text);
            line(depth, fnd::repr_str(text));
            return {};
        }
        if (content.is(fnd::SpaceElem::table)) {
            written(" ");
            line(depth, "space");
            return {};
        }
        if (content.is(text::LinebreakElem::table)) {
            written("\n");
            line(depth, "<br>");
            return {};
        }
        // A straight quote becomes the mark the paged output shows there.
        if (content.is(text::SmartQuoteElem::table)) {
            const std::string mark = text::smartquote_text(content, styles, quotes, previous);
            written(mark);
            line(depth, fnd::repr_str(mark));
            return {};
        }
        // Spacing of no width (before a footnote's mark, say) leaves nothing to show.
        if (content.is(layout::HElem::table) && fnd::content_fields<layout::HElem>(content).amount.is_zero())
            return {};
        if (content.is(html::FrameElem::table))
            return frame(content, styles, locator, depth);
        if (!content.is(html::HtmlElem::table)) {
            ignored(content);
            return {};
        }
        const auto& elem = fnd::content_fields<html::HtmlElem>(content);
        const fnd::Str* own_id = elem.attrs ? elem.attrs->find(html::HtmlAttrName::constant("id")) : nullptr;
        std::string open = std::string(depth * 2, ' ') + "<" + elem.tag.text();
        if (elem.attrs)
            for (const auto& [name, value] : *elem.attrs) {
                open += " " + name.text() + "=" + fnd::repr_str(value.view());
                if (name == html::HtmlAttrName::constant("href") && value.view().starts_with('#'))
                    linked.insert(std::string(value.view().substr(1)));
            }
        std::optional<std::string> id;
        if (!pending.empty()) {
            const fnd::Location first = pending.back();
            std::string anchor = own_id ? std::string(own_id->view()) : html_tree_anchor(first);
            if (!own_id)
                id = anchor;
            for (const fnd::Location& location : pending)
                anchors.emplace_back(location, anchor);
            pending.clear();
        }
        lines.push_back(Line{std::move(open), std::move(id), true});
        // Quotes pair up within a block; an inline element goes on with the text around it.
        const bool block = !html_tree_is_inline(content);
        const fnd::QuoteStack outer_quotes = quotes;
        const std::optional<char32_t> outer_previous = previous;
        if (block) {
            quotes = {};
            previous.reset();
        }
        if (elem.body && elem.body->content) {
            platform::memo::SipHasher hasher;
            fnd::content_hash(hasher, content);
            introspection::LocationSplitter inner(locator.next(hasher.finish128()));
            realize::FragmentShape shape{};
            realize::RealizeArenas arenas;
            const auto realized = TESSARY_TRY(engine.routines->realize(
                realize::RealizeMode::html_fragment_body(shape, &html_tree_is_inline), engine, inner, arenas,
                *elem.body->content, styles));
            TESSARY_TRY(items(realized, inner, depth + 1));
        }
        if (block) {
            quotes = outer_quotes;
            previous = outer_previous;
        }
        return {};
    }

    // The last character shown, for the quotes that follow.
    void written(std::string_view text)
    {
        if (const auto last = html_tree_last_char(text))
            previous = *last;
    }

    // What has no HTML form is left out, and the writer is told so.
    void ignored(const fnd::Content& content)
    {
        diag::SourceDiagnostic warning = diag::diagnostic_warning(
            content.span(), std::string(content.element().name) + " was ignored during HTML export");
        if (content.is(math::EquationElem::table))
            diag::diagnostic_hint(warning, "wrap it in `html.frame` to embed it as a picture");
        engine.sink.warn(std::move(warning));
    }

    // A frame's body laid out as on a page and embedded as an SVG picture.
    diag::SourceResult<void> frame(const fnd::Content& content, const fnd::StyleChain& styles,
                                   introspection::LocationSplitter& locator, std::size_t depth)
    {
        auto url = html_tree_frame_url(engine, content, styles, locator);
        if (!url)
            return std::unexpected(std::move(url).error());
        line(depth, "<img src=" + fnd::repr_str(*url) + ">");
        return {};
    }

    fnd::QuoteStack quotes;
    std::optional<char32_t> previous;
};

// The tags of one realization as a single page, for the index of the next one.
class HtmlTreeTagPage final : public introspection::FrameView {
public:
    explicit HtmlTreeTagPage(const std::vector<introspection::Tag>& tags) : m_tags(tags) {}
    [[nodiscard]] std::size_t item_count() const override { return m_tags.size(); }
    [[nodiscard]] introspection::FrameItemView item(std::size_t i) const override
    {
        introspection::FrameItemView view;
        view.kind = introspection::FrameItemView::Kind::Tag;
        view.tag = &m_tags[i];
        return view;
    }

private:
    const std::vector<introspection::Tag>& m_tags;
};

// The content captured from the compile, for the HTML realization after it; the compile
// itself lays nothing out.
thread_local std::optional<fnd::Content> html_tree_captured;

diag::SourceResult<LaidOutDocument> html_tree_capture_layout(fnd::EngineContext&, const fnd::Content& content,
                                                             const fnd::StyleChain&, AskedBeforeMarginals*)
{
    html_tree_captured = content;
    return LaidOutDocument{};
}

// Links to anchors settle one round after what they link to, so allow more rounds than
// the paged loop.
constexpr int html_tree_max_rounds = 8;

} // namespace

const fnd::StandardLibrary& html_library()
{
    static const fnd::StandardLibrary library = [] {
        library::LibraryBuilder builder = library::library_builder_new(as_lib::routine_table());
        builder.features.insert(library::feature_html);
        return library::build_global_module(builder);
    }();
    return library;
}

HtmlTreeResult html_tree(const as_lib::EngineHost& host, const CompileOptions& caller_options)
{
    HtmlTreeResult result{std::unexpected(std::vector<diag::SourceDiagnostic>{}), {}};
    // One budget for the evaluation and the rounds after it: they are one compilation.
    std::optional<diag::WorkBudget> own_budget;
    if (caller_options.budget == nullptr)
        own_budget.emplace(caller_options.limits);
    diag::WorkBudget& budget = caller_options.budget != nullptr ? *caller_options.budget : *own_budget;
    CompileOptions options = caller_options;
    options.layout = &html_tree_capture_layout;
    options.budget = &budget;
    html_tree_captured.reset();
    CompileResult compiled = compile_host(host, std::nullopt, options);
    result.warnings = std::move(compiled.warnings);
    if (!compiled.output || !html_tree_captured) {
        if (!compiled.output)
            for (const auto& d : compiled.output.error().diagnostics)
                result.tree.error().push_back(d);
        return result;
    }
    const fnd::Content body = fnd::content_sequence({*html_tree_captured, html::content_footnote_container()});
    html_tree_captured.reset();

    fnd::Styles target;
    target.push(fnd::StyleProperty::make(fnd::TargetElem::table, fnd::TargetElem::target_field, fnd::Target::Html));
    const fnd::StyleChain styles(target);
    const fnd::Routines& routines = as_lib::routine_table();
    const diag::RecursionTrack route(budget);

    // Like the paged layout loop: every round reads the index of the round before, until
    // the tree no longer changes.
    introspection::LayoutIndex index;
    std::optional<std::string> previous;
    for (int round = 1;; ++round) {
        fnd::Sink sink;
        const introspection::LayoutIndexHandle handle(index, nullptr);
        fnd::EngineContext engine{sink, route, &host, &routines};
        engine.introspector = &handle;
        engine.library = &host.library();
        HtmlTreeWriter writer{engine};
        realize::DocumentProperties properties;
        realize::RealizeArenas arenas;
        introspection::LocationSplitter locator(introspection::LocationSource{});
        diag::SourceResult<void> written;
        try {
            auto realized = routines.realize(
                realize::RealizeMode::html_document_body(properties, &html_tree_is_inline), engine, locator, arenas,
                body, styles);
            written = realized ? writer.items(*realized, locator, 0)
                               : diag::SourceResult<void>(std::unexpected(realized.error()));
        } catch (const diag::WorkLimitReached& limit) {
            // The budget is spent for every later round too.
            result.tree.error().push_back(limit.diagnostic());
            return result;
        }
        writer.finish();
        const bool settled = written && previous == writer.out;
        if (!settled && round < html_tree_max_rounds) {
            if (written)
                previous = writer.out;
            const HtmlTreeTagPage page(writer.tags);
            const introspection::PageView view{&page, std::nullopt, fnd::content_empty()};
            index = introspection::introspect_pages(std::span<const introspection::PageView>(&view, 1));
            for (auto& [location, anchor] : writer.anchors)
                index.set_anchor(location, std::move(anchor));
            continue;
        }
        for (const auto& w : sink.warnings())
            result.warnings.push_back(w);
        if (!settled)
            result.warnings.push_back(diag::diagnostic_warning(
                syntax::Span::detached(), "HTML realization did not converge within 8 attempts"));
        if (!written) {
            for (const auto& d : written.error())
                result.tree.error().push_back(d);
            return result;
        }
        if (!sink.delayed().empty()) {
            for (const auto& d : sink.delayed())
                result.tree.error().push_back(d);
            return result;
        }
        result.tree = std::move(writer.out);
        return result;
    }
}

} // namespace tessary::compile
