// window_typing.cpp - typing latency in the real window: a long section against a short
// one of the same book.
//
// From a fresh data folder the program's own window is walked as a writer walks it: the
// setup wizard, then New Book > Import File with a Markdown file of two chapters, one of
// --words words (20,000 by default) and one of 28. In each round both chapters are opened
// from the outline, in turn, and a burst of --chars characters is typed into each at
// --rate characters a second, every key an X event of its own (xdotool). For each key the
// time from its event to the first frame drawn after the page took it is its latency.
// Rounds alternate which chapter comes first, so that a machine whose load changes weighs
// on both alike.
//
//   cmake --preset bench && cmake --build --preset bench --target window_typing
//   platform/shell/tests/run_under_xvfb.sh build/bench/bench/window_typing [--words N] [--rounds N]
//       [--chars N] [--rate N] [--paragraph N]
//
// It prints the median, 90th percentile and largest latency of each chapter over all
// rounds, the time from the first key to the last one shown, the processor time the
// page's thread spent per key (scripts, style and layout; a busy machine inflates it far
// less than the latencies),
// and the long chapter's figures as a multiple of the short one's.
#include "window_hands.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace folvane::tests;

namespace {

struct Options {
    int words = 20000;
    int rounds = 3;
    int chars = 50;
    int rate = 50;
    int paragraph = 100;
};

constexpr std::string_view short_chapter =
    "# The Quay\n\nThe lamp was lit at dusk. A second lamp glowed on the quay while the gulls turned over the "
    "grey water and the boats came home.\n";

// The walk: the import, then the rounds. Each burst is typed into the chapter's first
// paragraph on the screen once the chapter is open and its text saved.
constexpr std::string_view typing_walk = R"JS(
@WIZARD@
      await w.importBook("@FILE@");
      await w.find(() => location.pathname.startsWith("/editor/") && w.$$(".tree-list .row").length === 2, "the editor");
      const rounds = @ROUNDS@, chars = @CHARS@, interval = Math.round(1000 / @RATE@);
      const text = "the gulls came home over the grey water at dusk and".repeat(10).slice(0, chars);
      const settle = (ms) => new Promise((done) => setTimeout(done, ms));
      const results = { long: [], short: [] };
      // When the page took each key, and the time of the first frame drawn after it.
      let shown = null;
      document.addEventListener("keydown", () => {
        if (!shown) return;
        const index = shown.length;
        shown.push(null);
        requestAnimationFrame(() => setTimeout(() => (shown[index] = Date.now()), 0));
      }, true);
      const burst = async (name, row, test) => {
        await w.click(w.$$(".tree-list .row")[row]);
        await w.find(() => w.$('.ProseMirror[contenteditable="true"]') && test(w.$(".ProseMirror").childElementCount), name + " open");
        await settle(1500);
        await w.click(w.$(".ProseMirror p"));
        await settle(500);
        shown = [];
        const before = await w.cpu();
        const sent = await w.pace(text, interval);
        await w.find(() => shown.length >= sent.length && shown.every((t) => t !== null), "every key of " + name + " shown", 60000);
        const after = await w.cpu();
        results[name].push({ sent, shown, page: after.pageThread - before.pageThread });
        shown = null;
        await w.find(() => w.$('[data-save-status="saved"]'), name + " saved", 60000);
      };
      for (let round = 0; round < rounds; round++) {
        const order = round % 2 === 0 ? ["short", "long"] : ["long", "short"];
        for (const name of order) {
          if (name === "long") await burst("long", 0, (blocks) => blocks > 50);
          else await burst("short", 1, (blocks) => blocks < 10);
        }
      }
      w.report.results = results;
)JS";

struct Figures {
    double median = 0;
    double p90 = 0;
    double max = 0;
    double total = 0; // ms from the first key sent to the last one shown, mean of the bursts
    double page = 0;  // processor ms of the page's thread per key, while the burst ran
};

Figures figures(const Json& bursts)
{
    std::vector<double> latencies;
    double total = 0;
    double page = 0;
    std::size_t keys = 0;
    for (const auto& burst : bursts) {
        const auto& sent = burst["sent"];
        const auto& shown = burst["shown"];
        const auto n = std::min(sent.size(), shown.size());
        for (std::size_t i = 0; i < n; ++i)
            latencies.push_back(shown[i].get<double>() - sent[i].get<double>());
        if (n > 0)
            total += shown[n - 1].get<double>() - sent[0].get<double>();
        page += burst.value("page", 0.0);
        keys += n;
    }
    Figures f;
    if (latencies.empty())
        return f;
    std::sort(latencies.begin(), latencies.end());
    const auto at = [&](double q) { return latencies[static_cast<std::size_t>(q * static_cast<double>(latencies.size() - 1))]; };
    f.median = at(0.5);
    f.p90 = at(0.9);
    f.max = latencies.back();
    f.total = total / static_cast<double>(bursts.size());
    f.page = page / static_cast<double>(keys);
    return f;
}

int argument(int argc, char** argv, const char* name, int fallback)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], name) == 0)
            return std::max(1, std::atoi(argv[i + 1]));
    return fallback;
}

} // namespace

int main(int argc, char** argv)
{
    Options o;
    o.words = argument(argc, argv, "--words", o.words);
    o.rounds = argument(argc, argv, "--rounds", o.rounds);
    o.chars = argument(argc, argv, "--chars", o.chars);
    o.rate = argument(argc, argv, "--rate", o.rate);
    o.paragraph = argument(argc, argv, "--paragraph", o.paragraph);
    if (!std::getenv("DISPLAY")) {
        fmt::print(stderr, "window_typing needs an X server: run it under platform/shell/tests/run_under_xvfb.sh\n");
        return 1;
    }
    require_hands();

    FreshDataFolder data("bench_window_typing");
    const ChooserHome home("bench_window_typing");
    std::ofstream(home.path() / "harbour.md") << long_chapter("The Harbour", o.words, o.paragraph) << short_chapter;

    auto walk = after_the_wizard(typing_walk);
    walk = replaced(walk, "@FILE@", ChooserHome::typed("harbour.md"));
    walk = replaced(walk, "@ROUNDS@", std::to_string(o.rounds));
    walk = replaced(walk, "@CHARS@", std::to_string(o.chars));
    walk = replaced(walk, "@RATE@", std::to_string(o.rate));
    const auto run = walk_program(data.path(), walk, "typing", std::chrono::seconds(120 + 60 * o.rounds));
    if (!run.error.empty()) {
        fmt::print(stderr, "the walk failed: {}\n", run.error);
        return 1;
    }

    const auto results = run.report.value("results", Json::object());
    const auto long_figures = figures(results.value("long", Json::array()));
    const auto short_figures = figures(results.value("short", Json::array()));
    fmt::print("{} characters at {} a second, {} rounds; latency from a key's event to the first frame after it, ms\n",
               o.chars, o.rate, o.rounds);
    fmt::print("{:<26} {:>8} {:>8} {:>8} {:>12} {:>10}\n", "chapter", "median", "p90", "max", "first..last", "page cpu");
    const auto row = [](const std::string& name, const Figures& f) {
        fmt::print("{:<26} {:>8.1f} {:>8.1f} {:>8.1f} {:>12.1f} {:>10.2f}\n", name, f.median, f.p90, f.max, f.total, f.page);
    };
    row(fmt::format("short (28 words)"), short_figures);
    row(fmt::format("long ({} words)", o.words), long_figures);
    const auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
    fmt::print("{:<26} {:>8.2f} {:>8.2f} {:>8.2f} {:>12.2f} {:>10.2f}\n", "long / short",
               ratio(long_figures.median, short_figures.median), ratio(long_figures.p90, short_figures.p90),
               ratio(long_figures.max, short_figures.max), ratio(long_figures.total, short_figures.total),
               ratio(long_figures.page, short_figures.page));
    return 0;
}
