// image.cpp - an image sized into its region, fitted by cover, contain or stretch, and
// clipped where cover lets it overflow.
#include "tessary/foundations/elements/style_field.hpp"
#include "tessary/layout/rules/paged_rules.hpp"

#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/geometry/alignment_fold.hpp"
#include "tessary/layout/block_elem.hpp"
#include "tessary/geometry/curve.hpp"
#include "tessary/geometry/geometry.hpp"
#include "tessary/layout/shapes/shape_layout.hpp"
#include "tessary/utils/timing_scopes.hpp"
#include "tessary/image/image_elem.hpp"

#include <cmath>
#include <variant>

namespace tessary::layout::rules {

namespace fnd = foundations;
namespace vis = visualize;

namespace {

// Only NaN is replaced. An infinity passes through and is dealt with later by min_of, which picks
// the finite value.
double nan_zero(double v) noexcept
{
    return std::isnan(v) ? 0.0 : v;
}

AbsLength nan_zero(AbsLength v) noexcept
{
    return AbsLength::raw(nan_zero(v.to_raw()));
}

// The raw-unit minimum; NaN never wins.
AbsLength min_of(AbsLength a, AbsLength b) noexcept
{
    return AbsLength::raw(std::fmin(a.to_raw(), b.to_raw()));
}

// The pixels, units or points per inch of the image's own extent.
double image_dpi(const vis::Image& image)
{
    // A raster that states no resolution is taken at 72, so one pixel becomes one point.
    if (const auto* raster = std::get_if<vis::DecodedRaster>(&image.kind()))
        return raster->dpi().value_or(72.0);
    if (std::holds_alternative<vis::ParsedSvg>(image.kind()))
        return 96.0;
    return 72.0;
}

} // namespace

// Gives the size of the frame, not of the picture drawn in it. An expanding axis takes the
// region's extent; the other axis follows from the aspect ratio, capped by the region. With no
// expansion the natural size is scaled down to fit but never up: 200pt by 100pt in a region of
// 100pt by 300pt gives 100pt by 50pt.
Size image_target_size(Size natural, Region region)
{
    // An extent of zero by zero would make this NaN, and it becomes zero instead. The products and
    // quotients below are guarded too, since an unbounded height times a zero ratio is again NaN.
    const double ratio = nan_zero(natural.x.to_raw() / natural.y.to_raw());
    const AbsLength w = region.size.x;
    const AbsLength h = region.size.y;
    if (region.expand.x && region.expand.y)
        return Size{w, h};
    if (region.expand.x)
        return Size{w, min_of(h, nan_zero(AbsLength::raw(w.to_raw() / ratio)))};
    if (region.expand.y)
        return Size{min_of(w, nan_zero(h * ratio)), h};
    return Size{min_of(min_of(natural.x, w), nan_zero(h * ratio)),
                min_of(min_of(natural.y, h), nan_zero(AbsLength::raw(w.to_raw() / ratio)))};
}

Frame image_frame(const vis::Image& image, vis::ImageFit fit, Region region, syntax::Span span)
{
    const double pxw = image.width();
    const double pxh = image.height();
    const double dpi = image_dpi(image);
    // Converts pixels to points at 72 points per inch: 300 pixels at 144 dpi come out as 150pt.
    const Size natural{AbsLength::pt(pxw / dpi * 72.0), AbsLength::pt(pxh / dpi * 72.0)};
    const Size target = image_target_size(natural, region);

    const double ratio = nan_zero(pxw / pxh);
    const double region_ratio = region.size.x.to_raw() / region.size.y.to_raw();
    // Compared with the whole region, not with the target computed above. An unbounded region
    // height gives a region ratio of zero, so any image with a positive ratio counts as wide.
    const bool wide = ratio > region_ratio;
    Size fitted = target;
    if (fit != vis::ImageFit::Stretch) {
        // Contain fixes the width of a wide image and the height of a narrow one; cover does the
        // opposite. For a ratio of 2 and a target of 100pt by 100pt, contain gives 100pt by 50pt
        // and cover gives 200pt by 100pt. Stretch keeps the target as it is.
        if (wide == (fit == vis::ImageFit::Contain))
            fitted = Size{target.x, nan_zero(AbsLength::raw(target.x.to_raw() / ratio))};
        else
            fitted = Size{nan_zero(target.y * ratio), target.y};
    }

    Frame frame = frame_new(fitted);
    frame_push(frame, Point{}, frame_item_of(ImageItem{image, fitted, span}));
    // The image is pushed at its fitted size and the frame is then resized around it, which
    // centers it: a 200pt wide image in a 100pt target sticks out 50pt on each side.
    frame_resize(frame, target, FixedAlignment::Center, FixedAlignment::Center);
    // The epsilon keeps rounding in the ratio arithmetic from counting as overflow and adding a
    // clip that is not needed.
    const bool fits = target.x.to_raw() + length_epsilon >= fitted.x.to_raw() &&
                      target.y.to_raw() + length_epsilon >= fitted.y.to_raw();
    // Must come after the resize, as the clip rectangle is the target size and has to match the
    // frame it groups.
    if (fit == vis::ImageFit::Cover && !fits)
        frame_group(frame, GroupItem{.frame = frame_new(target), .clip = shapes::curve_from_rect(target)});
    return frame;
}

namespace {

diag::SourceResult<Frame> image_layouter(const BlockSingleCallback& self, fnd::EngineContext& engine,
                                         introspection::LocationSplitter& locator, fnd::StyleChain styles,
                                         const Region& region)
{
    return layout_image(self.captured, engine, locator, styles, region);
}

} // namespace

// Width and height are passed to the block, while image_frame works only from the region it is
// given. The callback produces a single frame, so the block is marked unbreakable.
diag::SourceResult<fnd::Content> paged_image_rule(const fnd::Content& element, fnd::EngineContext&,
                                                  const fnd::StyleChain& styles)
{
    fnd::Content block = content_block(BlockBody{BlockSingleCallback{element, &image_layouter}});
    auto& fields = fnd::content_fields_mut<BlockElem>(block);
    const auto& own = fnd::content_fields<vis::ImageElem>(element);
    fields.width = fnd::own_or_style_field(own.width, styles, vis::ImageElem::table, "width");
    fields.height = fnd::own_or_style_field(own.height, styles, vis::ImageElem::table, "height");
    fields.breakable = false;
    return block;
}

diag::SourceResult<Frame> layout_image(const fnd::Content& element, fnd::EngineContext& engine,
                                       introspection::LocationSplitter&, const fnd::StyleChain& styles,
                                       const Region& region)
{
    auto scope = utils::timing_scope_if_enabled("layout_image", element.span().raw());
    // Loading can fail, and its error is handed on unchanged before any sizing is done.
    auto image = vis::image_from_element(element, engine, styles);
    if (!image)
        return std::unexpected(std::move(image).error());
    const vis::ImageFit fit =
        fnd::own_or_style_field(fnd::content_fields<vis::ImageElem>(element).fit, styles, vis::ImageElem::table, "fit");
    return image_frame(*image, fit, region, element.span());
}

} // namespace tessary::layout::rules
