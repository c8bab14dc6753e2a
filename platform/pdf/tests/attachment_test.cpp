// attachment_test.cpp - media types, saved file names, the file-type detector and
// embedded files read back by poppler and qpdf.
#include "platform/pdf/attachment.hpp"
#include "platform/pdf/document.hpp"
#include "platform/pdf/file_type.hpp"

#include "platform/pdf/testing/checkers.hpp"

#include "writer_fixtures.hpp"

#include <gtest/gtest.h>

namespace platform::pdf {
namespace {

using testing::expect_qpdf_clean;
using testing::bytes_of;
using testing::tool_output;
using testing::write_temp_pdf;

// Only acceptance is tested: has_value() tells whether parse took the text, and what it then holds
// is not looked at.
TEST(PdfAttachment, MimeTypes)
{
    struct Case {
        const char* text;
        bool ok;
    };
    // An accepted text is one type and one subtype with a single slash between them. "a/b/c" fails
    // for its second slash, "text/" and "/plain" for an empty half, and a parameter such as
    // charset is refused rather than cut off.
    const Case cases[] = {
        {"text/plain", true},
        {"application/vnd.oasis.opendocument.text", true},
        {"image/svg+xml", true},
        {"x-A1/b-2", true},
        {"textplain", false},
        {"/plain", false},
        {"text/", false},
        {"a/b/c", false},
        {"text/plain; charset=utf-8", false},
        {"text/pla in", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MimeType::parse(c.text).has_value(), c.ok) << c.text;
}

TEST(PdfAttachment, SavedFileNames)
{
    struct Case {
        std::string path;
        const char* name;
    };
    // Slashes of both kinds and a drive prefix end the folder part, so "D:\\x\\y.txt" gives
    // "y.txt" on any platform. Control bytes are dropped from what remains, while UTF-8 letters
    // stay. Where no usable name is left ("folder/", "..", ""), the result is the fixed name
    // "attachment".
    const Case cases[] = {
        {"data.csv", "data.csv"},
        {"tables/2024/data.csv", "data.csv"},
        {"../../etc/passwd", "passwd"},
        {"..\\..\\boot.ini", "boot.ini"},
        {"C:autoexec.bat", "autoexec.bat"},
        {"D:\\x\\y.txt", "y.txt"},
        {std::string("a\x01\nb\x7f.txt"), "ab.txt"},
        {"folder/", "attachment"},
        {"..", "attachment"},
        {"", "attachment"},
        {"über/straße.txt", "straße.txt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(attachment_file_name(c.path), c.name) << c.path;
}

TEST(PdfAttachment, DetectedTypes)
{
    // The tar mark sits at offset 257 instead of at the front, so this sample is a zero-filled
    // 512-byte block with bytes 257 to 261 overwritten.
    std::string tar(512, '\0');
    tar.replace(257, 5, "ustar");
    // compressed is compared only when a type is found; in the std::nullopt rows its value is
    // unused.
    struct Case {
        std::string bytes;
        std::optional<std::string_view> mime;
        bool compressed;
    };
    using namespace std::string_literals;
    // The s suffix keeps the zero bytes inside a sample, where a plain C string would end at the
    // first one. Some literals are split because a hex escape takes every hex digit after it:
    // "\x18" followed directly by "ftyp" would swallow the f. In the Opus row, 6 bytes and 22
    // zeros put "OpusHead" at offset 28.
    const Case cases[] = {
        {"PK\x03\x04rest"s, "application/zip", true},
        {"\x1f\x8b\x08\x00"s, "application/gzip", true},
        {"\xfd" "7zXZ\x00\x00"s, "application/x-xz", true},
        {"BZh91AY"s, "application/x-bzip2", true},
        {"BZ3v1..."s, "application/vnd.bzip3", true},
        {"!<arch>\ndebian-binary   "s, "application/vnd.debian.binary-package", true},
        {tar, "application/x-tar", false},
        {"OggS\x00\x02"s + std::string(22, '\0') + "OpusHead"s, "audio/opus", true},
        {"OggS\x00\x02"s, "audio/ogg", true},
        {"fLaC\x00"s, "audio/x-flac", true},
        {"\xff\xfb\x90\x00"s, "audio/mpeg", true},
        {"RIFF\x24\x00\x00\x00WAVEfmt "s, "audio/x-wav", false},
        {"\x00\x00\x00\x18" "ftypM4A \x00"s, "audio/m4a", true},
        {"\x00\x00\x00\x18" "ftypisom\x00"s, "video/mp4", true},
        {"\x00\x00\x00\x14" "ftypqt  \x00"s, "video/quicktime", true},
        {"\x1a\x45\xdf\xa3\x9f\x42\x82\x84webm"s, "video/webm", true},
        {"\x1a\x45\xdf\xa3\x9f\x42\x82\x88matroska"s, "video/x-matroska", true},
        {"\x89PNG\r\n\x1a\n\x00"s, "image/png", false},
        {"%PDF-1.7\n"s, "application/pdf", false},
        {"name,value\n1,2\n"s, std::nullopt, false},
        {""s, std::nullopt, false},
    };
    for (const auto& c : cases) {
        const auto type = detect_file_type(bytes_of(c.bytes));
        // This has to be an ASSERT: once it passes, a found type means c.mime holds a value, so
        // *c.mime below is never read from an empty optional.
        ASSERT_EQ(type.has_value(), c.mime.has_value()) << c.bytes;
        if (type) {
            EXPECT_EQ(type->mime, *c.mime);
            EXPECT_EQ(is_compressed_type(*type), c.compressed) << type->mime;
        }
    }
}

TEST(PdfAttachment, EmbeddedFiles)
{
    Document document(Settings{Version::Pdf17, true, std::nullopt, true});
    document.finish_page(document.start_page(*PageSettings::make(100, 100)));
    // Static, so the bytes outlive the document; the attachments pass nullptr beside them. The run
    // of 2000 equal letters shrinks under compression, which the last check relies on.
    static const std::string csv = "name,value\n" + std::string(2000, 'x') + "\n";
    static const std::string zip = "PK\x03\x04 stored as it is";
    Attachment table{"tables/../data.csv", MimeType::parse("text/csv"), "The numbers", Relationship::Data,
                     {bytes_of(csv), nullptr}, false, 0, Date{2024, 3, 1, 12, 0, 0, Date::Offset{0, 0}}};
    ASSERT_TRUE(document.embed_file(table));
    ASSERT_FALSE(document.embed_file(table));  // the same name again
    table.name = "copy.csv";                     // the same data under another name
    table.relationship = Relationship::Unspecified;
    // From here on only the first attachment has a date, so the /ModDate found later comes from
    // it.
    table.modification_date.reset();
    ASSERT_TRUE(document.embed_file(table));
    ASSERT_TRUE(document.embed_file({"archive.zip", std::nullopt, std::nullopt, Relationship::Source,
                                     {bytes_of(zip), nullptr}, true, 0, std::nullopt}));
    auto bytes = std::move(document).finish();
    // Stops the test before *bytes is read if finishing failed.
    ASSERT_TRUE(bytes);
    const auto file = write_temp_pdf(*bytes);
    expect_qpdf_clean(file);
    // Four calls, one of them refused, leave three files. The ": " before each name makes the
    // match start at the name, so a listed path would not pass for "data.csv".
    const std::string list = tool_output("pdfdetach", "poppler-utils", {"-list", file.string()});
    EXPECT_NE(list.find("3 embedded files"), std::string::npos) << list;
    EXPECT_NE(list.find(": data.csv"), std::string::npos) << list;  // the bare file name
    EXPECT_NE(list.find(": copy.csv"), std::string::npos) << list;
    EXPECT_NE(list.find(": archive.zip"), std::string::npos) << list;

    // Streams are expanded and object streams dissolved, so that dictionaries can be found as
    // plain text.
    const std::string qdf = tool_output("qpdf", "qpdf", {"--qdf", "--object-streams=disable", file.string(), "-"});
    EXPECT_NE(qdf.find("(tables/../data.csv)"), std::string::npos);  // the name tree keeps the path
    // A slash inside a PDF name is written as #2f, so text/csv becomes /text#2fcsv.
    EXPECT_NE(qdf.find("/Subtype /text#2fcsv"), std::string::npos) << qdf.substr(0, 3000);
    EXPECT_NE(qdf.find("/AFRelationship /Data"), std::string::npos);
    EXPECT_NE(qdf.find("/AFRelationship /Unspecified"), std::string::npos);
    EXPECT_NE(qdf.find("/AFRelationship /Source"), std::string::npos);
    EXPECT_NE(qdf.find("/ModDate (D:20240301120000Z)"), std::string::npos);
    EXPECT_NE(qdf.find("/Desc (The numbers)"), std::string::npos);
    EXPECT_NE(qdf.find("/AF ["), std::string::npos);
    // The last two checks need the writer's own bytes: in the expanded form above, the CSV would
    // be readable even if it had been compressed.
    const std::string raw(bytes->begin(), bytes->end());
    EXPECT_NE(raw.find(zip), std::string::npos);          // stored as it is
    EXPECT_EQ(raw.find(std::string(200, 'x')), std::string::npos);  // compressed
}

} // namespace
} // namespace platform::pdf
