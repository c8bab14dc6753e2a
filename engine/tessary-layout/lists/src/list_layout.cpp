// list_layout.cpp - the rows of bullet and numbered lists, handed to the grid layouter.
#include "tessary/layout/lists/list_layout.hpp"

#include "tessary/foundations/elements/element_pdf_marker.hpp"
#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/elements/element_space.hpp"
#include "tessary/foundations/elements/element_styled.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/styles/style_property.hpp"
#include "tessary/layout/align_elem.hpp"
#include "tessary/layout/grid/layouter.hpp"
#include "tessary/model_core/enum_numbers.hpp"
#include "tessary/model/list_elems.hpp"
#include "tessary/model_core/list_item_elems.hpp"
#include "tessary/utils/internal_fault.hpp"
#include "tessary/utils/timing_scopes.hpp"

namespace tessary::layout::lists {

namespace fnd = foundations;

namespace {

// The ratio is zero, so the track takes nothing from the region's size and comes out as the length
// alone.
Sizing rel_track(Length length) { return Sizing{Rel{Ratio{}, length}}; }

// The element's own value of a field, else the innermost set rule's, else the field's
// default. A field that declares values of another type is an engine fault.
template <typename T>
T read_field(const fnd::Settable<T>& own, const fnd::StyleChain& styles, const fnd::ElementTable& element,
             std::uint8_t field)
{
    if (own)
        return *own;
    // An index past the end of the table gives a null entry, which fails in the same way as a
    // wrong type or a missing default. The check stands before the style lookup but after the
    // element's own value, so a wrong index goes unnoticed for as long as the element sets the
    // field itself.
    const fnd::FieldTableEntry* entry = field < element.fields.size() ? &element.fields[field] : nullptr;
    if (entry == nullptr || entry->value_type != fnd::style_type_id<T> || entry->field_default_ref == nullptr)
        throw utils::InternalFault("a list field read with the wrong type");
    if (const T* found = fnd::style_chain_find<T>(styles, element, field))
        return *found;
    // The default comes back untyped; this cast is valid only because the entry's value type was
    // compared with T above.
    return *static_cast<const T*>(entry->field_default_ref());
}

// The alignment is set as a style on the content and no align element is wrapped around it, so it
// reaches the cell's content through its style chain.
fnd::Content aligned(fnd::Content content, Alignment alignment)
{
    return fnd::content_styled(std::move(content),
                               fnd::StyleProperty::make(AlignElem::table, AlignElem::alignment_field, alignment));
}

// The item's body, with a paragraph break after it in a wide list, under `styles`.
fnd::Content item_body(fnd::Content body, bool tight, fnd::Styles styles)
{
    // The break joins the body before the styles are applied, so the item's styles cover the break
    // too.
    if (!tight)
        body = fnd::content_sequence({std::move(body), fnd::shared_parbreak()});
    return fnd::content_styled_with_map(std::move(body), std::move(styles));
}

// The order of the four cells has to match the columns in list_cell_grid. The grid is given no
// explicit positions, so one cell more or less would shift every later cell into the wrong column.
// The label and body are also marked as the parts of a list item.
void push_row(std::vector<CellEntry>& cells, fnd::Content label, fnd::Content body)
{
    cells.push_back(cell_new(fnd::content_empty()));
    cells.push_back(cell_new(fnd::mark_list_item_label(std::move(label))));
    cells.push_back(cell_new(fnd::content_empty()));
    cells.push_back(cell_new(fnd::mark_list_item_body(std::move(body))));
}

} // namespace

CellGrid list_cell_grid(Length indent, Length body_indent, Length gap, std::vector<CellEntry> cells)
{
    // The two indents are columns of their own, which is why no column gutter is passed below. The
    // marker and body columns are sized by their content.
    const Sizing columns[] = {rel_track(indent), Sizing{SizingAuto{}}, rel_track(body_indent), Sizing{SizingAuto{}}};
    const Sizing row_gutter[] = {rel_track(gap)};
    // The row count follows from the cells: twelve cells over four columns make three rows, with
    // two gaps of the one gutter size between them.
    return build_cell_grid(CellGridTracks{columns, {}, {}, row_gutter}, std::move(cells), {}, {}, {}, std::nullopt);
}

diag::SourceResult<Fragment> layout_list(const fnd::Content& element, fnd::EngineContext& engine,
                                         introspection::LocationSplitter& locator, const fnd::StyleChain& styles,
                                         const LayoutRegions& regions)
{
    using model::ListElem;
    // The scope is held in a local so that it lasts until the function returns and the timing
    // covers the whole layout.
    auto scope = utils::timing_scope_if_enabled("layout_list", element.span().raw());
    const auto& fields = fnd::content_fields<ListElem>(element);
    const auto& table = ListElem::table;
    // The last argument is the field's position in the element's table and has to follow the
    // table's order. The type check in read_field cannot tell two fields of the same type apart,
    // so swapped positions for two such fields would pass silently.
    const bool tight = read_field(fields.tight, styles, table, 0);
    const model::BulletMarker marker = read_field(fields.marker, styles, table, 1);
    const Length indent = read_field(fields.indent, styles, table, 2);
    const Length body_indent = read_field(fields.body_indent, styles, table, 3);
    // The spacing field alone does not settle the gap: tightness and the styles go into it too, so
    // `tight` has to be read first.
    const Length gap = model::list_spacing(read_field(fields.spacing, styles, table, 4), tight, styles);
    const std::uint64_t depth = model::list_depth(styles);
    // The marker depends on the nesting depth and not on the item, so it is resolved once for the
    // whole list. An error here ends the layout before any cell is made, even for a list without
    // items.
    const fnd::Content shown = TESSARY_TRY(model::resolve_bullet_marker(marker, engine, depth));
    const fnd::Content label = aligned(shown, Alignment::both(HAlignment::Start, VAlignment::Top));

    std::vector<CellEntry> cells;
    const auto& items = fields.children;
    cells.reserve(items.size() * 4);
    for (const fnd::Content& item : items) {
        const fnd::Content& body = fnd::content_fields<model::ListItemElem>(item).body;
        // Each row gets its own copy of the shared label. The body styles wrap only the body, so
        // the marker keeps the list's own styles.
        push_row(cells, label, item_body(body, tight, model::list_item_body_styles()));
    }
    const CellGrid grid = list_cell_grid(indent, body_indent, gap, std::move(cells));
    return grid::layout_cell_grid(grid, engine, locator, styles, regions, element.span());
}

diag::SourceResult<Fragment> layout_enum(const fnd::Content& element, fnd::EngineContext& engine,
                                         introspection::LocationSplitter& locator, const fnd::StyleChain& styles,
                                         const LayoutRegions& regions)
{
    using model::EnumElem;
    auto scope = utils::timing_scope_if_enabled("layout_enum", element.span().raw());
    const auto& fields = fnd::content_fields<EnumElem>(element);
    const auto& table = EnumElem::table;
    const bool tight = read_field(fields.tight, styles, table, 0);
    const model::Numbering numbering = read_field(fields.numbering, styles, table, 1);
    // Positions 2 and 4 of the table are not read here, so the numbers passed to read_field have
    // gaps.
    const bool full = read_field(fields.full, styles, table, 3);
    const Length indent = read_field(fields.indent, styles, table, 5);
    const Length body_indent = read_field(fields.body_indent, styles, table, 6);
    const Length gap = model::list_spacing(read_field(fields.spacing, styles, table, 7), tight, styles);
    const Alignment number_align = read_field(fields.number_align, styles, table, 8);
    const model::EnumParentNumbers parents = model::enum_parent_numbers(styles);
    // The loop indexes this vector by item without a bounds check, so it must hold at least one
    // number for each child, in the children's order.
    const std::vector<std::uint64_t> numbers = model::enum_numbers(element, styles);

    std::vector<CellEntry> cells;
    const auto& items = fields.children;
    cells.reserve(items.size() * 4);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::uint64_t number = numbers[i];
        // Unlike a bullet, the label differs from item to item and is built inside the loop. The
        // first one that fails returns its error and drops the rows made so far.
        fnd::Content label =
            TESSARY_TRY(model::enum_item_label(engine, numbering, full, parents.numbers, number));
        // Overhang is switched off for the number only; the body keeps the surrounding setting.
        // This field is looked up by name, not by a fixed position.
        label = fnd::content_styled(aligned(std::move(label), number_align),
                                    fnd::StyleProperty::make(fnd::TextElem::table,
                                                             fnd::TextElem::table.element_field_id("overhang").value(), false));
        const fnd::Content& body = fnd::content_fields<model::EnumItemElem>(items[i]).body;
        // The body's styles are made from the item's number, and layout_enum takes its parent
        // numbers from the styles it is given, so a list nested in this body can find the number
        // there.
        push_row(cells, std::move(label), item_body(body, tight, model::enum_item_body_styles(number)));
    }
    const CellGrid grid = list_cell_grid(indent, body_indent, gap, std::move(cells));
    return grid::layout_cell_grid(grid, engine, locator, styles, regions, element.span());
}

} // namespace tessary::layout::lists
