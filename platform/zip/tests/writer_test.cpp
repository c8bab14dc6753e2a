// Writing archives in memory: entry order and compression kept, the first stored entry's
// data right after its header, refused names and a sticky first error.
#include "platform/zip/writer.hpp"

#include <gtest/gtest.h>

namespace platform::zip {
namespace {

TEST(Writer, KeepsOrderAndCompressionOfEachEntry)
{
    Writer writer;
    writer.add("mimetype", "application/epub+zip", Compression::Stored);
    writer.add("OEBPS/b.xhtml", std::string(4000, 'b'));
    writer.add("META-INF/a.xml", "<a/>", Compression::Stored);
    auto bytes = writer.finish();
    ASSERT_TRUE(bytes) << bytes.error().text();

    // The first local header (30 bytes) is followed by the name and then the raw,
    // uncompressed data: a reading system recognises the package by these bytes.
    EXPECT_EQ(bytes->substr(0, 4), std::string("PK\x03\x04", 4));
    EXPECT_EQ(bytes->substr(8, 2), std::string("\0\0", 2)); // method: stored
    EXPECT_EQ(bytes->substr(28, 2), std::string("\0\0", 2)); // no extra field
    EXPECT_EQ(bytes->substr(30, 8), "mimetype");
    EXPECT_EQ(bytes->substr(38, 20), "application/epub+zip");

    auto archive = Archive::open(*bytes);
    ASSERT_TRUE(archive) << archive.error().text();
    EXPECT_EQ(archive->names(), (std::vector<std::string>{"mimetype", "OEBPS/b.xhtml", "META-INF/a.xml"}));
    const Compression expected[] = {Compression::Stored, Compression::Deflated, Compression::Stored};
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(archive->compression(i).value(), expected[i]) << archive->names()[i];
    EXPECT_EQ(archive->read(1).value(), std::string(4000, 'b'));
    EXPECT_LT(bytes->size(), 1000u); // the repeated letters were deflated
}

TEST(Writer, AnEmptyArchiveIsValid)
{
    auto bytes = Writer().finish();
    ASSERT_TRUE(bytes) << bytes.error().text();
    auto archive = Archive::open(*bytes);
    ASSERT_TRUE(archive) << archive.error().text();
    EXPECT_TRUE(archive->names().empty());
}

TEST(Writer, RefusesNamesThatLeaveTheArchiveAndKeepsTheFirstError)
{
    const struct {
        const char* name;
        bool accepted;
    } cases[] = {
        {"word/document.xml", true},
        {"", false},
        {"/etc/passwd", false},
        {"../up.txt", false},
        {"a/../../up.txt", false},
        {"a//b", false},
        {"a\\b", false},
        {"dup", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Writer writer;
        writer.add(c.name, "x");
        EXPECT_EQ(writer.finish().has_value(), c.accepted);
    }

    Writer writer;
    writer.add("dup", "1");
    writer.add("dup", "2");
    writer.add("../later", "3"); // the first error stays the one reported
    auto bytes = writer.finish();
    ASSERT_FALSE(bytes);
    EXPECT_EQ(bytes.error().text(), "entry 'dup' added twice");
}

} // namespace
} // namespace platform::zip
