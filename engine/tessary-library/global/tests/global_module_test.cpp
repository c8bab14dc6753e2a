// The global module: the order of its names and their categories for each feature set
// (against a golden list), the html module, sys, std, and the library flag of scopes.
#include "tessary/library/global_module.hpp"

#include "tessary/foundations/calls/func.hpp"
#include "tessary/foundations/values/ops.hpp"
#include "tessary/foundations/values/repr.hpp"
#include "tessary/foundations/calls/scope_stack.hpp"
#include "tessary/foundations/values/value_scope.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace tessary;
using foundations::Category;

// The routines of a program that builds no html module.
const foundations::Routines& no_routines()
{
    static const foundations::Routines table;
    return table;
}

foundations::Module stand_in_html_module() { return foundations::module_new("html", foundations::Scope::flagged()); }

// The routines of a program whose HTML library builds its module.
const foundations::Routines& html_routines()
{
    static const foundations::Routines table = [] {
        foundations::Routines routines;
        routines.build_html_module = &stand_in_html_module;
        return routines;
    }();
    return table;
}

foundations::StandardLibrary plain_library()
{
    return library::build_global_module(library::library_builder_new(no_routines()));
}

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
    auto library = plain_library();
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
    auto library = plain_library();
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
    auto library = plain_library();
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
    auto library = plain_library();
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
    auto plain = plain_library();
    const auto& sys = plain.global.scope().get("sys")->value.as_module();
    EXPECT_EQ(foundations::value_repr(sys.scope().get("version")->value), "version(0, 14, 2)");
    EXPECT_EQ(foundations::value_repr(sys.scope().get("inputs")->value), "(:)");
    EXPECT_EQ(foundations::value_repr(plain.std.value), "<module global>");
    // pdf.embed is attach under its old name, and warns.
    const auto& pdf = plain.global.scope().get("pdf")->value.as_module();
    ASSERT_NE(pdf.scope().get("embed"), nullptr);
    EXPECT_TRUE(pdf.scope().get("embed")->deprecation.has_value());

    library::LibraryBuilder builder = library::library_builder_new(no_routines());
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

// --- the golden order ---

std::string golden_category_name(Category category)
{
    switch (category) {
    case Category::Foundations: return "foundations";
    case Category::Introspection: return "introspection";
    case Category::Layout: return "layout";
    case Category::DataLoading: return "loading";
    case Category::Math: return "math";
    case Category::Model: return "model";
    case Category::Symbols: return "symbols";
    case Category::Text: return "text";
    case Category::Visualize: return "visualize";
    case Category::Pdf: return "pdf";
    case Category::Html: return "html";
    case Category::None: return "none";
    }
    return "category " + std::to_string(static_cast<int>(category));
}

// "name category" a line, in the scope's order.
std::string scope_listing(const foundations::Scope& scope)
{
    std::string out;
    for (std::size_t i = 0; i < scope.size(); ++i)
        out += std::string(scope.name_at(i).view()) + " " + golden_category_name(scope.binding_at(i).category) + "\n";
    return out;
}

// The golden list for one feature set: its lines without comments, and without the
// lines that end in "with N" unless bit N is in the set (that ending cut off).
std::string golden_listing(const std::vector<std::size_t>& bits)
{
    std::ifstream in(std::string(LIBRARY_GOLDEN_DIR) + "/global_scope.txt");
    EXPECT_TRUE(in) << "global_scope.txt is missing";
    std::string out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line.starts_with("#"))
            continue;
        if (const std::size_t with = line.find(" with "); with != std::string::npos) {
            const std::size_t bit = std::stoul(line.substr(with + 6));
            if (std::find(bits.begin(), bits.end(), bit) == bits.end())
                continue;
            line.resize(with);
        }
        out += line + "\n";
    }
    return out;
}

// Each feature set lists the golden names in order with their categories; the html
// routine is filled, so only the features decide.
TEST(GlobalModule, NamesAndCategoriesInOrderForEachFeatureSet)
{
    const std::vector<std::size_t> sets[] = {{}, {library::feature_html}, {library::feature_pdf_tables},
                                             {library::feature_html, library::feature_pdf_tables}};
    for (const auto& bits : sets) {
        library::LibraryBuilder builder = library::library_builder_new(html_routines());
        std::string name = "features {";
        for (std::size_t bit : bits) {
            builder.features.insert(bit);
            name += " " + std::to_string(bit);
        }
        SCOPED_TRACE(name + " }");
        const auto built = library::build_global_module(builder);
        EXPECT_EQ(scope_listing(built.global.scope()), golden_listing(bits));
    }
}

// `html` needs both the feature and a routine that builds it; it follows `pdf`.
TEST(GlobalModule, HtmlIsBoundOnlyWithItsFeatureAndABuilder)
{
    struct Case {
        const char* name;
        bool feature;
        const foundations::Routines& routines;
        bool bound;
    };
    const Case cases[] = {
        {"neither", false, no_routines(), false},
        {"a builder without the feature", false, html_routines(), false},
        {"the feature with an empty entry", true, no_routines(), false},
        {"the feature and a builder", true, html_routines(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        library::LibraryBuilder builder = library::library_builder_new(c.routines);
        if (c.feature)
            builder.features.insert(library::feature_html);
        const auto built = library::build_global_module(builder);
        const auto& scope = built.global.scope();
        const auto* html = scope.get("html");
        ASSERT_EQ(html != nullptr, c.bound);
        if (!html)
            continue;
        EXPECT_EQ(foundations::value_repr(html->value), "<module html>");
        EXPECT_EQ(html->category, Category::None);
        auto list = names(scope);
        EXPECT_EQ(position(list, "html"), position(list, "pdf") + 1);
    }
}

// The scopes the library's builders fill carry the library flag; calc, the symbol and
// colour-map modules and the shared scope of elements without members do not.
TEST(GlobalModule, LibraryFlagOfEachKindOfScope)
{
    library::LibraryBuilder builder = library::library_builder_new(html_routines());
    builder.features.insert(library::feature_html);
    const auto built = library::build_global_module(builder);
    const auto& global = built.global.scope();
    const auto member = [&](std::string_view name) -> const foundations::Scope& {
        return *foundations::value_scope(global.get(name)->value);
    };
    const auto module = [&](std::string_view name) -> const foundations::Scope& {
        return global.get(name)->value.as_module().scope();
    };
    struct Case {
        const char* name;
        const foundations::Scope& scope;
        bool flagged;
    };
    const Case cases[] = {
        {"the global module", global, true},
        {"math", built.math.scope(), true},
        {"sys", module("sys"), true},
        {"pdf", module("pdf"), true},
        {"calc", module("calc"), false},
        {"sym", module("sym"), false},
        {"emoji", module("emoji"), false},
        {"color.map", member("color").get("map")->value.as_module().scope(), false},
        {"a type with members (str)", member("str"), true},
        {"a type without members (decimal)", member("decimal"), true},
        {"a native function with members (assert)", member("assert"), true},
        {"a native function with members (json)", member("json"), true},
        {"an element with members (figure)", member("figure"), true},
        {"an element without members (strong)", member("strong"), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.scope.library(), c.flagged) << c.name;
    // The flag takes part in the hash: an empty scope hashes apart from a flagged one.
    platform::memo::SipHasher plain;
    platform::memo::SipHasher flagged;
    foundations::scope_hash(plain, foundations::Scope());
    foundations::scope_hash(flagged, foundations::Scope::flagged());
    EXPECT_NE(plain.finish128(), flagged.finish128());
}

} // namespace

namespace {

// --- the module math ---

// Every member of math in order, with its kind, against the golden list: element
// functions, native functions, operators, spaces, then the symbols of `sym`.
TEST(MathModule, MembersInTheirFixedOrder)
{
    const auto built = plain_library();
    const foundations::Scope& math = built.math.scope();
    const std::vector<std::string> members = names(math);
    ASSERT_EQ(members.size(), 399U);

    std::ifstream in(std::string(LIBRARY_GOLDEN_DIR) + "/math_scope.txt");
    ASSERT_TRUE(in) << "math_scope.txt is missing";
    std::vector<std::string> golden;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && !line.starts_with("#"))
            golden.push_back(line);
    EXPECT_EQ(members, golden);

    // The neighbours where one group ends and the next begins.
    const struct {
        std::string_view name;
        std::string_view next;
    } neighbours[] = {{"equation", "text"}, {"text", "lr"},     {"primes", "abs"}, {"sscript", "arccos"},
                      {"tr", "dif"},        {"Dif", "thin"},    {"wide", "AA"},    {"zwnj", "zws"}};
    for (const auto& n : neighbours)
        EXPECT_EQ(members.at(position(members, n.name) + 1), n.next) << n.name;
    EXPECT_EQ(members.back(), "zws");
    for (std::size_t i = 0; i < math.size(); ++i)
        EXPECT_EQ(math.binding_at(i).category, Category::Math) << members[i];
}

TEST(MathModule, MembersOfNote)
{
    const auto built = plain_library();
    const foundations::Scope& math = built.math.scope();
    auto repr = [&](std::string_view name) {
        const foundations::Binding* found = math.get(name);
        return found ? foundations::value_repr(found->value) : "missing";
    };
    const struct {
        std::string_view name;
        std::string_view repr;
    } cases[] = {
        {"cos", "op(text: [cos], limits: false)"},
        {"max", "op(text: [max], limits: true)"},
        {"liminf", "op(text: [lim\u2009inf], limits: true)"},
        {"dif", "sequence(\n  h(amount: 0.17em, weak: true),\n  styled(child: [d], ..),\n)"},
        {"Dif", "sequence(\n  h(amount: 0.17em, weak: true),\n  styled(child: [D], ..),\n)"},
        {"quad", "h(amount: 1em)"},
        {"text", "text"},
        {"underline", "underline"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(repr(c.name), c.repr) << c.name;
    // The text element is the global one; underline is the math one, not the decoration.
    EXPECT_TRUE(foundations::ops_equal(math.get("text")->value, built.global.scope().get("text")->value));
    EXPECT_FALSE(foundations::ops_equal(math.get("underline")->value, built.global.scope().get("underline")->value));
    EXPECT_TRUE(foundations::ops_equal(math.get("alpha")->value,
                                       built.global.scope().get("sym")->value.as_module().scope().get("alpha")->value));
    EXPECT_EQ(math.get("gender")->value.kind(), foundations::ValueKind::Module);
    // A symbol binding keeps its table entry's deprecation.
    const auto& alef = math.get("alef")->deprecation;
    ASSERT_TRUE(alef.has_value());
    EXPECT_EQ(alef->message, "`alef` is deprecated, use `aleph` instead");
    // No function floor or ceil here: they are symbols, and calling one gives the function.
    for (const char* name : {"floor", "ceil"}) {
        ASSERT_NE(math.get(name), nullptr) << name;
        EXPECT_EQ(math.get(name)->value.kind(), foundations::ValueKind::Symbol) << name;
    }
    EXPECT_EQ(math.get("floor")->value.as_symbol().get(), "\u230a");
    EXPECT_EQ(math.get("ceil")->value.as_symbol().get(), "\u2308");
}

} // namespace
