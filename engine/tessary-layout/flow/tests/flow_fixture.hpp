// flow_fixture.hpp - flows built from hand-made items, for the distribution tests.
#pragma once

#include "tessary/diag/recursion_track.hpp"
#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/foundations/calls/sink.hpp"
#include "tessary/layout/flow/compose.hpp"

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace flow_fixture {

using namespace tessary;
using namespace tessary::layout;
using namespace tessary::layout::flow;

inline AbsLength pt(double v) { return AbsLength::pt(v); }

// Owns the items of one hand-made flow.
struct Items {
    // Shared, so that a copy's items still point at live lines.
    std::shared_ptr<std::deque<LineItem>> lines = std::make_shared<std::deque<LineItem>>();
    std::vector<FlowItem> items;

    Items& line(double height, double need = -1, FixedAlignment y = FixedAlignment::Start, double width = 10)
    {
        lines->push_back(LineItem{frame_new_hard(Size{pt(width), pt(height)}), pt(need < 0 ? height : need),
                                  ResolvedAlignment{FixedAlignment::Start, y}});
        items.push_back(FlowItem{.kind = FlowItemKind::Line, .line = &lines->back()});
        return *this;
    }
    Items& spacing(double amount, std::uint8_t weakness)
    {
        items.push_back(FlowItem{.kind = FlowItemKind::RelSpacing, .weakness = weakness,
                                 .rel = Rel{Ratio{}, Length::from_pt(amount)}});
        return *this;
    }
    Items& fr(double value)
    {
        items.push_back(FlowItem{.kind = FlowItemKind::FrSpacing, .fr = Fr{value}});
        return *this;
    }
    // A weak fraction: where the region may stretch.
    Items& stretch(double value = 1)
    {
        items.push_back(FlowItem{.kind = FlowItemKind::FrSpacing, .weak = true, .fr = Fr{value}});
        return *this;
    }
    // A paragraph of `lines` lines 10pt high, 2pt of leading apart; a line of `widow`
    // (counted from 0) needs the next one kept with it.
    Items& paragraph(int lines, int widow = -1)
    {
        for (int i = 0; i < lines; ++i) {
            if (i > 0)
                spacing(2, 5);
            line(10, i == widow ? 22 : -1);
        }
        return *this;
    }
    Items& brk(bool weak)
    {
        items.push_back(FlowItem{.kind = FlowItemKind::Break, .weak = weak});
        return *this;
    }
};

struct Engine {
    foundations::Sink sink;
    diag::RecursionTrack route;
    foundations::EngineContext context{sink, route};
};

inline LayoutRegions regions(double width, double height, std::span<const AbsLength> backlog = {},
                             std::optional<double> last = std::nullopt, bool expand_y = false)
{
    return LayoutRegions{Size{pt(width), pt(height)}, backlog,
                         last ? std::optional<AbsLength>(pt(*last)) : std::nullopt, pt(height),
                         foundations::Axes<bool>{false, expand_y}};
}

// "y@height" per child frame of a region frame, in points.
inline std::string layout_of(const Frame& frame)
{
    std::string out;
    for (const FrameEntry& entry : frame.entries()) {
        if (!out.empty())
            out += ' ';
        const GroupItem* group = entry.item.as_group();
        out += std::to_string(static_cast<int>(entry.position.y.to_pt()));
        if (group != nullptr)
            out += "@" + std::to_string(static_cast<int>(group->frame.size().y.to_pt()));
    }
    return out;
}

} // namespace flow_fixture
