// import_app.hpp - a running program with the manuscript store and the import commands,
// on a fresh data folder, and a folder of the user's own files to import from.
#pragma once

#include "folvane/commands/import/import_commands.hpp"
#include "store_app.hpp"

#include <filesystem>
#include <fstream>
#include <string>

namespace folvane::commands::import::testing {

using namespace commands::testing;

struct ImportApp : StoreApp {
    ImportApp()
        : StoreApp(true, {import::commands()})
    {
    }
};

// Files written where a writer keeps them; `sized` makes a sparse file of a given size.
struct UserFiles : TempDir {
    std::filesystem::path put(const std::string& name, const std::string& bytes) const
    {
        const auto file = path() / name;
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }
    std::filesystem::path sized(const std::string& name, std::uintmax_t size) const
    {
        const auto file = put(name, "");
        std::filesystem::resize_file(file, size);
        return file;
    }
};

} // namespace folvane::commands::import::testing
