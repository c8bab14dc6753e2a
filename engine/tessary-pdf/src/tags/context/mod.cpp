// mod.cpp - the hooks around each drawing of a tagged export: artifact or tagged sections,
// the content's place in the tree and its box, and the slots of tagged link annotations.
#include "tessary/pdf_export/tags/events.hpp"

#include "tessary/pdf_export/context.hpp"
#include "tessary/pdf_export/convert.hpp"

#include "tessary/text_elements/glyph_run.hpp"

namespace tessary::pdf_export::tags {

namespace pdf = platform::pdf;

namespace {

// Counts the drawing's box into the innermost open group that keeps one (its ancestors
// merge it later) and opens an artifact section when the drawing lies in one. True when
// it opened that section. `bounds` gives the box.
template <class Bounds>
bool hooks_prelude(LogicalTree& tree, std::uint32_t page, pdf::Surface& surface, const Bounds& bounds)
{
    for (auto it = tree.open.rbegin(); it != tree.open.rend(); ++it) {
        if (it->keeps_box) {
            tree.at(it->group).bbox->add(page, bounds());
            break;
        }
    }
    if (const auto artifact = tree.artifact()) {
        surface.begin_artifact(*artifact);
        return true;
    }
    return false;
}

} // namespace

bool begin_content(ConversionContext& context, const PageWalkContext& walk, pdf::Surface& surface,
                   const pdf::Rect& bounds, bool shape)
{
    if (!context.tags || context.tagging_suspended || !walk.pdf_page)
        return false;
    LogicalTree& tree = *context.tags;
    if (hooks_prelude(tree, static_cast<std::uint32_t>(*walk.pdf_page), surface, [&] { return bounds; }))
        return true;
    // The lines of a table or grid between its cells are layout, not content.
    const GroupKind current = tree.at(tree.current()).kind;
    if (shape && (current == GroupKind::Table || current == GroupKind::Grid)) {
        surface.begin_artifact(pdf::ArtifactKind::Other);
        return true;
    }
    const auto ref = surface.begin_tagged();
    if (!ref)
        return false;
    push_drawn_child(tree.at(tree.current()), *ref, {});
    return true;
}

bool begin_text(ConversionContext& context, const PageWalkContext& walk, const layout::Transform& at,
                pdf::Surface& surface, const text::GlyphRun& run)
{
    if (!context.tags || context.tagging_suspended || !walk.pdf_page)
        return false;
    LogicalTree& tree = *context.tags;
    if (hooks_prelude(tree, static_cast<std::uint32_t>(*walk.pdf_page), surface,
                      [&] { return text_run_box(at, run); }))
        return true;
    const InlineStyleAttrs attrs = tree.resolve_inline_style(run);
    // The text's language: the group takes the first one drawn in it; text in another
    // language than its group's says so itself, as does text in a group that keeps none.
    TagGroup& group = tree.at(tree.current());
    const TagLang lang{run.lang, run.region};
    std::optional<std::string> own;
    if (!group_has_lang(group.kind))
        own = lang.code();
    else if (!group.lang)
        group.lang = lang;
    else if (*group.lang != lang)
        own = lang.code();
    const auto ref = surface.begin_tagged(own ? std::optional<std::string_view>(*own) : std::nullopt);
    if (!ref)
        return false;
    push_drawn_child(group, *ref, attrs);
    return true;
}

void end_content(bool opened, pdf::Surface& surface)
{
    if (opened)
        (void)surface.end_marked();  // false only when the drawing ended it itself, which none does
}

std::optional<std::size_t> link_annotation_slot(ConversionContext& context)
{
    if (!context.tags || context.tagging_suspended)
        return std::nullopt;
    LogicalTree& tree = *context.tags;
    if (tree.artifact())
        return std::nullopt;
    const GroupId owner = tree.innermost(GroupKind::Link).value_or(tree.current());
    const std::size_t slot = context.annotation_slots.size();
    context.annotation_slots.emplace_back();
    tree.at(owner).children.emplace_back(AnnotationSlot{static_cast<std::uint32_t>(slot)});
    return slot;
}

std::optional<std::string> link_alt_text(const ConversionContext& context)
{
    if (!context.tags)
        return std::nullopt;
    const auto link = context.tags->innermost(GroupKind::Link);
    if (!link)
        return std::nullopt;
    return context.tags->at(*link).description;
}

} // namespace tessary::pdf_export::tags
