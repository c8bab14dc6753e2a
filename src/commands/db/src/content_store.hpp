// content_store.hpp - the save road of save_content, for the commands that store a
// node's text as the editor's save does (the draft journal's put-back).
#pragma once

#include "folvane/lib/command.hpp"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>

namespace folvane::commands::db {

// Stores `content` for the node as save_content does (its checks already made): the
// text, the day's tally, the book's save count and every tenth save's backup, and the
// node's draft settled. Nothing when stored; the stored length when a blank document
// was refused over a stored text, which was kept.
[[nodiscard]] std::expected<std::optional<std::int64_t>, std::string>
store_text(lib::CommandCall& call, const std::string& node_id, const std::string& content, std::int64_t word_count,
           const std::string& now, const std::string& today);

} // namespace folvane::commands::db
