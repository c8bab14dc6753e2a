// text.cpp - the attributes of tagged text: strong and emphasis, the size and shift of
// sub- and superscripts, the background of highlights and the kind, colour and thickness
// of decorations, read from the open inline styles when a text run is drawn; and runs of
// text with equal attributes kept together.
//
// Design notes:
//  1. The styles are read innermost first: the innermost script, highlight and decoration
//     win. A second decoration of another kind is the PDF/UA-1 conflict, recorded at the
//     innermost decoration's element, at most once for each resolution.
//  2. The elements of the open styles carry their fields as realization resolved them
//     (the element's own value, else the styles'), so nothing here reads a style chain.
//  3. The last resolution is kept with its font, size and the open styles; text under the
//     same ones (most of a paragraph) reuses it without reading any element.
#include "tessary/pdf_export/tags/tree.hpp"

#include "../rgb.hpp"

#include "tessary/pdf_export/validation.hpp"

#include "tessary/foundations/elements/element.hpp"
#include "tessary/text_elements/decoration_elems.hpp"
#include "tessary/text_elements/glyph_run.hpp"
#include "tessary/text_elements/script_elems.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace tessary::pdf_export::tags {

namespace fnd = foundations;
namespace pdf = platform::pdf;

namespace {

// Points as the writer takes them; a length that is not finite counts as 0.
float text_points(double raw_units)
{
    const double points = raw_units / layout::AbsLength::units_per_pt;
    return std::isfinite(points) ? static_cast<float>(points) : 0.0F;
}

std::optional<pdf::RgbColor> text_rgb(const std::optional<visualize::Paint>& paint)
{
    return paint ? paint_rgb(*paint) : std::nullopt;
}

// A length of markup at the run's size: its absolute part plus its em part.
double text_length_raw(const layout::Length& length, double size_raw)
{
    return length.abs.to_raw() + length.em.get() * size_raw;
}

ScriptAttr text_script(const fnd::Content& element, bool super, const text::GlyphRun& run)
{
    // The two elements' fields are of two types: read the shift and size of the one it is.
    const auto script_settings = [&](const auto& fields) {
        return std::pair{fields.baseline.value_or(fnd::Smart<layout::Length>{}),
                         fields.size.value_or(fnd::Smart<layout::Length>{})};
    };
    const auto [baseline, script_size] = super ? script_settings(fnd::content_fields<text::SuperElem>(element))
                                               : script_settings(fnd::content_fields<text::SubElem>(element));
    const double size = run.size.to_raw();
    const auto& metrics = super ? run.font.metrics().superscript : run.font.metrics().subscript;
    const double height = metrics ? metrics->height : 0.6;
    const double offset = metrics ? metrics->vertical_offset : (super ? 0.5 : -0.2);
    ScriptAttr out;
    out.baseline_shift = text_points(baseline.is_auto() ? offset * size : -text_length_raw(baseline.custom(), size));
    out.font_size = text_points(script_size.is_auto() ? height * size : text_length_raw(script_size.custom(), size));
    return out;
}

DecorationAttr text_decoration(const fnd::Content& element, InlineStyleKind kind, const text::GlyphRun& run)
{
    DecorationAttr out;
    out.span = element.span();
    std::optional<fnd::Smart<visualize::StrokeValue>> stroke;
    switch (kind) {
    case InlineStyleKind::Underline:
        out.kind = pdf::TextDecoration::Underline;
        stroke = fnd::content_fields<text::UnderlineElem>(element).stroke.value_or(fnd::Smart<visualize::StrokeValue>{});
        break;
    case InlineStyleKind::Overline:
        out.kind = pdf::TextDecoration::Overline;
        stroke = fnd::content_fields<text::OverlineElem>(element).stroke.value_or(fnd::Smart<visualize::StrokeValue>{});
        break;
    default:
        out.kind = pdf::TextDecoration::LineThrough;
        stroke = fnd::content_fields<text::StrikeElem>(element).stroke.value_or(fnd::Smart<visualize::StrokeValue>{});
        break;
    }
    if (stroke && !stroke->is_auto()) {
        const visualize::StrokeValue& value = stroke->custom();
        out.color = text_rgb(value.paint);
        if (value.thickness)
            out.thickness = text_points(text_length_raw(*value.thickness, run.size.to_raw()));
    }
    return out;
}

InlineStyleAttrs text_resolve(LogicalTree& tree, const std::vector<GroupId>& styles, const text::GlyphRun& run)
{
    InlineStyleAttrs attrs;
    std::optional<diag::SourceDiagnostic> pending;
    for (const GroupId id : styles) {
        const TagGroup& g = tree.at(id);
        if (!g.element)
            continue;
        switch (g.style) {
        case InlineStyleKind::Strong: attrs.strong = true; break;
        case InlineStyleKind::Emph: attrs.emph = true; break;
        case InlineStyleKind::Super:
        case InlineStyleKind::Sub:
            if (!attrs.script)
                attrs.script = text_script(*g.element, g.style == InlineStyleKind::Super, run);
            break;
        case InlineStyleKind::Highlight:
            if (!attrs.background) {
                attrs.background = true;
                const auto& fill = fnd::content_fields<text::HighlightElem>(*g.element).fill;
                attrs.background_color =
                    text_rgb(fill.value_or(std::optional<visualize::Paint>(visualize::Paint(text::highlight_color()))));
            }
            break;
        case InlineStyleKind::Underline:
        case InlineStyleKind::Overline:
        case InlineStyleKind::Strike: {
            DecorationAttr decoration = text_decoration(*g.element, g.style, run);
            if (!attrs.decoration) {
                attrs.decoration = std::move(decoration);
            } else if (tree.ua1 && decoration.kind != attrs.decoration->kind && !pending) {
                // The innermost decoration stays; the conflict is reported at it.
                pending = diag::diagnostic_error(
                    attrs.decoration->span, fmt::format("{} error: cannot combine underline, overline, or strike",
                                                        pdf_validator_name(PdfValidator::PdfUa1)));
            }
            break;
        }
        }
    }
    if (pending)
        tree.structure_errors.push_back(std::move(*pending));
    return attrs;
}

} // namespace

bool decoration_eq(const DecorationAttr& a, const DecorationAttr& b) noexcept
{
    return a.kind == b.kind && a.color == b.color && a.thickness == b.thickness;
}

std::string TagLang::code() const
{
    std::string out(lang.as_str());
    if (region) {
        out += '-';
        out += region->as_str();
    }
    return out;
}

InlineStyleAttrs LogicalTree::resolve_inline_style(const text::GlyphRun& run)
{
    // The open inline styles, innermost first; content drawn for a logical parent starts
    // afresh, since the styles around the place where it is drawn are not its own.
    std::vector<GroupId>& styles = open_styles;
    styles.clear();
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
        if (it->kind == GroupKind::RelocatedFrame)
            break;
        if (it->kind == GroupKind::InlineStyle)
            styles.push_back(it->group);
    }
    const double size = run.size.to_raw();
    if (style_cache && style_cache->size == size && style_cache->styles == styles &&
        text::font_eq(style_cache->font, run.font))
        return style_cache->attrs;
    InlineStyleAttrs attrs = text_resolve(*this, styles, run);
    style_cache = StyleCache{run.font, size, styles, attrs};
    return attrs;
}

void push_drawn_child(TagGroup& group, pdf::ContentRef content, const InlineStyleAttrs& attrs)
{
    if (!group.children.empty())
        if (auto* last = std::get_if<StyledContent>(&group.children.back()); last != nullptr && last->attrs == attrs) {
            last->contents.push_back(content);
            return;
        }
    group.children.emplace_back(StyledContent{{content}, attrs});
}

bool group_has_lang(GroupKind kind) noexcept
{
    switch (kind) {
    case GroupKind::Artifact:
    case GroupKind::RelocationOwner:
    case GroupKind::RelocatedFrame:
    case GroupKind::CellPlaceholder:
    case GroupKind::InlineStyle:
    case GroupKind::PassThrough:
        return false;
    default:
        return true;
    }
}

} // namespace tessary::pdf_export::tags
