// The reference and outline operations of equations and figures.
#include "tessary/introspection/equation_ref.hpp"
#include "tessary/introspection/figure_ref.hpp"

#include "tessary/foundations/ops.hpp"
#include "tessary/foundations/repr.hpp"
#include "tessary/introspection/counter.hpp"
#include "tessary/introspection/counter_update.hpp"
#include "tessary/foundations/element_sequence.hpp"
#include "tessary/foundations/element_text.hpp"

#include <gtest/gtest.h>

#include <atomic>

namespace {

using namespace tessary;
using namespace tessary::introspection;
namespace fnd = tessary::foundations;
using fnd::Content;
using fnd::Value;

std::atomic<int> supplement_calls{0};

diag::SourceResult<Value> counting_supplement(fnd::EngineContext&, fnd::Arguments&)
{
    ++supplement_calls;
    return Value();
}
const fnd::FuncTable supplement_fn{"supplement", "Supplement", "", {}, {}, nullptr, &counting_supplement};

// Some content to stand for a supplement such as [Fig.].
Content some_content() { return counter_update_new(CounterSubject::page(), CounterChange::step(1), syntax::Span::detached()); }

Content equation(std::optional<SupplementSetting> supplement, std::optional<NumberingSetting> numbering = {},
                 std::optional<bool> block = {})
{
    return fnd::content_new<EquationRefElem>(
        {block, std::move(numbering), std::move(supplement), fnd::content_empty()});
}

Content figure(std::optional<SupplementSetting> supplement, std::optional<NumberingSetting> numbering = {},
               std::optional<CounterSetting> counter = {})
{
    return fnd::content_new<FigureRefElem>({{}, std::move(supplement), std::move(numbering), {}, std::move(counter)});
}

bool is_empty_content(const Content& c) { return c.shares_record_with(foundations::content_empty()); }

TEST(ReferenceOps, SupplementIsContentOrEmpty)
{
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
    supplement_calls = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const Content& element : {equation(c.supplement), figure(c.supplement)}) {
            const ReferenceTargetOps* ops = reference_target_ops(element.element());
            ASSERT_NE(ops, nullptr);
            Content got = ops->supplement(element);
            EXPECT_EQ(is_empty_content(got), c.gives_empty);
            if (!c.gives_empty)
                EXPECT_TRUE(got.shares_record_with(fig_word));  // that very content, not a copy
        }
    }
    EXPECT_EQ(supplement_calls.load(), 0);  // a supplement function is never called here
}

TEST(ReferenceOps, Numbering)
{
    RefNumbering roman(*model::parse_numbering_pattern("I"));
    NumberingSetting none{};
    NumberingSetting set{roman};

    EXPECT_EQ(equation_ref_numbering(equation({})), nullptr);
    EXPECT_EQ(equation_ref_numbering(equation({}, none)), nullptr);
    ASSERT_NE(equation_ref_numbering(equation({}, set)), nullptr);
    EXPECT_EQ(*equation_ref_numbering(equation({}, set)), roman);

    const RefNumbering* fig_default = figure_ref_numbering(figure({}));
    ASSERT_NE(fig_default, nullptr);
    EXPECT_EQ(*fig_default, RefNumbering(*model::parse_numbering_pattern("1")));
    EXPECT_EQ(fnd::value_repr(model::numbering_to_value(*fig_default)), "\"1\"");
    EXPECT_EQ(fig_default, figure_ref_numbering(figure({})));  // one shared default
    EXPECT_EQ(figure_ref_numbering(figure({}, none)), nullptr);
    EXPECT_EQ(*figure_ref_numbering(figure({}, set)), roman);
}

TEST(ReferenceOps, Counters)
{
    CounterSubject all_figures = figure_ref_counter(figure({}));
    EXPECT_EQ(all_figures.kind(), CounterSubject::Kind::Selector);
    EXPECT_EQ(all_figures.selector_value().kind(), fnd::Selector::Kind::Elem);
    EXPECT_EQ(&all_figures.selector_value().element(), &FigureRefElem::table);
    EXPECT_FALSE(all_figures.selector_value().filter().has_value());
    // Unset and none both give the counter of all figures, and those are one counter.
    EXPECT_EQ(figure_ref_counter(figure({}, {}, CounterSetting{})), all_figures);
    EXPECT_TRUE(fnd::ops_equal(counter_value(all_figures), counter_value(figure_ref_counter(figure({})))));

    EXPECT_EQ(figure_ref_counter(figure({}, {}, CounterSetting{CounterSubject::page()})).kind(),
              CounterSubject::Kind::Page);
    CounterSubject named = figure_ref_counter(figure({}, {}, CounterSetting{CounterSubject::str(fnd::Str("fig"))}));
    EXPECT_EQ(named, CounterSubject::str(fnd::Str("fig")));

    CounterSubject equations = equation_ref_counter(equation({}));
    EXPECT_EQ(&equations.selector_value().element(), &EquationRefElem::table);
    EXPECT_NE(equations, all_figures);
}

TEST(ReferenceOps, TablesAndOutlines)
{
    for (const fnd::ElementTable* table : {&EquationRefElem::table, &FigureRefElem::table}) {
        const ReferenceTargetOps* ref = reference_target_ops(*table);
        const OutlineSourceOps* outline = outline_source_ops(*table);
        ASSERT_NE(ref, nullptr);
        ASSERT_NE(outline, nullptr);
        // The first three slots of both tables are the same operations.
        EXPECT_EQ(ref->supplement, outline->supplement);
        EXPECT_EQ(ref->counter, outline->counter);
        EXPECT_EQ(ref->numbering, outline->numbering);
        EXPECT_EQ(outline->level(equation({})), 1u);
    }
    EXPECT_EQ(reference_target_ops(CounterUpdateElem::table), nullptr);

    NumberingSetting numbered{RefNumbering(*model::parse_numbering_pattern("(1)"))};
    EXPECT_TRUE(equation_outlined(equation({}, numbered, true)));
    EXPECT_FALSE(equation_outlined(equation({}, numbered, false)));
    EXPECT_FALSE(equation_outlined(equation({}, numbered)));
    EXPECT_FALSE(equation_outlined(equation({}, std::nullopt, true)));
    EXPECT_TRUE(is_empty_content(outline_source_ops(EquationRefElem::table)->body(equation({}))));

    EXPECT_TRUE(figure_outlined(figure({})));  // numbered by default
    EXPECT_FALSE(figure_outlined(figure({}, NumberingSetting{})));
    Content captioned = fnd::content_new<FigureRefElem>(
        {CaptionSetting{some_content()}, {}, NumberingSetting{}, {}, {}});
    EXPECT_TRUE(figure_outlined(captioned));
    Content hidden = fnd::content_new<FigureRefElem>({CaptionSetting{some_content()}, {}, {}, false, {}});
    EXPECT_FALSE(figure_outlined(hidden));
}

TEST(ReferenceOps, OutlinePrefixJoinsSupplementAndNumbers)
{
    Content numbers = fnd::content_text(fnd::Str("1.2"));
    for (const fnd::ElementTable* table : {&EquationRefElem::table, &FigureRefElem::table}) {
        const OutlineSourceOps* outline = outline_source_ops(*table);
        bool is_figure = table == &FigureRefElem::table;
        Content word = fnd::content_text(fnd::Str("Figure"));
        Content plain = is_figure ? figure({}) : equation({});
        Content named = is_figure ? figure(SupplementSetting{Value(word)}) : equation(SupplementSetting{Value(word)});
        // Without a supplement the numbers stand alone, as the same content.
        EXPECT_TRUE(outline->prefix(plain, numbers).shares_record_with(numbers));
        Content prefixed = outline->prefix(named, numbers);
        ASSERT_TRUE(prefixed.is(fnd::SequenceElem::table));
        const auto& parts = fnd::sequence_children(prefixed);
        ASSERT_EQ(parts.size(), 3u);
        EXPECT_TRUE(parts[0].shares_record_with(word));
        EXPECT_TRUE(fnd::content_equal(parts[1], fnd::content_text(fnd::Str("\u00a0"))));
        EXPECT_TRUE(parts[2].shares_record_with(numbers));
    }
}

} // namespace
