// Figures as blocks of body and caption, placed figures as floats, and captions.
#include "tessary/layout/rules/paged_rules.hpp"

#include "rule_engine.hpp"

#include "tessary/diag/recursion_track.hpp"
#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/calls/sink.hpp"
#include "tessary/foundations/styles/style_property.hpp"
#include "tessary/foundations/styles/styles.hpp"
#include "tessary/layout/place_elem.hpp"
#include "tessary/model/caption.hpp"
#include "tessary/model/figure.hpp"

#include <gtest/gtest.h>

#include <regex>

namespace {

using namespace tessary;
using namespace tessary::layout;
namespace fnd = tessary::foundations;

// Wraps the string as plain text content; in the debug output checked below, plain("body") reads
// Text(body).
fnd::Content plain(std::string_view s) { return fnd::content_text(fnd::Str(s)); }

using FigureRulesEngine = rules::testing::RuleEngine;

// Builds a caption with the text "cap". Without a position the field stays unset, so a set rule on
// figure.caption can still supply one; a position given here is stored on the element and takes
// precedence over such a rule.
fnd::Content caption(std::optional<VAlignment> position)
{
    fnd::Content c = model::content_caption(plain("cap"));
    if (position)
        fnd::content_fields_mut<model::FigureCaptionElem>(c).position = fnd::OuterVAlignment{*position};
    return c;
}

// The debug text without the unset fields.
std::string shown_text(const fnd::Content& content)
{
    // The first alternative drops an unset field together with the comma after it, the second one
    // that ends the list with the comma before it: "{ a: None, body: x, b: None }" becomes "{
    // body: x }". A bare None alone in its braces has no comma to match and stays, as does a None
    // inside Some(..).
    static const std::regex unset(R"((\w+: None, )|(, \w+: None))");
    return std::regex_replace(fnd::element_debug_text(content), unset, "");
}

// Pushes a set rule for one field, found by its name. The lookup result is dereferenced unchecked,
// so the name must be a field of that element. T is deduced from the argument, which is why
// callers wrap the value in the field's own type, such as CaptionSetting or OuterVAlignment.
template <typename T>
void figure_rules_set(fnd::Styles& styles, const fnd::ElementTable& element, std::string_view field, T value)
{
    styles.push(fnd::StyleProperty::make(element, *element.element_field_id(field), std::move(value)));
}

} // namespace

// Compares the whole element tree as text, so the order of body, gap and caption, the trailing
// Parbreak and the fields that were set are all pinned at once. A change to an element's debug
// format breaks these strings too.
TEST(FigureRule, BodyCaptionGapAndPlacement)
{
    using Placement = std::optional<fnd::Smart<Alignment>>;
    struct Case {
        const char* name;
        std::optional<fnd::Content> own_caption;     // on the figure
        std::optional<fnd::Content> styled_caption;  // by a set rule on figure
        std::optional<VAlignment> styled_position;   // by a set rule on figure.caption
        // Placement is itself optional, so a bare nullopt in the table means the field is not
        // given, while Placement(..) gives it a value, which may be automatic.
        fnd::Settable<Placement> placement;
        fnd::Settable<PlacementScope> scope;
        const char* shown;
    };
    const std::string body = "Text(body)";
    const std::string cap = "BlockElem";
    // A position that comes from a rule decides the order but is not written into the caption, so
    // the third case shows FigureCaption without one; the fourth shows Bottom because the element
    // carries it. For floats, a vertical Top gains a horizontal Center, and a scope not given
    // comes out as Column.
    const Case cases[] = {
        {"no caption: still a block ending in a paragraph break", std::nullopt, std::nullopt, std::nullopt,
         std::nullopt, std::nullopt, "BlockElem { body: Some(Some(Content(Sequence [Text(body), Parbreak]))) }"},
        {"a caption without position goes below after a weak 0.65em gap", caption(std::nullopt), std::nullopt,
         std::nullopt, std::nullopt, std::nullopt,
         "BlockElem { body: Some(Some(Content(Sequence [Sequence [Text(body), VElem { amount: Rel(0% + 0.65em), weak: "
         "Some(true), attach: Some(false) }, FigureCaption { body: Text(cap) }], Parbreak]))) }"},
        {"a caption set by a rule, on top by a rule on its position", std::nullopt, caption(std::nullopt),
         VAlignment::Top, std::nullopt, std::nullopt,
         "BlockElem { body: Some(Some(Content(Sequence [Sequence [FigureCaption { body: Text(cap) }, VElem { amount: "
         "Rel(0% + 0.65em), weak: Some(true), attach: Some(false) }, Text(body)], Parbreak]))) }"},
        {"its own position wins over the rule's", caption(VAlignment::Bottom), std::nullopt, VAlignment::Top,
         std::nullopt, std::nullopt,
         "BlockElem { body: Some(Some(Content(Sequence [Sequence [Text(body), VElem { amount: Rel(0% + 0.65em), weak: "
         "Some(true), attach: Some(false) }, FigureCaption { position: Some(Bottom), body: Text(cap) }], Parbreak]))) }"},
        {"placed at the top with parent scope: a centred float", std::nullopt, std::nullopt, std::nullopt,
         Placement(fnd::Smart<Alignment>(Alignment::vertical(VAlignment::Top))), PlacementScope::Parent,
         "PlaceElem { alignment: Some(Custom(Both(Center, Top))), scope: Some(Parent), float: Some(true), body: "
         "BlockElem { body: Some(Some(Content(Sequence [Text(body), Parbreak]))) } }"},
        {"automatic placement keeps the alignment automatic", std::nullopt, std::nullopt, std::nullopt,
         Placement(fnd::Smart<Alignment>()), std::nullopt,
         "PlaceElem { alignment: Some(Auto), scope: Some(Column), float: Some(true), body: "
         "BlockElem { body: Some(Some(Content(Sequence [Text(body), Parbreak]))) } }"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FigureRulesEngine e;
        fnd::Content figure = model::content_figure(plain("body"));
        auto& fields = fnd::content_fields_mut<model::FigureElem>(figure);
        // An absent caption is left untouched rather than assigned, so that the caption from the
        // styles can take effect in the third case.
        if (c.own_caption)
            fields.caption = introspection::CaptionSetting{*c.own_caption};
        fields.placement = c.placement;
        fields.scope = c.scope;
        fnd::Styles styles;
        if (c.styled_caption)
            figure_rules_set(styles, model::FigureElem::table, "caption", introspection::CaptionSetting{*c.styled_caption});
        if (c.styled_position)
            figure_rules_set(styles, model::FigureCaptionElem::table, "position", fnd::OuterVAlignment{*c.styled_position});
        // The rule is called directly with the styles of this case, without a rule table or
        // realization in between.
        auto shown = rules::paged_figure_rule(figure, e.context, fnd::StyleChain(styles));
        ASSERT_TRUE(shown.has_value());
        EXPECT_EQ(shown_text(*shown), c.shown);
    }
}

// The scope comes from a set rule and not from the figure's own field, so the rule has to resolve
// it through the styles before it can refuse. Placement is left unset, which means no float.
TEST(FigureRule, ParentScopeNeedsPlacement)
{
    FigureRulesEngine e;
    fnd::Content figure = model::content_figure(plain("body"));
    fnd::Styles styles;
    figure_rules_set(styles, model::FigureElem::table, "scope", PlacementScope::Parent);
    auto shown = rules::paged_figure_rule(figure, e.context, fnd::StyleChain(styles));
    // The refusal comes back as an error value and is not thrown. The size checks before each
    // index stop the test early, so that [0] is not read from an empty list.
    ASSERT_FALSE(shown.has_value());
    ASSERT_EQ(shown.error().size(), 1u);
    EXPECT_EQ(shown.error()[0].message.view(), "parent-scoped placement is only available for floating figures");
    ASSERT_EQ(shown.error()[0].hints.size(), 1u);
    EXPECT_EQ(shown.error()[0].hints[0].view(), "you can enable floating placement with `figure(placement: auto, ..)`");
}

// Called on a caption that no figure has prepared: the block holds the bare text, with no
// supplement, number or separator before it.
TEST(FigureRule, CaptionIsItsShownTextInABlock)
{
    FigureRulesEngine e;
    fnd::Styles none;
    auto shown = rules::paged_figure_caption_rule(caption(std::nullopt), e.context, fnd::StyleChain(none));
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown_text(*shown), "BlockElem { body: Some(Some(Content(Text(cap)))) }");
}
