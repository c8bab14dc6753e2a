// checkers.hpp - runs the independent PDF checkers (qpdf, poppler-utils, mupdf-tools) on
// bytes a test made, for the tests of the writer and of the engine's export.
//
// Tools run with an argument vector, never through a shell. A missing tool fails the
// test with the name of the Debian package that brings it.
#pragma once

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace platform::pdf::testing {

struct ToolRun {
    int status = -1;  // the exit status; -1 when the tool could not be started
    std::string out;  // standard output and standard error, in that order
};

// The folder of the files this test program writes for the checkers (and of what the
// checkers write beside them): made at the first, removed with them when the program ends,
// so that runs leave nothing behind in the machine's temporary folder.
class CheckFolder {
public:
    CheckFolder()
        : m_path(std::filesystem::path(::testing::TempDir()) / ("pdf-check-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(m_path);
    }
    ~CheckFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    CheckFolder(const CheckFolder&) = delete;
    CheckFolder& operator=(const CheckFolder&) = delete;
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

inline const std::filesystem::path& check_folder()
{
    static const CheckFolder folder;
    return folder.path();
}

// Writes the bytes to a new file in the test program's folder for the checkers.
inline std::filesystem::path write_temp_pdf(const std::vector<std::uint8_t>& bytes)
{
    static std::atomic<int> counter{0};
    const auto path = check_folder() / (std::to_string(counter++) + ".pdf");
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return path;
}

inline ToolRun run_tool(const std::vector<std::string>& args)
{
    static std::atomic<int> counter{0};
    const auto capture = std::filesystem::path(::testing::TempDir()) /
                         ("pdf-tool-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".txt");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, capture.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    ToolRun run;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    std::ifstream in(capture);
    std::stringstream text;
    text << in.rdbuf();
    run.out = text.str();
    std::filesystem::remove(capture);
    return run;
}

// True when the tool runs; otherwise records a failure naming its package.
inline bool have_tool(const std::string& tool, const std::string& package)
{
    const ToolRun run = run_tool({"sh", "-c", "command -v \"$0\"", tool});
    if (run.status != 0)
        ADD_FAILURE() << tool << " is missing: install the Debian package " << package;
    return run.status == 0;
}

// `qpdf --check` passes without warnings.
inline void expect_qpdf_clean(const std::filesystem::path& file)
{
    if (!have_tool("qpdf", "qpdf"))
        return;
    const ToolRun run = run_tool({"qpdf", "--check", file.string()});
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out.find("WARNING"), std::string::npos) << run.out;
}

inline std::string pdftotext(const std::filesystem::path& file, const std::vector<std::string>& options = {})
{
    if (!have_tool("pdftotext", "poppler-utils"))
        return {};
    std::vector<std::string> args{"pdftotext"};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(file.string());
    args.push_back("-");
    return run_tool(args).out;
}

inline std::string tool_output(const std::string& tool, const std::string& package, std::vector<std::string> args)
{
    if (!have_tool(tool, package))
        return {};
    args.insert(args.begin(), tool);
    return run_tool(args).out;
}

// The lines of `pdffonts` that list a subset font (its name has a "+" after the tag).
inline std::vector<std::string> pdffonts_subset_rows(const std::filesystem::path& file)
{
    std::istringstream lines(tool_output("pdffonts", "poppler-utils", {file.string()}));
    std::vector<std::string> rows;
    for (std::string line; std::getline(lines, line);)
        if (line.find('+') != std::string::npos)
            rows.push_back(line);
    return rows;
}

// One key of `qpdf --json`, parsed; null when qpdf is missing or its output is not JSON.
inline nlohmann::json qpdf_json(const std::filesystem::path& file, const std::string& key)
{
    const std::string out = tool_output("qpdf", "qpdf", {"--json", "--json-key=" + key, file.string()});
    auto parsed = nlohmann::json::parse(out, nullptr, false);
    if (parsed.is_discarded()) {
        ADD_FAILURE() << "qpdf --json gave no JSON: " << out;
        return nullptr;
    }
    return parsed.value(key, nlohmann::json());
}

// The bookmarks depth first: "depth title @page x y", the page counted from 1 and the
// point in PDF space.
inline std::vector<std::string> outline_rows(const std::filesystem::path& file)
{
    std::vector<std::string> rows;
    struct Pending {
        const nlohmann::json* item;
        int depth;
    };
    const nlohmann::json outlines = qpdf_json(file, "outlines");
    if (!outlines.is_array())
        return rows;
    std::vector<Pending> work;
    for (auto it = outlines.rbegin(); it != outlines.rend(); ++it)
        work.push_back({&*it, 0});
    while (!work.empty()) {
        const Pending p = work.back();
        work.pop_back();
        const auto& item = *p.item;
        std::string row = std::to_string(p.depth) + " " + item.value("title", std::string()) + " @" +
                          (item.contains("destpageposfrom1") ? item["destpageposfrom1"].dump() : std::string("-"));
        if (item.contains("dest") && item["dest"].is_array() && item["dest"].size() >= 4)
            row += " " + item["dest"][2].dump() + " " + item["dest"][3].dump();
        rows.push_back(std::move(row));
        if (!item.contains("kids") || !item["kids"].is_array())
            continue;
        const nlohmann::json& kids = item["kids"];
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            work.push_back({&*it, p.depth + 1});
    }
    return rows;
}

// The annotation dictionaries of every page, in page order, as qpdf's JSON shows them.
inline std::vector<std::vector<nlohmann::json>> page_annotations(const std::filesystem::path& file)
{
    std::vector<std::vector<nlohmann::json>> out;
    const nlohmann::json pages = qpdf_json(file, "pages");
    const nlohmann::json all = qpdf_json(file, "qpdf");
    if (!pages.is_array() || !all.is_array() || all.size() < 2)
        return out;
    const nlohmann::json& objects = all[1];
    auto value = [&objects](const nlohmann::json& ref) -> nlohmann::json {
        if (!ref.is_string())
            return ref;
        const std::string key = "obj:" + ref.get<std::string>();
        return objects.contains(key) ? objects[key].value("value", nlohmann::json()) : nlohmann::json();
    };
    for (const auto& page : pages) {
        std::vector<nlohmann::json> annotations;
        const nlohmann::json dict = value(page["object"]);
        if (dict.is_object() && dict.contains("/Annots"))
            for (const auto& ref : value(dict["/Annots"]))
                annotations.push_back(value(ref));
        out.push_back(std::move(annotations));
    }
    return out;
}

} // namespace platform::pdf::testing

namespace platform::pdf::testing {

// Every object of the file by its "obj:N 0 R" key, and the trailer, as qpdf's JSON shows
// them; a reference is followed by `resolve`.
struct PdfObjects {
    nlohmann::json objects;

    [[nodiscard]] nlohmann::json resolve(const nlohmann::json& value) const
    {
        if (!value.is_string() || !objects.is_object())
            return value;
        const std::string key = "obj:" + value.get<std::string>();
        if (!objects.contains(key))
            return value;
        const auto& entry = objects[key];
        return entry.contains("value") ? entry["value"] : entry.value("stream", nlohmann::json()).value("dict", nlohmann::json());
    }
    [[nodiscard]] nlohmann::json catalog() const
    {
        if (!objects.is_object() || !objects.contains("trailer"))
            return nullptr;
        return resolve(objects["trailer"]["value"]["/Root"]);
    }
};

inline PdfObjects pdf_objects(const std::filesystem::path& file)
{
    const nlohmann::json all = qpdf_json(file, "qpdf");
    if (!all.is_array() || all.size() < 2)
        return {};
    return {all[1]};
}

// The structure tree as `pdfinfo -struct-text` prints it.
inline std::string struct_text(const std::filesystem::path& file)
{
    return tool_output("pdfinfo", "poppler-utils", {"-struct-text", file.string()});
}

} // namespace platform::pdf::testing
