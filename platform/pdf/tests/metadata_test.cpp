// metadata_test.cpp - the document information and the XMP packet, read back by poppler,
// qpdf and xmllint, and the date and XML text forms they are written in.
#include "platform/pdf/document.hpp"
#include "platform/pdf/metadata.hpp"

#include "platform/pdf/testing/checkers.hpp"

#include <gtest/gtest.h>

namespace platform::pdf {
namespace {

using testing::expect_qpdf_clean;
using testing::run_tool;
using testing::tool_output;
using testing::write_temp_pdf;

std::filesystem::path with_metadata(const Metadata& metadata, Version version = Version::Pdf17)
{
    Document document(Settings{version, true, std::nullopt});
    // One empty page is enough, since the tests look only at the catalog, the information and the
    // packet.
    document.finish_page(document.start_page(*PageSettings::make(100, 100)));
    // The metadata may come after the pages but must be set before the document is finished, which
    // consumes it.
    document.set_metadata(metadata);
    auto bytes = std::move(document).finish();
    EXPECT_TRUE(bytes);
    return write_temp_pdf(bytes ? *bytes : std::vector<std::uint8_t>{});
}

TEST(PdfMetadata, DateForms)
{
    struct Case {
        Date date;
        const char* pdf;
        const char* xmp;
    };
    // A date ends at its first unset field, and an offset without a time is dropped, as in the
    // second case. A zero offset becomes Z. The minutes of an offset take the sign of its hours,
    // so {-23, 30} is 23:30 behind, and years are padded to four digits.
    const Case cases[] = {
        {{2024, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt}, "D:2024", "2024"},
        {{2024, 3, 1, std::nullopt, std::nullopt, std::nullopt, Date::Offset{5, 0}}, "D:20240301", "2024-03-01"},
        {{2024, 3, 1, 18, 2, 23, std::nullopt}, "D:20240301180223", "2024-03-01T18:02:23"},
        {{2024, 3, 1, 18, 2, 23, Date::Offset{0, 0}}, "D:20240301180223Z", "2024-03-01T18:02:23Z"},
        {{2024, 3, 1, 18, 2, 23, Date::Offset{-23, 30}}, "D:20240301180223-23'30'", "2024-03-01T18:02:23-23:30"},
        {{9, 12, 31, 0, 0, 0, Date::Offset{2, 0}}, "D:00091231000000+02'00'", "0009-12-31T00:00:00+02:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pdf);
        EXPECT_EQ(detail::pdf_date(c.date), c.pdf);
        EXPECT_EQ(detail::xmp_date(c.date), c.xmp);
    }
}

TEST(PdfMetadata, XmlTextEscapesAndDropsWhatXmlCannotHold)
{
    struct Case {
        std::string in;
        std::string out;
    };
    // Tab and newline stay while other control characters go. The literal is split after \x1f
    // because a hex escape would take in the b that follows. In the malformed case only the bad
    // bytes are dropped: the y after a cut-off \xc3 is kept.
    const Case cases[] = {
        {"Tom & \"Jerry\" <3 'x'", "Tom &amp; &quot;Jerry&quot; &lt;3 &apos;x&apos;"},
        {"a\x01\x1f" "b\tc\n", "ab\tc\n"},
        {"caf\xc3\xa9 \xd8\xb9\xd8\xb1\xd8\xa8\xd9\x8a \xf0\x9f\x98\x80", "caf\xc3\xa9 \xd8\xb9\xd8\xb1\xd8\xa8\xd9\x8a \xf0\x9f\x98\x80"},
        {"x\xff\xc3y\xed\xa0\x80z\xef\xbf\xbe", "xyz"},  // not UTF-8, a surrogate, U+FFFE
        {"\xc0\xafok", "ok"},                            // an overlong '/'
    };
    for (const auto& c : cases)
        EXPECT_EQ(detail::xml_text(c.in), c.out) << c.in;
}

TEST(PdfMetadata, InformationAndPacketAgree)
{
    Metadata m;
    // The title holds a control character that a PDF string can carry and XML cannot, so the
    // information keeps it and the packet loses it, while the rest of the text agrees.
    m.title = "Über <alles> & \x01mehr";
    m.description = "A story";
    m.creator = "Tessary 0.14.2";
    // Two names show the difference in form: the information joins them with a comma, and the
    // packet keeps an ordered list with one item each.
    m.authors = {"Ada Lovelace", "Charles Babbage"};
    m.keywords = {"engines", "notes"};
    m.identifier = "book-1";
    m.language = "de-CH";
    m.date = Date{2024, 3, 1, 18, 2, 23, Date::Offset{1, 0}};
    // PDF 1.4 is older than object streams and cross-reference streams, so the two versions cover
    // files with different structures.
    for (const Version version : {Version::Pdf14, Version::Pdf17}) {
        const auto file = with_metadata(m, version);
        expect_qpdf_clean(file);
        const std::string info = tool_output("pdfinfo", "poppler-utils", {"-isodates", file.string()});
        EXPECT_NE(info.find("Title:           Über <alles> & \x01mehr"), std::string::npos) << info;
        EXPECT_NE(info.find("Subject:         A story"), std::string::npos) << info;
        EXPECT_NE(info.find("Author:          Ada Lovelace, Charles Babbage"), std::string::npos) << info;
        EXPECT_NE(info.find("Keywords:        engines, notes"), std::string::npos) << info;
        EXPECT_NE(info.find("Creator:         Tessary 0.14.2"), std::string::npos) << info;
        // The expected text stops after the hours of the offset, so the check does not depend on
        // how the tool prints its minutes.
        EXPECT_NE(info.find("CreationDate:    2024-03-01T18:02:23+01"), std::string::npos) << info;
        EXPECT_NE(info.find("Metadata Stream: yes"), std::string::npos) << info;

        const std::string packet = tool_output("pdfinfo", "poppler-utils", {"-meta", file.string()});
        const auto xml = std::filesystem::path(file).replace_extension(".xml");
        // The unnamed stream is closed at the end of this statement, so the packet is completely
        // on disk before xmllint opens it.
        std::ofstream(xml) << packet;
        // With --noout xmllint prints no document, and its exit status tells whether the packet is
        // well-formed.
        const auto lint = run_tool({"xmllint", "--noout", xml.string()});
        EXPECT_EQ(lint.status, 0) << lint.out << packet;
        EXPECT_NE(packet.find("<rdf:li xml:lang=\"x-default\">Über &lt;alles&gt; &amp; mehr</rdf:li>"),
                  std::string::npos)
            << packet;
        EXPECT_NE(packet.find("<dc:creator><rdf:Seq><rdf:li>Ada Lovelace</rdf:li><rdf:li>Charles Babbage</rdf:li>"),
                  std::string::npos);
        EXPECT_NE(packet.find("<dc:language><rdf:Bag><rdf:li>de-CH</rdf:li>"), std::string::npos);
        EXPECT_NE(packet.find("<dc:identifier>book-1</dc:identifier>"), std::string::npos);
        EXPECT_NE(packet.find("<xmp:CreateDate>2024-03-01T18:02:23+01:00</xmp:CreateDate>"), std::string::npos);

        // The test counts on the catalog being object 1 of the written file.
        const std::string catalog = tool_output("qpdf", "qpdf", {"--show-object=1", file.string()});
        EXPECT_NE(catalog.find("/Lang (de-CH)"), std::string::npos) << catalog;
        // The reading direction was not set, and left to right is the default, so no preferences
        // are written.
        EXPECT_EQ(catalog.find("/ViewerPreferences"), std::string::npos) << catalog;
    }
}

TEST(PdfMetadata, SparseRecordAndReadingDirection)
{
    Metadata m;
    m.creator = "Tessary 0.14.2";
    m.language = "ar";
    m.right_to_left = true;
    const auto file = with_metadata(m);
    expect_qpdf_clean(file);
    const std::string info = tool_output("pdfinfo", "poppler-utils", {file.string()});
    // A field that was not given must be missing altogether, not written with an empty value. The
    // same holds for the packet below.
    EXPECT_EQ(info.find("Title:"), std::string::npos) << info;
    EXPECT_EQ(info.find("CreationDate:"), std::string::npos) << info;
    const std::string catalog = tool_output("qpdf", "qpdf", {"--show-object=1", file.string()});
    // The direction comes from the right_to_left flag. The language is set to Arabic as well, but
    // this check does not tell whether the language alone would be enough.
    EXPECT_NE(catalog.find("/ViewerPreferences << /Direction /R2L >>"), std::string::npos) << catalog;
    const std::string packet = tool_output("pdfinfo", "poppler-utils", {"-meta", file.string()});
    EXPECT_EQ(packet.find("dc:title"), std::string::npos) << packet;
    EXPECT_EQ(packet.find("xmp:CreateDate"), std::string::npos) << packet;
}

} // namespace
} // namespace platform::pdf
