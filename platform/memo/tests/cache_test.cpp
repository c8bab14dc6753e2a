// A small tracked world (files that count their reads) and a log (a mutable input)
// drive caches the way the evaluator does: hits, misses after an input changed, replayed
// log lines, nested memoised calls and eviction.
#include "platform/memo/cache.hpp"
#include "platform/memo/sip_hasher.hpp"
#include "platform/runtime/disposer.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace platform::memo;

// --- the tracked inputs ---

struct Files {
    std::map<std::string, std::string> texts;
    mutable std::atomic<int> reads = 0;  // every read, by a computation or by a replay

    [[nodiscard]] std::string read(const std::string& name) const
    {
        ++reads;
        auto it = texts.find(name);
        return it == texts.end() ? std::string("<missing>") : it->second;
    }
};

struct FileRead {
    std::string name;
};

struct FilesTracking {
    using Input = Files;
    using Call = FileRead;
    static Hash128 replay(const Files& files, const FileRead& call) { return hash128(files.read(call.name)); }
    static Hash128 call_hash(const FileRead& call) { return hash128(call.name); }
};

struct Log {
    std::vector<std::string> lines;
};

struct LogLine {
    std::string text;
};

struct LogTracking {
    using Input = Log;
    using Call = LogLine;
    static void apply(Log& log, const LogLine& call) { log.lines.push_back(call.text); }
};

using FilesIn = Tracked<FilesTracking>;
using LogIn = Tracked<LogTracking>;

// The tracked forms, as an engine would write them.
std::string read(FilesIn files, const std::string& name)
{
    std::string text = files.input().read(name);
    files.record({name}, hash128(text));
    return text;
}

void log_line(LogIn log, std::string text)
{
    log.input().lines.push_back(text);
    log.record({std::move(text)}, empty_hash());
}

Hash128 key_of(const std::vector<std::string>& names)
{
    SipHasher h;
    for (const auto& name : names)
        h.write_str(name);
    return h.finish128();
}

// Concatenates the named files and logs one line per file read.
struct Concat {
    Cache<HashKey, std::string, FilesTracking, LogTracking> cache;
    std::atomic<int> runs = 0;  // how often the computation itself ran

    std::string operator()(const std::vector<std::string>& names, FilesIn files, LogIn log)
    {
        return cache.call(key_of(names), files, log, [&](FilesIn f, LogIn l) {
            ++runs;
            std::string out;
            for (const auto& name : names) {
                out += read(f, name);
                log_line(l, "read " + name);
            }
            return out;
        });
    }
};

// --- hits, misses, replays ---

TEST(Cache, HitReplaysLogLinesAndMissFollowsAChangedInput)
{
    Files files{{{"a", "1"}, {"b", "2"}}};
    Concat concat;
    struct Step {
        const char* change_b;  // new text of b before the call, or none
        const char* expected;
        int runs;               // computations so far
    };
    const Step steps[] = {
        {nullptr, "12", 1},  // first call computes
        {nullptr, "12", 1},  // unchanged inputs: a hit
        {"3", "13", 2},      // b changed: the stored entry no longer holds
        {"2", "12", 2},      // b back as it was: the first entry holds again
    };
    for (const Step& step : steps) {
        if (step.change_b)
            files.texts["b"] = step.change_b;
        Log log;  // a fresh sink per call: lines must come from the run or the replay
        EXPECT_EQ(concat({"a", "b"}, FilesIn(files), LogIn(log)), step.expected);
        EXPECT_EQ(concat.runs, step.runs);
        EXPECT_EQ(log.lines, (std::vector<std::string>{"read a", "read b"}));
    }
}

TEST(Cache, RepeatedReadsAreCheckedOnce)
{
    Files files{{{"a", "1"}}};
    Concat concat;
    Log log;
    EXPECT_EQ(concat({"a", "a", "a"}, FilesIn(files), LogIn(log)), "111");
    files.reads = 0;
    EXPECT_EQ(concat({"a", "a", "a"}, FilesIn(files), LogIn(log)), "111");
    EXPECT_EQ(concat.runs, 1);
    EXPECT_EQ(files.reads, 1);  // one replay of the one distinct read
}

// --- many entries under one key ---

// A function of no arguments run at many places, as a running head's test runs on every
// page: it reads "mode" and, in mode "page", the place it runs at. Every entry has the
// same key.
struct AtPlace {
    Cache<HashKey, std::string, FilesTracking> cache;
    int runs = 0;

    std::string operator()(FilesIn files)
    {
        return cache.call(Hash128{7, 7}, files, [&](FilesIn f) {
            ++runs;
            const std::string mode = read(f, "mode");
            return mode == "page" ? "at " + read(f, "place") : mode;
        });
    }
};

// The compile loop takes the questions of each round from one constraint: what it is asked
// after a take is kept, each call once, whether it was handed over before or not.
TEST(Constraint, ATakenConstraintKeepsEachLaterCallOnce)
{
    const auto names = [](const std::vector<Record<FileRead>>& records) {
        std::vector<std::string> out;
        for (const auto& record : records)
            out.push_back(record.call.name);
        return out;
    };
    const std::vector<Record<FileRead>> batch = {{{"b"}, hash128("2")}, {{"c"}, hash128("3")}};
    Constraint<FilesTracking> constraint;
    constraint.push({"a"}, hash128("1"));
    constraint.push({"b"}, hash128("2"));
    constraint.push({"a"}, hash128("1"));
    constraint.push_all(batch);
    EXPECT_EQ(names(constraint.take()), (std::vector<std::string>{"a", "b", "c"}));
    constraint.push_all(batch);
    constraint.push({"a"}, hash128("1"));
    constraint.push({"a"}, hash128("1"));
    EXPECT_EQ(names(constraint.take()), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(constraint.take().empty());
    // A lone batch is handed over as it came; two batches share their common call.
    constraint.push_all(batch);
    EXPECT_EQ(names(constraint.take()), (std::vector<std::string>{"b", "c"}));
    const std::vector<Record<FileRead>> more = {{{"c"}, hash128("3")}, {{"d"}, hash128("4")}};
    constraint.push_all(batch);
    constraint.push_all(more);
    EXPECT_EQ(names(constraint.take()), (std::vector<std::string>{"b", "c", "d"}));
    constraint.push({"b"}, hash128("2"));
    EXPECT_EQ(names(constraint.take()), (std::vector<std::string>{"b"}));
}

TEST(Cache, ManyEntriesUnderOneKeyAreFoundWithoutCheckingEach)
{
    Files files{{{"mode", "page"}}};
    AtPlace at;
    constexpr int places = 200;
    auto visit = [&](int place) {
        files.texts["place"] = std::to_string(place);
        return at(FilesIn(files));
    };
    for (int place = 0; place < places; ++place)
        EXPECT_EQ(visit(place), "at " + std::to_string(place));
    EXPECT_EQ(at.runs, places);
    // Found again, each with a bounded number of replays: the place asked once, then the
    // two records of the one entry that answered the same. Checking every entry in turn
    // would replay about places / 2 reads per visit.
    files.reads = 0;
    for (int place = places - 1; place >= 0; --place)
        EXPECT_EQ(visit(place), "at " + std::to_string(place));
    EXPECT_EQ(at.runs, places);
    EXPECT_LE(files.reads, places * 4);

    struct Step {
        const char* mode;
        const char* place;
        const char* expected;
        int runs;  // computations so far
    };
    const Step steps[] = {
        {"page", "999", "at 999", places + 1},  // a new place: a miss
        {"cover", "3", "cover", places + 2},    // an entry that never asks the place...
        {"cover", "77", "cover", places + 2},   // ...holds wherever it runs
        {"page", "77", "at 77", places + 2},    // and the places' entries still hold
    };
    for (const Step& step : steps) {
        files.texts["mode"] = step.mode;
        files.texts["place"] = step.place;
        EXPECT_EQ(at(FilesIn(files)), step.expected) << step.mode << " " << step.place;
        EXPECT_EQ(at.runs, step.runs) << step.mode << " " << step.place;
    }

    // Eviction sorts what is left anew: the entries used last stay and are found.
    at.cache.evict(1);
    files.texts["mode"] = "page";
    for (int place : {5, 6})
        EXPECT_EQ(visit(place), "at " + std::to_string(place));
    at.cache.evict(1);  // drops every entry but those two
    EXPECT_EQ(at.cache.size(), 2u);
    for (int place : {6, 5, 6})
        EXPECT_EQ(visit(place), "at " + std::to_string(place));
    EXPECT_EQ(at.runs, places + 2);
    EXPECT_EQ(visit(7), "at 7");
    EXPECT_EQ(at.runs, places + 3);
}

// --- nested memoised calls ---

// Reads `inner_file` through the memoised Concat, then `outer_file` itself.
struct Outer {
    Cache<HashKey, std::string, FilesTracking, LogTracking> cache;
    Concat& inner;
    int runs = 0;

    std::string operator()(const std::string& inner_file, const std::string& outer_file, FilesIn files, LogIn log)
    {
        return cache.call(key_of({inner_file, outer_file}), files, log, [&](FilesIn f, LogIn l) {
            ++runs;
            std::string out = inner({inner_file}, f, l);
            log_line(l, "outer");
            return out + read(f, outer_file);
        });
    }
};

TEST(Cache, NestedCallsRecordIntoTheOuterConstraint)
{
    Files files{{{"a", "1"}, {"b", "2"}}};
    Concat inner;
    Outer outer{.inner = inner};
    const std::vector<std::string> all_lines{"read a", "outer"};

    // The inner call is cached first; the outer run then hits it, and the replayed line
    // must become part of the outer entry.
    Log warm;
    EXPECT_EQ(inner({"a"}, FilesIn(files), LogIn(warm)), "1");
    struct Step {
        const char* change_a;  // new text of a (read only by the inner call), or none
        const char* expected;
        int inner_runs, outer_runs;
    };
    const Step steps[] = {
        {nullptr, "12", 1, 1},  // outer computes; inner hits
        {nullptr, "12", 1, 1},  // outer hits: the inner line replays from the outer entry
        {"5", "52", 2, 2},      // a changed: the outer entry depended on it through inner
        {nullptr, "52", 2, 2},  // hits the entry whose inner call missed: its line replays
        {"7", "72", 3, 3},      // and that entry depends on a as well
    };
    for (const Step& step : steps) {
        if (step.change_a)
            files.texts["a"] = step.change_a;
        Log log;
        EXPECT_EQ(outer("a", "b", FilesIn(files), LogIn(log)), step.expected);
        EXPECT_EQ(inner.runs, step.inner_runs);
        EXPECT_EQ(outer.runs, step.outer_runs);
        EXPECT_EQ(log.lines, all_lines);
    }
}

TEST(Cache, ComputationMayUseItsOwnCache)
{
    // The lock is not held while computing: a recursive memoised function works, and
    // every value is computed once.
    Cache<HashKey, std::uint64_t, FilesTracking> cache;
    Files files;
    int runs = 0;
    auto fib = [&](auto& self, std::uint64_t n, FilesIn in) -> std::uint64_t {
        return cache.call(Hash128{n, 0}, in, [&](FilesIn f) -> std::uint64_t {
            ++runs;
            return n < 2 ? n : self(self, n - 1, f) + self(self, n - 2, f);
        });
    };
    EXPECT_EQ(fib(fib, 60, FilesIn(files)), 1548008755920ULL);
    EXPECT_EQ(runs, 61);
}

// --- keys compared on a hit ---

// A hash that sees only the first two characters of the key, as a hash that stops at
// some depth sees only part of a value.
struct PrefixKey {
    using Value = std::string;
    static Hash128 hash(const std::string& key) { return hash128(std::string_view(key).substr(0, 2)); }
    static bool equal(const std::string& stored, const std::string& given) { return stored == given; }
};

TEST(Cache, ComparedKeysNeverShareAResult)
{
    Cache<PrefixKey, std::string, FilesTracking> cache;
    Files files;
    int runs = 0;
    auto upper = [&](const std::string& key) {
        return cache.call(key, FilesIn(files), [&](FilesIn) {
            ++runs;
            std::string out = key;
            for (char& c : out)
                c = static_cast<char>(c - 'a' + 'A');
            return out;
        });
    };
    const std::pair<const char*, const char*> cases[] = {
        {"abcd", "ABCD"},
        {"abxy", "ABXY"},  // same hash, different key: its own entry
        {"abcd", "ABCD"},  // the first entry still serves
    };
    for (auto [key, expected] : cases)
        EXPECT_EQ(upper(key), expected) << key;
    EXPECT_EQ(runs, 2);
}

// --- eviction ---

TEST(Cache, EntriesUnusedForSomeCompilationsAreEvicted)
{
    Files files{{{"a", "1"}}};
    Concat concat;
    Log log;
    auto use = [&] { (void)concat({"a"}, FilesIn(files), LogIn(log)); };
    struct Step {
        bool use;          // the compilation uses the entry
        std::size_t size;  // entries left after it ends with evict(2)
    };
    const Step steps[] = {
        {true, 1},
        {false, 1},  // unused once: kept
        {true, 1},   // used again: its age starts over
        {false, 1},
        {false, 0},  // unused in the last two compilations: dropped
    };
    for (const Step& step : steps) {
        if (step.use)
            use();
        evict(2);  // through the registry, as the compile loop does
        EXPECT_EQ(concat.cache.size(), step.size);
    }
    use();
    EXPECT_EQ(concat.runs, 2);  // recomputed after the eviction
    EXPECT_GE(cached_results(), 1u);  // the registry sees the entry
    evict(0);
    EXPECT_EQ(concat.cache.size(), 0u);
    EXPECT_EQ(cached_results(), 0u);

    // An eviction handed to the disposing thread, as an export does when it is done, has
    // run once what was handed over before and with it is destroyed.
    use();
    evict_later(1);
    platform::runtime::wait_for_disposals();
    EXPECT_EQ(concat.cache.size(), 1u);
    evict_later(0);
    platform::runtime::wait_for_disposals();
    EXPECT_EQ(concat.cache.size(), 0u);
}

// --- threads ---

TEST(Cache, InnerHitsOnManyThreadsJoinTheOuterEntryOnce)
{
    // The tasks of one computation hit their cached entries at the same moment, as the
    // chapters of a book laid out again after a small edit do: the outer entry depends on
    // every file they read, and a file they all read is checked once when it is reused.
    constexpr int tasks = 8;
    Files files{{{"shared", "s"}}};
    for (int i = 0; i < tasks; ++i)
        files.texts["f" + std::to_string(i)] = std::to_string(i);
    Concat inner;
    for (int i = 0; i < tasks; ++i) {
        Log log;
        (void)inner({"f" + std::to_string(i), "shared"}, FilesIn(files), LogIn(log));
    }
    Cache<HashKey, std::string, FilesTracking> outer;
    int outer_runs = 0;
    const auto run = [&] {
        return outer.call(Hash128{1, 1}, FilesIn(files), [&](FilesIn f) {
            ++outer_runs;
            std::vector<std::string> parts(tasks);
            std::vector<std::thread> threads;
            for (int i = 0; i < tasks; ++i)
                threads.emplace_back([&, i] {
                    Log log;
                    parts[i] = inner({"f" + std::to_string(i), "shared"}, f, LogIn(log));
                });
            for (auto& thread : threads)
                thread.join();
            std::string out;
            for (const auto& part : parts)
                out += part;
            return out;
        });
    };
    EXPECT_EQ(run(), "0s1s2s3s4s5s6s7s");
    EXPECT_EQ(inner.runs, tasks);
    files.reads = 0;
    EXPECT_EQ(run(), "0s1s2s3s4s5s6s7s");
    EXPECT_EQ(outer_runs, 1);
    EXPECT_EQ(files.reads, tasks + 1);
    files.texts["f5"] = "x";
    EXPECT_EQ(run(), "0s1s2s3s4sxs6s7s");
    EXPECT_EQ(outer_runs, 2);
    EXPECT_EQ(inner.runs, tasks + 1);
}

TEST(Cache, ThreadsShareEntriesWhileTheyAreEvicted)
{
    // Hits, misses and stores on four threads while the main thread keeps evicting:
    // every answer stays right, and entries dropped under a reader stay alive for it.
    Files files{{{"a", "1"}, {"b", "2"}, {"c", "3"}}};
    Concat concat;
    const std::vector<std::vector<std::string>> keys{{"a"}, {"a", "b"}, {"b", "c"}, {"c", "a", "b"}};
    const std::vector<std::string> expected{"1", "12", "23", "312"};
    std::atomic<int> wrong = 0;
    std::atomic<bool> done = false;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i) {
                const std::size_t k = (t + i) % keys.size();
                Log log;
                if (concat(keys[k], FilesIn(files), LogIn(log)) != expected[k] || log.lines.size() != keys[k].size())
                    ++wrong;
            }
        });
    }
    std::thread evictor([&] {
        while (!done)
            concat.cache.evict(0);
    });
    for (auto& thread : threads)
        thread.join();
    done = true;
    evictor.join();
    EXPECT_EQ(wrong, 0);
}

} // namespace
