// metadata_test.cpp - the metadata record from the document's information and the export
// options, and the record in an exported file.
#include "tessary/pdf_export/export.hpp"
#include "tessary/pdf_export/metadata.hpp"

#include "export_fixtures.hpp"

#include "platform/pdf/testing/checkers.hpp"

#include <gtest/gtest.h>

namespace tessary::pdf_export {
namespace {

namespace pdf = platform::pdf;
using testing::document_of;
using testing::page;

// The result of calendar_date is dereferenced unchecked, so pass only days that exist in the
// calendar. It takes year -44, so the case with that date tests the refusal by document_date, not
// a failure to build the date.
foundations::Datetime date_of(std::int32_t year, unsigned month, unsigned day)
{
    return foundations::Datetime::of_date(*foundations::calendar_date(year, month, day));
}

// Owns what a context points to. Each case makes a fresh one, so nothing a case sets can reach the
// next.
struct Input {
    layout::pages::LaidOutDocument document = document_of({});
    PdfExportOptions options = pdf_options_default();

    // The context holds pointers into this object, so the Input must outlive it and must not be
    // moved while the context is in use. Everything but the document and options keeps its
    // default.
    [[nodiscard]] ConversionContext context() const
    {
        ConversionContext c;
        c.document = &document;
        c.options = &options;
        return c;
    }
};

TEST(PdfExportMetadata, Fields)
{
    struct Case {
        const char* name;
        // A plain function pointer: the lambdas in the table convert to it only while they capture
        // nothing.
        void (*prepare)(Input&);
        // Handed to build_metadata beside the context, not taken from the document. Without one
        // the record is expected to say "en"; with one, code and region are joined and the region
        // put in capitals, so de and ch give "de-CH".
        std::optional<DocumentLanguage> language;
        pdf::Metadata expected;
    };
    // Starts from the values a case without settings expects and runs the change last, so a case
    // can overwrite them, as the Arabic one does with the language.
    auto base = [](auto&& change) {
        pdf::Metadata m;
        m.creator = "Tessary 0.14.2";
        m.language = "en";
        change(m);
        return m;
    };
    const Case cases[] = {
        {"nothing set: creator and language only", [](Input&) {}, std::nullopt, base([](pdf::Metadata&) {})},
        {"empty texts and lists count as absent",
         [](Input& s) {
             s.document.info.metadata.title = foundations::Str("");
             s.document.info.metadata.description = foundations::Str("");
         },
         std::nullopt, base([](pdf::Metadata&) {})},
        {"every field, in order",
         [](Input& s) {
             auto& m = s.document.info.metadata;
             m.title = foundations::Str("Notes");
             m.description = foundations::Str("On engines");
             m.author = {foundations::Str("Ada"), foundations::Str("Charles")};
             // Deliberately out of alphabetical order: the expected list is b, a as well, so
             // sorting the keywords would fail.
             m.keywords = {foundations::Str("b"), foundations::Str("a")};
             // The identifier comes from the export options, while the other fields here come from
             // the document's information.
             s.options.identifier = "";
         },
         std::nullopt,
         base([](pdf::Metadata& m) {
             m.title = "Notes";
             m.description = "On engines";
             m.authors = {"Ada", "Charles"};
             m.keywords = {"b", "a"};
             m.identifier = "";
         })},
        {"Arabic reads right to left", [](Input&) {}, DocumentLanguage{*text::Lang::from_code("ar"), std::nullopt},
         base([](pdf::Metadata& m) {
             m.language = "ar";
             // No input sets a direction: it has to follow from the language code alone.
             m.right_to_left = true;
         })},
        {"a region joins the code", [](Input&) {},
         DocumentLanguage{*text::Lang::from_code("de"), text::Region::from_code("ch")},
         base([](pdf::Metadata& m) { m.language = "de-CH"; })},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Input setup;
        c.prepare(setup);
        EXPECT_EQ(build_metadata(setup.context(), c.language), c.expected);
    }
}

TEST(PdfExportMetadata, Dates)
{
    using Offset = pdf::Date::Offset;
    struct Case {
        const char* name;
        // The flag asks for the automatic date, the second member is an explicit one. With the
        // flag off and no date the result is empty, even when a creation time is given.
        model::DocumentDate setting;
        // Read for the automatic date only: the explicit 2024 case passes a creation time in 2000
        // and still expects 2024.
        std::optional<OffsetDateTime> created;
        std::optional<pdf::Date> expected;
    };
    // Month to second are 5, 6, 7, 8, 9, all different, so two swapped fields show up in the
    // comparison.
    const auto when = [](std::int32_t year, std::optional<UtcOffset> offset) {
        return OffsetDateTime{year, 5, 6, 7, 8, 9, offset};
    };
    // The fourth clock value, 500, has no counterpart in the expected date, which ends at the
    // second, 23.
    const auto both = foundations::Datetime::of_both(*foundations::calendar_date(2024, 3, 1),
                                                     foundations::ClockTime{18, 2, 23, 500});
    const auto auto_date = model::DocumentDate{true, std::nullopt};
    // Out-of-range parts are clamped one by one: an offset of -25 h 75 min becomes -23 h 59 min,
    // and the year 12000 becomes 9999. A negative year is not clamped but gives no date at all. A
    // zero offset stays distinct from a missing one, which means local time.
    const Case cases[] = {
        {"none", {false, std::nullopt}, when(2024, UtcOffset{}), std::nullopt},
        {"an explicit date, without offset", {false, date_of(2024, 3, 1)}, when(2000, UtcOffset{}),
         pdf::Date{2024, 3, 1, std::nullopt, std::nullopt, std::nullopt, std::nullopt}},
        {"an explicit date and time", {false, both}, std::nullopt, pdf::Date{2024, 3, 1, 18, 2, 23, std::nullopt}},
        {"a time alone", {false, foundations::Datetime::of_time({1, 2, 3, 0})}, std::nullopt, std::nullopt},
        {"a negative year", {false, date_of(-44, 3, 15)}, std::nullopt, std::nullopt},
        {"automatic without a creation time", auto_date, std::nullopt, std::nullopt},
        {"automatic in UTC", auto_date, when(2024, UtcOffset{}), pdf::Date{2024, 5, 6, 7, 8, 9, Offset{0, 0}}},
        {"automatic at -25 h 75 min", auto_date, when(2024, UtcOffset{-25, 75}),
         pdf::Date{2024, 5, 6, 7, 8, 9, Offset{-23, 59}}},
        {"automatic at +25 h", auto_date, when(2024, UtcOffset{25, 0}), pdf::Date{2024, 5, 6, 7, 8, 9, Offset{23, 0}}},
        {"automatic in local time", auto_date, when(2024, std::nullopt),
         pdf::Date{2024, 5, 6, 7, 8, 9, std::nullopt}},
        {"the year 12000", auto_date, when(12000, std::nullopt), pdf::Date{9999, 5, 6, 7, 8, 9, std::nullopt}},
        {"automatic with a negative year", auto_date, when(-1, UtcOffset{}), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Input setup;
        setup.document.info.metadata.date = c.setting;
        setup.options.creation_time = c.created;
        EXPECT_EQ(document_date(setup.context()), c.expected);
    }
    Input capped;
    // Month 13 and day 32 are cut to 12 and 31 instead of losing the date. The document's own date
    // setting is left at its default, which must therefore behave as automatic.
    capped.options.creation_time = OffsetDateTime{2024, 13, 32, 1, 2, 3, UtcOffset{}};
    const auto date = document_date(capped.context());
    // Stops the test here, since the lines below dereference the date.
    ASSERT_TRUE(date);
    EXPECT_EQ(date->month, 12);
    EXPECT_EQ(date->day, 31);
}

TEST(PdfExportMetadata, InTheFile)
{
    auto document = document_of({page(100, 100)});
    document.info.metadata.title = foundations::Str("Die Reise");
    document.info.metadata.author = {foundations::Str("Jo")};
    document.info.locale = realize::DocumentLocale{text::Lang::from_code("de"), text::Region::from_code("AT")};
    auto options = pdf_options_default();
    // A zero offset, which pdfinfo prints as the closing Z of the creation date below.
    options.creation_time = OffsetDateTime{2025, 1, 2, 3, 4, 5, UtcOffset{}};
    const auto bytes = export_pdf(document, options);
    ASSERT_TRUE(bytes);
    const auto file = platform::pdf::testing::write_temp_pdf(*bytes);
    platform::pdf::testing::expect_qpdf_clean(file);
    // The searches below include the spaces with which pdfinfo pads its labels, so they depend on
    // its column layout as well as on the values.
    const std::string info = platform::pdf::testing::tool_output("pdfinfo", "poppler-utils", {"-isodates", file.string()});
    EXPECT_NE(info.find("Title:           Die Reise"), std::string::npos) << info;
    EXPECT_NE(info.find("Author:          Jo"), std::string::npos) << info;
    EXPECT_NE(info.find("Creator:         Tessary 0.14.2"), std::string::npos) << info;
    EXPECT_NE(info.find("CreationDate:    2025-01-02T03:04:05Z"), std::string::npos) << info;
    // The catalog is looked up by number, so this holds only while the writer gives it object 1.
    const std::string catalog = platform::pdf::testing::tool_output("qpdf", "qpdf", {"--show-object=1", file.string()});
    EXPECT_NE(catalog.find("/Lang (de-AT)"), std::string::npos) << catalog;
}

} // namespace
} // namespace tessary::pdf_export
