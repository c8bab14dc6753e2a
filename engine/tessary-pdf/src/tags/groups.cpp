// groups.cpp - which group an element's start tag opens: its kind, the structure element
// known in advance, the fields the tagging reads (alternative texts, cell positions,
// artifact kinds), and the heading title errors of accessible exports.
#include "tessary/pdf_export/tags/events.hpp"

#include "tessary/pdf_export/validation.hpp"

#include "math_text.hpp"

#include "tessary/foundations/elements/element_context.hpp"
#include "tessary/foundations/elements/element_pdf_marker.hpp"
#include "tessary/math/equation_elem.hpp"
#include "tessary/layout/flow_elems.hpp"
#include "tessary/layout/grid_elems.hpp"
#include "tessary/layout/place_elem.hpp"
#include "tessary/layout/transform_elems.hpp"
#include "tessary/model/caption.hpp"
#include "tessary/model_core/content_walk.hpp"
#include "tessary/model_core/emphasis_elems.hpp"
#include "tessary/model/figure.hpp"
#include "tessary/model/footnote_elems.hpp"
#include "tessary/model/heading_elem.hpp"
#include "tessary/model/link_marker_elems.hpp"
#include "tessary/model/list_elems.hpp"
#include "tessary/model/outline_elem.hpp"
#include "tessary/model_core/par_elem.hpp"
#include "tessary/model/quote_elem.hpp"
#include "tessary/model/table_elems.hpp"
#include "tessary/model/title_elem.hpp"
#include "tessary/pdf/artifact_element.hpp"
#include "tessary/text_elements/decoration_elems.hpp"
#include "tessary/text_elements/raw_elem.hpp"
#include "tessary/text_elements/raw_line_elem.hpp"
#include "tessary/text_elements/script_elems.hpp"
#include "tessary/image/image_elem.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace tessary::pdf_export::tags {

namespace fnd = foundations;
namespace pdf = platform::pdf;

namespace {

// Copies the viewed characters into a string the group can own. Absent stays absent, but a present
// empty string stays present as "", and callers rely on that difference: an alternative text given
// as "" still counts as given.
std::optional<std::string> groups_text(const std::optional<fnd::Str>& value)
{
    if (!value)
        return std::nullopt;
    return std::string(value->view());
}

// Works for any element type E with an alt field. That field is optional twice over: the outer
// level says whether it was set on the element, the inner one whether the value set was none.
// value_or(std::nullopt) folds both into one absent result, so callers can't tell "not set" from
// "set to none".
template <typename E>
std::optional<std::string> groups_alt(const fnd::Content& element)
{
    const auto& fields = fnd::content_fields<E>(element);
    return groups_text(fields.alt.value_or(std::nullopt));
}

// The group of an element of a kind, made in place: a group is large, and a book has one
// for every paragraph and every emphasis.
TagGroup& groups_kind(std::optional<TagGroup>& out, GroupKind kind)
{
    // emplace() destroys whatever group was in out and starts again from default values, so this
    // has to run before any other field is written. The returned reference points into out and is
    // good only until out is emplaced or reset again.
    out.emplace();
    out->kind = kind;
    return *out;
}

// For elements whose structure type is settled by the element alone. Kinds that need more context
// are made with groups_kind, and some of those set a tag type themselves.
TagGroup& groups_tagged(std::optional<TagGroup>& out, pdf::StructType type)
{
    groups_kind(out, GroupKind::Tagged).tag.edit().type = type;
    return *out;
}

// Records just the style and sets no structure type on the tag, unlike groups_tagged.
TagGroup& groups_style(std::optional<TagGroup>& out, InlineStyleKind kind)
{
    groups_kind(out, GroupKind::InlineStyle).style = kind;
    return *out;
}

// The element has to be an ArtifactElem, since its fields are read as that type. A kind that was
// never set counts as Other.
pdf::ArtifactKind groups_artifact_kind(const fnd::Content& element)
{
    const auto kind = fnd::content_fields<tessary::pdf::ArtifactElem>(element).kind;
    switch (kind.value_or(tessary::pdf::ArtifactCategory::Other)) {
    case tessary::pdf::ArtifactCategory::Header: return pdf::ArtifactKind::Header;
    case tessary::pdf::ArtifactCategory::Footer: return pdf::ArtifactKind::Footer;
    case tessary::pdf::ArtifactCategory::Page: return pdf::ArtifactKind::Page;
    case tessary::pdf::ArtifactCategory::Other: return pdf::ArtifactKind::Other;
    }
    // Reached only if the value matches none of the enumerators. Without it, control would run off
    // the end of a function that must return a value.
    return pdf::ArtifactKind::Other;
}

// Shared by table and grid cells, whose field types differ but use the same names for position and
// span.
template <typename Cell>
void groups_cell_place(TagGroup& g, const fnd::Content& element)
{
    const auto& f = fnd::content_fields<Cell>(element);
    const auto x = f.x.value_or(fnd::Smart<layout::GridIndex>{});
    const auto y = f.y.value_or(fnd::Smart<layout::GridIndex>{});
    // An unset or auto position is stored as 0, the same number as an explicit first column or
    // row, so the group doesn't show which of the two it was.
    g.cell_x = x.is_auto() ? 0 : x.custom().value;
    g.cell_y = y.is_auto() ? 0 : y.custom().value;
    // A span is at least 1, so a cell covers its own column and row: a colspan of 3 stays 3, while
    // 0 becomes 1. The template argument of std::max is spelled out so that the literal 1 and the
    // span's value compare as one type.
    g.col_span = std::max<std::uint64_t>(1, f.colspan.value_or(layout::GridCount{}).value);
    g.row_span = std::max<std::uint64_t>(1, f.rowspan.value_or(layout::GridCount{}).value);
}

// Whether the heading's body is a context expression, whose text only shows once laid out.
bool groups_has_context(const fnd::Content& content) { return content.is(fnd::ContextElem::table); }

// Builds the heading's group and, under tree.ua1, reports a missing title. An error is appended to
// tree.structure_errors and doesn't stop the work: the group is still made, with its level but no
// title.
void groups_heading(std::optional<TagGroup>& out, const fnd::Content& element, LogicalTree& tree)
{
    TagGroup& g = groups_tagged(out, pdf::StructType::H);
    const std::int64_t level = model::heading_own_level(element);
    // The level is clamped as a 64-bit number before it is narrowed to 16 bits. A level of 0 or -2
    // becomes 1, and 70000 becomes 65535 instead of wrapping round to 4464.
    g.tag.edit().heading_level = static_cast<std::uint16_t>(std::clamp<std::int64_t>(level, 1, 65535));
    const auto& body = fnd::content_fields<model::HeadingElem>(element).body;
    std::string title = model::content_plain_text(body);
    if (title.empty() && tree.ua1) {
        const std::string name(pdf_validator_name(PdfValidator::PdfUa1));
        // Only a body that is itself a context expression gets the message with the two hints. Any
        // other body without plain text is reported as an empty title.
        if (groups_has_context(body)) {
            diag::SourceDiagnostic d = diag::diagnostic_error(
                element.span(), fmt::format("{} error: heading title could not be determined", name));
            diag::diagnostic_hint(d, "this seems to be caused by a context expression within the heading");
            diag::diagnostic_hint(d, "consider wrapping the entire heading in a context expression instead");
            tree.structure_errors.push_back(std::move(d));
        } else {
            tree.structure_errors.push_back(
                diag::diagnostic_error(element.span(), fmt::format("{} error: heading title is empty", name)));
        }
    }
    // An empty title leaves the field unset instead of storing "". The move comes last because the
    // check above still needs the string.
    if (!title.empty())
        g.tag.edit().title = std::move(title);
}

} // namespace

// Tests the element's type branch by branch and returns nullopt when it opens no group. The result
// can also depend on the tree: grid cells and raw lines look at tree.current(), so the call must
// come while the tree still stands at the enclosing group. A heading may add to
// tree.structure_errors, so calling this twice for one heading can report the same error twice.
std::optional<TagGroup> group_for_element(const fnd::Content& element, LogicalTree& tree)
{
    std::optional<TagGroup> out;
    if (element.is(model::HeadingElem::table)) {
        groups_heading(out, element, tree);
    } else if (element.is(model::ParElem::table)) {
        groups_kind(out, GroupKind::Paragraph);
        // Paragraphs are the only groups given this flag here.
        out->omit_when_empty = true;
    } else if (element.is(model::ListElem::table) || element.is(model::EnumElem::table) ||
               element.is(model::TermsElem::table)) {
        groups_kind(out, GroupKind::List);
        out->tag.edit().type = pdf::StructType::L;
        // Bullet lists get Circle, numbered lists Decimal, and term lists, the remaining case,
        // None.
        out->tag.edit().attributes.list_numbering = element.is(model::ListElem::table)   ? pdf::ListNumbering::Circle
                                             : element.is(model::EnumElem::table) ? pdf::ListNumbering::Decimal
                                                                                  : pdf::ListNumbering::None;
    } else if (element.is(fnd::PdfMarkerTagElem::table)) {
        const auto kind = fnd::content_fields<fnd::PdfMarkerTagElem>(element).kind;
        using T = fnd::PdfMarkerKind::Tag;
        // There is no default case: a marker tag not listed here leaves out empty, and the marker
        // opens no group.
        switch (kind.tag) {
        case T::OutlineBody: groups_kind(out, GroupKind::Outline); break;
        case T::Bibliography:
            // A bibliography shares the List kind with ordinary lists. The marker's flag picks the
            // numbering, Decimal when set and None otherwise, and is read for this tag alone.
            groups_kind(out, GroupKind::List);
            out->tag.edit().type = pdf::StructType::L;
            out->tag.edit().attributes.list_numbering = kind.flag ? pdf::ListNumbering::Decimal : pdf::ListNumbering::None;
            break;
        case T::BibEntry: groups_kind(out, GroupKind::BibEntry); break;
        case T::ListItemLabel: groups_kind(out, GroupKind::ListItemLabel); break;
        case T::ListItemBody: groups_kind(out, GroupKind::ListItemBody); break;
        case T::TermsItemLabel: groups_kind(out, GroupKind::TermsItemLabel); break;
        case T::TermsItemBody: groups_kind(out, GroupKind::TermsItemBody); break;
        case T::Label:
            groups_tagged(out, pdf::StructType::Lbl);
            // Its own box, so that an equation's number stays out of the formula's.
            out->bbox = BBoxSlot{};
            break;
        }
    } else if (element.is(model::FigureElem::table)) {
        groups_kind(out, GroupKind::Figure);
        out->tag.edit().alt = groups_alt<model::FigureElem>(element);
        // Gives the group a fresh box slot; nothing in this function fills it in.
        out->bbox = BBoxSlot{};
    } else if (element.is(model::FigureCaptionElem::table)) {
        groups_kind(out, GroupKind::Caption);
        out->bbox = BBoxSlot{};
    } else if (element.is(visualize::ImageElem::table)) {
        groups_kind(out, GroupKind::Image);
        out->tag.edit().alt = groups_alt<visualize::ImageElem>(element);
        out->bbox = BBoxSlot{};
    } else if (element.is(math::EquationElem::table)) {
        groups_kind(out, GroupKind::Equation);
        const auto& f = fnd::content_fields<math::EquationElem>(element);
        // The element's own text must be read first, because the fallback below runs only when alt
        // is absent. An alt of "" is present, so it blocks the fallback. If the body yields no
        // text either, alt stays unset.
        out->tag.edit().alt = groups_alt<math::EquationElem>(element);
        // An equation without a description of its own reads as its plain text.
        if (!out->tag->alt)
            if (std::string text = math_plain_text(f.body); !text.empty())
                out->tag.edit().alt = std::move(text);
        // Only a block equation carries a placement. For an inline one, or one whose block field
        // is unset, the attribute stays absent.
        out->tag.edit().attributes.placement =
            f.block.value_or(false) ? std::optional(pdf::Placement::Block) : std::nullopt;
        out->bbox = BBoxSlot{};
    } else if (element.is(model::TableElem::table)) {
        groups_kind(out, GroupKind::Table);
        out->tag.edit().attributes.summary =
            groups_text(fnd::content_fields<model::TableElem>(element).summary.value_or(std::nullopt));
        out->bbox = BBoxSlot{};
    } else if (element.is(model::TableCell::table)) {
        const auto& f = fnd::content_fields<model::TableCell>(element);
        // A repeated cell gets neither position, spans nor role, so its group holds nothing that
        // would place it in the table a second time.
        if (f.is_repeated) {
            groups_kind(out, GroupKind::CellPlaceholder);
            out->artifact = pdf::ArtifactKind::Other;
        } else {
            groups_kind(out, GroupKind::TableCell);
            groups_cell_place<model::TableCell>(*out, element);
            // An auto kind leaves kind_set and the role fields at their defaults. That keeps "no
            // role given" apart from an explicit role that is neither header nor footer, which
            // sets kind_set to true with header and footer both false.
            if (!f.kind.is_auto()) {
                const layout::CellRole role = f.kind.custom();
                out->kind_set = true;
                // A role level of 0 is raised to 1, so header levels count from 1.
                out->header_level = std::max<std::uint32_t>(1, role.level);
                out->header = role.kind == layout::CellRole::Kind::Header;
                out->footer = role.kind == layout::CellRole::Kind::Footer;
                // Column is the fallback for any scope other than Row or Both. The scope is stored
                // for every explicit role, header or not.
                out->header_scope = role.scope == layout::HeaderCellScope::Row    ? pdf::TableScope::Row
                                    : role.scope == layout::HeaderCellScope::Both ? pdf::TableScope::Both
                                                                                 : pdf::TableScope::Column;
            }
        }
    } else if (element.is(layout::GridElem::table)) {
        groups_kind(out, GroupKind::Grid);
    } else if (element.is(layout::GridCell::table)) {
        // Index 0 counts as not being in a grid and is never looked up. Only the innermost open
        // group is examined, so a grid further out doesn't count.
        const bool in_grid = tree.current() != 0 && tree.at(tree.current()).kind == GroupKind::Grid;
        // Repetition is tested before in_grid, so a repeated cell becomes a placeholder wherever
        // it stands.
        if (fnd::content_fields<layout::GridCell>(element).is_repeated) {
            groups_kind(out, GroupKind::CellPlaceholder);
            out->artifact = pdf::ArtifactKind::Other;
        } else if (in_grid) {
            groups_kind(out, GroupKind::GridCell);
            groups_cell_place<layout::GridCell>(*out, element);
        } else {
            // Still a group, unlike the nullopt returned for elements that open none, but without
            // cell position or spans.
            groups_kind(out, GroupKind::PassThrough);
        }
    } else if (element.is(model::LinkMarkerElem::table)) {
        groups_kind(out, GroupKind::Link);
        const auto& f = fnd::content_fields<model::LinkMarkerElem>(element);
        // The link's own alt wins, even when it is "". Otherwise the plain text of the body
        // serves, and if that is empty the description stays unset.
        out->description = groups_text(f.alt);
        if (!out->description) {
            std::string text = model::content_plain_text(f.body);
            if (!text.empty())
                out->description = std::move(text);
        }
    } else if (element.is(model::FootnoteElem::table)) {
        groups_kind(out, GroupKind::RelocationOwner);
    } else if (element.is(layout::PlaceElem::table)) {
        // Only floating placement opens a group. With float unset or false, out stays empty and
        // the element gets no group of its own.
        if (fnd::content_fields<layout::PlaceElem>(element).float_.value_or(false))
            groups_kind(out, GroupKind::RelocationOwner);
    } else if (element.is(model::FootnoteEntryElem::table)) {
        groups_tagged(out, pdf::StructType::Note);
    } else if (element.is(model::OutlineEntryElem::table)) {
        groups_kind(out, GroupKind::OutlineEntry);
    } else if (element.is(model::StrongElem::table)) {
        groups_style(out, InlineStyleKind::Strong);
    } else if (element.is(model::EmphElem::table)) {
        groups_style(out, InlineStyleKind::Emph);
    } else if (element.is(text::SuperElem::table)) {
        groups_style(out, InlineStyleKind::Super);
    } else if (element.is(text::SubElem::table)) {
        groups_style(out, InlineStyleKind::Sub);
    } else if (element.is(text::HighlightElem::table)) {
        groups_style(out, InlineStyleKind::Highlight);
    } else if (element.is(text::UnderlineElem::table)) {
        groups_style(out, InlineStyleKind::Underline);
    } else if (element.is(text::OverlineElem::table)) {
        groups_style(out, InlineStyleKind::Overline);
    } else if (element.is(text::StrikeElem::table)) {
        groups_style(out, InlineStyleKind::Strike);
    } else if (element.is(text::RawElem::table)) {
        // Block code needs its own kind because the raw line branch below looks for it. Inline
        // code, or code whose block field is unset, is just tagged Code.
        if (fnd::content_fields<text::RawElem>(element).block.value_or(false)) {
            groups_kind(out, GroupKind::RawBlock);
        } else {
            groups_tagged(out, pdf::StructType::Code);
        }
    } else if (element.is(text::RawLineElem::table)) {
        // A line gets a group only directly inside a raw block. Lines of inline code find a Tagged
        // group as their parent, or none at all, and so open nothing.
        if (tree.current() != 0 && tree.at(tree.current()).kind == GroupKind::RawBlock)
            groups_kind(out, GroupKind::RawLine);
    } else if (element.is(model::QuoteElem::table)) {
        groups_tagged(out, fnd::content_fields<model::QuoteElem>(element).block.value_or(false)
                               ? pdf::StructType::BlockQuote
                               : pdf::StructType::Quote);
    } else if (element.is(model::TitleElem::table)) {
        groups_tagged(out, pdf::StructType::Title);
    } else if (element.is(tessary::pdf::ArtifactElem::table)) {
        groups_kind(out, GroupKind::Artifact);
        out->artifact = groups_artifact_kind(element);
    } else if (element.is(layout::HideElem::table) || element.is(layout::RepeatElem::table)) {
        // These elements have no artifact category to read, so the group keeps its default
        // artifact value.
        groups_kind(out, GroupKind::Artifact);
    }
    // Filled in after the branches because groups_kind resets the whole group, which would wipe
    // anything set earlier. It also gives every kind of group the same source span, element and
    // location without repeating them in each branch.
    if (out) {
        out->span = element.span();
        out->element = element;
        out->location = element.location();
    }
    return out;
}

} // namespace tessary::pdf_export::tags
