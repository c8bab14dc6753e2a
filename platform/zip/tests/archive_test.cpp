// Reading archives held in memory: entries, damaged archives, and inflation limits that
// count the bytes as they come instead of trusting the headers.
#include "platform/zip/archive.hpp"
#include "platform/zip/testing/zip_writer.hpp"

#include <gtest/gtest.h>

namespace platform::zip {
namespace {

using testing::make_zip;
using testing::ZipEntry;

// Bytes that deflate hardly at all, the same on every run.
std::string noise(std::size_t size)
{
    std::string out(size, '\0');
    std::uint32_t x = 2463534242u;
    for (auto& c : out) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = static_cast<char>(x);
    }
    return out;
}

TEST(Archive, ReadsStoredAndDeflatedEntriesByName)
{
    auto archive = Archive::open(make_zip({{"a.txt", "plain", false}, {"dir/b.xml", std::string(5000, 'x')}}));
    ASSERT_TRUE(archive) << archive.error().text();
    EXPECT_EQ(archive->names(), (std::vector<std::string>{"a.txt", "dir/b.xml"}));
    EXPECT_EQ(archive->find("dir/b.xml"), 1u);
    EXPECT_EQ(archive->find("DIR/B.XML"), std::nullopt); // names compare exactly
    EXPECT_EQ(archive->read(0).value(), "plain");
    EXPECT_EQ(archive->read(1).value(), std::string(5000, 'x'));
    EXPECT_FALSE(archive->read(2));
}

TEST(Archive, BytesThatAreNoArchiveFailToOpen)
{
    for (std::string bytes : {std::string("PK\x03\x04 truncated"), std::string("plain text, no archive at all")}) {
        auto archive = Archive::open(bytes);
        ASSERT_FALSE(archive) << bytes;
        EXPECT_TRUE(archive.error().text().starts_with("not a ZIP archive: ")) << archive.error().text();
    }
}

TEST(Archive, InflationIsCountedAgainstTheLimits)
{
    const InflateLimits small{.max_bytes = 4u << 20, .max_ratio = 100, .ratio_floor = 1u << 20};
    const std::string ratio_error = "entry e inflates to more than 100 times its compressed size";
    struct Case {
        const char* name;
        std::string data;
        std::optional<std::uint32_t> claimed;
        InflateLimits limits;
        std::string error; // empty: the data comes back whole
    } cases[] = {
        {"zeros below the ratio floor", std::string(900u << 10, '\0'), {}, {}, ""},
        {"zeros past the ratio floor", std::string(2u << 20, '\0'), {}, {}, ratio_error},
        // The headers say 10 bytes; the count, not the header, stops the bomb.
        {"a header that lies about the size", std::string(2u << 20, '\0'), 10u, {}, ratio_error},
        {"noise at the size cap", noise(4u << 20), {}, small, ""},
        {"noise past the size cap", noise((4u << 20) + 1), {}, small, "entry e inflates past 4 MiB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto archive = Archive::open(make_zip({{"e", c.data, true, c.claimed}}));
        ASSERT_TRUE(archive) << archive.error().text();
        auto read = archive->read(0, c.limits);
        if (c.error.empty()) {
            ASSERT_TRUE(read) << read.error().text();
            EXPECT_EQ(*read, c.data);
        } else {
            ASSERT_FALSE(read);
            EXPECT_EQ(read.error().text(), c.error);
        }
    }
}

} // namespace
} // namespace platform::zip
