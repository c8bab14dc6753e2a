// property_access_test.cpp - what the paragraph reads through its style chain: sizes
// folded over nesting, costs part by part, the paragraph fields and their defaults.
#include "tessary/layout/inline/property_access.hpp"

#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/model/list_elems.hpp"
#include "tessary/model_core/par_elem.hpp"
#include "tessary/text_elements/text_props.hpp"
#include "tessary/text_elements/text_styles.hpp"
#include "tessary/utils/internal_fault.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <functional>

namespace tessary::layout::inline_ {
namespace {

namespace fnd = foundations;

// A chain of nested lists, the first outermost.
struct Nest {
    // Deques, because growing one at its end leaves references to the elements already in it
    // valid; a chain made from an earlier list or chain is not cut off from it by the next call of
    // with().
    std::deque<fnd::Styles> lists;
    // Starts with the empty chain, so chain() has an answer before any list is added: the one
    // where just the defaults apply.
    std::deque<fnd::StyleChain> chains{fnd::StyleChain()};

    Nest& with(const std::function<void(fnd::Styles&)>& fill)
    {
        // The list is filled before a chain is made of it, and that chain extends the latest one,
        // so each further call nests one level deeper and its rules are the inner ones.
        fill(lists.emplace_back());
        chains.push_back(chains.back().chain(lists.back()));
        return *this;
    }
    [[nodiscard]] const fnd::StyleChain& chain() const { return chains.back(); }
};

void size(fnd::Styles& s, double pt, double em)
{
    fnd::set_field<fnd::TextElem, "size">(s, text::TextSize{Length{AbsLength::pt(pt), Em(em)}});
}

template <typename T>
void par(fnd::Styles& s, std::string_view field, T value)
{
    // The field name must be one the paragraph element has, as the lookup's result is dereferenced
    // unchecked. The value's type is not checked against the field here: callers pass exactly the
    // type the field holds, and the last test passes another on purpose.
    s.push(fnd::StyleProperty::make(model::ParElem::table, *model::ParElem::table.element_field_id(field),
                                    std::move(value)));
}

// An em in a size rule counts the size outside that rule, starting from the default 11pt. So 10pt
// + 1em gives 10 + 11 = 21, and 2em inside it gives 2 * 21 = 42 rather than 22.
TEST(PropertyAccess, TextSizeFoldsOverNesting)
{
    const struct {
        const char* name;
        std::vector<std::pair<double, double>> rules;  // (pt, em), outermost first
        double expected;                               // pt
    } cases[] = {
        {"no rule", {}, 11},
        {"2em alone", {{0, 2}}, 22},
        {"10pt + 1em", {{10, 1}}, 21},
        {"2em inside 10pt + 1em", {{10, 1}, {0, 2}}, 42},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Nest nest;
        for (const auto& [pt, em] : c.rules)
            nest.with([&](fnd::Styles& s) { size(s, pt, em); });
        EXPECT_NEAR(text::resolve_length(text::get_text_size(nest.chain()), nest.chain()).to_pt(), c.expected, 1e-9);
    }
}

TEST(PropertyAccess, CostsFoldPartByPart)
{
    Nest nest;
    // The outer list sets hyphenation and runt, the inner one hyphenation alone. An inner value
    // that replaced the whole outer one would lose the runt cost of 0.3.
    nest.with([](fnd::Styles& s) { fnd::set_field<fnd::TextElem, "costs">(s, text::Costs{Ratio{0.2}, Ratio{0.3}}); })
        .with([](fnd::Styles& s) { fnd::set_field<fnd::TextElem, "costs">(s, text::Costs{Ratio{0.5}}); });
    const text::Costs costs = text::get_text_costs(nest.chain());
    EXPECT_EQ(costs.hyphenation, Ratio{0.5}) << "the inner rule wins where both set a part";
    EXPECT_EQ(costs.runt, Ratio{0.3}) << "the outer rule's part stays";
    // A part that no rule sets is left without a value; the getter fills in no default for it.
    EXPECT_FALSE(costs.widow.has_value());
}

TEST(PropertyAccess, ParagraphFieldsAndDefaults)
{
    const Nest none;
    // With no rule at all both parts of the limits are still present, so the default is a complete
    // value that partial rules can be folded onto.
    const model::JustificationLimits limits = get_par_justification_limits(none.chain());
    ASSERT_TRUE(limits.spacing.has_value());
    EXPECT_NEAR(limits.spacing->min.rel.value, 2.0 / 3.0, 1e-12);
    EXPECT_NEAR(limits.spacing->max.rel.value, 1.5, 1e-12);
    ASSERT_TRUE(limits.tracking.has_value());
    EXPECT_EQ(limits.tracking->min, Length{});
    EXPECT_EQ(limits.tracking->max, Length{});
    EXPECT_FALSE(get_par_justify(none.chain()));
    EXPECT_EQ(get_par_linebreaks(none.chain()), Linebreaks::Auto);
    EXPECT_EQ(get_par_first_line_indent(none.chain()), FirstLineIndent{});
    EXPECT_EQ(get_par_hanging_indent(none.chain()), AbsLength());
    EXPECT_FALSE(get_par_line_marker(none.chain()).has_value());
    EXPECT_FALSE(get_terms_within_item(none.chain()));
    EXPECT_EQ(default_stroke_unset(), visualize::StrokeValue{});
    EXPECT_EQ(default_stroke_half_point().thickness, Length::from_pt(0.5));

    Nest set;
    set.with([](fnd::Styles& s) {
           // The size is set to make the em lengths below countable: at 10pt the hanging indent is
           // 2 + 0.5 * 10 = 7pt, where the default 11pt would give 7.5.
           size(s, 10, 0);
           par(s, "justify", true);
           // Wrapped in Smart because that is the type the field holds; the bare mode would be a
           // value of another type.
           par(s, "linebreaks", fnd::Smart<model::LineBreakMode>(model::LineBreakMode::Simple));
           par(s, "first-line-indent", model::FirstLineIndent{Length{AbsLength::pt(1), Em(1)}, true});
           par(s, "hanging-indent", Length{AbsLength::pt(2), Em(0.5)});
           par(s, "justification-limits",
               model::JustificationLimits{std::nullopt, model::BoundPair<Length>{Length{}, Length::from_pt(1)}});
       })
        .with([](fnd::Styles& s) {
            // Pushed directly, since par() reaches paragraph fields only. It sits in an inner list
            // of its own, so the paragraph fields read below are found through it in the outer
            // one.
            s.push(fnd::StyleProperty::make(model::TermsElem::table, model::TermsElem::in_term_list_field, true));
        });
    EXPECT_TRUE(get_par_justify(set.chain()));
    EXPECT_EQ(get_par_linebreaks(set.chain()), Linebreaks::Simple);
    // The first-line indent comes back with its em part unresolved, unlike the hanging indent,
    // which is returned as an absolute length.
    EXPECT_EQ(get_par_first_line_indent(set.chain()), (FirstLineIndent{Length{AbsLength::pt(1), Em(1)}, true}));
    EXPECT_NEAR(get_par_hanging_indent(set.chain()).to_pt(), 7.0, 1e-9) << "2pt + 0.5em at 10pt";
    const model::JustificationLimits folded = get_par_justification_limits(set.chain());
    ASSERT_TRUE(folded.spacing.has_value()) << "the unset part comes from the default";
    EXPECT_EQ(folded.tracking->max, Length::from_pt(1));
    EXPECT_TRUE(get_terms_within_item(set.chain()));
}

// A value of another type than the field's is the engine's fault, never a crash.
TEST(PropertyAccess, ValueOfAnotherTypeIsAnInternalFault)
{
    Nest nest;
    // Setting the value raises nothing; the mismatch shows when the field is read, which is why
    // only the getter stands inside the check.
    nest.with([](fnd::Styles& s) { par(s, "justify", std::int64_t{1}); });
    EXPECT_THROW(static_cast<void>(get_par_justify(nest.chain())), utils::InternalFault);
}

} // namespace
} // namespace tessary::layout::inline_
