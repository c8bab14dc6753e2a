// drafts.cpp - the draft journal (drafts.hpp).
//
// Design notes:
//   - One lock orders every change of the journal in this process: a save that settles
//     a draft and a newer draft written at that moment never undo each other (the
//     settle reads, compares and removes as one step).
//   - A draft's file is replaced whole through a synced temporary file, so a reader
//     finds the old draft or the new one, never a part of either.
//   - Reading a draft to settle it reads only its header line unless the lengths agree.
#include "folvane/commands/db/drafts.hpp"

#include "content_store.hpp"

#include "folvane/store/command_support.hpp"
#include "folvane/store/store_checks.hpp"

#include "folvane/lib/os_error.hpp"
#include "folvane/utils/file_writer.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>

namespace folvane::commands::db {

namespace fs = std::filesystem;

namespace {

std::mutex& journal_lock()
{
    static std::mutex lock;
    return lock;
}

// The time of the newest save stored of each draft's node in this process, by the draft's
// path; guarded by the journal's lock. A draft the page wrote before that save holds no
// text the store lacks.
std::map<std::string, std::string>& saved_at()
{
    static std::map<std::string, std::string> times;
    return times;
}

// Node ids are the page's UUIDs (or the program's own plain ids): only those name a file.
bool is_draft_name(std::string_view id)
{
    return !id.empty() && id.size() <= 100 && id.front() != '.'
        && id.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_.") == std::string_view::npos;
}

fs::path draft_path(const fs::path& data_dir, std::string_view node_id)
{
    return data_dir / drafts_folder / (std::string(node_id) + ".draft");
}

struct DraftHead {
    std::string node_id;
    std::int64_t word_count = 0;
    std::string at;
    std::uint64_t bytes = 0;
};

struct Draft {
    DraftHead head;
    std::string text;
};

std::optional<DraftHead> parse_head(const std::string& line)
{
    auto json = nlohmann::json::parse(line, nullptr, false);
    if (!json.is_object())
        return std::nullopt;
    try {
        return DraftHead{json.at("node_id").get<std::string>(), json.at("word_count").get<std::int64_t>(),
                         json.at("at").get<std::string>(), json.at("bytes").get<std::uint64_t>()};
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

// The head of the draft at `path`, and its text when `with_text`; none when there is no
// draft or it does not read as one.
std::optional<Draft> read_draft(const fs::path& path, bool with_text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string line;
    if (!std::getline(in, line))
        return std::nullopt;
    auto head = parse_head(line);
    if (!head || head->bytes > max_draft_bytes)
        return std::nullopt;
    Draft draft{std::move(*head), {}};
    if (!with_text)
        return draft;
    draft.text.resize(draft.head.bytes);
    if (!in.read(draft.text.data(), static_cast<std::streamsize>(draft.text.size())))
        return std::nullopt;
    return draft;
}

void warn(std::string_view line)
{
    fmt::print(stderr, "{}\n", line);
    std::fflush(stderr);
}

[[nodiscard]] lib::CommandResult save_draft(lib::CommandCall& call)
{
    TRY_ARG(node_id, call.arg<std::string>("nodeId"));
    TRY_ARG(content, call.arg<std::string>("content"));
    TRY_ARG(word_count, call.arg<std::int64_t>("wordCount"));
    TRY_ARG(at, call.arg<std::string>("at"));
    if (!is_draft_name(node_id))
        return std::unexpected("Invalid node id: " + node_id);
    TRY_CHECK(check_word_count(word_count));
    TRY_CHECK(check_time(at));
    if (content.size() > max_draft_bytes)
        return std::unexpected(fmt::format("The draft of {} is larger than {} MiB", node_id, max_draft_bytes >> 20));

    const auto& data_dir = call.app().paths().data_dir;
    const auto path = draft_path(data_dir, node_id);
    std::lock_guard lock(journal_lock());
    if (auto kept = read_draft(path, false); kept && kept->head.at > at)
        return null_result(); // a newer draft of the node came first
    if (auto saved = saved_at().find(path.string()); saved != saved_at().end() && saved->second >= at)
        return null_result(); // a save the page sent after it is stored already
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (ec)
        return std::unexpected("The draft could not be kept: " + lib::os_error_text(ec));
    const nlohmann::json head = {{"node_id", node_id}, {"word_count", word_count}, {"at", at}, {"bytes", content.size()}};
    if (auto written = utils::replace_file(path, head.dump() + "\n" + content); !written)
        return std::unexpected("The draft could not be kept: " + written.error());
    return null_result();
}

// The nodes whose drafts a page left behind, by id only: what they hold is served by
// put_back_draft, which the book locks hold like any command that names a node.
// Drafts that do not read are removed.
[[nodiscard]] lib::CommandResult list_drafts(lib::CommandCall& call)
{
    const auto folder = call.app().paths().data_dir / drafts_folder;
    std::lock_guard lock(journal_lock());
    std::vector<std::string> ids;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const auto path = entry.path();
        if (path.extension() != ".draft" || !entry.is_regular_file(ec))
            continue;
        auto draft = read_draft(path, false);
        if (!draft || !is_draft_name(draft->head.node_id) || path.stem() != draft->head.node_id) {
            warn("Warning: dropped an unreadable draft: " + path.string());
            fs::remove(path, ec);
            continue;
        }
        ids.push_back(draft->head.node_id);
    }
    std::sort(ids.begin(), ids.end());
    return lib::Json(ids);
}

// Stores the node's draft as the editor's save would, and tells where it went:
// {"put_back": true, "type", "title", "book_title"}. A draft whose text is stored
// already, or whose node is gone, is removed with {"put_back": false}.
[[nodiscard]] lib::CommandResult put_back_draft(lib::CommandCall& call)
{
    TRY_ARG(node_id, call.arg<std::string>("nodeId"));
    TRY_ARG(now, call.arg<std::string>("now"));
    TRY_ARG(today, call.arg<std::string>("today"));
    if (!is_draft_name(node_id))
        return std::unexpected("Invalid node id: " + node_id);
    TRY_CHECK(check_time(now));
    TRY_CHECK(check_day(today));
    TRY_POOL(pool, call);
    const auto path = draft_path(call.app().paths().data_dir, node_id);
    std::optional<Draft> draft;
    {
        std::lock_guard lock(journal_lock());
        draft = read_draft(path, true);
    }
    const lib::Json nothing = {{"put_back", false}};
    if (!draft)
        return nothing;
    TRY_SQL(row, pool.fetch_optional("SELECT n.title, n.type, b.title AS book_title, "
                                     "(SELECT content FROM contents WHERE node_id = n.id) AS content "
                                     "FROM nodes n LEFT JOIN books b ON b.id = n.book_id WHERE n.id = ?",
                                     {node_id}));
    if (!row || row->get<std::optional<std::string>>("content").value_or(std::nullopt) == draft->text) {
        std::lock_guard lock(journal_lock());
        std::error_code ec;
        fs::remove(path, ec); // its node is gone, or its text was saved after all
        return nothing;
    }
    TRY_ARG(kept, store_text(call, node_id, draft->text, draft->head.word_count, now, today));
    if (kept) {
        // A draft that would empty a stored text is refused as such a save is, every time:
        // kept, it would be refused again at each start. The stored text stays, and so
        // does nothing else.
        std::lock_guard lock(journal_lock());
        std::error_code ec;
        fs::remove(path, ec);
        return std::unexpected(fmt::format("the store kept the {} characters it had", *kept));
    }
    return lib::Json{{"put_back", true},
                     {"type", row->get<std::string>("type").value_or("")},
                     {"title", row->get<std::string>("title").value_or("")},
                     {"book_title", row->get<std::string>("book_title").value_or("")}};
}

constexpr lib::CommandSpec draft_specs[] = {
    {"save_draft", lib::RunsOn::Task, save_draft, "keep the draft"},
    {"list_drafts", lib::RunsOn::Task, list_drafts, "list the drafts"},
    {"put_back_draft", lib::RunsOn::Task, put_back_draft, "put the draft back"},
};

} // namespace

void settle_draft(const fs::path& data_dir, const std::string& node_id, std::string_view stored, const std::string& now)
{
    if (!is_draft_name(node_id))
        return;
    const auto path = draft_path(data_dir, node_id);
    std::lock_guard lock(journal_lock());
    auto& saved = saved_at()[path.string()];
    saved = std::max(saved, now);
    auto head = read_draft(path, false);
    if (!head)
        return;
    // A draft the page wrote before it sent this save holds nothing the save lacks: left,
    // it would be put back over this text, and over any stored after it.
    const bool older = head->head.at <= now;
    if (!older && head->head.bytes != stored.size())
        return;
    if (auto draft = older ? head : read_draft(path, true); draft && (older || draft->text == stored)) {
        std::error_code ec;
        fs::remove(path, ec);
    }
}

std::span<const lib::CommandSpec> draft_commands() { return draft_specs; }

} // namespace folvane::commands::db
