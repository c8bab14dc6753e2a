// book_fixture.hpp - the fixture book of the tests and its golden files.
#pragma once

#include "folvane/records/export_rows.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace folvane::utils::tessary_converter::markup_test {

struct FixtureBook {
    std::string title;
    std::string author;
    std::vector<records::ExportNode> nodes;
};

// A node as the book exports read it; the id is its title.
inline records::ExportNode export_node(std::string zone, std::string type, std::string title,
                                       std::optional<std::string> content = {}, std::optional<std::string> subtype = {})
{
    records::ExportNode node;
    node.id = title;
    node.zone = std::move(zone);
    node.type = std::move(type);
    node.title = std::move(title);
    node.content = std::move(content);
    node.subtype = std::move(subtype);
    return node;
}

inline std::filesystem::path fixture_path(const char* name) { return std::filesystem::path(MARKUP_FIXTURES) / name; }

inline std::string read_file(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// book.json: the title, the author and the nodes in print order. A node's content is
// stored text: a JSON string as it is, a document tree as its JSON text.
inline FixtureBook load_fixture_book()
{
    const auto json = nlohmann::ordered_json::parse(read_file(fixture_path("book.json")));
    FixtureBook book{json.at("title").get<std::string>(), json.at("author").get<std::string>(), {}};
    std::int64_t position = 0;
    for (const auto& node : json.at("nodes")) {
        records::ExportNode row;
        row.id = "n" + std::to_string(++position);
        row.position = position;
        row.type = node.at("type").get<std::string>();
        row.title = node.at("title").get<std::string>();
        row.zone = node.at("zone").get<std::string>();
        if (node.contains("subtype"))
            row.subtype = node.at("subtype").get<std::string>();
        if (node.contains("content"))
            row.content = node.at("content").is_string() ? node.at("content").get<std::string>() : node.at("content").dump();
        book.nodes.push_back(std::move(row));
    }
    return book;
}

// Compares with a golden file; FOLVANE_UPDATE_GOLDEN=1 writes the file instead.
inline void expect_golden(const std::string& actual, const char* name)
{
    const auto path = fixture_path(name);
    if (const char* update = std::getenv("FOLVANE_UPDATE_GOLDEN"); update && std::string_view(update) == "1") {
        std::ofstream(path, std::ios::binary) << actual;
        GTEST_SKIP() << "rewrote " << path;
    }
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    EXPECT_EQ(actual, read_file(path)) << "golden file " << path << " (FOLVANE_UPDATE_GOLDEN=1 rewrites it)";
}

} // namespace folvane::utils::tessary_converter::markup_test
