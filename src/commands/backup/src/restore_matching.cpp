// restore_matching.cpp - which node of a book each text of a backup goes to, matched by
// its place, title and occurrence, with the title alone as a fallback where it is unique.

#include "restore_matching.hpp"

#include "folder_names.hpp"

#include "folvane/commands/backup/backup_names.hpp"
#include "folvane/utils/unicode_space.hpp"

#include <map>
#include <optional>
#include <unordered_map>

namespace folvane::commands::backup {

namespace {

// One text for a heading mark, a place, a title and an occurrence; the separators cannot
// occur in titles the writer would write on one line.
std::string key_of(std::string_view mark, const std::vector<std::string>& place, std::string_view title,
                   int occurrence)
{
    std::string key(mark);
    key.push_back('\x1d');
    for (const auto& part : place)
        key.append(part).push_back('\x1f');
    key.append(title).push_back('\x1e');
    key.append(std::to_string(occurrence));
    return key;
}

// The line a heading becomes in a backup file, as the reader splits it: up to the first
// line feed, without a carriage return before it.
std::string first_line(std::string_view text)
{
    text = text.substr(0, text.find('\n'));
    if (text.ends_with('\r'))
        text.remove_suffix(1);
    return std::string(text);
}

// A node of the book that can take a text, as a backup shows it.
struct LiveNode {
    std::string id;
    std::string title; // to be found by alone when its place changed; empty: never
    std::string key;
};

// The book's nodes with their places in a backup file: the "## " and "### " lines the
// writer puts above them, walked as the writer walks and read as the reader reads.
std::vector<LiveNode> file_places(const ChildrenIndex& index)
{
    std::vector<LiveNode> out;
    std::optional<std::string> part;
    std::optional<std::string> chapter;
    std::unordered_map<std::string, int> seen;
    (void)walk_depth_first(
        index, std::nullopt,
        [&](const BackupNode& node) {
            const auto mark = heading_mark(node.type);
            if (mark.empty())
                return true;
            if (node.type == "part") {
                part.reset();
                chapter.reset();
            } else if (node.type == "chapter") {
                chapter.reset();
            }
            std::vector<std::string> place;
            if (part)
                place.push_back(*part);
            if (chapter)
                place.push_back(*chapter);
            auto title = std::string(utils::trim_unicode_space(first_line(node.title)));
            const auto base = key_of(mark, place, title, 0);
            out.push_back({node.id, std::string(mark) + title, key_of(mark, place, title, seen[base]++)});
            if (node.type == "part")
                part = first_line("## " + node.title);
            else if (node.type == "chapter")
                chapter = first_line("### " + node.title);
            return true;
        },
        [](const BackupNode&) {});
    return out;
}

// The book's nodes with their places in a backup folder: the folders of the parts and
// chapters above them, and the names of their files (folder_names.hpp).
std::vector<LiveNode> folder_places(const ChildrenIndex& index)
{
    std::vector<LiveNode> out;
    std::vector<std::string> folder;
    std::vector<bool> opened;
    FolderNames names;
    (void)walk_depth_first(
        index, std::nullopt,
        [&](const BackupNode& node) {
            const bool container = node.type == "part" || node.type == "chapter";
            opened.push_back(container);
            if (container)
                folder.push_back(sanitize_file_name(node.title));
            if (!container && node.type != "section")
                return true;
            const auto stem = names.take(folder, node.type, node.title);
            // A part's or a chapter's file is named for what it holds, not by its title.
            auto title = container ? std::string() : "#### " + std::string(utils::trim_unicode_space(node.title));
            out.push_back({node.id, std::move(title), key_of("#### ", folder, stem, 0)});
            return true;
        },
        [&](const BackupNode&) {
            if (opened.back())
                folder.pop_back();
            opened.pop_back();
        });
    return out;
}

} // namespace

std::vector<RestoreTarget> match_sections(const std::vector<BackupNode>& nodes,
                                          const std::vector<BackupSection>& sections, BackupForm form)
{
    const ChildrenIndex index(nodes);
    const auto live = form == BackupForm::File ? file_places(index) : folder_places(index);
    std::unordered_map<std::string, std::size_t> by_key;
    std::unordered_map<std::string, std::size_t> by_title;
    std::unordered_map<std::string, int> title_count;
    for (std::size_t i = 0; i < live.size(); ++i) {
        by_key.emplace(live[i].key, i);
        if (live[i].title.empty())
            continue;
        by_title.emplace(live[i].title, i);
        ++title_count[live[i].title];
    }

    std::vector<std::optional<std::size_t>> chosen(sections.size());
    std::vector<bool> taken(live.size(), false);
    // First every text that finds its place, then the others by a title of their own.
    std::unordered_map<std::string, int> seen;
    for (std::size_t s = 0; s < sections.size(); ++s) {
        const auto& section = sections[s];
        const auto base = key_of(section.mark, section.place, section.title, 0);
        const int occurrence = form == BackupForm::File ? seen[base]++ : 0;
        if (section.text.empty())
            continue;
        const auto found = by_key.find(key_of(section.mark, section.place, section.title, occurrence));
        if (found != by_key.end() && !taken[found->second]) {
            taken[found->second] = true;
            chosen[s] = found->second;
        }
    }
    for (std::size_t s = 0; s < sections.size(); ++s) {
        const auto& section = sections[s];
        const auto title = section.mark + section.title;
        if (chosen[s] || section.text.empty() || title_count[title] != 1)
            continue;
        const auto i = by_title.at(title);
        if (!taken[i]) {
            taken[i] = true;
            chosen[s] = i;
        }
    }

    std::vector<RestoreTarget> targets;
    for (std::size_t s = 0; s < sections.size(); ++s) {
        if (chosen[s])
            targets.push_back({live[*chosen[s]].id, &sections[s]});
    }
    return targets;
}

} // namespace folvane::commands::backup
