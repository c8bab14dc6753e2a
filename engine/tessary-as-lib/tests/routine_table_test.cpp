// The routine table of the process: built once however many threads ask at once, and
// holding each library's native rules for their targets.
#include "tessary/as_lib/routine_table.hpp"

#include "tessary/foundations/element_pdf_marker.hpp"
#include "tessary/foundations/element.hpp"
#include "tessary/foundations/target_elem.hpp"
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

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace tessary::as_lib {
namespace {

namespace fnd = tessary::foundations;

TEST(RoutineTable, BuiltOnceForEveryThread)
{
    std::vector<const fnd::Routines*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&, i] { seen[i] = &routine_table(); });
    for (auto& t : threads)
        t.join();
    for (const fnd::Routines* table : seen)
        EXPECT_EQ(table, seen[0]);
    EXPECT_EQ(&routine_table(), seen[0]);
    EXPECT_EQ(routine_table_builds(), 1u);
}

TEST(RoutineTable, EntryPointsAndRules)
{
    const fnd::Routines& table = routine_table();
    EXPECT_NE(table.evaluate_source_text, nullptr);
    EXPECT_NE(table.call_closure, nullptr);
    EXPECT_NE(table.realize, nullptr);
    EXPECT_NE(table.layout_single_frame, nullptr);
    EXPECT_NE(table.text_set, nullptr);
    struct Case {
        const fnd::ElementTable* element;
        fnd::Target target;
        bool present;
    };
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
        {&model::HeadingElem::table, fnd::Target::Html, false},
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
        SCOPED_TRACE(std::string(c.element->name) + " " + std::string(fnd::target_name(c.target)));
        EXPECT_EQ(table.native_rules.find(*c.element, c.target) != nullptr, c.present);
    }
}

} // namespace
} // namespace tessary::as_lib
