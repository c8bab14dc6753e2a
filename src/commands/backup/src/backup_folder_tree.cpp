/*
 * Writes the outline below a node as a folder tree, depth first: parts and chapters become
 * folders, sections become Markdown files, and the byte counts of the Markdown are summed back up
 * through the recursion.
 */
#include "folvane/commands/backup/backup_folder_tree.hpp"

#include "new_file.hpp"

#include "folvane/commands/backup/backup_names.hpp"
#include "folvane/utils/html/html_to_markdown.hpp"
#include "folvane/lib/os_error.hpp"

namespace folvane::commands::backup {

// The first error ends the whole walk; folders and files made before it stay.
std::expected<std::int64_t, std::string> walk_backup_tree(const std::optional<std::string>& parent,
                                                          const std::filesystem::path& folder,
                                                          const ChildrenIndex& index, const ContentsMap& contents)
{
    std::int64_t total = 0;
    for (const BackupNode* child : index.children(parent)) {
        const auto name = sanitize_file_name(child->title);
        // Stays the parent's folder for a section or unknown type, so nodes below one land there
        // too.
        auto into = folder;
        if (child->type == "part" || child->type == "chapter") {
            into = folder / name;
            std::error_code ec;
            // An existing folder is no error: siblings "A:B" and "A?B" both become "A-B" and share
            // one.
            std::filesystem::create_directories(into, ec);
            if (ec)
                return std::unexpected(lib::os_error_text(ec));
        } else if (child->type == "section") {
            const auto text = contents.find(child->id);
            // A section absent from the map still gets its file, converted from empty text.
            const auto markdown
                = utils::html::html_to_markdown(text == contents.end() ? std::string_view() : text->second);
            auto written = write_new_file(folder, numbered(name, ".md"), markdown);
            if (!written)
                return std::unexpected(written.error());
            total += static_cast<std::int64_t>(markdown.size());
        }
        auto below = walk_backup_tree(child->id, into, index, contents);
        if (!below)
            return below;
        total += *below;
    }
    return total;
}

} // namespace folvane::commands::backup
