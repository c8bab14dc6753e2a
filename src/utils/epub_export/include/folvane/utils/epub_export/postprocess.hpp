// postprocess.hpp - the last pass over a generated EPUB package.
//
// The archive is copied entry by entry, in order and with each entry's own compression
// (so "mimetype" stays first and stored), and in the package document
// "OEBPS/content.opf" every language element whose id was written with the creators'
// prefix ("dc:language id=\"epub-creator-") gets the prefix "epub-lang-". Content that
// is not UTF-8 and every other entry are copied unchanged.
#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace folvane::utils::epub_export {

[[nodiscard]] std::expected<std::string, std::string> postprocess_epub(std::string_view bytes);

} // namespace folvane::utils::epub_export
