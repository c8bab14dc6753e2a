// metadata.hpp - the document's metadata record for the writer: title, description,
// authors, keywords, language, creating application, identifier, date and direction.
#pragma once

#include "tessary/pdf_export/context.hpp"
#include "tessary/text/lang.hpp"
#include "tessary/text/region.hpp"

#include "platform/pdf/metadata.hpp"

#include <optional>
#include <string_view>

namespace tessary::pdf_export {

inline constexpr std::string_view creator_name = "Tessary 0.14.2";

struct DocumentLanguage {
    text::Lang lang = text::Lang::english;
    std::optional<text::Region> region;
};

// The record for every export; an absent language counts as English.
[[nodiscard]] platform::pdf::Metadata build_metadata(const ConversionContext& context,
                                                     const std::optional<DocumentLanguage>& language);

// The document's date for the writer: an explicit date as it is (without offset), the
// automatic date from the options' creation time, none for `none`, a time alone or a
// negative year. Fields beyond what a PDF date holds are limited, never rejected.
[[nodiscard]] std::optional<platform::pdf::Date> document_date(const ConversionContext& context);

// The document's own language, when it sets one.
[[nodiscard]] std::optional<DocumentLanguage> document_language(const layout::pages::LaidOutDocument& document);

} // namespace tessary::pdf_export
