// Records written straight to text, and rows written as records: the same text as the
// tree the codec builds, and the same failures as the row reader.
#include "folvane/records/book.hpp"
#include "folvane/records/json_codec.hpp"
#include "folvane/records/json_text.hpp"
#include "folvane/records/outline_node.hpp"
#include "folvane/records/row_codec.hpp"
#include "folvane/records/search_hit.hpp"

#include "platform/sql/pool.hpp"
#include "platform/sql/testing/support.hpp"

#include <gtest/gtest.h>

namespace folvane::records {
namespace {

namespace sql = platform::sql;
using sql::testing::ok;

TEST(JsonText, WritesWhatTheTreeWouldDump)
{
    const std::string awkward[] = {
        "",
        "plain",
        "\"quoted\" and \\ back",
        std::string("\0\x01\x1f\b\f\n\r\t\x7f", 10),
        "caf\u00e9 \u2028 \u2029 \U0001F600",
        "<p>a &amp; b</p>",
        "\xc3\x28", // not UTF-8: the library's replacement
    };
    for (const auto& text : awkward) {
        SCOPED_TRACE(text);
        const SearchHit hit{text, text, "section", text, std::nullopt};
        EXPECT_EQ(write_json_text(hit), dump_compact(to_json(hit)));
        const OutlineNode node{text, "section", text, text, -7, true, std::nullopt, text, text, std::nullopt,
                               9'223'372'036'854'775'807, "body", std::optional<std::string>(text)};
        EXPECT_EQ(write_json_text(node), dump_compact(to_json(node)));
        const std::vector<OutlineNode> list = {node, node};
        EXPECT_EQ(write_json(list), dump_compact(value_to_json(list)));
    }
}

class RowsAsJson : public ::testing::Test {
protected:
    RowsAsJson()
    {
        ok(pool->execute_script(
            "CREATE TABLE nodes (id TEXT, type TEXT, title TEXT, parent_id TEXT, position INTEGER, collapsed INTEGER, "
            "word_goal INTEGER, created_at TEXT, updated_at TEXT, book_id TEXT, word_count INTEGER, zone TEXT, "
            "subtype TEXT);"
            "INSERT INTO nodes VALUES ('a', 'part', 'T\"1', NULL, 0, 0, NULL, 'c', 'u', 'b', 0, 'body', NULL);"
            "INSERT INTO nodes VALUES ('b', 'section', 'caf\u00e9', 'a', 3, 7, 5, 'c', 'u', NULL, 12, 'front_matter', "
            "'toc');"
            "INSERT INTO nodes VALUES (NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);"));
    }

    // The array the row reader and the tree give for `sql`, or the reader's error.
    std::string read_then_dump(const std::string& select)
    {
        auto rows = ok(pool->fetch_all(select));
        std::vector<OutlineNode> nodes;
        for (const auto& row : rows) {
            auto node = outline_node_from_row(row);
            if (!node)
                return node.error().text();
            nodes.push_back(to_outline_node(std::move(*node)));
        }
        return dump_compact(value_to_json(nodes));
    }
    std::string streamed(const std::string& select)
    {
        auto text = json_array_of_rows<OutlineNode>(*pool, select, {});
        return text ? *text : text.error().text();
    }

    sql::testing::TempDir dir;
    std::optional<sql::Pool> pool = ok(sql::Pool::open({.connect = {.file = dir / "r.db"}}));
};

TEST_F(RowsAsJson, AnOutlineStreamsAsItReads)
{
    const std::string all = "SELECT * FROM nodes ORDER BY rowid";
    const std::string cases[] = {
        all,
        "SELECT * FROM nodes WHERE 0",                                             // no rows: []
        "SELECT id, type, title FROM nodes",                                       // a missing column
        "SELECT id, type, title, parent_id, 1.5 AS position, collapsed, word_goal, created_at, updated_at, "
        "book_id, word_count, zone, subtype FROM nodes",                           // a REAL where an integer belongs
        "SELECT id, type, CAST(x'c328' AS TEXT) AS title, parent_id, position, collapsed, word_goal, created_at, "
        "updated_at, book_id, word_count, zone, subtype FROM nodes",               // text that is not UTF-8
        "SELECT subtype, zone, word_count, book_id, updated_at, created_at, word_goal, collapsed, position, "
        "parent_id, title, type, id FROM nodes ORDER BY rowid",                    // columns in another order
    };
    for (const auto& select : cases) {
        SCOPED_TRACE(select);
        const auto whole = streamed(select);
        EXPECT_EQ(whole, read_then_dump(select));
        // Pieces of one record each, of a few, and of all: joined, the same text or error,
        // each piece but the last closed right after a record.
        for (const std::size_t piece_bytes : {std::size_t{1}, std::size_t{200}, json_piece_bytes}) {
            SCOPED_TRACE(piece_bytes);
            auto pieces = json_array_pieces_of_rows<OutlineNode>(*pool, select, {}, RowReading::Strict, piece_bytes);
            if (!pieces) {
                EXPECT_EQ(pieces.error().text(), whole);
                continue;
            }
            std::string joined;
            for (std::size_t i = 0; i < pieces->size(); ++i) {
                if (i + 1 < pieces->size()) {
                    EXPECT_TRUE((*pieces)[i].ends_with('}')) << (*pieces)[i];
                }
                joined += (*pieces)[i];
            }
            EXPECT_EQ(joined, whole);
            if (piece_bytes == 1 && whole != "[]") {
                EXPECT_EQ(pieces->size(), 3u); // one piece a row
            }
        }
    }
}

TEST_F(RowsAsJson, LenientRowsReadAsTheSearchReadsThem)
{
    const std::string cases[] = {
        "SELECT id AS node_id, title AS section_title, type AS node_type, title AS content, subtype AS parent_title "
        "FROM nodes ORDER BY rowid",
        "SELECT position AS node_id, title AS section_title, 5 AS node_type, x'00' AS content, 3 AS parent_title "
        "FROM nodes ORDER BY rowid", // nothing reads: the empty text, and no parent title
        "SELECT id AS node_id FROM nodes ORDER BY rowid", // missing columns
    };
    for (const auto& select : cases) {
        SCOPED_TRACE(select);
        std::vector<SearchHit> hits;
        for (const auto& row : ok(pool->fetch_all(select)))
            hits.push_back(search_hit_from_row(row));
        EXPECT_EQ(ok(json_array_of_rows<SearchHit>(*pool, select, {}, RowReading::Lenient)),
                  dump_compact(value_to_json(hits)));
    }
}

} // namespace
} // namespace folvane::records
