// finalize.cpp - a paragraph's lines into its fragment.
#include "tessary/layout/inline/finalize.hpp"

#include "tessary/layout/inline/line_frame.hpp"
#include "tessary/utils/timing_scopes.hpp"

#include <cmath>

namespace tessary::layout::inline_ {

// Settles one width for the whole paragraph, then builds the lines' frames in order, all with that
// width, and gives up at the first line that fails.
AbsLength paragraph_width(const InlineSetup& setup, std::span<const ParagraphLine> lines, Size region, bool expand)
{
    const bool has_fraction = std::any_of(lines.begin(), lines.end(), [](const ParagraphLine& line) {
        // Fractions are summed per line, so 1 and -1 on one line cancel and do not count.
        double sum = 0;
        for (const LineEntry& entry : line.entries)
            if (const auto* flex = std::get_if<FlexSpace>(&entry.piece()))
                sum += flex->fraction.value;
        return sum != 0;
    });
    // An infinite region cannot be filled, so even `expand` then falls back to the lines' own
    // width.
    if (std::isfinite(region.x.to_raw()) && (expand || has_fraction))
        return region.x;
    double widest = 0;
    for (const ParagraphLine& line : lines)
        widest = std::max(widest, line.natural_width.to_raw());
    double width = widest + setup.config->hanging_indent.to_raw();
    // Must come before the `std::min` below, which would return the region's width for a NaN.
    if (std::isnan(width))
        width = 0;
    return AbsLength::raw(std::min(region.x.to_raw(), width));
}

diag::SourceResult<Fragment> finalize(foundations::EngineContext& engine, const InlineSetup& setup,
                                      std::span<const ParagraphLine> lines, Size region, bool expand,
                                      introspection::LocationSplitter& locator)
{
    const auto scope = utils::timing_scope_if_enabled("finalize");
    const AbsLength width = paragraph_width(setup, lines, region, expand);
    Fragment out;
    out.frames.reserve(lines.size());
    for (const ParagraphLine& line : lines) {
        auto frame = line_to_frame(engine, setup, line, width, region.y, locator);
        // Frames already built are dropped with `out`; the caller gets only the error.
        if (!frame)
            return std::unexpected(std::move(frame.error()));
        out.frames.push_back(std::move(*frame));
    }
    return out;
}

} // namespace tessary::layout::inline_
