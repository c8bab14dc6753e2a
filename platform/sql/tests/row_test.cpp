// Typed access to result rows: storage classes, NULL readings and the error texts.
#include "platform/sql/pool.hpp"

#include "platform/sql/testing/support.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace platform::sql {
namespace {

using testing::ok;

class RowTest : public ::testing::Test {
protected:
    RowTest()
        : pool(ok(Pool::open({.connect = {.file = dir / "rows.db"}})))
    {
    }

    Row sample()
    {
        return ok(pool.fetch_one("SELECT NULL AS n, 7 AS i, 1.5 AS r, 'héllo' AS t, x'00ff' AS b, "
                                 "CAST(x'c328' AS TEXT) AS bad, 3000000000 AS big, -2147483648 AS low"));
    }

    testing::TempDir dir;
    Pool pool;
};

TEST_F(RowTest, ReadsEachTypeFromItsOwnStorageClass)
{
    const Row row = sample();
    EXPECT_EQ(ok(row.get<std::string>("t")), "héllo");
    EXPECT_EQ(ok(row.get<std::int64_t>("i")), 7);
    EXPECT_EQ(ok(row.get<std::int32_t>("low")), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(ok(row.get<bool>("i")), true);
    EXPECT_DOUBLE_EQ(ok(row.get<double>("r")), 1.5);
    EXPECT_EQ(ok(row.get<Blob>("b")), (Blob{std::byte{0x00}, std::byte{0xff}}));
    EXPECT_EQ(ok(row.get<std::optional<std::int64_t>>("i")), 7);
    EXPECT_EQ(ok(row.get_at<std::int64_t>(1)), 7);
}

TEST_F(RowTest, NullReadsAsEmptyOrAbsent)
{
    const Row row = sample();
    EXPECT_EQ(ok(row.get<std::string>("n")), "");
    EXPECT_EQ(ok(row.get<std::int64_t>("n")), 0);
    EXPECT_EQ(ok(row.get<bool>("n")), false);
    EXPECT_EQ(ok(row.get<std::optional<std::string>>("n")), std::nullopt);
    EXPECT_EQ(ok(row.get<std::optional<bool>>("n")), std::nullopt);
}

// The error of a failed read, or nothing when it unexpectedly succeeded.
template <class T>
std::optional<Error> error_of(const Result<T>& r)
{
    if (r)
        return std::nullopt;
    return r.error();
}

TEST_F(RowTest, RefusesWithATextNamingTheColumn)
{
    const Row row = sample();
    const struct {
        const char* name;
        std::optional<Error> error;
        ErrorKind kind;
        const char* text;
    } cases[] = {
        {"text in an integer field", error_of(row.get<std::int64_t>("t")), ErrorKind::ColumnDecode,
         "error occurred while decoding column \"t\": mismatched types; expected INTEGER, found TEXT"},
        {"integer in a text field", error_of(row.get<std::optional<std::string>>("i")), ErrorKind::ColumnDecode,
         "error occurred while decoding column \"i\": mismatched types; expected TEXT, found INTEGER"},
        {"real in a boolean field", error_of(row.get<std::optional<bool>>("r")), ErrorKind::ColumnDecode,
         "error occurred while decoding column \"r\": mismatched types; expected INTEGER, found REAL"},
        {"blob in a text field", error_of(row.get<std::string>("b")), ErrorKind::ColumnDecode,
         "error occurred while decoding column \"b\": mismatched types; expected TEXT, found BLOB"},
        {"text that is not UTF-8", error_of(row.get<std::string>("bad")), ErrorKind::ColumnDecode,
         "error occurred while decoding column \"bad\": invalid utf-8 sequence"},
        {"integer past 32 bits", error_of(row.get<std::int32_t>("big")), ErrorKind::ColumnDecode,
         "error occurred while decoding column \"big\": integer 3000000000 out of range for a 32-bit value"},
        // Names are matched exactly, letter case included.
        {"missing name", error_of(row.get<std::string>("T")), ErrorKind::ColumnNotFound,
         "no column found for name: T"},
        {"missing position", error_of(row.get_at<std::string>(8)), ErrorKind::ColumnIndex,
         "column index out of bounds: the len is 8, but the index is 8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.error.has_value());
        EXPECT_EQ(c.error->kind(), c.kind);
        EXPECT_EQ(c.error->text(), c.text);
    }
}

TEST_F(RowTest, TextIsCheckedAsUtf8AcrossItsWholeLength)
{
    // ASCII is taken several bytes at a time: faults and characters either side of the
    // steps.
    const struct {
        const char* hex;
        bool valid;
    } cases[] = {
        {"4142434445464748494a4b4c4d4e4f50", true},
        {"41424344454647c3a9", true},            // a character across the first step
        {"41424344454647c3a94142434445464748", true},
        {"4142434445464748c328", false},         // a bad continuation just past a step
        {"41424344454647c328", false},           // one across a step
        {"4142434445464748494a4b4c4d4e4f50e2", false}, // cut short at the end
        {"4142434445464748eda080", false},       // a surrogate
        {"41424344454647484142434445464780", false}, // a stray continuation byte last in a step
    };
    const std::string a31(62, '4');  // 31 bytes of "D" (0x44)
    const struct {
        std::string hex;
        bool valid;
    } long_cases[] = {
        {a31 + "c3a9", true},              // a character across the 32-byte step
        {a31 + "44" + "c328", false},      // a bad continuation just past it
        {a31 + "80" + a31, false},         // a stray continuation byte last in it
        {a31 + "44" + a31 + "e2", false},  // cut short after two steps
    };
    for (const auto& c : long_cases) {
        const Row row = ok(pool.fetch_one("SELECT CAST(x'" + c.hex + "' AS TEXT) AS t"));
        EXPECT_EQ(row.get<std::string>("t").has_value(), c.valid) << c.hex;
    }
    for (const auto& c : cases) {
        const Row row = ok(pool.fetch_one(std::string("SELECT CAST(x'") + c.hex + "' AS TEXT) AS t"));
        EXPECT_EQ(row.get<std::string>("t").has_value(), c.valid) << c.hex;
    }
    // Each kind of sequence at every place of 300 ASCII bytes, and last in them.
    const struct {
        const char* hex;
        bool valid;
    } sequences[] = {
        {"c3a9", true},         {"e282ac", true},       {"f09f9880", true}, {"c328", false},
        {"80", false},          {"eda080", false},      {"c0af", false},    {"f4908080", false},
        {"ff", false},          {"e282", false},
    };
    for (const auto& q : sequences)
        for (std::size_t at = 0; at <= 300; ++at) {
            const auto hex = std::string(2 * at, '4') + q.hex + std::string(2 * (300 - at), '4');
            for (const auto& text : {hex, std::string(2 * at, '4') + q.hex}) {
                const Row row = ok(pool.fetch_one("SELECT CAST(x'" + text + "' AS TEXT) AS t"));
                EXPECT_EQ(row.get<std::string>("t").has_value(), q.valid) << q.hex << " after " << at;
            }
        }
}

TEST_F(RowTest, UnsignedValuesAboveTheSignedRangeRoundTrip)
{
    ok(pool.execute("CREATE TABLE t (n INTEGER)"));
    const std::uint64_t values[] = {0, 1, 9223372036854775807ull, 9223372036854775808ull,
                                    std::numeric_limits<std::uint64_t>::max()};
    for (const auto v : values)
        ok(pool.execute("INSERT INTO t (n) VALUES (?)", {v}));
    const auto rows = ok(pool.fetch_all("SELECT n FROM t ORDER BY rowid"));
    ASSERT_EQ(rows.size(), std::size(values));
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(ok(rows[i].get<std::uint64_t>("n")), values[i]);
    // Stored as the same 64 bits: SQLite itself sees the top value as -1.
    EXPECT_EQ(ok(rows.back().get<std::int64_t>("n")), -1);
}

TEST_F(RowTest, ParametersAreBoundNeverSpliced)
{
    ok(pool.execute("CREATE TABLE t (s TEXT)"));
    const std::string hostile = "x'); DROP TABLE t; --";
    ok(pool.execute("INSERT INTO t (s) VALUES (?)", {hostile}));
    EXPECT_EQ(ok(ok(pool.fetch_one("SELECT s FROM t")).get<std::string>("s")), hostile);
    const auto wrong = pool.execute("INSERT INTO t (s) VALUES (?)", {});
    ASSERT_FALSE(wrong.has_value());
    EXPECT_EQ(wrong.error().kind(), ErrorKind::Database);
}

TEST_F(RowTest, RowsReadInPlaceDecodeAsCopiedRowsDo)
{
    auto lease = ok(pool.acquire());
    const auto sql = "SELECT NULL AS n, 7 AS i, 1.5 AS r, 'h\u00e9llo' AS t, CAST(x'c328' AS TEXT) AS bad, "
                     "3000000000 AS big";
    const Row copied = ok(lease->fetch_one(sql));
    int rows = 0;
    ok(lease->each_row(sql, {}, [&](const RowView& row) {
        ++rows;
        EXPECT_EQ(row.size(), copied.size());
        EXPECT_EQ(ok(row.index_of("t")), 3);
        EXPECT_EQ(row.index_of("none").error().text(), copied.find("none").error().text());
        EXPECT_EQ(ok(row.get_named<std::string_view>(3)), "h\u00e9llo");
        EXPECT_EQ(ok(row.get_named<std::optional<std::int64_t>>(0)), std::nullopt);
        EXPECT_DOUBLE_EQ(ok(row.get_named<double>(2)), 1.5);
        // The same failures, in the same words.
        EXPECT_EQ(row.get_named<std::string>(4).error().text(), copied.get<std::string>("bad").error().text());
        EXPECT_EQ(row.get_named<std::int32_t>(5).error().text(), copied.get<std::int32_t>("big").error().text());
        EXPECT_EQ(row.get_at<std::string>(1).error().text(), copied.get_at<std::string>(1).error().text());
        EXPECT_EQ(row.get_at<int>(9).error().text(), copied.get_at<int>(9).error().text());
        return true;
    }));
    EXPECT_EQ(rows, 1);
}

TEST_F(RowTest, KeptStatementsServeAgainEvenFromInsideTheirOwnRows)
{
    auto lease = ok(pool.acquire());
    ok(lease->execute("CREATE TABLE t (n INTEGER)"));
    for (int i = 0; i < 5; ++i)
        ok(lease->execute("INSERT INTO t (n) VALUES (?)", {i})); // one text, prepared once
    // A visitor that stops early leaves the statement ready for the next run, and the
    // same text run from inside the visitor gets a statement of its own.
    std::vector<std::int64_t> seen;
    ok(lease->each_row("SELECT n FROM t ORDER BY n", {}, [&](const RowView& row) {
        seen.push_back(ok(row.get_at<std::int64_t>(0)));
        const auto inner = ok(lease->fetch_all("SELECT n FROM t ORDER BY n"));
        EXPECT_EQ(inner.size(), 5u);
        return seen.size() < 2;
    }));
    EXPECT_EQ(seen, (std::vector<std::int64_t>{0, 1}));
    EXPECT_EQ(ok(lease->fetch_all("SELECT n FROM t ORDER BY n")).size(), 5u);
    // A kept statement follows a change of the schema.
    ok(lease->execute("ALTER TABLE t ADD COLUMN m TEXT DEFAULT 'new'"));
    EXPECT_EQ(ok(ok(lease->fetch_one("SELECT * FROM t ORDER BY n")).get<std::string>("m")), "new");
    // Many texts: the oldest are let go and prepared again when they come back.
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(ok(ok(lease->fetch_one("SELECT " + std::to_string(i) + " + n FROM t WHERE n = 1"))
                         .get_at<std::int64_t>(0)),
                  i + 1);
    EXPECT_EQ(ok(ok(lease->fetch_one("SELECT 0 + n FROM t WHERE n = 1")).get_at<std::int64_t>(0)), 1);
    // A failed run leaves its statement reusable: the next run binds afresh.
    EXPECT_FALSE(lease->execute("INSERT INTO t (n) VALUES (?)", {}));
    ok(lease->execute("INSERT INTO t (n) VALUES (?)", {9}));
    EXPECT_EQ(ok(ok(lease->fetch_one("SELECT COUNT(*) FROM t")).get_at<std::int64_t>(0)), 6);
}

} // namespace
} // namespace platform::sql
