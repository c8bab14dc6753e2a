// csl_data.hpp - the styles and locales of Debian's citation-style-language-styles and
// citation-style-language-locales packages (scripts/deps.txt), as the tests read them.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace platform::csl::testing {

inline std::string read_file(const std::filesystem::path& path)
{
    if (!std::filesystem::exists(path))
        ADD_FAILURE() << path << " is missing: install citation-style-language-styles and citation-style-language-locales";
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

} // namespace platform::csl::testing
