// drafts.hpp - the draft journal: what the editor holds of a chapter or a section and
// has not saved yet.
//
// While the writer types, the editor writes its open document here several times a
// second, beside the database: "drafts"/<node id>.draft in the data folder, replaced
// whole and synced to the disk as a save is. A page that crashes, or a program that is
// killed, so loses nothing typed more than a moment before. The store's own save of a
// node's text removes the node's draft when the draft holds that very text or was
// written before the save was sent (settle_draft); a draft that holds a text the store
// has already is dropped unread.
// When the page starts again it lists the drafts that are left (list_drafts, node ids
// only) and has each one stored as the editor's save would (put_back_draft, which a
// locked book refuses as any command naming its node: its drafts wait for its password).
//
// A draft file is one line of JSON (node id, word count, the time the page wrote it,
// the text's length in bytes), a line feed, and the document's text as the editor has
// it. Commands run side by side, so a draft may arrive after a newer one of its node:
// the newer one stays.
#pragma once

#include "folvane/lib/command.hpp"

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace folvane::commands::db {

// The folder of the journal in the data folder.
inline constexpr std::string_view drafts_folder = "drafts";
// A draft larger than this is refused (the editor shows at most 2 Mi characters).
inline constexpr std::size_t max_draft_bytes = 16u * 1024 * 1024;

// Removes the draft of `node_id` when it holds `stored`, the text just saved, or when the
// page wrote it before `now`, the time the page sent the save: the save holds all it
// held. A draft older than a stored save that arrives after it is not kept. A failure
// leaves it (the next start finds the text stored and drops it).
void settle_draft(const std::filesystem::path& data_dir, const std::string& node_id, std::string_view stored,
                  const std::string& now);

// save_draft, list_drafts, put_back_draft.
[[nodiscard]] std::span<const lib::CommandSpec> draft_commands();

} // namespace folvane::commands::db
