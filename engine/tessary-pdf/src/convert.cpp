// convert.cpp - the export's spine: options to writer settings, the conversion context,
// every exported page with its size and label, the frame walk, groups, and finishing.
//
// Design notes:
//  1. The first step that fails ends the export with its diagnostics; no bytes are
//     returned with them.
//  2. The page walk keeps a stack of graphics states: every push is matched by a pop on
//     success; a failure abandons the walk context, never the writer's surface balance,
//     which the drawing steps keep with their scope guards.
//  3. Nothing that is not finite reaches the writer: a transform or path that is not
//     finite as 32-bit floats is dropped together with its item.
//  4. A tagged export hands every tag item, and every frame drawn for a logical parent,
//     to the logical tree (tags/), and marks each drawing as structure content or as an
//     artifact; the tree is resolved into the structure tree after the attachments. A
//     page selection exports untagged: the structure of the pages left out would be cut.
//     Image items are drawn by image.cpp. Link items become annotations, placed once the
//     page is drawn.
//  5. Every page is recorded as it is drawn (page_reuse.cpp keeps the recordings), unless
//     no export follows (keep_page_drawings) and it is drawn at its turn. A page whose
//     recording the writer takes is walked without drawing, from the steps its frames
//     were flattened into: its tags, links and marked sections are handled live, as the
//     structure stands now, and the recorded drawing fills in between. Each drawing
//     therefore lies between two content points, met whether or not tagging opens a
//     section there.
//  6. Pages are drawn ahead of their turns on all the cores, when there are more than
//     one, each recorded into a draft of the writer's document, and replayed at their
//     turns the same way: what depends on the order of the pages (the structure, the
//     links, what the writer knows of fonts and glyphs) stays in page order, and a draft
//     that no longer holds then is drawn again, so that the bytes are those of drawing
//     one page after the other.
//  7. The structure and the links are walked from every page's steps, in page order, on
//     a thread of their own a little ahead of the writer, which takes each page's marked
//     sections and links at its turn; a page drawn then is drawn without the structure
//     and writes the sections it takes at its content points.
#include "tessary/pdf_export/convert.hpp"

#include "tessary/pdf_export/attach.hpp"
#include "tessary/pdf_export/export.hpp"
#include "tessary/pdf_export/image.hpp"
#include "tessary/pdf_export/link.hpp"
#include "tessary/pdf_export/metadata.hpp"
#include "tessary/pdf_export/outline.hpp"
#include "tessary/pdf_export/page_reuse.hpp"
#include "tessary/pdf_export/tags/events.hpp"
#include "tessary/pdf_export/util.hpp"
#include "tessary/pdf_export/validation.hpp"

#include "tessary/diag/internal_error.hpp"
#include "tessary/foundations/selectors/selector.hpp"
#include "tessary/model/heading_elem.hpp"
#include "tessary/model/link_item.hpp"
#include "tessary/text_elements/glyph_run.hpp"
#include "tessary/utils/timing_scopes.hpp"

#include "platform/memo/keyed_store.hpp"
#include "platform/runtime/data_parallel_pool.hpp"
#include "platform/runtime/disposer.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <exception>
#include <iterator>
#include <limits>
#include <memory>
#include <span>
#include <stdexcept>
#include <thread>

namespace tessary::pdf_export {

namespace pdf = platform::pdf;

namespace {

// How many groups the last tagged export's structure had.
std::atomic<std::size_t> last_group_count{0};

pdf::Version writer_version(PdfOutputVersion version)
{
    switch (version) {
    case PdfOutputVersion::Pdf14:
        return pdf::Version::Pdf14;
    case PdfOutputVersion::Pdf15:
        return pdf::Version::Pdf15;
    case PdfOutputVersion::Pdf16:
        return pdf::Version::Pdf16;
    case PdfOutputVersion::Pdf17:
        return pdf::Version::Pdf17;
    case PdfOutputVersion::Pdf20:
        return pdf::Version::Pdf20;
    }
    return pdf::Version::Pdf17;
}

PdfOutputVersion output_version(pdf::Version version)
{
    switch (version) {
    case pdf::Version::Pdf14: return PdfOutputVersion::Pdf14;
    case pdf::Version::Pdf15: return PdfOutputVersion::Pdf15;
    case pdf::Version::Pdf16: return PdfOutputVersion::Pdf16;
    case pdf::Version::Pdf17: return PdfOutputVersion::Pdf17;
    case pdf::Version::Pdf20: return PdfOutputVersion::Pdf20;
    }
    return PdfOutputVersion::Pdf17;
}

} // namespace

// --- the context ---

std::vector<std::pair<foundations::Location, foundations::Label>> labelled_headings(
    const introspection::QueryResult& headings)
{
    std::vector<std::pair<foundations::Location, foundations::Label>> out;
    out.reserve(4);
    std::vector<foundations::Label> taken;
    for (const foundations::Content& heading : headings) {
        const auto label = heading.label();
        const auto location = heading.location();
        if (!label || !location)
            continue;
        if (std::ranges::find(taken, *label) != taken.end())
            continue;
        taken.push_back(*label);
        out.emplace_back(*location, *label);
    }
    return out;
}

diag::SourceResult<std::pair<pdf::Document, ConversionContext>> new_conversion_context(
    const layout::pages::LaidOutDocument& document, const PdfExportOptions& options)
{
    // A version the standard does not allow gives way to one it does (the writer's choice).
    pdf::Document writer(pdf::Settings{writer_version(options.version), true, options.identifier, false,
                                       writer_standard(options.validator), options.keep_page_drawings});
    ConversionContext context;
    context.document = &document;
    context.options = &options;

    std::size_t skipped = 0;
    for (std::size_t i = 0; i < document.pages.size(); ++i) {
        if (page_selected(options, i))
            context.page_index_map.emplace(i, i - skipped);
        else
            ++skipped;
    }
    context.skipped_page_count = skipped;
    if (options.tagged_output && !options.page_selection) {
        context.tags.emplace();
        // A book is exported again and again: room for as many groups as the export
        // before made is made at once, not by growing the list a group at a time. The
        // first export makes room for about a group an element of the index and one a
        // page: growing the list copied every group into fresh memory at each doubling.
        const std::size_t expected = document.index.entries().size() + document.pages.size();
        context.tags->groups.reserve(std::max(last_group_count.load(std::memory_order_relaxed), expected));
        context.tags->ua1 = options.validator == PdfValidator::PdfUa1;
        if (const auto language = document_language(document))
            context.tags->at(0).lang = tags::TagLang{language->lang, language->region};
    }

    const auto headings = document.index.query(foundations::Selector::elem(model::HeadingElem::table));
    for (const auto& [location, label] : labelled_headings(headings)) {
        const auto place = position_to_destination(context.page_index_map, document.index.position(location));
        if (!place)
            continue;
        HeadingDestination destination{foundations::label_name(label), place->page, place->x, place->y};
        context.named_destinations.emplace_back(location, std::move(destination));
    }
    return std::pair{std::move(writer), std::move(context)};
}

std::optional<std::size_t> exported_page_index(const ConversionContext& context, std::size_t page_index)
{
    const auto found = context.page_index_map.find(page_index);
    if (found == context.page_index_map.end())
        return std::nullopt;
    return found->second;
}

// --- transforms and sizes ---

layout::Transform transform_pre_concat(const layout::Transform& a, const layout::Transform& b) noexcept
{
    auto linear = [](double v) { return std::isnan(v) ? 0.0 : v; };
    auto product = [](double v) { return std::isfinite(v) ? v : 0.0; };
    auto sum2 = [&](double x, double y) { return linear(linear(x) + linear(y)); };
    const double asx = a.sx.value, aky = a.ky.value, akx = a.kx.value, asy = a.sy.value;
    const double bsx = b.sx.value, bky = b.ky.value, bkx = b.kx.value, bsy = b.sy.value;
    layout::Transform out;
    out.sx = layout::Ratio{sum2(asx * bsx, akx * bky)};
    out.ky = layout::Ratio{sum2(aky * bsx, asy * bky)};
    out.kx = layout::Ratio{sum2(asx * bkx, akx * bsy)};
    out.sy = layout::Ratio{sum2(aky * bkx, asy * bsy)};
    const double tx = product(asx * b.tx.to_raw()) + product(akx * b.ty.to_raw()) + a.tx.to_raw();
    const double ty = product(aky * b.tx.to_raw()) + product(asy * b.ty.to_raw()) + a.ty.to_raw();
    out.tx = layout::AbsLength::raw(linear(tx));
    out.ty = layout::AbsLength::raw(linear(ty));
    return out;
}

std::pair<float, float> page_size_points(double width_raw, double height_raw) noexcept
{
    auto side = [](double raw) {
        const float points = static_cast<float>(raw / layout::AbsLength::units_per_pt);
        return std::isnan(points) ? 3.0F : std::max(points, 3.0F);
    };
    return {side(width_raw), side(height_raw)};
}

// --- page labels ---

std::optional<pdf::PageLabel> page_label(const introspection::RefNumbering& numbering, std::uint64_t page_number)
{
    if (numbering.kind() != model::Numbering::Kind::Pattern)
        return std::nullopt;
    const model::NumberingPattern& pattern = numbering.pattern();
    if (pattern.pieces.empty())
        return std::nullopt;
    const model::NumberingPiece& first = pattern.pieces[0];
    std::optional<pdf::LabelStyle> style;
    if (pattern.suffix.view().empty()) {
        switch (first.kind) {
        case model::CountingKind::Arabic:
            style = pdf::LabelStyle::Decimal;
            break;
        case model::CountingKind::LowerRoman:
            style = pdf::LabelStyle::LowerRoman;
            break;
        case model::CountingKind::UpperRoman:
            style = pdf::LabelStyle::UpperRoman;
            break;
        case model::CountingKind::LowerLatin:
            // Letters count a, ..., z, aa: from 27 on the viewer's letters and ours differ.
            if (page_number <= 26)
                style = pdf::LabelStyle::LowerAlpha;
            break;
        default:
            break;
        }
    }
    if (style) {
        pdf::PageLabel label{style, std::nullopt, std::nullopt};
        if (!first.prefix.view().empty())
            label.prefix = std::string(first.prefix.view());
        if (page_number >= 1 && page_number <= 4294967295ULL)
            label.start = static_cast<std::uint32_t>(page_number);
        return label;
    }
    return pdf::PageLabel{std::nullopt, std::string(model::numbering_pattern_apply_kth(pattern, 0, page_number).view()),
                          std::nullopt};
}

// --- the walk ---

pdf::Rect text_run_box(const layout::Transform& at, const text::GlyphRun& run)
{
    const auto top = transform_pre_concat(
        at,
        layout::Transform::translate(layout::AbsLength::raw(0), layout::AbsLength::raw(-run.size.to_raw())));
    return link_rect(top, text::glyph_run_width(run), layout::AbsLength::raw(run.size.to_raw() * 1.25));
}

diag::SourceResult<void> handle_group(const layout::GroupItem& group, PageWalkContext& walk,
                                      ConversionContext& context, pdf::Surface& surface)
{
    bool clipped = false;
    if (group.clip) {
        pdf::PathBuilder builder;
        convert_curve(*group.clip, builder);
        auto path = std::move(builder).finish();
        const auto transform = to_pdf_transform(walk.state().transform);
        if (path && transform) {
            if (auto placed = path->transformed(*transform)) {
                surface.push_clip(*placed, pdf::FillRule::NonZero);
                clipped = true;
            }
        }
    }
    const bool relocated = group.parent && context.tags;
    if (relocated)
        tags::enter_logical_parent(*context.tags, *group.parent);
    auto result = handle_frame(walk, group.frame, std::nullopt, surface, context);
    if (clipped)
        surface.pop();
    if (result && relocated)
        result = tags::leave_logical_parent(*context.tags);
    return result;
}

namespace {

// The walk reads each item where layout left it in the heap, long since gone from the
// caches, and a page replayed from its recording does little more than that: the item a
// few ahead is fetched while this one is handled (the first lines of a glyph run hold
// all that the walk reads of it).
void fetch_ahead(std::span<const layout::FrameEntry> entries, std::size_t at)
{
    if (at + 4 < entries.size())
        if (const char* payload = static_cast<const char*>(entries[at + 4].item.payload()))
            for (int line = 0; line < 4; ++line)
                __builtin_prefetch(payload + line * 64);
}

} // namespace

diag::SourceResult<void> handle_frame(PageWalkContext& walk, const layout::Frame& frame,
                                      const std::optional<visualize::Paint>& fill, pdf::Surface& surface,
                                      ConversionContext& context)
{
    GraphicsState frame_state = walk.state();
    if (frame.kind() == layout::FrameKind::Hard) {
        frame_state.hard_frame_transform = frame_state.transform;
        frame_state.hard_frame_size = frame.size();
    }
    walk.state_stack.push_back(frame_state);

    if (fill) {
        visualize::Shape background{visualize::RectGeometry{frame.size()}, *fill, visualize::FillRule::NonZero,
                                    std::nullopt, syntax::Span::detached()};
        // A page's background is no part of the document's structure.
        const bool marked = context.tags && !context.tagging_suspended && walk.pdf_page;
        surface.content_point();
        if (marked)
            surface.begin_artifact(pdf::ArtifactKind::Page);
        const diag::SourceResult<void> drawn = handle_shape(walk, background, surface, context, syntax::Span::detached());
        surface.content_point();
        if (marked)
            (void)surface.end_marked();  // the section opened just above
        if (!drawn)
            return drawn;
    }

    const auto entries = frame.entries();
    for (std::size_t at = 0; at < entries.size(); ++at) {
        const layout::FrameEntry& entry = entries[at];
        fetch_ahead(entries, at);
        GraphicsState item_state = walk.state();
        item_state.transform =
            transform_pre_concat(item_state.transform, layout::Transform::translate(entry.position.x, entry.position.y));
        walk.state_stack.push_back(item_state);
        diag::SourceResult<void> result;
        switch (entry.item.kind()) {
        case layout::FrameItemKind::Group: {
            const layout::GroupItem& group = *entry.item.as_group();
            GraphicsState group_state = walk.state();
            group_state.transform = transform_pre_concat(group_state.transform, group.transform);
            walk.state_stack.push_back(group_state);
            result = handle_group(group, walk, context, surface);
            if (result)
                walk.state_stack.pop_back();
            break;
        }
        case layout::FrameItemKind::Text:
            if (const auto* run = entry.item.as<text::GlyphRun>()) {
                surface.content_point();
                const bool opened = tags::begin_text(context, walk, walk.state().transform, surface, *run);
                result = handle_text(walk, *run, surface, context);
                surface.content_point();
                tags::end_content(opened, surface);
            }
            break;
        case layout::FrameItemKind::Shape:
            if (const auto* shape = entry.item.as<visualize::Shape>()) {
                const float nan = std::numeric_limits<float>::quiet_NaN();
                surface.content_point();
                const bool opened = tags::begin_content(context, walk, surface, pdf::Rect{nan, nan, nan, nan}, true);
                result = handle_shape(walk, *shape, surface, context, shape->span);
                surface.content_point();
                tags::end_content(opened, surface);
            }
            break;
        case layout::FrameItemKind::Link:
            if (const auto* link = entry.item.as<layout::LinkItem>())
                result = handle_link(walk, context, link->dest, link->size.x, link->size.y);
            break;
        case layout::FrameItemKind::Image:
            if (const auto* image = entry.item.as<layout::ImageItem>()) {
                const pdf::Rect box = link_rect(walk.state().transform, image->size.x, image->size.y);
                surface.content_point();
                const bool opened = tags::begin_content(context, walk, surface, box);
                result = handle_image(context, walk, image->image, image->size, surface, image->span);
                surface.content_point();
                tags::end_content(opened, surface);
            }
            break;
        case layout::FrameItemKind::Tag:
            if (context.tags)
                if (const auto* tag = entry.item.as_tag())
                    result = tags::handle_tag(*context.tags, *tag);
            break;
        }
        if (!result)
            return result;
        walk.state_stack.pop_back();
    }
    walk.state_stack.pop_back();
    return {};
}

namespace {

// The page's settings in the writer: its size in points and its label.
std::optional<pdf::PageSettings> page_settings(const ConversionContext& context, std::size_t index)
{
    const layout::pages::Page& page = context.document->pages[index];
    const auto [width, height] = page_size_points(page.frame.size().x.to_raw(), page.frame.size().y.to_raw());
    auto settings = pdf::PageSettings::make(width, height);
    if (!settings)
        return std::nullopt;
    if (page.numbering)
        settings->label = page_label(*page.numbering, page.number);
    if (!settings->label && context.skipped_page_count > 0)
        settings->label = pdf::PageLabel{pdf::LabelStyle::Decimal, std::nullopt, static_cast<std::uint32_t>(index + 1)};
    return settings;
}

std::optional<visualize::Paint> page_fill(const layout::pages::Page& page)
{
    if (page.fill.is_auto())
        return std::nullopt;
    return page.fill.custom();
}

// What the walk of a replayed page meets, in its order, and where: a page's frames are
// flattened into these on any core ahead of its turn, so that the walk at the turn reads
// none of them, and only what the structure, the links and the surface's content points
// are told is left to it.
struct ReplayStep {
    enum class Kind : std::uint8_t { Fill, Text, Shape, Image, Link, Tag, EnterParent, LeaveParent };
    Kind kind = Kind::Fill;
    std::uint32_t transform = 0;    // where the item is drawn, in PageReplay::transforms
    const void* item = nullptr;     // the glyph run, shape, image, link, tag, or group
    const void* element = nullptr;  // a start tag's element, whose count the tree raises
};

// A page's steps, and the places of its text, images and links, which the walk reads
// only for the few that need them (a text's box, say, is only kept by a figure).
struct PageReplay {
    std::vector<ReplayStep> steps;
    std::vector<layout::Transform> transforms;
};

void flatten_frame(const layout::Frame& frame, const layout::Transform& at, PageReplay& out)
{
    using Kind = ReplayStep::Kind;
    const auto entries = frame.entries();
    for (std::size_t index = 0; index < entries.size(); ++index) {
        const layout::FrameEntry& entry = entries[index];
        fetch_ahead(entries, index);
        const layout::Transform transform =
            transform_pre_concat(at, layout::Transform::translate(entry.position.x, entry.position.y));
        const auto step = [&](Kind kind, const void* item, const void* element = nullptr) {
            if (item == nullptr)
                return;
            std::uint32_t placed = 0;
            if (kind == Kind::Text || kind == Kind::Image || kind == Kind::Link) {
                placed = static_cast<std::uint32_t>(out.transforms.size());
                out.transforms.push_back(transform);
            }
            out.steps.push_back({kind, placed, item, element});
        };
        switch (entry.item.kind()) {
        case layout::FrameItemKind::Group: {
            const layout::GroupItem& group = *entry.item.as_group();
            if (group.parent)
                step(Kind::EnterParent, &group);
            flatten_frame(group.frame, transform_pre_concat(transform, group.transform), out);
            if (group.parent)
                step(Kind::LeaveParent, &group);
            break;
        }
        case layout::FrameItemKind::Text: step(Kind::Text, entry.item.as<text::GlyphRun>()); break;
        case layout::FrameItemKind::Shape: step(Kind::Shape, entry.item.as<visualize::Shape>()); break;
        case layout::FrameItemKind::Link: step(Kind::Link, entry.item.as<layout::LinkItem>()); break;
        case layout::FrameItemKind::Image: step(Kind::Image, entry.item.as<layout::ImageItem>()); break;
        case layout::FrameItemKind::Tag:
            if (const auto* tag = entry.item.as_tag(); tag != nullptr && !tags::tag_is_inert(*tag))
                step(Kind::Tag, tag, tag->content ? &tag->content->record() : nullptr);
            break;
        }
    }
}

PageReplay page_replay(const layout::pages::Page& page)
{
    PageReplay out;
    // A page of a book makes about four steps, and three drawings, for each item its frame
    // holds; room for them is made once.
    const std::size_t items = page.frame.entries().size();
    out.steps.reserve(4 * items + 8);
    out.transforms.reserve(3 * items);
    if (page_fill(page))
        out.steps.push_back({ReplayStep::Kind::Fill, 0, nullptr, nullptr});
    flatten_frame(page.frame, {}, out);
    return out;
}

// The walk of a replayed page from its steps: what handle_frame does around each drawing,
// step for step, drawing nothing.
diag::SourceResult<void> replay_page(PageWalkContext& walk, const PageReplay& replay, pdf::Surface& surface,
                                     ConversionContext& context)
{
    using Kind = ReplayStep::Kind;
    const std::span<const ReplayStep> steps = replay.steps;
    for (std::size_t at = 0; at < steps.size(); ++at) {
        // The items were last read where layout made them: the one a few steps ahead is
        // fetched while this one is handled (its first lines, and a run's language), and
        // so is a start tag's element, which its group holds on to.
        if (at + 8 < steps.size()) {
            const ReplayStep& ahead = steps[at + 8];
            __builtin_prefetch(ahead.item);
            __builtin_prefetch(static_cast<const char*>(ahead.item) + 64);
            if (ahead.kind == Kind::Text)
                __builtin_prefetch(&static_cast<const text::GlyphRun*>(ahead.item)->lang);
            if (ahead.element != nullptr) {
                __builtin_prefetch(ahead.element, 1);
                __builtin_prefetch(static_cast<const char*>(ahead.element) + 64);
            }
        }
        const ReplayStep& step = steps[at];
        diag::SourceResult<void> result;
        switch (step.kind) {
        case Kind::Fill: {
            const bool marked = context.tags && !context.tagging_suspended && walk.pdf_page;
            surface.content_point();
            if (marked)
                surface.begin_artifact(pdf::ArtifactKind::Page);
            surface.content_point();
            if (marked)
                (void)surface.end_marked();
            break;
        }
        case Kind::Text: {
            surface.content_point();
            const bool opened = tags::begin_text(context, walk, replay.transforms[step.transform], surface,
                                                 *static_cast<const text::GlyphRun*>(step.item));
            surface.content_point();
            tags::end_content(opened, surface);
            break;
        }
        case Kind::Shape: {
            const float nan = std::numeric_limits<float>::quiet_NaN();
            surface.content_point();
            const bool opened = tags::begin_content(context, walk, surface, pdf::Rect{nan, nan, nan, nan}, true);
            surface.content_point();
            tags::end_content(opened, surface);
            break;
        }
        case Kind::Image: {
            const auto& image = *static_cast<const layout::ImageItem*>(step.item);
            const pdf::Rect box = link_rect(replay.transforms[step.transform], image.size.x, image.size.y);
            surface.content_point();
            const bool opened = tags::begin_content(context, walk, surface, box);
            surface.content_point();
            tags::end_content(opened, surface);
            break;
        }
        case Kind::Link: {
            const auto& link = *static_cast<const layout::LinkItem*>(step.item);
            walk.state_stack.back().transform = replay.transforms[step.transform];
            result = handle_link(walk, context, link.dest, link.size.x, link.size.y);
            break;
        }
        case Kind::Tag:
            if (context.tags)
                result = tags::handle_tag(*context.tags, *static_cast<const introspection::Tag*>(step.item));
            break;
        case Kind::EnterParent:
            if (context.tags)
                tags::enter_logical_parent(*context.tags, *static_cast<const layout::GroupItem*>(step.item)->parent);
            break;
        case Kind::LeaveParent:
            if (context.tags)
                result = tags::leave_logical_parent(*context.tags);
            break;
        }
        if (!result)
            return result;
    }
    return {};
}

// A page drawn ahead of its turn into a draft of the writer's document, and the context
// its drawing filled (its fonts and images), which the export's takes with the page.
struct PageDraft {
    std::shared_ptr<const pdf::PageRecording> recording;  // none: the page is drawn at its turn
    ConversionContext drawn;
    // Else the page's recording in an export before, as it was found to hold in the
    // snapshot the draft would have been drawn in.
    std::shared_ptr<const pdf::PageRecording> kept;
    pdf::ReplayCheck kept_check;
    // The walk of the page when it is replayed, from either.
    PageReplay replay;
};

// Draws the page into a draft of the writer's document as it stands, in a context of its
// own without tags: the drawing is the same whatever the structure opens around it, and
// the structure and the links are left to the page's turn, when the drawing is replayed.
// A page that fails here is drawn at its turn, and fails there as the export stands then.
PageDraft draft_page(const ConversionContext& context, const pdf::Document& writer, std::size_t index)
{
    const auto scope = utils::timing_scope_if_enabled("handle page");
    PageDraft out;
    const auto settings = page_settings(context, index);
    if (!settings)
        return out;
    const layout::pages::Page& page = context.document->pages[index];
    out.drawn.document = context.document;
    out.drawn.options = context.options;
    try {
        pdf::Document draft = writer.draft();
        pdf::Surface surface = draft.start_recorded_page(*settings);
        PageWalkContext walk{exported_page_index(context, index), {GraphicsState{{}, {}, page.frame.size()}}, {}};
        if (handle_frame(walk, page.frame, page_fill(page), surface, out.drawn))
            out.recording = draft.finish_page(std::move(surface));
    } catch (...) {
        out.recording = nullptr;
    }
    return out;
}

// What a page's drawing left in its context, as drawing the page there would have left it.
void take_drawn(ConversionContext& context, const ConversionContext& drawn)
{
    for (const auto& [key, font] : drawn.font_cache) {
        if (!context.font_cache.try_emplace(key, font).second)
            continue;
        if (const auto origin = drawn.font_origins.find(&font.record()); origin != drawn.font_origins.end())
            context.font_origins.insert_or_assign(origin->first, origin->second);
    }
    context.placed_image_spans.insert(drawn.placed_image_spans.begin(), drawn.placed_image_spans.end());
    for (const auto& [identity, span] : drawn.image_origins)
        context.image_origins.try_emplace(identity, span);
}

enum class PageTurn : std::uint8_t { Replayed, Drawn };

// What the structure's walk of a page, from its steps, leaves for the page's turn: the
// marked-content sections it opened and ended, and the page's link areas, their tagged
// slots filled; or the error it met, or what it threw.
struct PageTags {
    std::optional<pdf::Surface> marks;
    std::vector<std::pair<std::uint32_t, std::vector<LinkArea>>> link_area_groups;
    diag::SourceResult<void> walked;
    std::exception_ptr thrown;
};

// The structure's walk of the page, in the context that holds the structure.
PageTags tag_page(ConversionContext& tagging, std::size_t index, const PageReplay& replay)
{
    PageTags out;
    const std::size_t pdf_page = *exported_page_index(tagging, index);
    const layout::pages::Page& page = tagging.document->pages[index];
    PageWalkContext walk{pdf_page, {GraphicsState{{}, {}, page.frame.size()}}, {}};
    pdf::Surface marks = pdf::Document::start_marks(pdf_page, 2 * replay.steps.size());
    out.walked = replay_page(walk, replay, marks, tagging);
    if (out.walked)
        out.walked = fill_annotation_slots(tagging, pdf_page, walk.link_area_groups);
    out.marks.emplace(std::move(marks));
    out.link_area_groups = std::move(walk.link_area_groups);
    return out;
}

// The page at its turn, with what the structure's walk of it left: replayed from its
// recording in an export before, else from its draft, when what that drawing read of the
// writer's document reads the same now; else drawn, in a context without the structure.
// Then its annotations.
diag::SourceResult<PageTurn> take_page(ConversionContext& context, pdf::Document& writer, std::size_t index,
                                       const platform::memo::Hash128* key, const PageDraft& draft, PageTags& tags)
{
    const auto scope = utils::timing_scope_if_enabled("handle page");
    if (tags.thrown)
        std::rethrow_exception(tags.thrown);
    if (!tags.walked)
        return std::unexpected(std::move(tags.walked).error());
    const layout::pages::Page& page = context.document->pages[index];
    const std::size_t pdf_page = *exported_page_index(context, index);
    const auto settings = page_settings(context, index);
    if (!settings)
        return std::unexpected(export_error("invalid page size"));
    std::optional<pdf::Surface> replayed;
    if (draft.kept)
        replayed = writer.start_replayed_page(*settings, draft.kept, draft.kept_check);
    else if (auto recording = key != nullptr ? recorded_page(*key) : nullptr)
        replayed = writer.start_replayed_page(*settings, std::move(recording));
    if (replayed)
        count_replayed_page();
    else if (draft.recording && (replayed = writer.start_replayed_page(*settings, draft.recording)))
        take_drawn(context, draft.drawn);
    const PageTurn turn = replayed ? PageTurn::Replayed : PageTurn::Drawn;
    // A page drawn at its turn is recorded for the exports after this one, if any.
    pdf::Surface surface = replayed                            ? std::move(*replayed)
                           : context.options->keep_page_drawings ? writer.start_recorded_page(*settings)
                                                                 : writer.start_page(*settings);
    surface.take_marks(std::move(*tags.marks));
    if (!replayed) {
        // The page's links are the structure's walk's.
        PageWalkContext walk{pdf_page, {GraphicsState{{}, {}, page.frame.size()}}, {}};
        if (auto drawn = handle_frame(walk, page.frame, page_fill(page), surface, context); !drawn)
            return std::unexpected(std::move(drawn).error());
    }
    auto recording = writer.finish_page(std::move(surface));
    if (context.options->keep_page_drawings && key != nullptr)
        keep_recorded_page(*key, std::move(recording));
    place_page_annotations(writer, pdf_page, tags.link_area_groups);
    return turn;
}

// The fonts of the frame's text, in the order the walk first draws with them, after those
// in `fonts` already.
void frame_fonts(const layout::Frame& frame, std::vector<const text::Font*>& fonts)
{
    const auto entries = frame.entries();
    for (std::size_t at = 0; at < entries.size(); ++at) {
        const layout::FrameEntry& entry = entries[at];
        fetch_ahead(entries, at);
        if (entry.item.kind() == layout::FrameItemKind::Group) {
            frame_fonts(entry.item.as_group()->frame, fonts);
        } else if (entry.item.kind() == layout::FrameItemKind::Text) {
            const auto* run = entry.item.as<text::GlyphRun>();
            if (run != nullptr && !run->glyphs.empty() &&
                std::ranges::none_of(fonts, [&](const text::Font* font) { return text::font_eq(*font, run->font); }))
                fonts.push_back(&run->font);
        }
    }
}

// The fonts of a page's text and their hashes, with a copy of the page's frame: the copy
// holds the list of items whose address is the key alive, and the fonts are its glyph
// runs'.
struct PageFonts {
    layout::Frame frame;
    std::vector<const text::Font*> fonts;
    std::vector<platform::memo::Hash128> keys;
};

// Kept between exports like the pages' recordings: a page laid out as before has the
// same list of items, and its text is not walked again.
platform::memo::KeyedStore<PageFonts>& kept_page_fonts()
{
    static auto& store = *new platform::memo::KeyedStore<PageFonts>();
    return store;
}

std::shared_ptr<const PageFonts> page_fonts(const layout::Frame& frame)
{
    const std::optional<platform::memo::Hash128> key = frame.items_key();
    if (key)
        if (auto kept = kept_page_fonts().find(*key))
            return kept;
    auto made = std::make_shared<PageFonts>(PageFonts{frame, {}, {}});
    frame_fonts(made->frame, made->fonts);
    for (const text::Font* font : made->fonts)
        made->keys.push_back(font->hash128());
    if (key)
        kept_page_fonts().keep(*key, made);
    return made;
}

// Brings every font the pages' text draws with into the writer before the first page, in
// the order the pages draw with them: a page's draft then knows the fonts that the pages
// before it bring in, and can be replayed at its turn. A font that fails to load is left
// to the page that draws with it, which fails there.
void bring_in_fonts(ConversionContext& context, pdf::Document& writer, std::span<const std::size_t> exported)
{
    const auto& pages = context.document->pages;
    const auto fonts = platform::runtime::shared_data_parallel_pool().map(
        exported, [&](std::size_t index) { return page_fonts(pages[index].frame); });
    // A book's pages share a few fonts: each is looked at once, where it first comes.
    std::vector<platform::memo::Hash128> met;
    for (const std::shared_ptr<const PageFonts>& page : fonts)
        for (std::size_t i = 0; i < page->fonts.size(); ++i) {
            if (std::ranges::find(met, page->keys[i]) != met.end())
                continue;
            met.push_back(page->keys[i]);
            if (const auto loaded = export_font(context, *page->fonts[i]))
                writer.bring_in_font(*loaded);
        }
}

// The pages taken in a row from their drafts, and whether one of them, drawn at its turn,
// brought in a font or colour space that the drafts of the pages after it lack.
struct TakenPages {
    std::size_t count = 0;
    bool new_resources = false;
};

// Waits until `ready` is past `at`. The chain that moves it spends a few microseconds on
// a page: less than a sleep and a wake would cost.
void wait_past(const std::atomic<std::size_t>& ready, std::size_t at)
{
    for (unsigned spins = 0; ready.load(std::memory_order_acquire) <= at; ++spins) {
        if (spins < 4096) {
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#endif
        } else {
            std::this_thread::yield();
        }
    }
}

// The structure's walks of a run of drafted pages, one after the other, made on a thread
// of their own while the writer takes the pages, or by the writer itself, page by page,
// when no thread took them up before the writer needed the first.
struct TagChain {
    enum Walker : std::uint8_t { None, Own, Writer };
    std::vector<PageTags> pages;
    std::atomic<std::size_t> walked{0};  // pages[0, walked) are ready
    std::atomic<Walker> walker{None};

    // Walks the pages left, on the thread that calls it first.
    void run(ConversionContext& tagging, std::span<const std::size_t> indices, std::span<const PageDraft> drafts)
    {
        Walker none = None;
        if (!walker.compare_exchange_strong(none, Own, std::memory_order_acq_rel))
            return;
        for (std::size_t i = walked.load(std::memory_order_relaxed); i < pages.size(); ++i) {
            // What a walk throws is thrown again at the page's turn, as if the writer had
            // walked it.
            try {
                pages[i] = tag_page(tagging, indices[i], drafts[i].replay);
            } catch (...) {
                pages[i].thrown = std::current_exception();
            }
            const bool failed = pages[i].thrown || !pages[i].walked;
            walked.store(i + 1, std::memory_order_release);
            if (failed)
                break;  // the writer ends at this page
        }
    }

    // The walk of pages[i], for the writer at the page's turn.
    PageTags& at(std::size_t i, ConversionContext& tagging, std::span<const std::size_t> indices,
                 std::span<const PageDraft> drafts)
    {
        if (walked.load(std::memory_order_acquire) <= i) {
            Walker none = None;
            if (walker.load(std::memory_order_acquire) == Writer ||
                walker.compare_exchange_strong(none, Writer, std::memory_order_acq_rel)) {
                pages[i] = tag_page(tagging, indices[i], drafts[i].replay);
                walked.store(i + 1, std::memory_order_release);
            } else {
                wait_past(walked, i);
            }
        }
        return pages[i];
    }
};

// Takes the drafted pages one after the other, from exported[first] on, with their
// structure's walks; stops after a page that brought in a font or colour space.
diag::SourceResult<TakenPages> take_pages(ConversionContext& context, ConversionContext& tagging,
                                          pdf::Document& writer, std::span<const std::size_t> indices,
                                          std::span<const platform::memo::Hash128> keys,
                                          std::span<const PageDraft> drafts, TagChain& chain)
{
    TakenPages out;
    while (out.count < drafts.size()) {
        const std::size_t resources = writer.shared_resource_count();
        const std::size_t index = indices[out.count];
        PageTags& tags = chain.at(out.count, tagging, indices, drafts);
        auto turn = take_page(context, writer, index, keys.empty() ? nullptr : &keys[index], drafts[out.count], tags);
        if (!turn)
            return std::unexpected(std::move(turn).error());
        ++out.count;
        if (*turn == PageTurn::Drawn && writer.shared_resource_count() != resources) {
            out.new_resources = true;
            break;
        }
    }
    return out;
}

// The context the structure's walks of the pages run in while the pages are taken: it
// holds the structure and the slots of its link annotations, which the walks fill, and
// reads what the walks read of the export. The pages are drawn without it.
struct TaggingContext {
    ConversionContext& context;
    ConversionContext tagging;

    explicit TaggingContext(ConversionContext& export_context) : context(export_context)
    {
        tagging.document = context.document;
        tagging.options = context.options;
        tagging.named_destinations = context.named_destinations;
        tagging.page_index_map = context.page_index_map;
        tagging.skipped_page_count = context.skipped_page_count;
        tagging.annotation_slots = std::move(context.annotation_slots);
        tagging.tags = std::move(context.tags);
        context.tags.reset();
    }
    ~TaggingContext()
    {
        context.annotation_slots = std::move(tagging.annotation_slots);
        context.tags = std::move(tagging.tags);
    }
    TaggingContext(const TaggingContext&) = delete;
    TaggingContext& operator=(const TaggingContext&) = delete;
};

} // namespace

diag::SourceResult<void> convert_pages(ConversionContext& context, pdf::Document& writer)
{
    const auto& pages = context.document->pages;
    auto& pool = platform::runtime::shared_data_parallel_pool();
    std::vector<std::size_t> exported;
    for (std::size_t i = 0; i < pages.size(); ++i)
        if (exported_page_index(context, i))
            exported.push_back(i);
    bring_in_fonts(context, writer, exported);
    // The keys of the pages' recordings, which hash every glyph of a page, are made with
    // the pages' drafts; none when no recording can be found or is to be kept.
    const bool reuse = context.options->keep_page_drawings || page_recordings_kept();
    std::vector<platform::memo::Hash128> keys(reuse ? pages.size() : 0);
    // On one core nothing is drawn beside the writer: a page's draft would only be drawn
    // before its turn and replayed at it, so each page is drawn at its turn.
    const bool draw_ahead = pool.concurrency() > 1;

    // The pages are drawn a window at a time on all the cores, each into a draft made from
    // a snapshot of the writer's document as it stands before the window. While the next
    // window is drawn, the writer takes the pages of the window before, one after the
    // other, replaying each drawing that still holds at its turn: only the structure, the
    // links and what the drawing changed are handled in page order. A page drawn at its
    // turn that brought in a colour space, or a font that bring_in_fonts did not (one that
    // only a tiling's cells draw with, say), ends the windows drawn so far, as their drafts
    // lack that. The first page is taken alone, and at once, with no draft: it brings in
    // the colour space more often than not, so the pages after it would be drafted for
    // nothing, and its own draft, drawn while nothing else is, would only come before its
    // turn. Windows then start with a few pages, as they do again after a page that ends
    // them, and grow eightfold up to a size that leaves the last window little to take
    // after the others.
    constexpr std::size_t first_window = 8;
    constexpr std::size_t growth = 8;
    constexpr std::size_t largest_window = 64;
    std::size_t window = first_window;
    std::size_t next = 0;         // the first page the writer has not taken
    std::vector<PageDraft> drafts;  // of the pages from next on
    if (!exported.empty()) {
        // The first page's: neither drawn nor looked up, so that the page is drawn at its
        // turn unless its recording in an export before holds there.
        const std::size_t first = exported.front();
        if (reuse)
            keys[first] = page_reuse_key(pages[first], *context.options);
        drafts.emplace_back().replay = page_replay(pages[first]);
    }
    // The snapshot of the window before, which nothing reads once its drafts are made:
    // the next one is made from it with what the writer learnt since.
    std::optional<pdf::Document> earlier;
    // The structure is walked page by page from the pages' steps, which do not depend on
    // the drafts, on a thread of its own a page or so ahead of the writer: at a page's
    // turn, the writer takes the sections and links the walk left. The walks of pages
    // past where the writer stopped in a window are kept for the next.
    TaggingContext tagging(context);
    std::vector<PageTags> walked_ahead;
    while (next < exported.size()) {
        const std::size_t drafted = next + drafts.size();
        const bool first_page = next == 0 && !drafts.empty();
        const std::size_t end = first_page ? drafted : std::min(exported.size(), drafted + window);
        pdf::Document snapshot = earlier ? writer.snapshot(std::move(*earlier)) : writer.snapshot();
        earlier.reset();
        std::vector<PageDraft> ahead(end - drafted);
        std::optional<diag::SourceResult<TakenPages>> taken;
        TagChain chain;
        chain.pages.resize(drafts.size());
        // The walks kept go on from the window's first page; those past its last stay kept.
        const auto kept_walks = static_cast<std::ptrdiff_t>(std::min(walked_ahead.size(), drafts.size()));
        std::move(walked_ahead.begin(), walked_ahead.begin() + kept_walks, chain.pages.begin());
        walked_ahead.erase(walked_ahead.begin(), walked_ahead.begin() + kept_walks);
        chain.walked.store(static_cast<std::size_t>(kept_walks), std::memory_order_relaxed);
        const std::span<const std::size_t> indices = std::span(exported).subspan(next);
        // The walks come first: the thread that starts the window takes them, so that they
        // are ahead of the writer, which the next thread to join takes.
        pool.for_each(2 + ahead.size(), [&](std::size_t item) {
            if (item == 0) {
                chain.run(tagging.tagging, indices, drafts);
                return;
            }
            if (item == 1) {
                taken = take_pages(context, tagging.tagging, writer, indices, keys, drafts, chain);
                return;
            }
            const std::size_t index = exported[drafted + item - 2];
            if (reuse)
                keys[index] = page_reuse_key(pages[index], *context.options);
            // A page taken from its recording in an export before needs no draft, unless
            // the recording no longer holds (a font brought in on a page before it in this
            // export, say): drawn here, the page is not drawn at its turn, one after the other.
            // What the check here found is kept, so that the turn checks again only what the
            // pages before it changed.
            auto recording = reuse ? recorded_page(keys[index]) : nullptr;
            const pdf::ReplayCheck checked = recording ? snapshot.check_replay(*recording) : pdf::ReplayCheck{};
            PageDraft& draft = ahead[item - 2];
            if (!checked.holds) {
                if (draw_ahead)
                    draft = draft_page(context, snapshot, index);
            } else {
                draft.kept = std::move(recording);
                draft.kept_check = checked;
            }
            draft.replay = page_replay(pages[index]);
        });
        earlier.emplace(std::move(snapshot));
        if (!*taken) {
            platform::runtime::dispose_later(std::move(*earlier));
            return std::unexpected(std::move(*taken).error());
        }
        // With no export after this one to keep them for, the drawings of the pages taken
        // go now: their contents are deflated here rather than at finish, and their drafts
        // are disposed of below.
        if (!context.options->keep_page_drawings)
            writer.deflate_finished_pages();
        // The walks of the pages after those taken, in order: the window's, then any kept
        // past it (there are such only when the whole window was walked).
        const auto walked = static_cast<std::ptrdiff_t>(chain.walked.load(std::memory_order_acquire));
        std::vector<PageTags> walked_after(
            std::make_move_iterator(chain.pages.begin() + static_cast<std::ptrdiff_t>((*taken)->count)),
            std::make_move_iterator(chain.pages.begin() + walked));
        std::move(walked_ahead.begin(), walked_ahead.end(), std::back_inserter(walked_after));
        walked_ahead = std::move(walked_after);
        next += (*taken)->count;
        if ((*taken)->new_resources) {
            platform::runtime::dispose_later(std::exchange(drafts, {}));
            platform::runtime::dispose_later(std::move(ahead));
            window = first_window;
            continue;
        }
        platform::runtime::dispose_later(std::exchange(drafts, std::move(ahead)));
        window = std::min(window * growth, largest_window);
    }
    // The last snapshot and the drafts taken are freed while the export goes on.
    if (earlier)
        platform::runtime::dispose_later(std::move(*earlier));
    return {};
}

// --- finishing ---

namespace {

diag::SourceResult<std::vector<std::uint8_t>> finish_export(ConversionContext context, pdf::Document writer)
{
    const auto scope = utils::timing_scope_if_enabled("finish export");
    std::vector<pdf::NamedDestination> destinations;
    for (const auto& [location, d] : context.named_destinations)
        destinations.push_back({d.name, d.page, {d.x, d.y}});
    writer.set_named_destinations(std::move(destinations));
    auto bytes = std::move(writer).finish();
    if (bytes) {
        // The tag tree and the writer's objects are freed while the file is written.
        platform::runtime::dispose_later(std::move(writer));
        platform::runtime::dispose_later(std::move(context));
        return std::move(*bytes);
    }
    const pdf::WriterError& error = bytes.error();
    if (error.kind == pdf::WriterError::Kind::Validation)
        return std::unexpected(convert_validation_errors(error.validation, context, context.options->validator));
    if (error.kind == pdf::WriterError::Kind::EmbeddedPdf) {
        const std::string_view target = pdf_version_name(context.options->version);
        const std::string_view found = pdf_version_name(output_version(error.embedded_version));
        const syntax::Span span = error.location != 0 ? syntax::Span::from_raw(error.location) : syntax::Span::detached();
        return std::unexpected(export_error(
            "the version of the PDF is too high",
            {fmt::format("the current export target is {}, while the PDF has version {}", target, found),
             fmt::format("raise the export target to {} or higher", found),
             "or preprocess the PDF to convert it to a lower version"},
            span));
    }
    const text::Font* origin = nullptr;
    if (error.font) {
        const auto found = context.font_origins.find(&error.font->record());
        origin = found != context.font_origins.end() ? &found->second : nullptr;
    }
    return std::unexpected(export_error(fmt::format("failed to process {} ({})", describe_font(origin), error.message),
                                            {"make sure the font is valid", "the used font might be unsupported by Tessary"}));
}

// The document's language, else the one its tagged text first showed.
std::optional<DocumentLanguage> export_language(const ConversionContext& context,
                                                const layout::pages::LaidOutDocument& document)
{
    if (auto language = document_language(document))
        return language;
    if (context.tags && context.tags->at(0).lang)
        return DocumentLanguage{context.tags->at(0).lang->lang, context.tags->at(0).lang->region};
    return std::nullopt;
}

} // namespace

diag::SourceResult<std::vector<std::uint8_t>> convert_document(const layout::pages::LaidOutDocument& document,
                                                              const PdfExportOptions& options)
{
    const auto scope = utils::timing_scope_if_enabled("convert document");
    try {
        auto made = new_conversion_context(document, options);
        if (!made)
            return std::unexpected(std::move(made).error());
        auto& [writer, context] = *made;
        if (auto pages = convert_pages(context, writer); !pages)
            return std::unexpected(std::move(pages).error());
        if (auto attached = embed_attachments(context, writer); !attached)
            return std::unexpected(std::move(attached).error());
        {
            const auto scope_tags = utils::timing_scope_if_enabled("tagging");
            if (context.tags)
                last_group_count.store(context.tags->groups.size(), std::memory_order_relaxed);
            auto structure = tags::resolve_tag_tree(context);
            if (!structure)
                return std::unexpected(std::move(structure).error());
            if (!structure->roots.empty())
                writer.set_structure(std::move(*structure));
        }
        writer.set_outline(build_outline(context));
        writer.set_metadata(build_metadata(context, export_language(context, document)));
        return finish_export(std::move(context), std::move(writer));
    } catch (const std::logic_error& fault) {
        const diag::HintedString error = diag::internal_error(fault.what());
        diag::SourceDiagnostic diagnostic = diag::diagnostic_error(syntax::Span::detached(), error.message());
        for (const auto& hint : error.hints())
            diag::diagnostic_hint(diagnostic, hint);
        return std::unexpected(diag::diagnostics_of_one(std::move(diagnostic)));
    }
}

diag::SourceResult<std::vector<std::uint8_t>> export_pdf(const layout::pages::LaidOutDocument& document,
                                                        const PdfExportOptions& options)
{
    const auto scope = utils::timing_scope_if_enabled("pdf");
    return convert_document(document, options);
}

} // namespace tessary::pdf_export
