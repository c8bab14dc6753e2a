// text_rules.hpp - style lists made by the text set rule, and the values tests hand it.
#pragma once

#include "tessary/text_elements/text_set_rule.hpp"

#include "tessary/foundations/values/array.hpp"
#include "tessary/foundations/values/dict.hpp"
#include "tessary/foundations/calls/sink.hpp"

#include "call_helper.hpp"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

namespace tessary::text::testing {

inline foundations::Array array(std::initializer_list<foundations::Value> items)
{
    foundations::Array out;
    for (const foundations::Value& v : items)
        out.push(v);
    return out;
}

inline foundations::Dictionary dict(std::initializer_list<std::pair<const char*, foundations::Value>> entries)
{
    foundations::Dictionary out;
    for (const auto& [key, value] : entries)
        out.insert(foundations::Str(key), value);
    return out;
}

inline foundations::Value pt(double n) { return foundations::Value(layout::Length::from_pt(n)); }
inline foundations::Value em(double n) { return foundations::Value(layout::Length{{}, layout::Em(n)}); }

// Style lists, outermost first, each made by one text set rule that must succeed.
inline std::vector<foundations::Styles> rules(std::initializer_list<foundations::testing::ArgList> given)
{
    std::vector<foundations::Styles> lists;
    for (const auto& args : given) {
        foundations::Sink sink;
        diag::RecursionTrack route;
        foundations::EngineContext engine{sink, route};
        foundations::Arguments built = args.build();
        auto styles = text_set_rule(engine, built);
        EXPECT_TRUE(styles.has_value());
        lists.push_back(styles ? std::move(*styles) : foundations::Styles());
    }
    return lists;
}

} // namespace tessary::text::testing
