// content_store.hpp - the save road of save_content, for the commands that store a
// node's text as the editor's save does (the draft journal's put-back).
#pragma once

#include "folvane/lib/command.hpp"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>

namespace folvane::commands::db {

// True (in SQL, for the node `n`) unless the node is a page the program writes for the
// book: its half title, title page, copyright notice or contents. Their words are no words
// written for the book: the book's count leaves them out, and the day's tally too.
inline constexpr const char* written_for_the_book =
    "NOT (COALESCE(n.zone, 'body') = 'front_matter' AND "
    "COALESCE(n.subtype, '') IN ('half_title', 'title_page', 'copyright', 'toc'))";

// Stores `content` for the node as save_content does (its checks already made): the
// text, the day's tally, the book's save count and every tenth save's backup, and the
// node's draft settled. `pasted_words` of the words gained came in by pasting, dropping or
// importing a file, and are no writing of the day; nor is a page the program writes. The
// day's words are counted from `base_words`, the editor's count of the text it replaces,
// when it gives one (the stored count may be another counter's), else from the stored
// count. Nothing when stored; the stored length when a blank document was refused over a
// stored text, which was kept.
[[nodiscard]] std::expected<std::optional<std::int64_t>, std::string>
store_text(lib::CommandCall& call, const std::string& node_id, const std::string& content, std::int64_t word_count,
           const std::string& now, const std::string& today, std::int64_t pasted_words = 0,
           std::optional<std::int64_t> base_words = std::nullopt);

} // namespace folvane::commands::db
