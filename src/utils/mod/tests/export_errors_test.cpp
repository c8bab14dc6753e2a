// The failure texts of export and import steps, and what they write to standard error.
#include "folvane/utils/export_errors.hpp"

#include <gtest/gtest.h>

#include <cerrno>

namespace folvane::utils {
namespace {

// An error type that offers only message(). The same mapping call also takes std::error_code and
// std::string as errors, so the cause text has to be fetched according to the type.
struct ZipError {
    std::string message() const { return "entry name clash"; }
};

TEST(ExportErrors, PrefixThenCauseAndNothingAfter)
{
    // Capture starts before the first mapping, so the one check at the end covers all four
    // failures.
    testing::internal::CaptureStderr();
    // EACCES is 13 on Linux. A system error's cause is its message followed by that number.
    const std::error_code denied(EACCES, std::generic_category());
    EXPECT_EQ(map_export_error(ExportStep::DocumentRtfWrite, std::expected<int, std::error_code>(std::unexpected(denied)))
                  .error(),
              "Failed to write RTF output file: Permission denied (os error 13)");
    // An empty cause still leaves the prefix whole, with its colon and trailing space.
    EXPECT_EQ(map_export_error(ExportStep::DocumentRtf, std::expected<int, std::string>(std::unexpected(""))).error(),
              "RTF export failed: ");
    EXPECT_EQ(map_export_error(ExportStep::BookDocxPack, std::expected<void, ZipError>(std::unexpected(ZipError{})))
                  .error(),
              "DOCX pack failed: entry name clash");
    EXPECT_EQ(map_read_file_error(std::expected<std::string, std::string>(std::unexpected("bad bytes"))).error(),
              "Failed to read file: bad bytes");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(ExportErrors, EveryStepHasItsPrefix)
{
    const struct {
        ExportStep step;
        const char* prefix;
    } cases[] = {
        {ExportStep::DocumentPdf, "PDF export failed: "},
        {ExportStep::DocumentDocxParse, "Failed to parse TipTap AST for DOCX export: "},
        {ExportStep::DocumentDocxCreate, "Failed to create DOCX output file: "},
        {ExportStep::DocumentDocxZip, "Failed to write DOCX ZIP archive: "},
        {ExportStep::ExportsDir, "Cannot create exports dir: "},
        {ExportStep::BookEpub, "Full-book EPUB export failed: "},
        {ExportStep::BookDocx, "Full-book DOCX export failed: "},
        {ExportStep::BookDocxCreate, "Cannot create DOCX file: "},
    };
    // The cause is the same for each row, so a mismatch points at the prefix: DocumentPdf must
    // give "PDF export failed: why".
    for (const auto& c : cases)
        EXPECT_EQ(map_export_error(c.step, std::expected<int, std::string>(std::unexpected("why"))).error(),
                  std::string(c.prefix) + "why");
}

TEST(ExportErrors, SuccessPassesThroughSilently)
{
    // BookPdf is the step that writes to the console when it fails, so silence on success is worth
    // checking here.
    testing::internal::CaptureStderr();
    EXPECT_EQ(map_export_error(ExportStep::BookPdf, std::expected<int, std::string>(7)), 7);
    // The void form has no value to compare, so has_value() alone shows that success came through.
    EXPECT_TRUE(map_export_error(ExportStep::BookPdf, std::expected<void, std::string>()).has_value());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(ExportErrors, FullBookPdfAlsoTellsTheConsole)
{
    testing::internal::CaptureStderr();
    const auto mapped = map_export_error(ExportStep::BookPdf, std::expected<int, std::string>(std::unexpected("boom")));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), ">>> FULL BOOK PDF ERROR: boom\n");
    EXPECT_EQ(mapped.error(), "Full-book PDF export failed: boom");
}

} // namespace
} // namespace folvane::utils
