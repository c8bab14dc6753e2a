// export_test_support.hpp - what the export tests share: the fixture book loaded through
// the store's commands, stand-in programs on the PATH, pandoc as an independent reader,
// and the export error log.
#pragma once

#include "store_app.hpp"

#include "folvane/utils/run_program.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <expected>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

namespace folvane::commands::testing {

namespace fs = std::filesystem;

inline fs::path export_fixture(const std::string& name) { return fs::path(FOLVANE_EXPORT_FIXTURES) / name; }

#ifdef FOLVANE_RESOURCES
// Apps made after this call find the build's resource folder, whose fonts the PDF
// exports set the book in, as an installed program finds its own.
inline void use_build_resources() { ::setenv("FOLVANE_RESOURCE_DIR", FOLVANE_RESOURCES, 1); }
#endif

// The fixture book as the export tests know it: every front-matter subtype, two parts
// (one without a title), chapters with and without text, sections stored as document
// trees and as HTML, a page break, an illustration, a trashed section and an empty one.
struct FixtureBook {
    std::string id;
    std::string title;
    std::vector<std::string> chapter_titles; // in reading order
};

// Creates the book of `file` (fixtures/book.json by default) as the editor would: the
// book, its settings and language, front matter, parts, chapters and sections at the
// positions of their order in the file, their contents, then the trashed nodes.
inline FixtureBook load_fixture_book(StoreApp& s, const fs::path& file = export_fixture("book.json"))
{
    const auto book = nlohmann::ordered_json::parse(read_file(file));
    FixtureBook loaded{book.at("id"), book.at("title"), {}};
    s.create_book(loaded.id, loaded.title, book.at("author"));
    s.call("save_book_settings", {{"id", loaded.id},
                                  {"settingsJson", book.at("settings").dump()},
                                  {"language", book.at("language")}});
    std::map<std::string, std::int64_t> next_position; // per parent, "" for the top level
    std::vector<std::string> trashed;
    for (const auto& node : book.at("nodes")) {
        const std::string id = node.at("id");
        const std::string title = node.at("title");
        if (node.contains("front_matter")) {
            s.call("add_front_matter_node", {{"id", id}, {"bookId", loaded.id}, {"subtype", node.at("front_matter")},
                                             {"title", title}, {"position", next_position["fm"]++},
                                             {"now", fixture_now}});
        } else {
            const auto& parent = node.at("parent");
            const std::string key = parent.is_null() ? "" : parent.get<std::string>();
            Json args = {{"id", id},          {"nodeType", node.at("type")}, {"title", title},
                         {"parentId", parent}, {"position", next_position[key]++}, {"bookId", loaded.id},
                         {"now", fixture_now}};
            if (node.contains("subtype"))
                args["subtype"] = node.at("subtype");
            s.call("add_node", std::move(args));
            if (node.at("type") == "chapter" && !node.value("trashed", false))
                loaded.chapter_titles.push_back(title);
        }
        if (node.contains("content")) {
            const auto& content = node.at("content");
            s.save(id, content.is_string() ? content.get<std::string>() : content.dump(), 10);
        }
        if (node.value("trashed", false))
            trashed.push_back(id);
    }
    for (const auto& id : trashed)
        s.call("delete_node", {{"id", id}});
    return loaded;
}

// Sets an environment variable for the length of a test, then puts the old value back.
struct ScopedEnv {
    ScopedEnv(const char* name, const std::optional<std::string>& value)
        : name(name)
    {
        if (const char* old = std::getenv(name))
            saved = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (saved)
            ::setenv(name, saved->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
    const char* name;
    std::optional<std::string> saved;
};

// A folder of stand-in programs that is the whole PATH while it lives, so that the
// program's own search finds them and nothing else (not an installed pandoc). The
// scripts themselves see the system's folders.
struct StandIns {
    explicit StandIns(const fs::path& dir)
        : bin(dir / "bin")
        , path("PATH", bin.string())
    {
        fs::create_directories(bin);
    }
    // A shell script named `name`.
    void add(const std::string& name, const std::string& script) const
    {
        std::ofstream(bin / name) << "#!/bin/sh\nPATH=/usr/local/bin:/usr/bin:/bin\n" << script;
        fs::permissions(bin / name, fs::perms::owner_all);
    }
    fs::path bin;
    ScopedEnv path;
};

// Whether the real pandoc is installed; a test that needs it fails, naming the package,
// when it is not.
inline bool pandoc_installed()
{
    const bool found = fs::exists("/usr/bin/pandoc");
    EXPECT_TRUE(found) << "pandoc is missing (Debian package pandoc)";
    return found;
}

// pandoc converts `file` from `from` to plain text, standalone, so that a title it takes
// for the document's own (a DOCX Title paragraph) is in the text too; the test fails,
// naming the package, when pandoc is not installed.
inline std::string pandoc_plain(const fs::path& file, const std::string& from)
{
    const auto run = utils::run_program({"/usr/bin/pandoc", "--from", from, "--to", "plain", "--standalone",
                                         "--wrap=none", file.string()},
                                        {.folder = {}, .limit = std::chrono::seconds(60)});
    EXPECT_NE(run.end, utils::ProgramRun::End::NotStarted) << "pandoc is missing (Debian package pandoc)";
    EXPECT_TRUE(run.succeeded()) << "pandoc could not read " << file << ": " << run.errors;
    return run.output;
}

// What xmllint's HTML parser finds wrong in `file` (a broken attribute, a stray end tag,
// an entity without its ";"), one message a line; the empty text for a sound page. Its
// parser knows HTML 4 only, so the HTML5 elements of the pages ("section", "nav") are
// not faults. The test fails, naming the package, when xmllint is not installed.
inline std::string html_faults(const fs::path& file)
{
    const auto run = utils::run_program({"xmllint", "--html", "--noout", file.string()},
                                        {.folder = {}, .limit = std::chrono::seconds(60)});
    EXPECT_NE(run.end, utils::ProgramRun::End::NotStarted) << "xmllint is missing (Debian package libxml2-utils)";
    std::string faults;
    std::size_t at = 0;
    while (at < run.errors.size()) {
        auto end = run.errors.find('\n', at);
        if (end == std::string::npos)
            end = run.errors.size();
        const std::string_view line(run.errors.data() + at, end - at);
        at = end + 1;
        const auto message = line.find("parser error : ");
        if (message == std::string_view::npos)
            continue; // the quoted source line and its caret
        const auto text = line.substr(message + 15);
        if (text == "Tag section invalid" || text == "Tag nav invalid")
            continue;
        faults.append(line).push_back('\n');
    }
    return faults;
}

// The error of a failed result, or the empty text.
template <class T>
std::string error_of(const std::expected<T, std::string>& result)
{
    return result ? std::string() : result.error();
}

inline std::string export_log(const StoreApp& s)
{
    return read_file(s.dir.path() / "logs" / "export_errors.log");
}

} // namespace folvane::commands::testing
