// block_elem.cpp - the block's table, body and the `spacing` shorthand for `above` and
// `below`.
#include "tessary/layout/block_elem.hpp"

#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/calls/routines.hpp"
#include "tessary/foundations/elements/element_fields.hpp"


namespace tessary::foundations {

// Defines how a block body is read back, compared, hashed and printed, how callback bodies are
// laid out, and how `spacing` is spread over two fields. A body is either plain content or a
// callback that carries captured content, and one helper reaches the content in each case. The
// routed callbacks hand that content to the layout routine registered in the engine, so the
// routine must be installed before such a block is laid out.
Value FieldTraits<layout::BlockBody>::to_value(const layout::BlockBody& b)
{
    if (const auto* content = std::get_if<Content>(&b.body))
        return Value(*content);
    // A callback has no form as a script value, so both callback kinds read back as auto.
    return Value::auto_();
}

namespace {

// The reference points into the given body and is valid only as long as that body is alive and
// unchanged.
const Content& captured(const layout::BlockBody& b)
{
    if (const auto* single = std::get_if<layout::BlockSingleCallback>(&b.body))
        return single->captured;
    if (const auto* multi = std::get_if<layout::BlockMultiCallback>(&b.body))
        return multi->captured;
    // Only the content alternative is left here; a further alternative without its own branch
    // would make this throw.
    return std::get<Content>(b.body);
}

} // namespace

bool FieldTraits<layout::BlockBody>::equal(const layout::BlockBody& a, const layout::BlockBody& b)
{
    // The index keeps plain content apart from a callback that captured the same content. The
    // callback's function takes no part in the comparison.
    return a.body.index() == b.body.index() && content_equal(captured(a), captured(b));
}

void FieldTraits<layout::BlockBody>::hash(platform::memo::SipHasher& h, const layout::BlockBody& b)
{
    // The hash covers just what equality compares, the alternative and the content, so two equal
    // bodies do not differ through their function pointers.
    h.write_u8(static_cast<std::uint8_t>(b.body.index()));
    content_hash(h, captured(b));
}

void FieldTraits<layout::BlockBody>::debug(std::string& out, const layout::BlockBody& b)
{
    // Indexed by the variant's position, so the order must follow the alternatives: 0 content, 1
    // single, 2 multi.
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
    // Both the routines record and its entry may be null. That is a fault in the program's setup
    // and not in the document, so it is thrown and not returned as a source error.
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
    // Only the size of the given regions is used, so the content is laid out once and the fragment
    // is made from that single frame.
    const Region current{regions.size, {false, false}};
    Frame frame = TESSARY_TRY(routed_frame(engine, self.captured, locator, styles, current));
    return fragment_from_frame(std::move(frame));
}

} // namespace

BlockBody block_body_single_routed(foundations::Content captured)
{
    // The callback is a plain function pointer, so what it needs at layout time has to travel in
    // the captured content.
    return BlockBody{BlockSingleCallback{std::move(captured), &routed_single}};
}

BlockBody block_body_multi_routed(foundations::Content captured)
{
    return BlockBody{BlockMultiCallback{std::move(captured), &routed_multi}};
}

namespace fnd = tessary::foundations;

constexpr fnd::FieldTableOf<BlockElem::Fields> BlockElem::fields = fnd::field_table<BlockElem>();

// Runs on the arguments and not on the finished element: it rewrites `spacing` into the two named
// arguments that the fields know.
diag::SourceResult<void> BlockElem::expand_shorthands(fnd::Arguments& args)
{
    auto spacing = TESSARY_TRY(args.named<fnd::Spanned<fnd::Smart<Spacing>>>("spacing"));
    // An absent argument ends the work, while an explicit auto is a given value and is passed on
    // to both sides.
    if (!spacing)
        return {};
    // A side's own argument is kept: with `spacing: 1em, above: 2em`, above stays 2em and below
    // becomes 1em. The span of `spacing` goes along, so the derived arguments point to where it
    // was written.
    for (std::string_view side : {"above", "below"})
        fnd::give_default_argument(args, side, fnd::FieldTraits<fnd::Smart<Spacing>>::to_value(spacing->value),
                                   spacing->span);
    return {};
}

constinit const fnd::ElementTable BlockElem::table =
    fnd::declared_element_table<BlockElem>("block", "Block", "A block-level container.");

fnd::Content content_block(BlockBody body)
{
    // Only the body is set; the other fields stay unset and are left to styles and defaults.
    return fnd::content_new<BlockElem>({.body = std::optional<BlockBody>(std::move(body))});
}

} // namespace tessary::layout
