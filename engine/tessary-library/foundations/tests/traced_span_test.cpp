// The traced span asked by file: each file has a question of its own, and its record holds
// exactly while the answer for that file stays the same.
#include "tessary/foundations/calls/traced_span.hpp"

#include "tessary/syntax/file_id.hpp"

#include <gtest/gtest.h>

namespace {

using namespace tessary::foundations;
using tessary::syntax::FileId;
using tessary::syntax::Span;

TEST(TracedSpan, ARecordHoldsWhileItsFilesAnswerStays)
{
    const FileId a = *FileId::from_raw(1);
    const FileId b = *FileId::from_raw(2);
    const Span in_a = *Span::from_number(a, 5);
    const Span elsewhere_in_a = *Span::from_number(a, 9);
    const Span in_b = *Span::from_number(b, 5);
    struct Case {
        std::optional<Span> traced;  // when `a` is asked
        std::optional<Span> later;   // what the record is checked against
        bool holds;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, true},
        {std::nullopt, in_b, true},  // another file's span is no answer for `a`
        {std::nullopt, in_a, false},
        {in_a, in_a, true},
        {in_a, elsewhere_in_a, false},
        {in_a, std::nullopt, false},
        {in_b, std::nullopt, true},
        {in_b, in_a, false},
    };
    for (const Case& c : cases) {
        const TracedSpan traced{c.traced};
        platform::memo::Constraint<TracedSpanTracking> constraint;
        const TracedSpanHandle handle(platform::memo::Tracked<TracedSpanTracking>(traced, &constraint));
        const std::optional<Span> answer = handle.get(a);
        EXPECT_EQ(answer, c.traced && c.traced->file_id() == a ? c.traced : std::nullopt);
        const auto records = constraint.take();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(platform::memo::records_hold<TracedSpanTracking>(records, TracedSpan{c.later}), c.holds)
            << (c.traced ? c.traced->raw() : 0) << " " << (c.later ? c.later->raw() : 0);
    }
}

// Asked again for one file, the question is kept once; asked for another, once more.
TEST(TracedSpan, EachFileIsAQuestionOfItsOwn)
{
    const FileId a = *FileId::from_raw(1);
    const FileId b = *FileId::from_raw(2);
    const TracedSpan traced{*Span::from_number(b, 5)};
    platform::memo::Constraint<TracedSpanTracking> constraint;
    const TracedSpanHandle handle(platform::memo::Tracked<TracedSpanTracking>(traced, &constraint));
    (void)handle.get(a);
    (void)handle.get(a);
    (void)handle.get(b);
    const auto records = constraint.take();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].call.file, a);
    EXPECT_EQ(records[1].call.file, b);
    EXPECT_NE(records[0].answer, records[1].answer);
    EXPECT_NE(TracedSpanTracking::call_hash(records[0].call), TracedSpanTracking::call_hash(records[1].call));
}

} // namespace
