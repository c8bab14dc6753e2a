// attach.cpp - embed_attachments: pdf.attach elements as the writer's attachments.
#include "tessary/pdf_export/attach.hpp"

#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/selectors/selector.hpp"
#include "tessary/pdf/attach_element.hpp"
#include "tessary/pdf_export/metadata.hpp"
#include "tessary/pdf_export/util.hpp"

#include "platform/pdf/file_type.hpp"

#include <fmt/format.h>

#include <memory>

namespace tessary::pdf_export {

namespace pdf = platform::pdf;

namespace {

// Maps the element's own choice to the writer's enumeration; attachment_record calls it for each
// element.
pdf::Relationship relationship_of(const foundations::Settable<foundations::ChoiceOrNone<tessary::pdf::AttachRelationship>>& field)
{
    // Two kinds of absence end here: the field was not set at all, or it was set to none.
    if (!field || !field->choice)
        return pdf::Relationship::Unspecified;
    switch (*field->choice) {
    case tessary::pdf::AttachRelationship::Source:
        return pdf::Relationship::Source;
    case tessary::pdf::AttachRelationship::Data:
        return pdf::Relationship::Data;
    case tessary::pdf::AttachRelationship::Alternative:
        return pdf::Relationship::Alternative;
    case tessary::pdf::AttachRelationship::Supplement:
        return pdf::Relationship::Supplement;
    }
    return pdf::Relationship::Unspecified;
}

} // namespace

// An unparsable mime type is the one failure here; a missing type or description is skipped.
diag::SourceResult<pdf::Attachment> attachment_record(const ConversionContext& context,
                                                      const foundations::Content& attach)
{
    const auto& fields = foundations::content_fields<tessary::pdf::AttachElem>(attach);
    pdf::Attachment out;
    out.name = std::string(fields.path.source.view());
    if (fields.mime_type && fields.mime_type->text) {
        out.mime_type = pdf::MimeType::parse(fields.mime_type->text->view());
        if (!out.mime_type)
            return std::unexpected(export_error("invalid mime type", {}, attach.span()));
    }
    if (fields.description && fields.description->text)
        out.description = std::string(fields.description->text->view());
    out.relationship = relationship_of(fields.relationship);
    // The writer holds a reference to the element's buffer, not a copy.
    auto owner = std::make_shared<foundations::Bytes>(fields.data);
    // The view is taken from the shared object, not from fields.data, so it stays valid for as
    // long as the owner stored beside it.
    out.data = pdf::SharedBytes{owner->view(), owner};
    // The type comes from the bytes themselves, not from the name or the declared mime type. Data
    // already compressed gains little from a second pass.
    if (const auto type = pdf::detect_file_type(out.data.bytes))
        out.store_uncompressed = pdf::is_compressed_type(*type);
    out.modification_date = document_date(context);
    // Kept as a raw number so that an error found at finish can be turned back into a source span.
    out.location = attach.span().raw();
    return out;
}

// Stops at the first failure; convert_document then abandons the writer, with whatever was
// embedded before.
diag::SourceResult<void> embed_attachments(const ConversionContext& context, pdf::Document& writer)
{
    // Asks the whole document's index, so a page selection does not leave attachments out.
    const auto elements =
        context.document->index.query(foundations::Selector::elem(tessary::pdf::AttachElem::table));
    for (const foundations::Content& attach : elements) {
        auto record = attachment_record(context, attach);
        if (!record)
            return std::unexpected(std::move(record).error());
        // Copied first, because the record is moved into the writer before the message needs its
        // name.
        const std::string name = record->name;
        if (!writer.embed_file(std::move(*record)))
            return std::unexpected(export_error(fmt::format("attempted to attach file {} twice", name), {}, attach.span()));
    }
    return {};
}

} // namespace tessary::pdf_export
