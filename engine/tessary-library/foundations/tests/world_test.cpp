// The world's sources, parsed once per content, and its tracked answers.
#include "tessary/foundations/calls/world.hpp"

#include "tessary/foundations/calls/engine_context.hpp"

#include "platform/memo/cache.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <string>

namespace {

using namespace tessary::foundations;
using tessary::syntax::FileId;

// Files by raw id; counts every read.
class CountingWorld final : public World {
public:
    // Tests replace entries between reads to play a file that changes on disk.
    std::map<std::uint16_t, std::string> files;
    // Mutable because file() is const and still has to count.
    mutable std::atomic<int> reads = 0;

    [[nodiscard]] std::expected<Bytes, tessary::diag::FileError> file(FileId id) const override
    {
        ++reads;
        auto it = files.find(id.raw());
        // An id without an entry is reported as not found, which is what the failure test expects
        // for id 2.
        if (it == files.end())
            return std::unexpected(tessary::diag::FileError::not_found("/missing"));
        return Bytes::copy_of(std::span(reinterpret_cast<const std::uint8_t*>(it->second.data()), it->second.size()));
    }
};

const FileId world_one = *FileId::from_raw(1);

TEST(World, KeepsTheSourceWhileTheBytesStayTheSame)
{
    CountingWorld world;
    world.files[1] = "= Title";
    auto a = world.source(world_one);
    auto b = world.source(world_one);
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(a->shares_record_with(*b));
    // The id stays the same and only the bytes change, so a source kept by id alone would be
    // caught here.
    world.files[1] = "= Other";
    auto c = world.source(world_one);
    ASSERT_TRUE(c);
    EXPECT_FALSE(c->shares_record_with(*a));
    EXPECT_EQ(c->text(), "= Other");
}

TEST(World, SourceFailuresNameTheirCause)
{
    CountingWorld world;
    // The length is given explicitly, and neither byte can occur in valid UTF-8.
    world.files[1] = std::string("\xff\xfe", 2);
    auto bad = world.source(world_one);
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().kind, tessary::diag::FileError::Kind::InvalidUtf8);
    auto missing = world.source(*FileId::from_raw(2));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind, tessary::diag::FileError::Kind::NotFound);
}

// A memoised read: reused while the file reads the same, run again once it changed.
TEST(World, RecordedReadsDecideReuse)
{
    CountingWorld world;
    world.files[1] = "a";
    platform::memo::Cache<platform::memo::HashKey, std::string, WorldTracking> cache;
    int runs = 0;
    auto read = [&] {
        platform::memo::Tracked<WorldTracking> tracked(world);
        // The key is the same on each call, so only the recorded reads can tell the cache that an
        // earlier result no longer fits.
        return cache.call({5, 5}, tracked, [&](platform::memo::Tracked<WorldTracking> inner) {
            ++runs;
            tessary::diag::RecursionTrack route;
            Sink sink;
            EngineContext engine{sink, route, &inner.input()};
            // Must be set before the reads below, because it is the link through which they are
            // recorded for the cache.
            engine.world_constraint = inner.constraint();
            auto first = world_file(engine, world_one);
            auto again = world_source(engine, world_one);
            // A failed file read would add an exclamation mark, so the plain text expected below
            // vouches for both reads.
            return std::string(again->text()) + (first ? "" : "!");
        });
    };
    EXPECT_EQ(read(), "a");
    EXPECT_EQ(read(), "a");
    // The second call was answered from the cache without running the body.
    EXPECT_EQ(runs, 1);
    world.files[1] = "b";
    EXPECT_EQ(read(), "b");
    // The changed bytes no longer match the recorded reads, so the body ran once more.
    EXPECT_EQ(runs, 2);
}

} // namespace
