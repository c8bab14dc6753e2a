// bench_store: what the manuscript store costs beside sqlite3 on the same database.
//
//   bench_store [--cli PATH] [--runs N] [--keep]
//
// Builds, in a temporary folder, a library of 1,000 books, one of them long (50 parts,
// 500 chapters, 5,000 sections of 500 words), another of one section, and a 2,002-word
// editor document. Each measure runs folvane-cli (one process, --batch) and sqlite3 on
// the same database in turns, N times, and prints the medians of both, their ratio and
// the peak memory (maximum resident set) of each process. Per-call figures are the
// time of a batch of calls less that of a batch with none, divided by the calls.
// Nothing here is a test: the figures are printed, never judged.
#include "bench_text.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <malloc.h>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Run {
    double seconds = 0;
    long peak_kib = 0;
};

// Runs `argv` with standard input from `input` (or /dev/null) and standard output to
// `output` (or /dev/null); its wall time and peak memory. A failing run stops the bench.
// The child is forked, not spawned in the bench's own memory: the kernel counts the
// memory a process had before its exec in its peak, so a fork of the trimmed bench
// adds only the bench's few resident megabytes (printed first), not its own peak.
Run run_process(const std::vector<std::string>& argv, const std::optional<fs::path>& input = {},
                const std::optional<fs::path>& output = {})
{
    const std::string in = input ? input->string() : "/dev/null";
    const std::string out = output ? output->string() : "/dev/null";
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::malloc_trim(0);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error(fmt::format("cannot run {}: {}", argv[0], std::strerror(errno)));
    if (pid == 0) {
        const int from = ::open(in.c_str(), O_RDONLY | O_CLOEXEC);
        const int to = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (from < 0 || to < 0 || ::dup2(from, 0) < 0 || ::dup2(to, 1) < 0)
            ::_exit(126);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    while (::wait4(pid, &status, 0, &usage) < 0)
        if (errno != EINTR)
            throw std::runtime_error(std::strerror(errno));
    const auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::string shown;
        for (const auto& a : argv)
            shown += a + " ";
        throw std::runtime_error("failed: " + shown + (input ? "< " + input->string() : ""));
    }
    return {std::chrono::duration<double>(end - start).count(), usage.ru_maxrss};
}

double median(std::vector<double> values)
{
    std::ranges::sort(values);
    const auto n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Measure {
    double seconds = 0; // median
    long peak_kib = 0;  // largest
};

Measure measure(int runs, const std::function<Run()>& once)
{
    std::vector<double> times;
    long peak = 0;
    for (int i = 0; i < runs; ++i) {
        const auto r = once();
        times.push_back(r.seconds);
        peak = std::max(peak, r.peak_kib);
    }
    return {median(times), peak};
}

std::string sql_text(std::string_view text)
{
    std::string quoted = "'";
    for (const char c : text) {
        quoted += c;
        if (c == '\'')
            quoted += '\'';
    }
    return quoted + "'";
}

using bench::json_text;

// An editor document of `words` words in paragraphs of twenty; `seed` varies the words.
std::string editor_document(int words, unsigned seed)
{
    static constexpr std::string_view vocabulary[] = {
        "the",    "river",  "walked", "slowly", "under",   "a",     "grey",   "morning", "and",   "she",
        "never",  "looked", "back",   "at",     "harbour", "where", "ships",  "waited",  "for",   "wind",
        "letters", "from",  "home",   "said",   "little",  "of",    "winter", "lanterns", "burned", "low"};
    std::mt19937 random(seed);
    std::string doc = R"({"type":"doc","content":[)";
    int written = 0;
    while (written < words) {
        if (written > 0)
            doc += ',';
        doc += R"({"type":"paragraph","content":[{"type":"text","text":")";
        for (int i = 0; i < 20 && written < words; ++i, ++written) {
            if (i > 0)
                doc += ' ';
            doc += vocabulary[random() % std::size(vocabulary)];
        }
        doc += R"("}]})";
    }
    return doc + "]}";
}

struct Bench {
    fs::path root;
    fs::path cli;
    int runs = 5;
    fs::path data;    // the library
    fs::path db;      // its database
    fs::path scratch; // inputs of the runs
    std::string document_a;
    std::string document_b;

    static constexpr const char* now = "2026-01-02T03:04:05.678Z";
    static constexpr const char* today = "2026-01-02";

    fs::path write(const std::string& name, const std::string& text) const
    {
        const auto path = scratch / name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    Run program(const fs::path& batch, const std::optional<fs::path>& folder = {}) const
    {
        return run_process({cli.string(), "--data-dir", folder.value_or(data).string(), "--batch", "-"}, batch);
    }
    Run sqlite(const fs::path& script, const std::optional<fs::path>& file = {}) const
    {
        return run_process({"sqlite3", "-batch", file.value_or(db).string()}, script);
    }

    // The batch of `calls` lines after the start-up's check, and sqlite3's script of the
    // same statement `count` times.
    fs::path batch(const std::string& name, const std::vector<std::string>& calls) const
    {
        std::string text = "is_db_ready\n";
        for (const auto& c : calls)
            text += c + "\n";
        return write(name + ".batch", text);
    }
    fs::path script(const std::string& name, const std::string& prelude, const std::vector<std::string>& statements) const
    {
        std::string text = ".bail on\nPRAGMA foreign_keys = ON;\n" + prelude;
        for (const auto& s : statements)
            text += s + "\n";
        return write(name + ".sql", text);
    }

    void build_library()
    {
        std::puts("building the library...");
        // The program makes its database; the rows go in through sqlite3 in one go.
        program(batch("make", {}));
        std::string sql = ".bail on\nBEGIN;\n";
        const auto book = [&](const std::string& id, const std::string& title, int age) {
            sql += fmt::format("INSERT INTO books (id, title, author, created_at, updated_at) VALUES ('{}', '{}', "
                               "'A. Writer', '{}', '2025-{:02}-{:02}T10:00:00.000Z');\n",
                               id, title, now, 1 + age % 12, 1 + age % 28);
        };
        const auto node = [&](const std::string& id, const char* type, const std::string& title,
                              const std::string& parent, int position, const std::string& book_id) {
            sql += fmt::format("INSERT INTO nodes (id, type, title, parent_id, position, created_at, updated_at, "
                               "book_id) VALUES ('{}', '{}', '{}', {}, {}, '{}', '{}', '{}');\n",
                               id, type, title, parent.empty() ? "NULL" : "'" + parent + "'", position, now, now,
                               book_id);
        };
        for (int b = 0; b < 998; ++b)
            book(fmt::format("book-{}", b), fmt::format("Book number {}", b), b);
        book("long", "The Long Book", 999);
        book("short", "The Short Book", 1000);
        node("short-s", "section", "The only section", "", 0, "short");
        int word_seed = 1;
        for (int p = 0; p < 50; ++p) {
            const auto part = fmt::format("p{}", p);
            node(part, "part", fmt::format("Part {}", p + 1), "", p, "long");
            for (int c = 0; c < 10; ++c) {
                const auto chapter = fmt::format("{}c{}", part, c);
                node(chapter, "chapter", fmt::format("Chapter {}", p * 10 + c + 1), part, c, "long");
                for (int s = 0; s < 10; ++s) {
                    const auto section = fmt::format("{}s{}", chapter, s);
                    node(section, "section", fmt::format("Scene {}", s + 1), chapter, s, "long");
                    sql += fmt::format("INSERT INTO contents (node_id, content, word_count, updated_at) VALUES "
                                       "('{}', {}, 500, '{}');\n",
                                       section, sql_text(editor_document(500, word_seed++)), now);
                }
            }
        }
        sql += "COMMIT;\n";
        sqlite(write("library.sql", sql));
        sql = std::string();
        document_a = editor_document(2002, 7);
        document_b = editor_document(2002, 8);
        std::printf("the document: %zu bytes, 2002 words; the long book: 5550 nodes, 5000 sections\n\n",
                    document_a.size());
    }

    std::string save_call(const std::string& node, int i) const
    {
        return fmt::format("save_content\t{{\"nodeId\":\"{}\",\"content\":{},\"wordCount\":{},\"now\":\"{}\","
                           "\"today\":\"{}\"}}",
                           node, json_text(i % 2 ? document_b : document_a), 2002 + i % 2, now, today);
    }
    std::string upsert(const std::string& node, int i) const
    {
        return fmt::format("INSERT INTO contents (node_id, content, word_count, updated_at) VALUES ('{}', {}, {}, "
                           "'{}') ON CONFLICT(node_id) DO UPDATE SET content = excluded.content, word_count = "
                           "excluded.word_count, updated_at = excluded.updated_at;",
                           node, sql_text(i % 2 ? document_b : document_a), 2002 + i % 2, now);
    }

    static void heading()
    {
        std::printf("%-44s %12s %12s %7s %12s %12s\n", "measure", "folvane", "sqlite3", "ratio", "folvane peak",
                    "sqlite3 peak");
    }
    static void line(const std::string& name, double ours, double theirs, long our_peak, long their_peak,
                     const char* unit = "ms")
    {
        std::printf("%-44s %9.3f %s %9.3f %s %6.2fx %9.1f MB %9.1f MB\n", name.c_str(), ours * 1e3, unit,
                    theirs * 1e3, unit, theirs > 0 ? ours / theirs : 0.0, our_peak / 1024.0, their_peak / 1024.0);
        std::fflush(stdout);
    }

    // A per-call measure: `count` calls against the bare batch and script.
    void per_call(const std::string& name, int count, const std::function<std::string(int)>& call,
                  const std::function<std::string(int)>& statement, const std::string& prelude = {})
    {
        std::vector<std::string> calls, statements;
        for (int i = 0; i < count; ++i) {
            calls.push_back(call(i));
            statements.push_back(statement(i));
        }
        const auto empty_batch = batch("empty", {});
        const auto empty_script = script("empty", prelude, {});
        const auto full_batch = batch(name, calls);
        const auto full_script = script(name, prelude, statements);
        calls = {};
        statements = {};
        std::vector<double> ours, theirs;
        long our_peak = 0, their_peak = 0;
        for (int r = 0; r < runs; ++r) {
            const auto base = program(empty_batch);
            const auto full = program(full_batch);
            ours.push_back((full.seconds - base.seconds) / count);
            our_peak = std::max(our_peak, full.peak_kib);
            const auto sbase = sqlite(empty_script);
            const auto sfull = sqlite(full_script);
            theirs.push_back((sfull.seconds - sbase.seconds) / count);
            their_peak = std::max(their_peak, sfull.peak_kib);
        }
        line(fmt::format("{} (per call, {} calls)", name, count), median(ours), median(theirs), our_peak,
             their_peak);
    }

    // `ours` and `theirs` run in turns, `runs` times each, so that a change of the
    // machine's load falls on both; their medians and largest peaks.
    std::pair<Measure, Measure> in_turns(const std::function<Run()>& ours, const std::function<Run()>& theirs) const
    {
        std::vector<double> our_times, their_times;
        Measure o, t;
        for (int r = 0; r < runs; ++r) {
            const auto a = ours();
            our_times.push_back(a.seconds);
            o.peak_kib = std::max(o.peak_kib, a.peak_kib);
            const auto b = theirs();
            their_times.push_back(b.seconds);
            t.peak_kib = std::max(t.peak_kib, b.peak_kib);
        }
        o.seconds = median(our_times);
        t.seconds = median(their_times);
        return {o, t};
    }

    void start_up()
    {
        // A fresh folder each run; sqlite3 makes the same schema in a fresh file.
        const auto dumped = scratch / "schema-dump.sql";
        run_process({"sqlite3", "-batch", db.string(), ".schema"}, {}, dumped);
        std::ifstream in(dumped);
        std::string text = ".bail on\nPRAGMA journal_mode = WAL;\n", row;
        while (std::getline(in, row))
            if (!row.starts_with("CREATE TABLE sqlite_"))
                text += row + "\n";
        const auto schema = write("schema.sql", text);
        int fresh = 0;
        const auto bare = batch("bare", {});
        const auto [ours_fresh, theirs_fresh] = in_turns(
            [&] { return program(bare, root / fmt::format("fresh-{}", fresh)); },
            [&] { return sqlite(schema, scratch / fmt::format("fresh-{}.db", fresh++)); });
        line("start-up, fresh folder, to is_db_ready", ours_fresh.seconds, theirs_fresh.seconds, ours_fresh.peak_kib,
             theirs_fresh.peak_kib);
        const auto first_row = script("first-row", {}, {"SELECT value FROM settings LIMIT 1;"});
        const auto [ours, theirs] = in_turns([&] { return program(bare); }, [&] { return sqlite(first_row); });
        line("start-up, existing folder, to is_db_ready", ours.seconds, theirs.seconds, ours.peak_kib,
             theirs.peak_kib);
    }

    // A run of saves into a book: the whole process, backups included.
    void saves_into(const std::string& name, const std::string& node, int count, Measure& ours, Measure& theirs)
    {
        std::vector<std::string> calls, statements;
        for (int i = 0; i < count; ++i) {
            calls.push_back(save_call(node, i));
            statements.push_back(upsert(node, i));
        }
        const auto b = batch(name, calls);
        const auto s = script(name, {}, statements);
        // Freed before the runs, whose peaks would otherwise hold them.
        calls = {};
        statements = {};
        // In turns, each run after a sync of what the runs before it wrote (the backups
        // write the book's text each time), so that no run waits for another's writes.
        std::tie(ours, theirs) = in_turns(
            [&] {
                ::sync();
                return program(b);
            },
            [&] {
                ::sync();
                return sqlite(s);
            });
    }

    void all()
    {
        build_library();
        ::malloc_trim(0);
        std::ifstream status("/proc/self/status");
        std::string row;
        while (std::getline(status, row))
            if (row.starts_with("VmRSS:"))
                std::printf("the bench's own memory, in every peak below: %s\n\n", row.substr(6).c_str());
        heading();
        start_up();
        per_call("save_content of the document", 100, [&](int i) { return save_call("short-s", i); },
                 [&](int i) { return upsert("short-s", i); });
        // The road of a call to the store and back, with next to nothing to read.
        per_call("get_setting of one key", 500,
                 [](int) { return std::string("get_setting\t{\"key\":\"ollama_url\"}"); },
                 [](int) { return std::string("SELECT value FROM settings WHERE key = 'ollama_url';"); },
                 ".mode json\n");
        const std::string outline
            = "SELECT n.id, n.type, n.title, n.parent_id, n.position, n.collapsed, n.word_goal, n.created_at, "
              "n.updated_at, n.book_id, COALESCE(c.word_count, 0) AS word_count, COALESCE(n.zone, 'body') AS zone, "
              "n.subtype FROM nodes n LEFT JOIN contents c ON c.node_id = n.id WHERE n.book_id = 'long' AND "
              "n.deleted_at IS NULL ORDER BY n.position, n.rowid;";
        per_call("get_nodes of the long book", 20, [](int) { return std::string("get_nodes\t{\"bookId\":\"long\"}"); },
                 [&](int) { return outline; }, ".mode json\n");
        per_call("get_books of 1,000 books", 50, [](int) { return std::string("get_books"); },
                 [](int) { return std::string("SELECT * FROM books WHERE deleted_at IS NULL ORDER BY updated_at DESC;"); },
                 ".mode json\n");
        per_call("search_book of a common word", 5,
                 [](int) { return std::string("search_book\t{\"bookId\":\"long\",\"query\":\"river\"}"); },
                 [](int) {
                     return std::string(
                         "SELECT n.id AS node_id, n.title AS section_title, n.type AS node_type, c.content AS content, "
                         "p.title AS parent_title FROM contents c JOIN nodes n ON c.node_id = n.id LEFT JOIN nodes p "
                         "ON n.parent_id = p.id WHERE n.book_id = 'long' AND n.deleted_at IS NULL AND (c.content "
                         "LIKE '%river%' ESCAPE '\\' OR n.title LIKE '%river%' ESCAPE '\\') ORDER BY n.position;");
                 },
                 ".mode json\n");

        // Memory over a long run: one outline read against twenty.
        const auto one = batch("one-outline", {"get_nodes\t{\"bookId\":\"long\"}"});
        std::vector<std::string> twenty(20, "get_nodes\t{\"bookId\":\"long\"}");
        const auto many = batch("twenty-outlines", twenty);
        const auto one_run = measure(runs, [&] { return program(one); });
        const auto many_run = measure(runs, [&] { return program(many); });
        std::printf("%-44s %9.1f MB after one, %9.1f MB after twenty (%.2fx)\n", "peak memory of get_nodes calls",
                    one_run.peak_kib / 1024.0, many_run.peak_kib / 1024.0,
                    static_cast<double>(many_run.peak_kib) / static_cast<double>(one_run.peak_kib));

        // A writer's session of saves, then a thousand, each tenth backing the book up.
        Measure long_ours, long_theirs, short_ours, short_theirs;
        saves_into("session-saves", "p0c0s0", 300, long_ours, long_theirs);
        line("300 saves into the long book (whole run)", long_ours.seconds, long_theirs.seconds, long_ours.peak_kib,
             long_theirs.peak_kib);
        saves_into("long-saves", "p0c0s0", 1000, long_ours, long_theirs);
        saves_into("short-saves", "short-s", 1000, short_ours, short_theirs);
        line("1,000 saves into the long book (whole run)", long_ours.seconds, long_theirs.seconds, long_ours.peak_kib,
             long_theirs.peak_kib);
        line("1,000 saves into a one-section book (whole run)", short_ours.seconds, short_theirs.seconds,
             short_ours.peak_kib, short_theirs.peak_kib);
        std::printf("%-44s %9.2fx the one-section book's time, peak %.1f MB\n", "1,000 saves into the long book",
                    long_ours.seconds / short_ours.seconds, long_ours.peak_kib / 1024.0);
    }
};

} // namespace

int main(int argc, char** argv)
{
    Bench bench;
    bench.cli = FOLVANE_CLI;
    bool keep = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--cli" && i + 1 < argc)
            bench.cli = argv[++i];
        else if (a == "--runs" && i + 1 < argc)
            bench.runs = std::max(1, std::atoi(argv[++i]));
        else if (a == "--keep")
            keep = true;
        else {
            std::fputs("usage: bench_store [--cli PATH] [--runs N] [--keep]\n", stderr);
            return 2;
        }
    }
    std::string pattern = (fs::temp_directory_path() / "bench_store.XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    bench.root = pattern;
    bench.data = bench.root / "data";
    bench.db = bench.data / "folvane.db";
    bench.scratch = bench.root / "inputs";
    fs::create_directories(bench.scratch);
    int code = 0;
    try {
        bench.all();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        code = 1;
    }
    if (keep)
        std::printf("kept %s\n", bench.root.c_str());
    else
        fs::remove_all(bench.root);
    return code;
}
