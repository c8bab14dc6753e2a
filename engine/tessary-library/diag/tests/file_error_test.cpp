// file_error_test.cpp - every file and package error kind has its fixed text.
#include "tessary/diag/file_error.hpp"

#include <gtest/gtest.h>

namespace tessary::diag {
namespace {

// Sets the kind and the optional message only. The reference, version and latest fields keep their
// defaults, so a caller whose text needs them fills them in afterwards.
PackageError package(PackageError::Kind kind, std::optional<std::string> message = std::nullopt)
{
    PackageError error;
    error.kind = kind;
    error.message = std::move(message);
    return error;
}

// Wraps a package error in a file error. The kind must be set along with the package field, since
// the kind tells which text applies.
FileError of_package(PackageError error)
{
    FileError file;
    file.kind = FileError::Kind::Package;
    file.package = std::move(error);
    return file;
}

TEST(FileErrorTest, EveryKindHasItsText)
{
    // These two kinds build their text from fields of their own rather than from the message: the
    // reference that was searched for, and the wanted and latest versions.
    PackageError missing = package(PackageError::Kind::NotFound);
    missing.reference = "@preview/a:1.0.0";
    PackageError version = package(PackageError::Kind::VersionNotFound);
    version.version = "1.2.0";
    version.latest = "1.1.0";
    // An optional message appears in parentheses after the fixed text, and without one the
    // parentheses go too: Other gives "failed to load package", or "failed to load package (odd)".
    // MalformedArchive is the exception, as it falls back to "archive malformed" inside the
    // parentheses. A package error wrapped in a file error shows its own text with no file prefix.
    const std::pair<FileError, std::string> cases[] = {
        {FileError::not_found("/p/a.txt"), "file not found (searched at /p/a.txt)"},
        {FileError::access_denied(), "failed to load file (access denied)"},
        {FileError::is_directory(), "failed to load file (is a directory)"},
        {FileError{FileError::Kind::NotSource, {}, {}, {}}, "not a Tessary source file"},
        {FileError{FileError::Kind::InvalidUtf8, {}, {}, {}}, "file is not valid utf-8"},
        {FileError::other(std::nullopt), "failed to load file"},
        {FileError::other("disk on fire"), "failed to load file (disk on fire)"},
        {of_package(missing), "package not found (searched for @preview/a:1.0.0)"},
        {of_package(version), "package found, but version 1.2.0 does not exist (latest is 1.1.0)"},
        {of_package(package(PackageError::Kind::NetworkFailed)), "failed to download package"},
        {of_package(package(PackageError::Kind::NetworkFailed, "timeout")), "failed to download package (timeout)"},
        {of_package(package(PackageError::Kind::MalformedArchive)), "failed to decompress package (archive malformed)"},
        {of_package(package(PackageError::Kind::MalformedArchive, "bad crc")), "failed to decompress package (bad crc)"},
        {of_package(package(PackageError::Kind::Other)), "failed to load package"},
        {of_package(package(PackageError::Kind::Other, "odd")), "failed to load package (odd)"},
    };
    // The whole text is compared, so any change of wording or punctuation has to be made in the
    // table as well.
    for (const auto& [error, text] : cases)
        EXPECT_EQ(file_error_message(error).view(), text);
}

} // namespace
} // namespace tessary::diag
