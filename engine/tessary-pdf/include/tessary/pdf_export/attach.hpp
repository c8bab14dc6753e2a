// attach.hpp - every pdf.attach element of the document as a file embedded in the PDF.
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/content/content.hpp"
#include "tessary/pdf_export/context.hpp"

#include "platform/pdf/attachment.hpp"
#include "platform/pdf/document.hpp"

namespace tessary::pdf_export {

// The writer's record of one attach element: "invalid mime type" at the element's span
// when its media type does not parse.
[[nodiscard]] diag::SourceResult<platform::pdf::Attachment> attachment_record(const ConversionContext& context,
                                                                              const foundations::Content& attach);

// Embeds the attachments in document order; a second attachment of one path fails with
// "attempted to attach file {} twice" at its span.
[[nodiscard]] diag::SourceResult<void> embed_attachments(const ConversionContext& context,
                                                         platform::pdf::Document& writer);

} // namespace tessary::pdf_export
