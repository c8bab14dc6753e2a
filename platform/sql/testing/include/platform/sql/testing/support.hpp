// support.hpp - temporary folders and result unwrapping for tests that use a database.
#pragma once

#include "platform/sql/error.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace platform::sql::testing {

// A fresh folder under the system temporary folder, removed with its contents.
class TempDir {
public:
    TempDir()
    {
        std::random_device rd;
        m_path = std::filesystem::temp_directory_path()
            / ("folvane-sql-" + std::to_string(rd()) + "-" + std::to_string(rd()));
        std::filesystem::create_directories(m_path);
    }
    ~TempDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    [[nodiscard]] const std::filesystem::path& path() const { return m_path; }
    [[nodiscard]] std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

} // namespace platform::sql::testing

namespace platform::sql::testing {

// The value of a successful result; a failure ends the test with the error's text
// (GoogleTest reports an exception that escapes a test body as a failure).
template <class R>
auto ok(R&& result)
{
    if (!result) {
        if constexpr (std::is_convertible_v<decltype(result.error()), std::string>)
            throw std::runtime_error("unexpected error: " + std::string(result.error()));
        else
            throw std::runtime_error("unexpected error: " + result.error().text());
    }
    if constexpr (!std::is_void_v<typename std::remove_cvref_t<R>::value_type>)
        return std::move(*result);
}

} // namespace platform::sql::testing
