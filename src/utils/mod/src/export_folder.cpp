#include "folvane/utils/export_folder.hpp"

#include "folvane/lib/os_error.hpp"
#include "folvane/utils/slugify.hpp"
#include "folvane/utils/time_text.hpp"

namespace folvane::utils {

namespace fs = std::filesystem;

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

std::string local_date_today() { return format_local(to_local(Clock::now()), "%Y-%m-%d"); }

std::string export_file_name(std::string_view title, std::string_view date)
{
    return slugify(title) + "-" + std::string(date);
}

} // namespace folvane::utils
