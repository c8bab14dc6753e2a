// The reference and outline operations of equations.
#include "tessary/math/equation_elem.hpp"

#include "tessary/foundations/values/ops.hpp"
#include "tessary/foundations/values/repr.hpp"
#include "tessary/introspection/counter.hpp"
#include "tessary/introspection/counter_update.hpp"
#include "tessary/introspection/reference_target.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/elements/element_text.hpp"

#include <gtest/gtest.h>

#include <atomic>

namespace {

using namespace tessary;
using namespace tessary::introspection;
using tessary::math::EquationElem;
using tessary::math::equation_outlined;
using tessary::math::equation_ref_counter;
using tessary::math::equation_ref_numbering;
namespace fnd = tessary::foundations;
using fnd::Content;
using fnd::Value;

// Counts calls of the function below, so a test can show that it never ran.
std::atomic<int> supplement_calls{0};

diag::SourceResult<Value> counting_supplement(fnd::EngineContext&, fnd::Arguments&)
{
    ++supplement_calls;
    return Value();
}
const fnd::FuncTable supplement_fn{"supplement", "Supplement", "", {}, {}, nullptr, &counting_supplement};

// Some content to stand for a supplement such as [Fig.].
Content some_content() { return counter_update_new(CounterSubject::page(), CounterChange::step(1), syntax::Span::detached()); }

// An argument left out leaves the field unset. That differs from passing a setting that holds none
// or auto, and the tests check both forms.
Content equation(std::optional<SupplementSetting> supplement, std::optional<NumberingSetting> numbering = {},
                 std::optional<bool> block = {})
{
    return fnd::content_new<EquationElem>({.block = block,
                                           .numbering = std::move(numbering),
                                           .supplement = std::move(supplement),
                                           .body = fnd::content_empty()});
}

// Compares identity, not structure: it holds only for content sharing the record of
// content_empty(), so a separately built but equal content would not count.
bool is_empty_content(const Content& c) { return c.shares_record_with(foundations::content_empty()); }

TEST(ReferenceOps, SupplementIsContentOrEmpty)
{
    // Kept in a variable so that the result can be compared with this very record.
    Content fig_word = some_content();
    struct Case {
        const char* name;
        std::optional<SupplementSetting> supplement;
        bool gives_empty;
    } cases[] = {
        {"unset", std::nullopt, true},
        {"auto", SupplementSetting{Value::auto_()}, true},
        {"none", SupplementSetting{Value::none()}, true},
        {"function", SupplementSetting{Value(fnd::Func(supplement_fn))}, true},
        {"content", SupplementSetting{Value(fig_word)}, false},
    };
    // The counter is global, so it is reset in case the test runs more than once in a process.
    supplement_calls = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const Content& element : {equation(c.supplement)}) {
            // The operations are looked up through the element's own table, not named directly, so
            // the lookup is tested too.
            const ReferenceTargetOps* ops = reference_target_ops(element.element());
            ASSERT_NE(ops, nullptr);
            Content got = ops->supplement(element);
            EXPECT_EQ(is_empty_content(got), c.gives_empty);
            if (!c.gives_empty)
                EXPECT_TRUE(got.shares_record_with(fig_word));  // that very content, not a copy
        }
    }
    // The function case above already gave empty content; this adds that it did so without running
    // the function.
    EXPECT_EQ(supplement_calls.load(), 0);  // a supplement function is never called here
}

TEST(ReferenceOps, Numbering)
{
    RefNumbering roman(*model::parse_numbering_pattern("I"));
    // A setting that is present but holds no numbering, as opposed to the unset field of
    // equation({}). Both must give a null pointer.
    NumberingSetting none{};
    NumberingSetting set{roman};

    EXPECT_EQ(equation_ref_numbering(equation({})), nullptr);
    EXPECT_EQ(equation_ref_numbering(equation({}, none)), nullptr);
    ASSERT_NE(equation_ref_numbering(equation({}, set)), nullptr);
    // The temporary equation lives until the end of the full expression, so the pointer is read
    // while its element still exists.
    EXPECT_EQ(*equation_ref_numbering(equation({}, set)), roman);

    // The figure's default is built once and shared.
    EXPECT_EQ(figure_numbering_default(), RefNumbering(*model::parse_numbering_pattern("1")));
    // Compares addresses: each call must return a reference to the same object.
    EXPECT_EQ(&figure_numbering_default(), &figure_numbering_default());
}

// The counter of an equation selects by element type with no field filter, so equations share one
// count whatever their fields are.
TEST(ReferenceOps, Counters)
{
    CounterSubject equations = equation_ref_counter(equation({}));
    EXPECT_EQ(equations.kind(), CounterSubject::Kind::Selector);
    // An element type is identified by the address of its table.
    EXPECT_EQ(&equations.selector_value().element(), &EquationElem::table);
    EXPECT_FALSE(equations.selector_value().filter().has_value());
}

TEST(ReferenceOps, TablesAndOutlines)
{
    for (const fnd::ElementTable* table : {&EquationElem::table}) {
        const ReferenceTargetOps* ref = reference_target_ops(*table);
        const OutlineSourceOps* outline = outline_source_ops(*table);
        // Both pointers are dereferenced below, so a null one has to end the test here.
        ASSERT_NE(ref, nullptr);
        ASSERT_NE(outline, nullptr);
        // The first three slots of both tables are the same operations.
        EXPECT_EQ(ref->supplement, outline->supplement);
        EXPECT_EQ(ref->counter, outline->counter);
        EXPECT_EQ(ref->numbering, outline->numbering);
        EXPECT_EQ(outline->level(equation({})), 1u);
    }
    // An element type without these operations gives null, which callers must check before using
    // the result.
    EXPECT_EQ(reference_target_ops(CounterUpdateElem::table), nullptr);

    // An equation is outlined only when it is a block and has a numbering. The checks drop one
    // condition at a time, and an unset block counts as not being one.
    NumberingSetting numbered{RefNumbering(*model::parse_numbering_pattern("(1)"))};
    EXPECT_TRUE(equation_outlined(equation({}, numbered, true)));
    EXPECT_FALSE(equation_outlined(equation({}, numbered, false)));
    EXPECT_FALSE(equation_outlined(equation({}, numbered)));
    EXPECT_FALSE(equation_outlined(equation({}, std::nullopt, true)));
    EXPECT_TRUE(is_empty_content(outline_source_ops(EquationElem::table)->body(equation({}))));

}

TEST(ReferenceOps, OutlinePrefixJoinsSupplementAndNumbers)
{
    Content numbers = fnd::content_text(fnd::Str("1.2"));
    const OutlineSourceOps* outline = outline_source_ops(EquationElem::table);
    Content word = fnd::content_text(fnd::Str("Equation"));
    // Without a supplement the numbers stand alone, as the same content.
    EXPECT_TRUE(outline->prefix(equation({}), numbers).shares_record_with(numbers));
    // With a supplement the prefix becomes a sequence of three parts: the word, a no-break space,
    // and the numbers, so "Equation" and "1.2" stay on one line.
    Content prefixed = outline->prefix(equation(SupplementSetting{Value(word)}), numbers);
    // sequence_children is for sequences, so the type is established before the parts are read.
    ASSERT_TRUE(prefixed.is(fnd::SequenceElem::table));
    const auto& parts = fnd::sequence_children(prefixed);
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_TRUE(parts[0].shares_record_with(word));
    // The separator is made inside the operation, so it can only be compared by content. The parts
    // around it must be the very records passed in.
    EXPECT_TRUE(fnd::content_equal(parts[1], fnd::content_text(fnd::Str("\u00a0"))));
    EXPECT_TRUE(parts[2].shares_record_with(numbers));
}

} // namespace
