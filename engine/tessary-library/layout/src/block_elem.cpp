// block_elem.cpp - the block's table, body, constructor and set entry (with the
// `spacing` shorthand for `above` and `below`).
#include "tessary/layout/block_elem.hpp"

#include "tessary/foundations/args_access.hpp"
#include "tessary/foundations/routines.hpp"
#include "tessary/foundations/set_entry.hpp"

#include "container_fields.hpp"

namespace tessary::foundations {

Value FieldTraits<layout::BlockBody>::to_value(const layout::BlockBody& b)
{
    if (const auto* content = std::get_if<Content>(&b.body))
        return Value(*content);
    return Value::auto_();
}

namespace {

const Content& captured(const layout::BlockBody& b)
{
    if (const auto* single = std::get_if<layout::BlockSingleCallback>(&b.body))
        return single->captured;
    if (const auto* multi = std::get_if<layout::BlockMultiCallback>(&b.body))
        return multi->captured;
    return std::get<Content>(b.body);
}

} // namespace

bool FieldTraits<layout::BlockBody>::equal(const layout::BlockBody& a, const layout::BlockBody& b)
{
    return a.body.index() == b.body.index() && content_equal(captured(a), captured(b));
}

void FieldTraits<layout::BlockBody>::hash(platform::memo::SipHasher& h, const layout::BlockBody& b)
{
    h.write_u8(static_cast<std::uint8_t>(b.body.index()));
    content_hash(h, captured(b));
}

void FieldTraits<layout::BlockBody>::debug(std::string& out, const layout::BlockBody& b)
{
    static constexpr std::string_view variants[] = {"Content", "SingleLayouter", "MultiLayouter"};
    out += variants[b.body.index()];
    out += '(';
    if (b.body.index() == 0)
        out += element_debug_text(captured(b));
    else
        out += std::string(b.body.index() == 1 ? "BlockSingleCallback" : "BlockMultiCallback") +
               " { captured: " + element_debug_text(captured(b)) + ", f: .. }";
    out += ')';
}

} // namespace tessary::foundations

namespace tessary::layout {

const foundations::Content& block_body_content(const BlockBody& body) { return foundations::captured(body); }

namespace {

diag::SourceResult<Frame> routed_frame(foundations::EngineContext& engine, const foundations::Content& content,
                                       introspection::LocationSplitter& locator, foundations::StyleChain styles,
                                       const Region& region)
{
    if (engine.routines == nullptr || engine.routines->layout_single_frame == nullptr)
        throw utils::InternalFault("a block layouter needs a layout routine");
    return engine.routines->layout_single_frame(engine, content, locator, styles, region);
}

diag::SourceResult<Frame> routed_single(const BlockSingleCallback& self, foundations::EngineContext& engine,
                                        introspection::LocationSplitter& locator, foundations::StyleChain styles,
                                        const Region& region)
{
    return routed_frame(engine, self.captured, locator, styles, region);
}

diag::SourceResult<Fragment> routed_multi(const BlockMultiCallback& self, foundations::EngineContext& engine,
                                          introspection::LocationSplitter& locator, foundations::StyleChain styles,
                                          const LayoutRegions& regions)
{
    const Region current{regions.size, {false, false}};
    Frame frame = TESSARY_TRY(routed_frame(engine, self.captured, locator, styles, current));
    return fragment_from_frame(std::move(frame));
}

} // namespace

BlockBody block_body_single_routed(foundations::Content captured)
{
    return BlockBody{BlockSingleCallback{std::move(captured), &routed_single}};
}

BlockBody block_body_multi_routed(foundations::Content captured)
{
    return BlockBody{BlockMultiCallback{std::move(captured), &routed_multi}};
}

namespace fnd = tessary::foundations;

namespace {

fnd::Smart<Spacing> spacing_auto() { return {}; }
std::optional<BlockBody> no_body() { return std::nullopt; }

fnd::CastSpec spacing_info()
{
    return fnd::cast_info_union(fnd::CastSpec::of_kind(fnd::ValueKind::Relative),
                                fnd::CastSpec::of_kind(fnd::ValueKind::Fraction));
}
std::optional<fnd::Value> spacing_default()
{
    return fnd::FieldTraits<Spacing>::to_value(Spacing{Rel{Ratio{}, Length{AbsLength(), Em(1.2)}}});
}


} // namespace

constexpr fnd::FieldTableEntry BlockElem::fields[] = {
    fnd::settable_field<BlockElem, &Fields::width, "width", &container::smart_auto>("The block's width."),
    fnd::settable_field<BlockElem, &Fields::height, "height", &container::sizing_auto>("The block's height."),
    fnd::settable_field<BlockElem, &Fields::breakable, "breakable", &container::yes>(
        "Whether the block can be broken and continue on the next page."),
    fnd::settable_field<BlockElem, &Fields::fill, "fill", &container::no_paint>("The block's background color."),
    fnd::settable_field<BlockElem, &Fields::stroke, "stroke", &container::no_strokes>(
        "How to stroke the block's sides."),
    fnd::settable_field<BlockElem, &Fields::radius, "radius", &container::no_corners>(
        "How much to round the block's corners."),
    fnd::settable_field<BlockElem, &Fields::inset, "inset", &container::no_sides>(
        "How much to pad the block's content."),
    fnd::settable_field<BlockElem, &Fields::outset, "outset", &container::no_sides>(
        "How much to expand the block's size without affecting the layout."),
    parameter_only("spacing", "The spacing around the block: a shorthand for `above` and `below`.", &spacing_info,
                   &spacing_default),
    fnd::settable_field<BlockElem, &Fields::above, "above", &spacing_auto>("The spacing between this block and its "
                                                                          "predecessor."),
    fnd::settable_field<BlockElem, &Fields::below, "below", &spacing_auto>("The spacing between this block and its "
                                                                          "successor."),
    fnd::settable_field<BlockElem, &Fields::clip, "clip", &container::no>(
        "Whether to clip the content inside the block."),
    fnd::settable_field<BlockElem, &Fields::sticky, "sticky", &container::no>(
        "Whether this block must stick to the following one, with no break in between."),
    fnd::settable_field<BlockElem, &Fields::body, "body", &no_body>(
        "The contents of the block.", static_cast<std::uint64_t>(fnd::FieldFlag::Positional)),
};

namespace {

struct BlockArgs {
    fnd::Settable<fnd::Smart<Rel>> width;
    fnd::Settable<Sizing> height;
    fnd::Settable<bool> breakable;
    container::Paints paints;
    fnd::Settable<fnd::Smart<Spacing>> above;
    fnd::Settable<fnd::Smart<Spacing>> below;
    fnd::Settable<bool> clip;
    fnd::Settable<bool> sticky;
    fnd::Settable<std::optional<BlockBody>> body;
};

diag::SourceResult<BlockArgs> read_block(fnd::Arguments& args)
{
    BlockArgs a;
    a.width = TESSARY_TRY(args.named<fnd::Smart<Rel>>("width"));
    a.height = TESSARY_TRY(args.named<Sizing>("height"));
    a.breakable = TESSARY_TRY(args.named<bool>("breakable"));
    a.paints = TESSARY_TRY(container::read_paints(args));
    auto spacing = TESSARY_TRY(args.named<fnd::Smart<Spacing>>("spacing"));
    auto above = TESSARY_TRY(args.named<fnd::Smart<Spacing>>("above"));
    auto below = TESSARY_TRY(args.named<fnd::Smart<Spacing>>("below"));
    a.above = above ? above : spacing;
    a.below = below ? below : spacing;
    a.clip = TESSARY_TRY(args.named<bool>("clip"));
    a.sticky = TESSARY_TRY(args.named<bool>("sticky"));
    a.body = TESSARY_TRY(args.find<std::optional<BlockBody>>());
    return a;
}

diag::SourceResult<fnd::Content> block_construct(fnd::EngineContext&, fnd::Arguments& args)
{
    BlockArgs a = TESSARY_TRY(read_block(args));
    return fnd::content_new<BlockElem>({a.width, a.height, a.breakable, std::move(a.paints.fill),
                                        std::move(a.paints.stroke), a.paints.radius, a.paints.inset, a.paints.outset,
                                        a.above, a.below, a.clip, a.sticky, std::move(a.body)});
}

diag::SourceResult<fnd::Styles> block_set(fnd::EngineContext&, fnd::Arguments& args)
{
    BlockArgs a = TESSARY_TRY(read_block(args));
    fnd::Styles styles;
    push_given<BlockElem, "width">(styles, a.width);
    push_given<BlockElem, "height">(styles, a.height);
    push_given<BlockElem, "breakable">(styles, a.breakable);
    container::push_paints<BlockElem>(styles, std::move(a.paints));
    push_given<BlockElem, "above">(styles, a.above);
    push_given<BlockElem, "below">(styles, a.below);
    push_given<BlockElem, "clip">(styles, a.clip);
    push_given<BlockElem, "sticky">(styles, a.sticky);
    push_given<BlockElem, "body">(styles, std::move(a.body));
    return styles;
}

std::optional<std::uint8_t> block_field_id(std::string_view name)
{
    if (name == "spacing")
        return std::nullopt;
    return fnd::element_entries::field_id<BlockElem>(name);
}

constexpr fnd::ElementTable block_make_table()
{
    fnd::ElementTable t = fnd::element_table<BlockElem>(
        "block", "Block", "A block-level container.", BlockElem::fields);
    t.element_field_id = &block_field_id;
    t.element_construct = &block_construct;
    t.element_set = &block_set;
    return t;
}

} // namespace

constinit const fnd::ElementTable BlockElem::table = block_make_table();

fnd::Content content_block(BlockBody body)
{
    return fnd::content_new<BlockElem>({std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                        std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                        std::nullopt, std::nullopt, std::optional<BlockBody>(std::move(body))});
}

} // namespace tessary::layout
