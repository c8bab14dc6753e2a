// The trace rule: which errors a call or an import adds itself to.
#include "tessary/diag/trace_errors.hpp"

#include "tessary/syntax/parented_node.hpp"
#include "tessary/syntax/source.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using namespace tessary::diag;
using tessary::syntax::FileId;
using tessary::syntax::Source;

const FileId main_file = *FileId::from_raw(1);
const FileId lib_file = *FileId::from_raw(2);

Span range(FileId file, std::size_t start, std::size_t end) { return Span::from_range(file, start, end); }

// Range spans resolve by themselves; node spans through the sources the resolver knows.
class Sources : public SpanResolver {
public:
    // The std::move is just a cast. The source is moved inside emplace, after the key has been
    // read from it. A second source with the same id is ignored, because emplace keeps the
    // existing entry.
    void add(Source source) { m_sources.emplace(source.id().raw(), std::move(source)); }
    // Tries the cheap answers first. A range span gives its bytes without a look at the map, so it
    // resolves even for a file that was never added. A node span needs its source, and an unknown
    // file or a number that the source does not have gives no range.
    [[nodiscard]] std::optional<ByteRange> range(Span span) const override
    {
        if (span.is_detached())
            return std::nullopt;
        if (auto r = span.range())
            return ByteRange{r->first, r->second};
        auto id = span.file_id();
        if (!id)
            return std::nullopt;
        auto it = m_sources.find(id->raw());
        if (it == m_sources.end())
            return std::nullopt;
        auto found = tessary::syntax::source_span_range(it->second, span);
        if (!found)
            return std::nullopt;
        return ByteRange{found->first, found->second};
    }

private:
    std::map<std::uint16_t, Source> m_sources;
};

// Makes a failure with a single diagnostic at the span and an empty trace, so that any trace seen
// later was added by trace_errors.
SourceResult<int> fails_at(Span span)
{
    return std::unexpected(diagnostics_of_one(diagnostic_error(span, "boom")));
}

// Needs a failed result with at least one diagnostic, and reads the first one only. Points are
// joined in stored order by " < ", and a call without a name is written as "?".
std::string trace_of(const SourceResult<int>& r)
{
    std::string out;
    for (const TracePoint& p : r.error()[0].trace) {
        if (!out.empty())
            out += " < ";
        switch (p.entry.kind) {
        case TraceEntry::Kind::Call: out += "call " + (p.entry.name ? p.entry.name->str() : "?"); break;
        case TraceEntry::Kind::Show: out += "show"; break;
        case TraceEntry::Kind::Import: out += "import"; break;
        }
        // A node span has no byte range of its own, so its point is written without the "@" part.
        if (auto r = p.span.range())
            out += "@" + std::to_string(r->first) + "-" + std::to_string(r->second);
    }
    return out;
}

TEST(TraceErrors, WhichErrorsACallTraces)
{
    Sources sources;
    // An error is left alone when it lies within these bytes of the same file, both ends included:
    // 12-15 and 10-20 pass untraced. Reaching out by one byte on either side, as 9-15 and 12-21
    // do, counts as outside. An error whose place cannot be resolved is traced too, since it
    // cannot be shown to lie inside the call.
    const Span call = range(main_file, 10, 20);
    struct Case {
        const char* name;
        Span error;
        std::string trace;
    } cases[] = {
        {"at one of the call's arguments", range(main_file, 12, 15), ""},
        {"exactly the call's range", range(main_file, 10, 20), ""},
        {"starting one byte before the call", range(main_file, 9, 15), "call f@10-20"},
        {"ending one byte after the call", range(main_file, 12, 21), "call f@10-20"},
        {"in the called function's body elsewhere", range(main_file, 40, 50), "call f@10-20"},
        {"inside the same byte range of another file", range(lib_file, 12, 15), "call f@10-20"},
        {"without a place", Span::detached(), "call f@10-20"},
        {"in a source that cannot be read", *Span::from_number(lib_file, 99), "call f@10-20"},
    };
    for (const auto& c : cases) {
        auto traced = trace_errors(fails_at(c.error), TraceEntry::call(Text("f")), call, sources);
        EXPECT_EQ(trace_of(traced), c.trace) << c.name;
    }
}

TEST(TraceErrors, NodeSpansResolveThroughTheirSource)
{
    Sources sources;
    Source source = Source::make(main_file, "#f(1) and #g(2)");
    // The source is passed by value, so the local one stays usable for reading spans below.
    sources.add(source);
    // The whole markup tree encloses every node of the file; a range elsewhere does not.
    const Span root = source.root().span();
    // Both spans are node spans and resolve through the added source. The child lies inside the
    // root, so it gains no trace.
    const Span inner = source.root().children()[0].span();
    EXPECT_EQ(trace_of(trace_errors(fails_at(inner), TraceEntry::call(Text("f")), root, sources)), "");
    EXPECT_EQ(trace_of(trace_errors(fails_at(range(main_file, 100, 110)), TraceEntry::call(Text("f")), root, sources)),
              "call f");
}

TEST(TraceErrors, SuccessesAndUnplacedCallsPassUnchanged)
{
    Sources sources;
    bool made = false;
    // Passed as a function in place of a finished entry. The flag shows whether trace_errors
    // called it, which it should do just when a point is really added.
    auto make = [&] {
        made = true;
        return TraceEntry::import();
    };
    SourceResult<int> ok = 7;
    EXPECT_EQ(*trace_errors(ok, make, range(main_file, 0, 5), sources), 7);
    EXPECT_FALSE(made) << "the point is made only for a failure";

    // The error has a place but the call has none. There is nothing to point at, so the error
    // stays untraced and the entry is not made.
    auto unplaced = trace_errors(fails_at(range(main_file, 40, 50)), make, Span::detached(), sources);
    EXPECT_EQ(trace_of(unplaced), "");
    EXPECT_FALSE(made);

    // The bytes 0-3 would lie inside 0-20, but they belong to another file, so the import is
    // added.
    auto imported = trace_errors(fails_at(range(lib_file, 0, 3)), make, range(main_file, 0, 20), sources);
    EXPECT_EQ(trace_of(imported), "import@0-20");
    EXPECT_TRUE(made);
}

TEST(TraceErrors, NestedCallsListTheInnermostFirst)
{
    Sources sources;
    // g's body (40-50) fails; g was called at 30-35 inside f's body; f was called at 0-5.
    auto inner = trace_errors(fails_at(range(main_file, 40, 50)), TraceEntry::call(Text("g")),
                              range(main_file, 30, 35), sources);
    // Works on the result that already has g's point. The error at 40-50 also lies outside 0-5, so
    // the second point goes after the first and the trace reads from the failure outwards.
    auto outer = trace_errors(inner, TraceEntry::call(std::nullopt), range(main_file, 0, 5), sources);
    EXPECT_EQ(trace_of(outer), "call g@30-35 < call ?@0-5");
}

TEST(TraceErrors, EachDiagnosticIsJudgedOnItsOwnAndSharedListsStayAsTheyWere)
{
    Sources sources;
    Diagnostics both;
    // The range 12-14 is inside the call at 10-20 and stays bare, while 60-61 is outside and gains
    // one point. One list can therefore mix traced and untraced errors.
    both.push_back(diagnostic_error(range(main_file, 12, 14), "at an argument"));
    both.push_back(diagnostic_error(range(main_file, 60, 61), "in the body"));
    // Holds the same buffer as both, so adding a point in place would show up here too.
    Diagnostics kept = both;
    auto traced = trace_errors(SourceResult<int>(std::unexpected(both)), TraceEntry::call(Text("f")),
                               range(main_file, 10, 20), sources);
    ASSERT_FALSE(traced);
    EXPECT_TRUE(traced.error()[0].trace.empty());
    EXPECT_EQ(traced.error()[1].trace.size(), 1u);
    EXPECT_TRUE(kept[1].trace.empty()) << "the traced list was made unique first";
}

} // namespace
