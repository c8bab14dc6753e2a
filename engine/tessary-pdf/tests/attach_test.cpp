// attach_test.cpp - pdf.attach elements as embedded files: records, refusals and the
// files in the exported PDF.
#include "tessary/pdf_export/attach.hpp"
#include "tessary/pdf_export/export.hpp"

#include "export_fixtures.hpp"

#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/pdf/attach_element.hpp"

#include "platform/pdf/testing/checkers.hpp"

#include <gtest/gtest.h>

namespace tessary::pdf_export {
namespace {

using testing::document_of;
using testing::page;
using testing::pt;
namespace fnd = tessary::foundations;
namespace tp = tessary::pdf;
namespace pdf = platform::pdf;

// What one attachment is made from. The tests fill it by position, so the order of the fields
// matters: {"a.csv"} alone gets the default data, no relationship, no mime type and no
// description.
struct AttachInput {
    const char* path = "data.csv";
    std::string data = "a,b\n1,2\n";
    std::optional<tp::AttachRelationship> relationship = std::nullopt;
    const char* mime = nullptr;
    const char* description = nullptr;
};

// Makes the element numbered `n`. The number goes into both its location and its span, which keeps
// the elements of one document apart and lets a test work out which one an error points at: n = 1
// has span 0x1002, n = 2 has 0x1004.
fnd::Content attach_of(const AttachInput& input, std::uint64_t n)
{
    fnd::Settable<fnd::ChoiceOrNone<tp::AttachRelationship>> relationship;
    // A field the input leaves out stays unset, which is not the same as setting it to none.
    if (input.relationship)
        relationship = fnd::ChoiceOrNone<tp::AttachRelationship>{input.relationship};
    fnd::Settable<tp::MimeType> mime, description;
    if (input.mime)
        mime = tp::MimeType{fnd::Str(input.mime)};
    if (input.description)
        description = tp::MimeType{fnd::Str(input.description)};
    fnd::Content c = fnd::content_new<tp::AttachElem>(
        {.path = tp::AttachPath{fnd::Str(input.path), fnd::Str(input.path)},
         .data = fnd::Bytes::from_vector(std::vector<std::uint8_t>(input.data.begin(), input.data.end())),
         .relationship = relationship,
         .mime_type = mime,
         .description = description});
    fnd::content_set_location(c, fnd::Location{n, 0xa7});
    c.set_span(syntax::Span::from_raw(0x1000 + n * 2));
    return c;
}

// Puts the elements on a single page as start tags with nothing drawn, in the order of the inputs.
// They are numbered from 1, as the count is raised before its use.
layout::pages::LaidOutDocument with_attachments(const std::vector<AttachInput>& inputs)
{
    layout::pages::Page p = page(100, 100);
    std::uint64_t n = 0;
    for (const auto& input : inputs)
        layout::frame_push(p.frame, {pt(0), pt(0)},
                           layout::FrameItem::tag(introspection::Tag::start(attach_of(input, ++n), true)));
    return document_of({std::move(p)});
}

// The context keeps pointers to both arguments, so they must outlive it. The tests hold their
// options in a named variable for this; a temporary passed here would be gone after the statement.
ConversionContext context_of(const layout::pages::LaidOutDocument& document, const PdfExportOptions& options)
{
    ConversionContext c;
    c.document = &document;
    c.options = &options;
    return c;
}

TEST(PdfExportAttachments, Records)
{
    // The only attachment here that is expected to be stored uncompressed. It also has no mime
    // type, and the record is expected to have none either: nothing is filled in from the path or
    // the data.
    const auto zip = std::string("PK\x03\x04", 4) + "zipped";
    const auto document = with_attachments({
        {"data.csv", "a,b\n", std::nullopt, "text/csv", "The table"},
        {"tables/archive.zip", zip, tp::AttachRelationship::Source},
        {"plain.txt", "text", tp::AttachRelationship::Supplement, "application/vnd.example.v1+json"},
    });
    auto options = pdf_options_default();
    options.creation_time = OffsetDateTime{2024, 3, 1, 0, 0, 0, UtcOffset{}};
    const auto context = context_of(document, options);
    const auto attaches = document.index.query(fnd::Selector::elem(tp::AttachElem::table));
    // The loop below indexes `attaches` up to 2 and pairs it with `expected` by position, so the
    // count must hold first, and the query must give the elements in document order.
    ASSERT_EQ(attaches.size(), 3U);
    struct Expected {
        const char* name;
        std::optional<const char*> mime;
        std::optional<const char*> description;
        pdf::Relationship relationship;
        bool stored;
    };
    // An unset relationship is expected as Unspecified. The name keeps its folder, as in
    // "tables/archive.zip".
    const Expected expected[] = {
        {"data.csv", "text/csv", "The table", pdf::Relationship::Unspecified, false},
        {"tables/archive.zip", std::nullopt, std::nullopt, pdf::Relationship::Source, true},
        {"plain.txt", "application/vnd.example.v1+json", std::nullopt, pdf::Relationship::Supplement, false},
    };
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(expected[i].name);
        const auto record = attachment_record(context, attaches[i]);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->name, expected[i].name);
        EXPECT_EQ(record->mime_type.has_value(), expected[i].mime.has_value());
        // Both sides are tested before they are read: if just one has a mime type, the line above
        // has already reported it, and reading the empty one would be undefined.
        if (record->mime_type && expected[i].mime) {
            EXPECT_EQ(record->mime_type->text(), *expected[i].mime);
        }
        // Only whether there is a description is compared, not its text.
        EXPECT_EQ(record->description.has_value(), expected[i].description.has_value());
        EXPECT_EQ(record->relationship, expected[i].relationship);
        EXPECT_EQ(record->store_uncompressed, expected[i].stored);
        // The raw span is what later lets convert_validation_errors point a file error at the
        // element. For the first attachment it is 0x1002.
        EXPECT_EQ(record->location, attaches[i].span().raw());
        ASSERT_TRUE(record->modification_date);
        EXPECT_EQ(record->modification_date->year, 2024);
        // The element's buffer is shared, not copied.
        const auto& data = fnd::content_fields<tp::AttachElem>(attaches[i]).data;
        EXPECT_EQ(record->data.bytes.data(), data.view().data());
    }
    // No document date: no modification date.
    const auto undated_options = pdf_options_default();
    // The same document with options that have no creation time, so the date is the only thing
    // that differs from the first record of the loop.
    const auto undated = context_of(document, undated_options);
    const auto record = attachment_record(undated, attaches[0]);
    ASSERT_TRUE(record);
    EXPECT_FALSE(record->modification_date);
}

TEST(PdfExportAttachments, Refusals)
{
    // A null message marks a case that must succeed. `span_of` is the number, counted from 1, of
    // the attachment the error must point at; it is not read for the successes.
    struct Case {
        const char* name;
        std::vector<AttachInput> inputs;
        const char* message;  // none: success
        std::uint64_t span_of = 0;
    };
    // The path decides what counts as twice: equal data under two paths passes, while one path
    // with other data fails and the error points at the second use. The mime cases cover a type
    // without a slash, with nothing after it, with two slashes and with parameters.
    const Case cases[] = {
        {"no attachments", {}, nullptr},
        {"one data under two paths", {{"a.csv", "same"}, {"b.csv", "same"}}, nullptr},
        {"a path twice, other data", {{"x/data.csv", "one"}, {"x/data.csv", "two"}},
         "attempted to attach file x/data.csv twice", 2},
        {"no slash", {{"a.csv", "1", std::nullopt, "textcsv"}}, "invalid mime type", 1},
        {"empty subtype", {{"a.csv", "1", std::nullopt, "text/"}}, "invalid mime type", 1},
        {"two slashes", {{"a.csv", "1", std::nullopt, "a/b/c"}}, "invalid mime type", 1},
        {"parameters", {{"a.csv", "1", std::nullopt, "text/csv; charset=utf-8"}}, "invalid mime type", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto document = with_attachments(c.inputs);
        const auto options = pdf_options_default();
        // A new writer for each case, so that files embedded by an earlier case can't clash with
        // this one's.
        pdf::Document writer({});
        const auto result = embed_attachments(context_of(document, options), writer);
        if (!c.message) {
            EXPECT_TRUE(result);
            continue;
        }
        // Must stop the test when it fails, since asking a successful result for its error is
        // undefined. The size check likewise guards the index below.
        ASSERT_FALSE(result);
        ASSERT_EQ(result.error().size(), 1U);
        EXPECT_EQ(result.error()[0].message.view(), c.message);
        EXPECT_TRUE(result.error()[0].hints.empty());
        // The inverse of the numbering in attach_of: for the repeated path, 2 gives 0x1000 + 4 =
        // 0x1004, the second element.
        EXPECT_EQ(result.error()[0].span.raw(), 0x1000 + c.span_of * 2);
    }
}

// Goes through the whole export and reads the file back with outside tools: qpdf checks its
// structure and pdfdetach lists what is embedded.
TEST(PdfExportAttachments, InTheFile)
{
    auto document = with_attachments({{"../tables/data.csv", "a,b\n1,2\n", tp::AttachRelationship::Data, "text/csv"}});
    auto options = pdf_options_default();
    options.creation_time = OffsetDateTime{2024, 3, 1, 12, 0, 0, UtcOffset{}};
    const auto bytes = export_pdf(document, options);
    ASSERT_TRUE(bytes);
    const auto file = pdf::testing::write_temp_pdf(*bytes);
    pdf::testing::expect_qpdf_clean(file);
    const std::string list = pdf::testing::tool_output("pdfdetach", "poppler-utils", {"-list", file.string()});
    // The path was given as "../tables/data.csv", but the listing must show the bare file name. "1
    // embedded files" is the tool's own wording, plural even for one.
    EXPECT_NE(list.find("1 embedded files\n1: data.csv"), std::string::npos) << list;

    // Both inputs have the default data, so this also shows that a repeated path is refused when
    // the bytes are equal, and that the refusal comes out of export_pdf as its error.
    document = with_attachments({{"a.csv"}, {"a.csv"}});
    const auto twice = export_pdf(document, options);
    ASSERT_FALSE(twice);
    EXPECT_EQ(twice.error()[0].message.view(), "attempted to attach file a.csv twice");
}

} // namespace
} // namespace tessary::pdf_export
