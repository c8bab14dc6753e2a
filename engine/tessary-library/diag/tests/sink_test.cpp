// Warnings: deduplication and the deprecation hint.
#include "tessary/diag/sink.hpp"

#include <gtest/gtest.h>

namespace {

using namespace tessary::diag;

// The two places lie in the same file and differ only in their number, so telling them apart needs
// the whole span and not just the file.
const Span here = *Span::from_number(*tessary::syntax::FileId::from_raw(1), 10);
const Span there = *Span::from_number(*tessary::syntax::FileId::from_raw(1), 11);

// Without a removal version the warning has no hint. With one, the version is placed into a single
// hint.
TEST(Sink, DeprecationHintNamesTheRemovalVersion)
{
    Sink sink;
    deprecation_warning(sink, here, "`pattern` is deprecated", std::nullopt);
    deprecation_warning(sink, there, "`embed` is deprecated", "0.15.0");
    ASSERT_EQ(sink.warnings().size(), 2u);
    EXPECT_EQ(sink.warnings()[0].severity, Severity::Warning);
    EXPECT_TRUE(sink.warnings()[0].hints.empty());
    ASSERT_EQ(sink.warnings()[1].hints.size(), 1u);
    EXPECT_EQ(sink.warnings()[1].hints[0], "it will be removed in Tessary 0.15.0");
}

TEST(Sink, KeepsOneWarningPerSpanAndMessage)
{
    Sink sink;
    deprecation_warning(sink, here, "old", std::nullopt);
    deprecation_warning(sink, here, "old", std::nullopt);    // same place: dropped
    deprecation_warning(sink, there, "old", std::nullopt);   // another place: kept
    deprecation_warning(sink, here, "older", std::nullopt);  // another message: kept
    // Four calls leave three warnings. The span and the message must both match for a warning to
    // be dropped; sharing one of them is not enough.
    EXPECT_EQ(sink.warnings().size(), 3u);
}

} // namespace
