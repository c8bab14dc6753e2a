#include "folvane/commands/backup/backup_folder_tree.hpp"

#include "new_file.hpp"

#include "folvane/commands/backup/backup_names.hpp"
#include "folvane/commands/backup/html_to_markdown.hpp"
#include "folvane/lib/os_error.hpp"

namespace folvane::commands::backup {

std::expected<std::int64_t, std::string> walk_backup_tree(const std::optional<std::string>& parent,
                                                          const std::filesystem::path& folder,
                                                          const ChildrenIndex& index, const ContentsMap& contents)
{
    std::int64_t total = 0;
    std::string failure;
    // The folder each open part or chapter writes into; sections and other nodes write
    // into their parent's folder, and so do their own children.
    std::vector<std::filesystem::path> folders = {folder};
    std::vector<bool> opened; // per entered node: whether it pushed a folder
    const auto end = walk_depth_first(
        index, parent,
        [&](const BackupNode& child) {
            const auto name = sanitize_file_name(child.title);
            const bool container = child.type == "part" || child.type == "chapter";
            opened.push_back(container);
            if (container) {
                auto into = folders.back() / name;
                std::error_code ec;
                std::filesystem::create_directories(into, ec);
                if (ec) {
                    failure = lib::os_error_text(ec);
                    return false;
                }
                folders.push_back(std::move(into));
            } else if (child.type == "section") {
                const auto text = contents.find(child.id);
                const auto markdown = html_to_markdown(text == contents.end() ? std::string_view() : text->second);
                auto written = write_new_file(folders.back(), numbered(name, ".md"), markdown);
                if (!written) {
                    failure = written.error();
                    return false;
                }
                total += static_cast<std::int64_t>(markdown.size());
            }
            return true;
        },
        [&](const BackupNode&) {
            if (opened.back())
                folders.pop_back();
            opened.pop_back();
        });
    if (end == WalkEnd::Stopped)
        return std::unexpected(std::move(failure));
    return total;
}

} // namespace folvane::commands::backup
