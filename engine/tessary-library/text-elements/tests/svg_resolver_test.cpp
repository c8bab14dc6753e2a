// The SVG reader's resolver: one lookup at a time across threads, failures that leave it
// usable, and nested images decoded outside the lock.
#include "tessary/text/svg_resolver.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace tessary::text {
namespace {

struct Counts {
    std::atomic<int> inside = 0;
    int most_inside = 0;
    int lookups = 0;
};

struct CountingResolver {
    Counts* counts;
};

TEST(SvgResolver, LookupsOfParallelImagesRunOneAfterTheOther)
{
    Counts counts;
    SvgResolver<CountingResolver> resolver{CountingResolver{&counts}};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i)
                resolver.lookup([](CountingResolver& r) {
                    const int now = ++r.counts->inside;
                    r.counts->most_inside = std::max(r.counts->most_inside, now);
                    ++r.counts->lookups;
                    --r.counts->inside;
                });
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(counts.most_inside, 1);
    EXPECT_EQ(counts.lookups, 800);
}

TEST(SvgResolver, AFailedLookupIsAnInternalFaultAndLeavesTheResolverUsable)
{
    SvgResolver<int> resolver{7};
    EXPECT_THROW(resolver.lookup([](int&) -> int { throw std::runtime_error("no font"); }), utils::InternalFault);
    EXPECT_EQ(resolver.lookup([](int& r) { return r; }), 7);
}

TEST(SvgResolver, NestedImagesAreDecodedWithoutTheLock)
{
    SvgResolver<std::string> resolver{std::string("fonts")};
    // Decoding a nested SVG asks the same resolver again; with the lock still held this
    // would wait on its own thread for ever.
    std::optional<std::string> decoded = resolver.nested_image(
        [](std::string&) { return std::string("inner.svg"); },
        [&](std::string href) { return std::optional(href + " with " + resolver.lookup([](std::string& r) { return r; })); });
    EXPECT_EQ(decoded, "inner.svg with fonts");
}

} // namespace
} // namespace tessary::text
