// export_folder.cpp - the default exports folder, the check of a chosen export target,
// and the slug-and-date name of an export file.
// A target is refused when it is one of the program's own files, lies in a dated backup
// folder of the chosen backup folder, or is no file that can be replaced.
#include "folvane/utils/export_folder.hpp"

#include "folvane/lib/os_error.hpp"
#include "folvane/utils/file_writer.hpp"
#include "folvane/utils/picked_file.hpp"
#include "folvane/utils/slugify.hpp"
#include "folvane/utils/time_text.hpp"
#include "platform/sql/pool.hpp"

#include <vector>

namespace folvane::utils {

namespace fs = std::filesystem;

namespace {

// "%Y-%m-%d_%H-%M-%S", then "-" and a number when that name was taken.
bool is_backup_stamp(std::string_view name)
{
    constexpr std::string_view shape = "dddd-dd-dd_dd-dd-dd";
    if (name.size() < shape.size())
        return false;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        const bool digit = name[i] >= '0' && name[i] <= '9';
        if (shape[i] == 'd' ? !digit : name[i] != shape[i])
            return false;
    }
    const auto rest = name.substr(shape.size());
    if (rest.empty())
        return true;
    return rest.size() >= 2 && rest[0] == '-'
        && rest.substr(1).find_first_not_of("0123456789") == std::string_view::npos;
}

} // namespace

std::expected<fs::path, std::string> exports_path(const platform::shell::AppHandle& app)
{
    const auto& data_dir = app.paths().data_dir;
    if (data_dir.empty())
        return std::unexpected(std::string("unknown path"));
    return data_dir / "exports";
}

std::expected<fs::path, std::string> exports_dir(const platform::shell::AppHandle& app)
{
    auto folder = exports_path(app);
    if (!folder)
        return std::unexpected("Cannot resolve app data directory: " + folder.error());
    std::error_code ec;
    fs::create_directories(*folder, ec);
    if (ec)
        return std::unexpected("Cannot create exports directory: " + lib::os_error_text(ec));
    return folder;
}

std::optional<std::string> export_target_refusal(const platform::shell::AppHandle& app,
                                                 const platform::sql::Pool* pool, const fs::path& path)
{
    std::vector<fs::path> kept;
    if (pool) {
        // A backup folder chosen outside the data folder holds its backups in dated
        // folders ("2025-03-14_09-30-00", "2025-03-14_09-30-00-2"): those are kept whole.
        if (auto row = pool->fetch_optional("SELECT value FROM settings WHERE key = 'backup_folder'"); row && *row) {
            if (auto value = (*row)->get<std::string>("value"); value && !value->empty()) {
                std::error_code ec;
                for (fs::directory_iterator it(*value, ec), end; !ec && it != end; it.increment(ec))
                    if (is_backup_stamp(it->path().filename().string()))
                        kept.push_back(it->path());
            }
        }
    }
    if (auto refused = write_target_refusal(path, app.paths().data_dir, kept))
        return refused;
    return replaced_file_refusal(path);
}

std::string local_date_today() { return format_local(to_local(Clock::now()), "%Y-%m-%d"); }

std::string export_file_name(std::string_view title, std::string_view date)
{
    return slugify(title) + "-" + std::string(date);
}

} // namespace folvane::utils
