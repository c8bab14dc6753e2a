// The global module: the order of its names, categories, sys, std, and features.
#include "tessary/library/global_module.hpp"

#include "tessary/foundations/ops.hpp"
#include "tessary/foundations/repr.hpp"
#include "tessary/foundations/scope_stack.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace tessary;
using foundations::Category;

std::vector<std::string> names(const foundations::Scope& scope)
{
    std::vector<std::string> out;
    for (std::size_t i = 0; i < scope.size(); ++i)
        out.emplace_back(scope.name_at(i).view());
    return out;
}

std::size_t position(const std::vector<std::string>& list, std::string_view name)
{
    return static_cast<std::size_t>(std::find(list.begin(), list.end(), name) - list.begin());
}

TEST(GlobalModule, NamesComeInTheirGroupsOrder)
{
    auto library = library::build_global_module({});
    auto list = names(library.global.scope());
    // The foundations group opens with its types and closes with calc and sys.
    ASSERT_GE(list.size(), 20u);
    EXPECT_EQ(std::vector<std::string>(list.begin(), list.begin() + 4), (std::vector<std::string>{"bool", "int", "float", "str"}));
    const std::vector<std::string_view> order = {"version", "repr", "panic", "assert", "eval", "plugin", "calc", "sys",
                                                 "parbreak", "strong", "emph", "link", "heading", "figure", "quote",
                                                 "footnote", "outline", "ref", "cite", "table", "numbering",
                                                 "text", "linebreak", "smartquote", "sub", "super",
                                                 "underline", "overline", "strike", "highlight", "smallcaps", "raw",
                                                 "lower", "upper", "lorem", "length", "alignment",
                                                 "location", "counter", "state", "metadata", "here", "query",
                                                 "locate", "read", "xml", "emoji", "sym", "math", "pdf", "range", "ltr",
                                                 "btt", "start", "end", "top", "bottom"};
    for (std::size_t i = 1; i < order.size(); ++i)
        EXPECT_LT(position(list, order[i - 1]), position(list, order[i])) << order[i - 1] << " before " << order[i];
    EXPECT_EQ(list.back(), "bottom");
    // Without the HTML feature there is neither `target` nor `html`.
    EXPECT_EQ(position(list, "target"), list.size());
    EXPECT_EQ(position(list, "html"), list.size());
}

// The layout group: its types, its elements and measure and layout, in this order, each
// under the layout category.
TEST(GlobalModule, LayoutGroupInItsOrder)
{
    auto library = library::build_global_module({});
    const auto& scope = library.global.scope();
    auto list = names(scope);
    const std::vector<std::string_view> order = {
        "length", "angle", "ratio",  "relative", "fraction", "direction", "alignment", "page",  "pagebreak",
        "v",      "h",     "box",    "block",    "stack",    "columns",   "colbreak",  "place", "align",
        "pad",    "repeat", "move",  "scale",    "rotate",   "skew",      "hide",      "measure", "layout"};
    for (std::size_t i = 0; i < order.size(); ++i) {
        const auto* binding = scope.get(order[i]);
        ASSERT_NE(binding, nullptr) << order[i];
        EXPECT_EQ(binding->category, Category::Layout) << order[i];
        if (i > 0)
            EXPECT_LT(position(list, order[i - 1]), position(list, order[i])) << order[i - 1] << " before " << order[i];
    }
}

// The visualize group: after layout and before introspection, its paint types and stroke,
// the image and the shape elements with the deprecated path, then the deprecated name of tilings, in
// order under the visualize category.
TEST(GlobalModule, VisualizeGroupInItsOrder)
{
    auto library = library::build_global_module({});
    const auto& scope = library.global.scope();
    auto list = names(scope);
    const std::vector<std::string_view> order = {"color",   "gradient", "tiling", "stroke", "image",
                                                 "line",    "rect",     "square", "ellipse", "circle",
                                                 "polygon", "curve",    "path",   "pattern"};
    for (std::size_t i = 0; i < order.size(); ++i) {
        const auto* binding = scope.get(order[i]);
        ASSERT_NE(binding, nullptr) << order[i];
        EXPECT_EQ(binding->category, Category::Visualize) << order[i];
        EXPECT_EQ(binding->deprecation.has_value(), order[i] == "pattern" || order[i] == "path") << order[i];
        if (i > 0) {
            EXPECT_EQ(position(list, order[i - 1]) + 1, position(list, order[i])) << order[i - 1] << " before " << order[i];
        }
    }
    EXPECT_LT(position(list, "layout"), position(list, "color"));
    EXPECT_LT(position(list, "pattern"), position(list, "location"));
    const auto& pattern = *scope.get("pattern");
    EXPECT_EQ(pattern.deprecation->message, "the name `pattern` is deprecated, use `tiling` instead");
    EXPECT_EQ(pattern.deprecation->until, "0.15.0");
    EXPECT_EQ(foundations::value_repr(pattern.value), "tiling");
    EXPECT_TRUE(foundations::ops_equal(pattern.value, scope.get("tiling")->value));
    const auto& path = *scope.get("path");
    EXPECT_EQ(path.deprecation->message, "the `path` function is deprecated, use `curve` instead");
    EXPECT_FALSE(path.deprecation->until.has_value());
}

TEST(GlobalModule, BindingsCarryTheirGroupsCategory)
{
    auto library = library::build_global_module({});
    const auto& scope = library.global.scope();
    struct Case {
        std::string_view name;
        Category category;
    };
    const Case cases[] = {
        {"int", Category::Foundations}, {"sys", Category::Foundations}, {"parbreak", Category::Model},
        {"text", Category::Text},       {"ratio", Category::Layout},    {"json", Category::DataLoading},
        {"sym", Category::Symbols},     {"math", Category::None},       {"range", Category::None},
        {"center", Category::None},     {"heading", Category::Model},   {"raw", Category::Text},
        {"table", Category::Model},     {"numbering", Category::Model},
        {"counter", Category::Introspection}, {"locate", Category::Introspection},
    };
    for (const auto& c : cases) {
        const auto* binding = scope.get(c.name);
        ASSERT_NE(binding, nullptr) << c.name;
        EXPECT_EQ(binding->category, c.category) << c.name;
    }
}

TEST(GlobalModule, SysStdAndFeatures)
{
    auto plain = library::build_global_module({});
    const auto& sys = plain.global.scope().get("sys")->value.as_module();
    EXPECT_EQ(foundations::value_repr(sys.scope().get("version")->value), "version(0, 14, 2)");
    EXPECT_EQ(foundations::value_repr(sys.scope().get("inputs")->value), "(:)");
    EXPECT_EQ(foundations::value_repr(plain.std.value), "<module global>");
    // pdf.embed is attach under its old name, and warns.
    const auto& pdf = plain.global.scope().get("pdf")->value.as_module();
    ASSERT_NE(pdf.scope().get("embed"), nullptr);
    EXPECT_TRUE(pdf.scope().get("embed")->deprecation.has_value());

    library::LibraryBuilder builder;
    builder.features.insert(library::feature_html);
    foundations::Dictionary inputs;
    inputs.insert(foundations::Str("mode"), foundations::Value(foundations::Str("draft")));
    builder.inputs = inputs;
    auto html = library::build_global_module(builder);
    auto list = names(html.global.scope());
    EXPECT_EQ(position(list, "plugin"), position(list, "eval") + 1);
    EXPECT_EQ(position(list, "target"), position(list, "plugin") + 1);
    const auto& sys_html = html.global.scope().get("sys")->value.as_module();
    EXPECT_EQ(foundations::value_repr(sys_html.scope().get("inputs")->value), "(mode: \"draft\")");
    EXPECT_NE(plain.hash, html.hash);
    // The math module is the same under `math` and in the library's math field.
    const auto& math = plain.global.scope().get("math")->value.as_module();
    EXPECT_TRUE(math.same_record(plain.math));
    EXPECT_NE(math.scope().get("frac"), nullptr);  // a cached result never crosses libraries
}

} // namespace
