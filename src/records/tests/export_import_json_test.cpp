// The export request and result, and the import preview that goes out and comes back.
#include "folvane/records/export_document_payload.hpp"
#include "folvane/records/export_result.hpp"
#include "folvane/records/import_preview.hpp"
#include "folvane/records/import_result.hpp"
#include "folvane/records/json_codec.hpp"

#include <gtest/gtest.h>

namespace folvane::records {
namespace {

TEST(ExportDocumentPayloadJson, ReaderCases)
{
    const struct {
        const char* name;
        const char* json;
        const char* error; // nullptr: reads
    } cases[] = {
        {"content with only json", R"({"format":"pdf","book_title":"B","section_title":"S","content":{"json":{}}})",
         nullptr},
        {"empty content", R"({"format":"md","book_title":"B","section_title":"S","content":{},"other":1})", nullptr},
        {"null book id", R"({"format":"md","book_title":"B","section_title":"S","content":{},"book_id":null})",
         nullptr},
        {"array form", R"(["md","B","S",[null,"# T",null],null,null])", nullptr},
        {"null content", R"({"format":"md","book_title":"B","section_title":"S","content":null})",
         R"(field "content": invalid type: expected struct ExportContent, found null)"},
        {"number for the book id", R"({"format":"md","book_title":"B","section_title":"S","content":{},"book_id":7})",
         R"(invalid type for field "book_id": expected a string, found an integer)"},
        {"missing in checking order", R"({"content":{},"format":"md"})", R"(missing field "book_title")"},
        {"content missing", R"({"format":"md","book_title":"B","section_title":"S"})", R"(missing field "content")"},
        {"five elements", R"(["md","B","S",[null,null,null],null])",
         "invalid length 5, expected struct ExportDocumentPayload with 6 elements"},
        {"seven elements", R"(["md","B","S",[null,null,null],null,null,null])",
         "invalid length 7, expected fewer elements in array"},
        {"content array of two", R"(["md","B","S",[null,null],null,null])",
         R"(field "content": invalid length 2, expected struct ExportContent with 3 elements)"},
        {"content array of four", R"(["md","B","S",[null,null,null,null],null,null])",
         R"(field "content": invalid length 4, expected fewer elements in array)"},
        {"a string", R"("payload")", "invalid type: expected struct ExportDocumentPayload, found a string"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto payload = export_document_payload_from_json(Json::parse(c.json));
        if (!c.error) {
            EXPECT_TRUE(payload.has_value()) << payload.error();
            continue;
        }
        ASSERT_FALSE(payload.has_value());
        EXPECT_EQ(payload.error(), c.error);
    }
}

TEST(ExportDocumentPayloadJson, AbsentMeansLeftOutOrNullAndFalseIsAValue)
{
    const auto array_form = export_document_payload_from_json(Json::parse(R"(["md","B","S",[null,"# T",null],null,null])"));
    ASSERT_TRUE(array_form.has_value());
    EXPECT_EQ(array_form->content, (ExportContent{std::nullopt, "# T", std::nullopt}));
    EXPECT_EQ(array_form->output_path, std::nullopt);
    EXPECT_EQ(array_form->book_id, std::nullopt);

    const auto object_form = export_document_payload_from_json(
        Json::parse(R"({"format":"docx","book_title":"B","section_title":"S","content":{"json":false},"output_path":"/o"})"));
    ASSERT_TRUE(object_form.has_value());
    EXPECT_EQ(object_form->content.json, Json(false));
    EXPECT_EQ(object_form->output_path, "/o");
    EXPECT_EQ(object_form->book_id, std::nullopt);
    const auto null_json = from_json<ExportContent>(Json::parse(R"({"json":null,"html":"<p/>"})"));
    ASSERT_TRUE(null_json.has_value());
    EXPECT_EQ(null_json->json, std::nullopt);
    EXPECT_EQ(null_json->html, "<p/>");
}

TEST(ExportResultJson, PathFirstWithEscapes)
{
    EXPECT_EQ(export_result_to_json({"C:\\out\\\"a\".pdf", "pdf"}).dump(),
              R"({"path":"C:\\out\\\"a\".pdf","format":"pdf"})");
    EXPECT_EQ(write_json(ImportResult{"b1", "T"}), R"({"book_id":"b1","title":"T"})");
}

ImportPreview sample_preview()
{
    ImportNode section{"section", "S", "<p>x \"y\"</p>", 2, {}};
    ImportNode chapter{"chapter", "C", "", 0, {section, section}};
    return ImportPreview{"/in/book.md", "Book", 1, 1, 2, 4, {ImportNode{"part", "P", "", 0, {chapter}}}};
}

TEST(ImportPreviewJson, WrittenFormReadsBackEqual)
{
    const ImportPreview preview = sample_preview();
    const std::string text = write_json(preview);
    EXPECT_TRUE(text.starts_with(R"({"file_path":"/in/book.md","title":"Book","part_count":1,"chapter_count":1,)"
                                 R"("section_count":2,"word_count":4,"structure":[{"level":"part",)"));
    EXPECT_NE(text.find(R"("word_count":2,"children":[]})"), std::string::npos) << "a leaf writes []";
    EXPECT_EQ(import_preview_from_json(Json::parse(text)), preview);
    Json written = Json::parse(text);
    written.erase("author"); // the preview's answer leaves out an author the file did not name
    EXPECT_EQ(import_preview_to_json(preview).dump(), written.dump());
    auto named = preview;
    named.author = "Ann";
    EXPECT_TRUE(import_preview_to_json(named).dump().ends_with(R"(,"author":"Ann"})"));
}

TEST(ImportPreviewJson, ReaderCases)
{
    const std::string head = R"({"file_path":"f","title":"t","part_count":0,"chapter_count":0,"section_count":0,)"
                             R"("word_count":0,"structure":)";
    const struct {
        const char* name;
        std::string json;
        const char* error;
    } cases[] = {
        {"empty structure", head + "[]}", nullptr},
        {"extra keys ignored", head + R"([{"id":"x","level":"section","title":"s","content":"","word_count":0,)"
                                      R"("children":[]}],"format":"md"})", nullptr},
        {"node as five elements", head + R"([["section","s","",0,[]]]})", nullptr},
        {"count zero", head + R"([["section","s","",0,[]]]})", nullptr},
        {"node of four elements", head + R"([["section","s","",0]]})",
         "invalid length 4, expected struct ImportNode with 5 elements"},
        {"negative count", head + R"([["section","s","",-1,[]]]})",
         R"(invalid value for field "word_count": -1, expected an unsigned 64-bit integer)"},
        {"fractional count", head + R"([["section","s","",2.5,[]]]})",
         R"(invalid type for field "word_count": expected an unsigned 64-bit integer, found a fractional number)"},
        {"count past 64 bits", head + R"([["section","s","",18446744073709551616,[]]]})",
         R"(invalid type for field "word_count": expected an unsigned 64-bit integer)"},
        {"node without children", head + R"([{"level":"section","title":"s","content":"","word_count":0}]})",
         R"(missing field "children")"},
        {"null structure", head + "null}", R"(invalid type for field "structure": expected a sequence, found null)"},
        {"null text", head + R"([["section",null,"",0,[]]]})",
         R"(invalid type for field "title": expected a string, found null)"},
        {"preview of six elements", R"(["f","t",0,0,0,0])",
         "invalid length 6, expected struct ImportPreview with 8 elements"},
        {"preview of seven elements, without its author", R"(["f","t",0,0,0,0,[]])", nullptr},
        {"preview with an author", head + R"([],"author":"Ann"})", nullptr},
        {"an author of another type", R"(["f","t",0,0,0,0,[],1])",
         R"(invalid type for field "author": expected a string, found an integer)"},
        {"preview of nine elements", R"(["f","t",0,0,0,0,[],null,1])", "invalid length 9, expected fewer elements in array"},
        {"a number", "5", "invalid type: expected struct ImportPreview, found an integer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto preview = import_preview_from_json(Json::parse(c.json));
        if (!c.error) {
            EXPECT_TRUE(preview.has_value()) << preview.error();
            continue;
        }
        ASSERT_FALSE(preview.has_value());
        EXPECT_NE(preview.error().find(c.error), std::string::npos) << preview.error();
    }
}

} // namespace
} // namespace folvane::records
