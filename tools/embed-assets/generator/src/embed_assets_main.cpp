// embed_assets - turns the front-end's build folder into the program's asset table.
//
//   embed_assets BUILD_FOLDER OUT.cpp OUT.bin
#include "folvane/asset_generator/asset_table.hpp"
#include "folvane/asset_generator/table_source.hpp"

#include <fmt/format.h>

#include <cstdio>

// Runs read, build and write in that order, so a failure in the first two leaves the output files
// untouched. Wrong usage exits with 2, any reported failure with 1.
int main(int argc, char** argv)
{
    using namespace folvane::asset_generator;
    if (argc != 4) {
        fmt::print(stderr, "usage: embed_assets BUILD_FOLDER OUT.cpp OUT.bin\n");
        return 2;
    }
    auto files = read_build_folder(argv[1]);
    if (!files) {
        fmt::print(stderr, "embed_assets: {}\n", files.error());
        return 1;
    }
    // An empty folder reads without error, so it is refused here; otherwise the program would be
    // built with an empty asset table.
    if (files->empty()) {
        fmt::print(stderr, "embed_assets: {} holds no files; build the front-end first\n", argv[1]);
        return 1;
    }
    // Uses the default quality of 11, Brotli's slowest and densest setting.
    auto table = build_asset_table(*files);
    if (!table) {
        fmt::print(stderr, "embed_assets: {}\n", table.error());
        return 1;
    }
    if (auto written = write_table(*table, argv[2], argv[3]); !written) {
        fmt::print(stderr, "embed_assets: {}\n", written.error());
        return 1;
    }
    return 0;
}
