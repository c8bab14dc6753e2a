// Binding symbol tables into scopes, and the shape of the built-in tables.
#include "tessary/foundations/calls/module.hpp"
#include "tessary/foundations/values/repr.hpp"
#include "tessary/foundations/values/symbol_table.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace tessary;
using namespace tessary::foundations;
using Kind = SymbolTableEntry::Kind;

// Checks how static symbol tables become scope bindings, and that the built-in tables keep their
// size, order and texts. A small fixture with repeated names and a nested module covers order,
// replacement and deprecation. The built-in tables are then counted, bound from the root table,
// bound again through symbol_modules_to_scope, and the two results compared member by member.
// Bindings take the category their scope has at the moment of binding, so set_category has to come
// before the call that binds.
constexpr SymbolVariant symbol_table_arrow_variants[] = {
    {"", "\u2192", std::nullopt},
    {"l", "\u2190", std::nullopt},
};
constexpr SymbolTableEntry inner[] = {
    {"b", Kind::Single, "B", nullptr, nullptr, 0, std::nullopt},
};
// The number near the end of each entry is the length of the array it points to: 2 for the arrow
// variants, 1 for the inner module, 0 for a single symbol. Both arrow and x occur twice, with
// different deprecations, so that replacement can be seen.
constexpr SymbolTableEntry fixture[] = {
    {"arrow", Kind::Variants, {}, symbol_table_arrow_variants, nullptr, 2, std::nullopt},
    {"mod", Kind::Module, {}, nullptr, inner, 1, "`mod` is deprecated"},
    {"x", Kind::Single, "X", nullptr, nullptr, 0, "`x` is deprecated"},
    {"arrow", Kind::Single, "A", nullptr, nullptr, 0, "`arrow` is deprecated"},
    {"x", Kind::Single, "Y", nullptr, nullptr, 0, std::nullopt},
};

TEST(SymbolTable, BindsEntriesInOrderWithTheirDeprecations)
{
    Scope empty;
    symbols_to_scope(empty, {});
    EXPECT_EQ(empty.size(), 0u);

    Scope scope;
    scope.set_category(Category::Symbols);
    symbols_to_scope(scope, fixture);
    // Five entries leave three bindings, since the second arrow and the second x reuse the places
    // of the first.
    ASSERT_EQ(scope.size(), 3u);
    EXPECT_EQ(scope.name_at(0).view(), "arrow");
    EXPECT_EQ(scope.name_at(1).view(), "mod");
    EXPECT_EQ(scope.name_at(2).view(), "x");

    // A later entry of the same name replaces the binding at the first one's place,
    // deprecation included.
    const Binding& arrow = scope.binding_at(0);
    EXPECT_EQ(arrow.value.as_symbol().get(), "A");
    ASSERT_TRUE(arrow.deprecation);
    EXPECT_EQ(arrow.deprecation->message, "`arrow` is deprecated");
    EXPECT_FALSE(arrow.deprecation->until);
    const Binding& x = scope.binding_at(2);
    EXPECT_EQ(x.value.as_symbol().get(), "Y");
    // The first x was deprecated and the second is not, so nothing of the replaced binding may
    // linger.
    EXPECT_FALSE(x.deprecation);

    // A submodule's deprecation is its own binding's; its members carry no category.
    const Binding& mod = scope.binding_at(1);
    ASSERT_TRUE(mod.deprecation);
    EXPECT_EQ(mod.category, Category::Symbols);
    const Module& module = mod.value.as_module();
    EXPECT_EQ(module.name()->view(), "mod");
    ASSERT_EQ(module.scope().size(), 1u);
    EXPECT_EQ(module.scope().binding_at(0).category, Category::None);
    EXPECT_FALSE(module.scope().binding_at(0).deprecation);
    EXPECT_FALSE(module.scope().library());

    // Symbols point into the static table.
    EXPECT_EQ(module.scope().binding_at(0).value.as_symbol().get().data(), inner[0].text.data());
}

// Tallies for one table, compared as a whole so that one expectation covers all the counts.
struct Shape {
    std::size_t single = 0, variants = 0, modules = 0, deprecated = 0, deprecated_variants = 0;
    bool operator==(const Shape&) const = default;
};

// Counts a table's own entries and checks each one on the way. It doesn't descend into a nested
// module, whose table has to be passed in separately.
Shape shape_of(std::span<const SymbolTableEntry> table)
{
    Shape s;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const SymbolTableEntry& e = table[i];
        EXPECT_LE(e.name.size(), 14u) << e.name;
        // The comparison is strict, so it rules out repeated names as well as wrong order. The
        // fixture above would fail it, having arrow and x twice.
        if (i > 0)
            EXPECT_LT(table[i - 1].name, e.name) << "byte order";
        s.single += e.kind == Kind::Single;
        s.variants += e.kind == Kind::Variants;
        s.modules += e.kind == Kind::Module;
        s.deprecated += e.deprecation.has_value();
        for (const SymbolVariant& v : e.variant_list())
            s.deprecated_variants += v.deprecation.has_value();
        if (e.kind == Kind::Variants)
            EXPECT_FALSE(e.variant_list().empty()) << e.name;
    }
    return s;
}

TEST(SymbolTable, BuiltInTablesHaveTheirShape)
{
    auto root = symbol_root_table();
    ASSERT_EQ(root.size(), 2u);
    EXPECT_EQ(root[0].name, "emoji");
    EXPECT_EQ(root[1].name, "sym");

    auto emoji = symbol_module_table("emoji");
    auto sym = symbol_module_table("sym");
    EXPECT_EQ(emoji.size(), 766u);
    // The kinds add up to the whole table: 582 singles and 184 variant lists make the 766 entries.
    EXPECT_EQ(shape_of(emoji), (Shape{582, 184, 0, 0, 0}));
    EXPECT_EQ(sym.size(), 303u);
    // Here 173 singles, 129 variant lists and 1 module make 303 entries. The 10 deprecated entries
    // are counted apart from the 49 deprecated variants.
    EXPECT_EQ(shape_of(sym), (Shape{173, 129, 1, 10, 49}));
    // A name that the root table doesn't hold gives an empty table, not a failure.
    EXPECT_TRUE(symbol_module_table("math").empty());

    // The global scope gains `emoji` and `sym` in the symbols category; their members have none.
    Scope global = Scope::flagged();
    global.set_category(Category::Symbols);
    symbols_to_scope(global, root);
    // Resetting the category afterwards leaves the bindings already made as they are, which the
    // check on sym_binding confirms.
    global.set_category(Category::None);
    ASSERT_EQ(global.size(), 2u);
    EXPECT_EQ(global.name_at(0).view(), "emoji");
    const Binding& sym_binding = global.binding_at(1);
    EXPECT_EQ(sym_binding.category, Category::Symbols);
    const Scope& members = sym_binding.value.as_module().scope();
    ASSERT_EQ(members.size(), 303u);
    for (std::size_t i = 0; i < members.size(); ++i)
        EXPECT_EQ(members.binding_at(i).category, Category::None);
    const Binding* gender = members.get("gender");
    ASSERT_NE(gender, nullptr);
    EXPECT_EQ(gender->value.as_module().scope().size(), 5u);
    // The shape above counts one module in sym, so this compares a single table: 3 singles and 2
    // variant lists, the same 5 members found in gender's scope.
    for (const SymbolTableEntry& e : sym)
        if (e.kind == Kind::Module)
            EXPECT_EQ(shape_of(e.module_table()), (Shape{3, 2, 0, 0, 0}));

    // Bound without the tables, the root's modules are the same ones, in the same order.
    Scope lazy = Scope::flagged();
    lazy.set_category(Category::Symbols);
    symbol_modules_to_scope(lazy);
    ASSERT_EQ(lazy.size(), global.size());
    for (std::size_t i = 0; i < lazy.size(); ++i) {
        EXPECT_EQ(lazy.name_at(i).view(), global.name_at(i).view());
        const Binding& binding = lazy.binding_at(i);
        EXPECT_EQ(binding.category, Category::Symbols);
        EXPECT_EQ(binding.deprecation.has_value(), global.binding_at(i).deprecation.has_value());
        const Module& module = binding.value.as_module();
        EXPECT_EQ(module.name()->view(), root[i].name);
        const Scope& eager = global.binding_at(i).value.as_module().scope();
        // The sizes have to agree before the loop below uses one index for both scopes.
        ASSERT_EQ(module.scope().size(), eager.size()) << root[i].name;
        for (std::size_t k = 0; k < eager.size(); ++k) {
            EXPECT_EQ(module.scope().name_at(k).view(), eager.name_at(k).view());
            // The code form spells out a symbol's variants as well as its default text, so this
            // compares whole symbols. Deprecations of members are not part of it.
            EXPECT_EQ(value_repr(module.scope().binding_at(k).value), value_repr(eager.binding_at(k).value));
        }
    }

    // In math, every `sym` entry is a direct member, in the math category.
    Scope math = Scope::flagged();
    math.set_category(Category::Math);
    symbols_to_scope(math, sym);
    ASSERT_EQ(math.size(), 303u);
    // Bound as a direct member, the gender module itself takes the math category.
    EXPECT_EQ(math.get("gender")->category, Category::Math);
    EXPECT_EQ(math.get("alpha")->value.as_symbol().get(), "\u03b1");
    EXPECT_EQ(math.get("arrow")->value.as_symbol().get(), "\u2192");

    // Each text of an entry and of its variants reads as the list gives it.
    const auto entry = [&](std::string_view name) {
        // The result points into the static table, or is null when the name is absent, which is
        // why an assertion comes before each first use.
        const auto at = std::ranges::find(sym, name, &SymbolTableEntry::name);
        return at == sym.end() ? nullptr : &*at;
    };
    ASSERT_NE(entry("alef"), nullptr);
    EXPECT_EQ(entry("alef")->text, "\u2135");
    EXPECT_EQ(entry("alef")->deprecation, "`alef` is deprecated, use `aleph` instead");
    ASSERT_NE(entry("amp"), nullptr);
    const auto amp = entry("amp")->variant_list();
    // The search matches the whole modifier string, so a variant with turned and a further
    // modifier would not be found.
    const auto turned = std::ranges::find(amp, "turned", &SymbolVariant::modifiers);
    ASSERT_NE(turned, amp.end());
    EXPECT_EQ(turned->value, "\u214b");
    EXPECT_EQ(turned->deprecation, "`amp.turned` is deprecated, use `amp.inv` instead");
}

} // namespace
