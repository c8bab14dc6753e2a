// output_checks.hpp - independent checkers of exported files, for the tests.
//
// epubcheck (run on the jar its Debian package installs), xmllint, pandoc, LibreOffice
// and pdfinfo read what the program wrote. A checker that is not installed fails the
// test with the name of its package; it never skips in silence. Under ctest the test
// programs that check EPUB files send them to the test run's epubcheck server
// (testing/epubcheck/EpubcheckServer.java, at FOLVANE_EPUBCHECK_SOCKET): one virtual
// machine for the run instead of one a check; with no server there, each check starts its own.
#pragma once

#include "folvane/utils/file_writer.hpp"
#include "folvane/utils/run_program.hpp"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace folvane::utils::testing {

namespace checks_detail {

// A checker's whole report: the text of a long book's pages runs to megabytes.
inline ProgramRun run(const std::vector<std::string>& argv, const char* package, std::chrono::seconds limit)
{
    auto result = run_program(argv, {.folder = {}, .limit = limit, .output_cap = std::size_t{256} << 20});
    EXPECT_NE(result.end, ProgramRun::End::NotStarted) << argv[0] << " is missing (Debian package " << package << ")";
    return result;
}

// The jar epubcheck's Debian package installs; the test fails when it is not there.
inline std::filesystem::path epubcheck_jar()
{
    const std::filesystem::path jar = "/usr/share/java/epubcheck.jar";
    EXPECT_TRUE(std::filesystem::exists(jar)) << "epubcheck is missing (Debian package epubcheck)";
    return jar;
}

// epubcheck's own command run on each file named, one after the other in one virtual
// machine, whose start and schemas are most of a check's time. Each file's report (its
// errors as well) comes in order on the output, then the line "@@ <status> <file>".
inline constexpr std::string_view epubcheck_each_source = R"JAVA(
public final class EpubcheckEach {
    public static void main(String[] files) {
        System.setErr(System.out);
        for (String file : files) {
            int status = new com.adobe.epubcheck.tool.EpubChecker().run(new String[] {"--quiet", file});
            System.out.println("@@ " + status + " " + file);
        }
    }
}
)JAVA";

// One file's check: epubcheck's exit status and its report.
struct EpubcheckRun {
    std::string status;
    std::string report;
};

// `file` checked by the test run's epubcheck server, or nothing when none answers it
// whole (the caller then runs the checker itself).
inline std::optional<EpubcheckRun> served_epubcheck(const std::filesystem::path& file)
{
    const char* socket_path = std::getenv("FOLVANE_EPUBCHECK_SOCKET");
    sockaddr_un address{};
    if (!socket_path || std::strlen(socket_path) >= sizeof(address.sun_path))
        return std::nullopt;
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, socket_path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return std::nullopt;
    std::string answer;
    bool whole = false;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) {
        const std::string request = std::filesystem::absolute(file).string() + "\n";
        if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
            // The server checks one file at a time: a file may wait for the others' checks.
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(300);
            char buffer[4096];
            for (;;) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
                pollfd ready{fd, POLLIN, 0};
                if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0)
                    break;
                const ssize_t got = ::read(fd, buffer, sizeof(buffer));
                if (got <= 0) {
                    whole = got == 0;
                    break;
                }
                answer.append(buffer, static_cast<std::size_t>(got));
            }
        }
    }
    ::close(fd);
    // The last line: "@@ <status> <file>".
    const auto last = answer.rfind("@@ ");
    if (!whole || last == std::string::npos || (last > 0 && answer[last - 1] != '\n'))
        return std::nullopt;
    const auto space = answer.find(' ', last + 3);
    if (space == std::string::npos)
        return std::nullopt;
    return EpubcheckRun{answer.substr(last + 3, space - last - 3), answer.substr(0, last)};
}

// The test fails unless the check found no error (warnings pass).
inline void expect_clean(const std::filesystem::path& file, const EpubcheckRun& run)
{
    EXPECT_EQ(run.status, "0") << "epubcheck found errors in " << file << ":\n" << run.report;
    EXPECT_EQ(run.report.find("ERROR"), std::string::npos) << run.report;
}

} // namespace checks_detail

// epubcheck's report of `file`; the test fails unless it finds no error (warnings pass).
inline std::string expect_epubcheck_clean(const std::filesystem::path& file)
{
    const std::filesystem::path jar = checks_detail::epubcheck_jar();
    if (const auto served = checks_detail::served_epubcheck(file)) {
        checks_detail::expect_clean(file, *served);
        return served->report;
    }
    // A check is a few seconds of one thread: the virtual machine's quick compiler alone and
    // its plain collector take half the processor time its optimising compiler and
    // collector threads spend, and decide nothing of what is checked.
    const auto result = checks_detail::run({"java", "-XX:TieredStopAtLevel=1", "-XX:+UseSerialGC", "-jar",
                                            jar.string(), "--quiet", file.string()},
                                           "default-jre-headless", std::chrono::seconds(180));
    const std::string report = result.output + result.errors;
    EXPECT_TRUE(result.succeeded()) << "epubcheck found errors in " << file << ":\n" << report;
    EXPECT_EQ(report.find("ERROR"), std::string::npos) << report;
    return report;
}

// As expect_epubcheck_clean for each of `files`, checked in one run of the checker.
inline void expect_each_epubcheck_clean(const std::vector<std::filesystem::path>& files)
{
    const std::filesystem::path jar = checks_detail::epubcheck_jar();
    std::vector<checks_detail::EpubcheckRun> served;
    for (const auto& file : files)
        if (auto run = checks_detail::served_epubcheck(file))
            served.push_back(std::move(*run));
        else
            break;
    if (served.size() == files.size()) {
        for (std::size_t i = 0; i < files.size(); ++i)
            checks_detail::expect_clean(files[i], served[i]);
        return;
    }
    auto source = ScratchFile::create(std::filesystem::temp_directory_path(), "folvane_epubcheck_", ".java",
                                      std::string(checks_detail::epubcheck_each_source));
    ASSERT_TRUE(source) << source.error();
    std::vector<std::string> argv{"java", "-XX:TieredStopAtLevel=1", "-XX:+UseSerialGC", "--class-path",
                                  jar.string(), source->path().string()};
    for (const auto& file : files)
        argv.push_back(file.string());
    const auto limit = std::chrono::seconds(180 * static_cast<long>(files.size()));
    const auto result = checks_detail::run(argv, "default-jre-headless", limit);
    // The source is compiled as it is run, by the compiler of the JDK.
    EXPECT_TRUE(result.succeeded()) << "epubcheck did not run (Debian package openjdk-17-jdk-headless):\n"
                                    << result.output << result.errors;
    std::map<std::string, std::pair<std::string, std::string>> checked; // file: status, report
    std::istringstream lines(result.output);
    std::string report;
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("@@ ")) {
            report += line + "\n";
            continue;
        }
        const auto space = line.find(' ', 3);
        checked[line.substr(space + 1)] = {line.substr(3, space - 3), std::exchange(report, {})};
    }
    for (const auto& file : files) {
        const auto found = checked.find(file.string());
        ASSERT_NE(found, checked.end()) << "epubcheck did not check " << file << ":\n" << result.output;
        checks_detail::expect_clean(file, {found->second.first, found->second.second});
    }
}

// Whether `bytes` are well-formed XML by xmllint; the test fails with its report if not.
inline void expect_well_formed_xml(const std::string& bytes, const std::string& name)
{
    auto file = ScratchFile::create(std::filesystem::temp_directory_path(), "folvane_xml_", ".xml", bytes);
    ASSERT_TRUE(file) << file.error();
    const auto result = checks_detail::run({"xmllint", "--noout", "--nonet", file->path().string()}, "libxml2-utils",
                                           std::chrono::seconds(60));
    EXPECT_TRUE(result.succeeded()) << name << " is not well-formed XML:\n" << result.errors;
}

// The plain text pandoc reads from `file` in the format `from`.
inline std::string pandoc_text(const std::filesystem::path& file, const std::string& from)
{
    const auto result = checks_detail::run({"pandoc", "--from", from, "--to", "plain", "--wrap=none", file.string()},
                                           "pandoc", std::chrono::seconds(60));
    EXPECT_TRUE(result.succeeded()) << "pandoc could not read " << file << ": " << result.errors;
    return result.output;
}

// LibreOffice's PDF of `file`, written into `folder`; its path.
inline std::filesystem::path soffice_pdf(const std::filesystem::path& file, const std::filesystem::path& folder)
{
    const auto profile = "file://" + (folder / "lo-profile").string();
    const auto result = checks_detail::run({"soffice", "-env:UserInstallation=" + profile, "--headless",
                                            "--convert-to", "pdf", "--outdir", folder.string(), file.string()},
                                           "libreoffice-writer-nogui", std::chrono::seconds(240));
    EXPECT_TRUE(result.succeeded()) << result.output << result.errors;
    return folder / (file.stem().string() + ".pdf");
}

// pdfinfo's "Page size:" line of `pdf`.
inline std::string pdf_page_size(const std::filesystem::path& pdf)
{
    const auto result = checks_detail::run({"pdfinfo", pdf.string()}, "poppler-utils", std::chrono::seconds(60));
    const auto at = result.output.find("Page size:");
    if (at == std::string::npos)
        return {};
    return result.output.substr(at, result.output.find('\n', at) - at);
}

// qpdf's structural check of `pdf`; the test fails with its report unless it passes.
inline void expect_qpdf_clean(const std::filesystem::path& pdf)
{
    const auto result = checks_detail::run({"qpdf", "--check", pdf.string()}, "qpdf", std::chrono::seconds(120));
    EXPECT_TRUE(result.succeeded()) << result.output << result.errors;
}

// pdftotext's text of `pdf` (pages split by form feeds), with further arguments before the
// file ("-f", "3", "-l", "3" for page 3 alone).
inline std::string pdf_text(const std::filesystem::path& pdf, const std::vector<std::string>& arguments = {})
{
    std::vector<std::string> argv{"pdftotext"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    argv.push_back(pdf.string());
    argv.push_back("-");
    return checks_detail::run(argv, "poppler-utils", std::chrono::seconds(120)).output;
}

// A word of a page as pdftotext places it, in points from the page's top.
struct PdfWord {
    std::string text;
    double x_min, y_min, x_max, y_max;
    [[nodiscard]] double height() const { return y_max - y_min; }
};

// The words of each page of `pdf`, in pdftotext's order.
inline std::vector<std::vector<PdfWord>> pdf_words(const std::filesystem::path& pdf)
{
    static const std::regex word(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    std::vector<std::vector<PdfWord>> pages;
    std::istringstream in(pdf_text(pdf, {"-bbox"}));
    for (std::string line; std::getline(in, line);) {
        if (line.find("<page ") != std::string::npos)
            pages.emplace_back();
        std::smatch m;
        if (!pages.empty() && std::regex_search(line, m, word))
            pages.back().push_back({m[5], std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4])});
    }
    return pages;
}

// pdffonts' table of `pdf`: a line for each font, its embedded column "yes" or "no".
inline std::string pdf_fonts(const std::filesystem::path& pdf)
{
    return checks_detail::run({"pdffonts", pdf.string()}, "poppler-utils", std::chrono::seconds(60)).output;
}

// The page of each image of `pdf`, numbered from 1, in pdfimages' order.
inline std::vector<int> pdf_image_page_of_each(const std::filesystem::path& pdf)
{
    const std::string list =
        checks_detail::run({"pdfimages", "-list", pdf.string()}, "poppler-utils", std::chrono::seconds(60)).output;
    std::vector<int> pages;
    std::istringstream lines(list);
    std::string line;
    std::getline(lines, line);  // the heading
    std::getline(lines, line);  // its rule
    for (int page = 0; lines >> page; std::getline(lines, line))
        pages.push_back(page);
    return pages;
}

// The pages of `pdf` that show an image, numbered from 1 (pdfimages' list).
inline std::vector<int> pdf_image_pages(const std::filesystem::path& pdf)
{
    std::vector<int> pages;
    for (const int page : pdf_image_page_of_each(pdf))
        if (pages.empty() || pages.back() != page)
            pages.push_back(page);
    return pages;
}

} // namespace folvane::utils::testing
