// diagnostic_hints_test.cpp - hints keep their order; equal diagnostics hash equal and any
// difference in a part changes the hash.
#include "tessary/diag/diagnostic_hints.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessary::diag {
namespace {

// A HintedString keeps the message and its hints in one list, so the message is item 0 and two
// hints make three items. A SourceDiagnostic holds its hints apart from the message, so the same
// two calls give a list of two that starts with "a".
TEST(DiagnosticHintsTest, HintsFollowTheMessageInOrder)
{
    HintedString message = with_hint(with_hint(HintedString("bad"), "a"), "b");
    ASSERT_EQ(message.items().size(), 3u);
    EXPECT_EQ(message.items()[0], "bad");
    EXPECT_EQ(message.items()[1], "a");
    EXPECT_EQ(message.items()[2], "b");

    SourceDiagnostic d = with_hint(with_hint(diagnostic_error(Span::detached(), "bad"), "a"), "b");
    ASSERT_EQ(d.hints.size(), 2u);
    EXPECT_EQ(d.hints[0], "a");
    EXPECT_EQ(d.hints[1], "b");
}

// A new hasher is made per call, so two results differ only if the lists fed to it do.
platform::memo::Hash128 hash_of(const Diagnostics& list)
{
    platform::memo::SipHasher hasher;
    diagnostics_hash(list, hasher);
    return hasher.finish128();
}

TEST(DiagnosticHintsTest, HashCoversEveryPart)
{
    // Builds a new diagnostic on each call. Comparing two separately built lists shows that the
    // hash follows the content and not the address of a shared buffer.
    auto base = [] {
        SourceDiagnostic d = diagnostic_error(Span::from_range(*syntax::FileId::from_raw(1), 2, 5), "bad");
        d.trace.push_back(TracePoint{TraceEntry::call(Text("f")), Span::detached()});
        d.hints.push_back("try this");
        return d;
    };
    Diagnostics one = diagnostics_of_one(base());
    EXPECT_EQ(hash_of(one), hash_of(diagnostics_of_one(base())));

    std::vector<std::pair<std::string, SourceDiagnostic>> changed;
    // Starts again from base() for each variant, so a variant differs from it in the named part
    // and changes do not pile up.
    auto add = [&](std::string name, auto change) {
        SourceDiagnostic d = base();
        change(d);
        changed.emplace_back(std::move(name), std::move(d));
    };
    add("severity", [](SourceDiagnostic& d) { d.severity = Severity::Warning; });
    add("span", [](SourceDiagnostic& d) { d.span = Span::detached(); });
    add("message", [](SourceDiagnostic& d) { d.message = "bad!"; });
    // Clearing the trace and pushing one point back keeps its length at one, so a changed hash
    // must come from the name and not from the count.
    add("trace name", [](SourceDiagnostic& d) { d.trace = {}; d.trace.push_back(TracePoint{TraceEntry::call(Text("g")), Span::detached()}); });
    add("trace kind", [](SourceDiagnostic& d) { d.trace = {}; d.trace.push_back(TracePoint{TraceEntry::import(), Span::detached()}); });
    add("no trace", [](SourceDiagnostic& d) { d.trace = {}; });
    add("hint", [](SourceDiagnostic& d) { d.hints = {}; d.hints.push_back("try that"); });
    // the text boundary moves between message and hint
    add("boundary", [](SourceDiagnostic& d) { d.message = "badtry"; d.hints = {}; d.hints.push_back(" this"); });
    // In the boundary case the texts join to the same "badtry this" as "bad" and "try this" do.
    // The hash must therefore mark where one text ends and the next begins.
    for (const auto& [name, d] : changed)
        EXPECT_NE(hash_of(one), hash_of(diagnostics_of_one(d))) << name;

    // The copy shares its buffer with one until push_back, which leaves one at a single entry. Two
    // then holds the same diagnostic twice, so the number of entries must count in the hash.
    Diagnostics two = one;
    two.push_back(base());
    EXPECT_NE(hash_of(one), hash_of(two));
}

} // namespace
} // namespace tessary::diag
