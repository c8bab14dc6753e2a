// The routine table of the process: built once however many threads ask at once, and
// holding each library's native rules for their targets.
#include "tessary/as_lib/routine_table.hpp"

#include "tessary/foundations/elements/element_pdf_marker.hpp"
#include "tessary/foundations/elements/element.hpp"
#include "tessary/foundations/styles/target_elem.hpp"
#include "tessary/layout/flow_elems.hpp"
#include "tessary/layout_types/frame.hpp"
#include "tessary/layout/stack_elem.hpp"
#include "tessary/layout/transform_elems.hpp"
#include "tessary/model/list_elems.hpp"
#include "tessary/model/quote_elem.hpp"
#include "tessary/visualize/curve_elem.hpp"
#include "tessary/visualize/shape_elems.hpp"
#include "tessary/layout_types/region.hpp"
#include "tessary/model_core/emphasis_elems.hpp"
#include "tessary/model/figure.hpp"
#include "tessary/model/footnote_elems.hpp"
#include "tessary/model/heading_elem.hpp"
#include "tessary/model/outline_elem.hpp"
#include "tessary/model/title_elem.hpp"
#include "tessary/pdf/artifact_element.hpp"
#include "tessary/pdf/attach_element.hpp"
#include "tessary/html/elem.hpp"
#include "tessary/html/html_rules.hpp"
#include "tessary/model/table_elems.hpp"
#include "tessary/text_elements/raw_elem.hpp"
#include "tessary/image/image_elem.hpp"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace tessary::as_lib {
namespace {

namespace fnd = tessary::foundations;

// Asks for the shared routine table from several threads and from the main one, then looks up
// native rules in it by element and target, and finally builds separate tables to show how a
// repeated registration is treated. The shared table is reached through routine_table() and is
// only read here. Tests that add rules work on their own table from build_routine_table().
TEST(RoutineTable, BuiltOnceForEveryThread)
{
    // The vector has its full size before any thread starts and each thread writes just its own
    // slot, so no lock is needed. The index is captured by value because the loop goes on changing
    // it.
    std::vector<const fnd::Routines*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&, i] { seen[i] = &routine_table(); });
    // The joins must come before the slots are read, as they make the writes of the threads
    // visible here.
    for (auto& t : threads)
        t.join();
    for (const fnd::Routines* table : seen)
        EXPECT_EQ(table, seen[0]);
    EXPECT_EQ(&routine_table(), seen[0]);
    // Equal addresses alone would not reveal a second table that was built and thrown away, so the
    // number of builds is checked as well.
    EXPECT_EQ(routine_table_builds(), 1u);
}

TEST(RoutineTable, EntryPointsAndRules)
{
    const fnd::Routines& table = routine_table();
    // These checks show that an entry point has been filled in, not which function it holds.
    EXPECT_NE(table.evaluate_source_text, nullptr);
    EXPECT_NE(table.call_closure, nullptr);
    EXPECT_NE(table.realize, nullptr);
    EXPECT_NE(table.layout_single_frame, nullptr);
    EXPECT_NE(table.text_set, nullptr);
    EXPECT_NE(table.build_html_module, nullptr);
    EXPECT_NE(table.html_styled_span, nullptr);
    struct Case {
        // An element is identified by the address of its static table, so the rows point at the
        // tables themselves.
        const fnd::ElementTable* element;
        fnd::Target target;
        bool present;
    };
    // The rows with false matter as much as the others: they catch a rule registered for the wrong
    // target. FrameElem has a rule for paged output only, FootnoteContainerElem for HTML only, and
    // HtmlElem for neither.
    const Case cases[] = {
        {&pdf::AttachElem::table, fnd::Target::Paged, true},
        {&pdf::AttachElem::table, fnd::Target::Html, false},
        {&pdf::ArtifactElem::table, fnd::Target::Paged, true},
        {&pdf::ArtifactElem::table, fnd::Target::Html, false},
        {&fnd::PdfMarkerTagElem::table, fnd::Target::Paged, true},
        {&fnd::PdfMarkerTagElem::table, fnd::Target::Html, false},
        {&model::StrongElem::table, fnd::Target::Paged, true},
        {&model::EmphElem::table, fnd::Target::Html, true},
        {&model::TitleElem::table, fnd::Target::Paged, true},
        {&model::OutlineEntryElem::table, fnd::Target::Html, true},
        {&model::HeadingElem::table, fnd::Target::Paged, true},   // the layout module's rules
        {&model::HeadingElem::table, fnd::Target::Html, true},    // the HTML target's rules
        {&model::TableElem::table, fnd::Target::Html, true},
        {&text::RawElem::table, fnd::Target::Html, true},
        {&visualize::ImageElem::table, fnd::Target::Html, true},
        {&model::FootnoteElem::table, fnd::Target::Html, true},
        {&html::FootnoteContainerElem::table, fnd::Target::Html, true},
        {&html::FootnoteContainerElem::table, fnd::Target::Paged, false},
        {&html::FrameElem::table, fnd::Target::Paged, true},
        {&html::FrameElem::table, fnd::Target::Html, false},
        {&html::HtmlElem::table, fnd::Target::Paged, false},
        {&html::HtmlElem::table, fnd::Target::Html, false},
        {&visualize::RectElem::table, fnd::Target::Html, false},
        {&layout::ColumnsElem::table, fnd::Target::Paged, true},
        {&model::FigureElem::table, fnd::Target::Paged, true},
        {&model::FootnoteEntryElem::table, fnd::Target::Paged, true},
        {&layout::StackElem::table, fnd::Target::Paged, true},
        {&layout::RotateElem::table, fnd::Target::Paged, true},
        {&visualize::RectElem::table, fnd::Target::Paged, true},
        {&visualize::CurveElem::table, fnd::Target::Paged, true},
        {&model::TermsElem::table, fnd::Target::Paged, true},
        {&model::QuoteElem::table, fnd::Target::Paged, true},
    };
    for (const Case& c : cases) {
        // Names the element and target of the row, since the expectation below would otherwise
        // print just two booleans.
        SCOPED_TRACE(std::string(c.element->name) + " " + std::string(fnd::target_name(c.target)));
        // find gives null where no rule is registered, so one comparison covers rows that expect a
        // rule and rows that expect none.
        EXPECT_EQ(table.native_rules.find(*c.element, c.target) != nullptr, c.present);
    }
    // The model's rules of these elements are for paged output; the HTML target's differ.
    for (const fnd::ElementTable* element : {&model::StrongElem::table, &model::EmphElem::table,
                                             &model::TitleElem::table, &model::OutlineElem::table,
                                             &model::OutlineEntryElem::table})
        EXPECT_NE(table.native_rules.find(*element, fnd::Target::Paged),
                  table.native_rules.find(*element, fnd::Target::Html))
            << element->name;
}

// The first half shows that a complete build meets no duplicate. The second shows that a duplicate
// really would be noticed, without which the first half would prove nothing.
TEST(RoutineTable, EveryRuleOfBothTargetsRegisteredOnce)
{
    // A second registration of any (element, target) stops the build with the duplicate
    // message, so a whole table built again shows that none is registered twice.
    EXPECT_NO_THROW({ [[maybe_unused]] auto again = build_routine_table(); });
    // A separate table is needed because routine_table() hands out a const reference to the one
    // the process shares. This one already holds the HTML rules, so registering them again must
    // collide.
    fnd::Routines again = build_routine_table();
    try {
        html::register_html_rules(again.native_rules);
        // Reached only if no exception was thrown, which is itself the failure.
        ADD_FAILURE() << "registering the HTML rules twice went through";
    } catch (const std::exception& fault) {
        // Registration stops at the first collision, so the message names `par` for as long as
        // that is the first HTML rule to collide. Changing the order of registration changes this
        // text.
        EXPECT_NE(std::string(fault.what()).find("duplicate native show rule for `par` on Html target"),
                  std::string::npos)
            << fault.what();
    }
}

} // namespace
} // namespace tessary::as_lib
