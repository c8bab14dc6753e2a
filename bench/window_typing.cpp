// window_typing.cpp - typing latency in the real window: a long section against a short
// one of the same book.
//
// From a fresh data folder the program's own window is walked as a writer walks it: the
// setup wizard, then New Book > Import File with a Markdown file of two chapters, one of
// --words words (20,000 by default) and one of 28. Both open on the same first paragraph,
// so the keys land in the same text and only the length of the section differs. In each
// round both chapters are opened from the outline, in turn, and a burst of --chars
// characters is typed into that paragraph at --rate characters a second, every key an X
// event of its own (xdotool). For each key the time from its event to the first frame
// drawn after the page took it is its latency. Rounds alternate which chapter comes
// first, so that a machine whose load changes weighs on both alike.
//
//   cmake --preset bench && cmake --build --preset bench --target window_typing
//   platform/shell/tests/run_under_xvfb.sh build/bench/bench/window_typing [--words N] [--rounds N]
//       [--chars N] [--rate N] [--paragraph N]
//
// It prints, for each chapter over all rounds, the median, 90th percentile and largest
// latency, the time from the first key to the last one shown, and the processor time per
// key of the page's thread (scripts, style, layout) and of the program's own process
// (which takes the keys and the page's calls); then the long chapter's figures as a
// multiple of the short one's. A loaded machine moves single bursts: the last lines give
// the long/short multiple of each round's median latency and page time, as the median
// of the rounds and their range.
#include "window_hands.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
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
    int rounds = 6;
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
        results[name].push({ sent, shown, page: after.pageThread - before.pageThread, program: after.program - before.program });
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
    double total = 0;   // ms from the first key sent to the last one shown, mean of the bursts
    double page = 0;    // processor ms of the page's thread per key, while the bursts ran
    double program = 0; // processor ms of the program's own process per key
};

double quantile(std::vector<double> values, double q)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(std::lround(q * static_cast<double>(values.size() - 1)))];
}

Figures figures(const Json& bursts)
{
    std::vector<double> latencies;
    double total = 0;
    double page = 0;
    double program = 0;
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
        program += burst.value("program", 0.0);
        keys += n;
    }
    Figures f;
    if (latencies.empty())
        return f;
    f.median = quantile(latencies, 0.5);
    f.p90 = quantile(latencies, 0.9);
    f.max = quantile(latencies, 1.0);
    f.total = total / static_cast<double>(bursts.size());
    f.page = page / static_cast<double>(keys);
    f.program = program / static_cast<double>(keys);
    return f;
}

double ratio(double a, double b) { return b > 0 ? a / b : 0.0; }

// The long/short multiple of one figure in each round, as "median (least-most)".
std::string per_round(const Json& long_bursts, const Json& short_bursts, double Figures::*figure)
{
    std::vector<double> ratios;
    for (std::size_t i = 0; i < std::min(long_bursts.size(), short_bursts.size()); ++i)
        ratios.push_back(ratio(figures(Json::array({long_bursts[i]})).*figure, figures(Json::array({short_bursts[i]})).*figure));
    if (ratios.empty())
        return "-";
    return fmt::format("{:.2f} ({:.2f}-{:.2f})", quantile(ratios, 0.5), quantile(ratios, 0), quantile(ratios, 1));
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
    // The long chapter opens on the short one's paragraph, the rest of its words after it.
    const std::string long_text = long_chapter("The Harbour", o.words, o.paragraph);
    const auto quay = std::string(short_chapter);
    std::ofstream(home.path() / "harbour.md") << "# The Harbour" << quay.substr(quay.find("\n\n")) << "\n"
                                              << long_text.substr(long_text.find("\n\n") + 2) << short_chapter;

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
    const auto long_bursts = results.value("long", Json::array());
    const auto short_bursts = results.value("short", Json::array());
    const auto long_figures = figures(long_bursts);
    const auto short_figures = figures(short_bursts);
    fmt::print("{} characters at {} a second, {} rounds; latency from a key's event to the first frame after it, ms\n",
               o.chars, o.rate, o.rounds);
    fmt::print("{:<26} {:>8} {:>8} {:>8} {:>12} {:>10} {:>12}\n", "chapter", "median", "p90", "max", "first..last",
               "page cpu", "program cpu");
    const auto row = [](const std::string& name, const Figures& f) {
        fmt::print("{:<26} {:>8.1f} {:>8.1f} {:>8.1f} {:>12.1f} {:>10.2f} {:>12.2f}\n", name, f.median, f.p90, f.max,
                   f.total, f.page, f.program);
    };
    row("short (28 words)", short_figures);
    row(fmt::format("long ({} words)", o.words), long_figures);
    fmt::print("{:<26} {:>8.2f} {:>8.2f} {:>8.2f} {:>12.2f} {:>10.2f} {:>12.2f}\n", "long / short",
               ratio(long_figures.median, short_figures.median), ratio(long_figures.p90, short_figures.p90),
               ratio(long_figures.max, short_figures.max), ratio(long_figures.total, short_figures.total),
               ratio(long_figures.page, short_figures.page), ratio(long_figures.program, short_figures.program));
    fmt::print("long / short by round, median (range): latency {}, page cpu {}\n",
               per_round(long_bursts, short_bursts, &Figures::median), per_round(long_bursts, short_bursts, &Figures::page));
    return 0;
}
