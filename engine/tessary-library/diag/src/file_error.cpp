// file_error.cpp - the display texts of file and package errors.
#include "tessary/diag/file_error.hpp"

namespace tessary::diag {

namespace {

// "what" alone, or "what (message)".
std::string with_message(std::string what, const std::optional<std::string>& message)
{
    // "failed to download package" with the message "timeout" becomes "failed to download package
    // (timeout)"; without a message the text stays bare.
    if (message)
        what += " (" + *message + ")";
    return what;
}

std::string package_display(const PackageError& error)
{
    switch (error.kind) {
    case PackageError::Kind::NotFound:
        return "package not found (searched for " + error.reference + ")";
    case PackageError::Kind::VersionNotFound:
        return "package found, but version " + error.version + " does not exist (latest is " + error.latest + ")";
    case PackageError::Kind::NetworkFailed:
        return with_message("failed to download package", error.message);
    case PackageError::Kind::MalformedArchive:
        // A missing message is replaced here, so this text ends in parentheses either way.
        return with_message("failed to decompress package", error.message ? error.message : "archive malformed");
    // Leaves the switch for the general text below it, which also serves a kind value outside the
    // enumeration.
    case PackageError::Kind::Other:
        break;
    }
    return with_message("failed to load package", error.message);
}

} // namespace

std::string file_error_display(const FileError& error)
{
    switch (error.kind) {
    case FileError::Kind::NotFound:
        return "file not found (searched at " + error.path + ")";
    case FileError::Kind::AccessDenied:
        // error_at looks for "(access denied)" in the message to add its hints about the project
        // root; rewording this drops them.
        return "failed to load file (access denied)";
    case FileError::Kind::IsDirectory:
        return "failed to load file (is a directory)";
    case FileError::Kind::NotSource:
        return "not a Tessary source file";
    case FileError::Kind::InvalidUtf8:
        return "file is not valid utf-8";
    case FileError::Kind::Package:
        // A package error supplies the whole text, without the "failed to load file" prefix.
        return package_display(error.package);
    case FileError::Kind::Other:
        break;
    }
    return with_message("failed to load file", error.message);
}

utils::SharedText file_error_message(FileError error) { return utils::SharedText(file_error_display(error)); }

} // namespace tessary::diag
