// reader.hpp - reading the document model out of the bytes of a DOCX package.
//
// Packages come from users' files and are untrusted. The package is read in memory,
// never extracted; every part is inflated under the archive's limits (at most 256 MiB,
// and at most 100 times its compressed size once past 1 MiB); part names and
// relationship targets that point outside the package are refused; XML with a document
// type declaration is refused, so no entity is ever defined, and of the references only
// the predefined and numeric ones are decoded, once. The main document is the part the
// package relationships name as the office document, not a fixed name.
#pragma once

#include "platform/docx/document.hpp"

#include <expected>
#include <string>

namespace platform::docx {

class Error {
public:
    explicit Error(std::string text)
        : m_text(std::move(text))
    {
    }
    [[nodiscard]] const std::string& text() const { return m_text; }

private:
    std::string m_text;
};

// Nesting of tables, content controls and groups inside paragraphs deeper than this is
// refused: real documents stay far below it, and the walks over the model recurse.
inline constexpr int max_nesting = 64;

[[nodiscard]] std::expected<Document, Error> read_document(std::string bytes);

} // namespace platform::docx
