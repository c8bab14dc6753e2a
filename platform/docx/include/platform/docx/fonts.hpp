// fonts.hpp - the faces of a font family, found in a folder of font files and cut down to
// the letters a document uses, for the document to carry them.
//
// A face is told by its own tables: the family of its name table (the typographic family
// when it has one), its weight and its italic flag. Of a family in several weights the
// regular is the upright face nearest weight 400 and the bold the one nearest 700 (at
// least 600); the italics likewise. A face whose embedding licence forbids embedding
// (restricted, or bitmaps only) is never taken. Each face taken is subset to the letters
// given and the printable ASCII range (page numbers, leaders and the writer's later
// edits), by HarfBuzz's subsetter; a face it cannot subset is carried whole.
#pragma once

#include "platform/docx/wml.hpp"

#include <filesystem>
#include <optional>
#include <set>
#include <string_view>

namespace platform::docx {

// The family's faces in `folder` (not its subfolders), or none when the folder holds no
// face of that family (compared without regard to ASCII case) that may be embedded.
[[nodiscard]] std::optional<wml::EmbeddedFont> embeddable_family(const std::filesystem::path& folder,
                                                                 std::string_view family,
                                                                 const std::set<char32_t>& letters);

} // namespace platform::docx
