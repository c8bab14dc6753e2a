// window_typing.cpp - typing latency in the real window: a long section against a short
// one of the same book.
//
// From a fresh data folder the program's own window is walked as a writer walks it: the
// setup wizard, then New Book > Import File with a Markdown file of two chapters, one of
// --words words (20,000 by default) and one of 28. Both open on the same first paragraph,
// and the long one ends on it too, so the keys land in the same text and only the length
// of the section differs. In each round both chapters are opened from the outline, in
// turn, and a burst of --chars characters is typed into that paragraph (with --at end,
// into the long chapter's last one, where a writer adds to a chapter) at --rate
// characters a second, every key an X event of its own (xdotool). Rounds alternate which
// chapter comes first, so that a machine whose load changes weighs on both alike.
//
// A key's latency runs from the moment the program's toolkit takes it from the X server
// to the moment the page's report that it drew the first frame after the key reaches the
// program: both read on the program's monotonic clock, to the microsecond, so a median of
// a few milliseconds is resolved. The page's own part (from its keydown to that frame, on
// its own clock) is given beside it.
//
//   cmake --preset bench && cmake --build --preset bench --target window_typing
//   platform/shell/tests/run_under_xvfb.sh build/bench/bench/window_typing [--words N] [--rounds N]
//       [--chars N] [--rate N] [--paragraph N] [--at start|end]
//
// It prints the machine's load before and after; for each chapter over all rounds the
// median latency with its quartiles, the 90th percentile and the largest, the page's own
// part (a mean: the page's clock counts whole milliseconds), the time from the first key
// to the last one shown, and the processor time per key of the page's thread (scripts,
// style, layout) and of the program's own process (which takes the keys and the page's
// calls); then the long chapter's figures as a multiple of the short one's. The multiple of the medians comes
// with a 90% interval from the rounds drawn again at random (the rounds' spread, not the
// keys'), and the last line gives each round's own multiple as their median and range.

#include "window_hands.hpp"

#include <fmt/format.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <expected>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace folvane::tests;

namespace {

struct Options {
    int words = 20000;
    int rounds = 12;
    int chars = 100;
    int rate = 50;
    int paragraph = 100;
    bool at_end = false;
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
      const rounds = @ROUNDS@, chars = @CHARS@, interval = 1000 / @RATE@;
      const text = "the gulls came home over the grey water at dusk and ".repeat(Math.ceil(chars / 52)).slice(0, chars);
      const settle = (ms) => new Promise((done) => setTimeout(done, ms));
      const results = { long: [], short: [] };
      // For each character key the page takes: when the program heard that the first frame
      // after it was drawn (its clock), and the page's time from the key to that frame.
      let shown = null, inPage = null;
      document.addEventListener("keydown", (event) => {
        if (!shown || event.key.length !== 1) return;
        const index = shown.length, down = performance.now();
        shown.push(null);
        requestAnimationFrame(() => setTimeout(() => {
          inPage[index] = performance.now() - down;
          w.clock().then((at) => (shown[index] = at));
        }, 0));
      }, true);
      const burst = async (name, row, test) => {
        await w.click(w.$$(".tree-list .row")[row]);
        await w.find(() => w.$('.ProseMirror[contenteditable="true"]') && test(w.$(".ProseMirror").childElementCount), name + " open");
        await settle(1500);
        await w.click(@AT_END@ ? w.$$(".ProseMirror p").at(-1) : w.$(".ProseMirror p"));
        await settle(500);
        shown = [];
        inPage = [];
        const before = await w.cpu();
        const begin = await w.clock();
        const sent = await w.pace(text, interval);
        await w.find(() => shown.length >= sent.length && shown.every((t) => t !== null), "every key of " + name + " shown", 60000);
        const after = await w.cpu();
        results[name].push({ begin, sent, shown, inPage, page: after.pageThread - before.pageThread, program: after.program - before.program });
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

// When the toolkit took each character key from the X server, on the monotonic clock in
// ms: the program's event handler is wrapped once its loop runs.
std::mutex keys_mutex;
std::vector<double> key_times;

void stamp_key(GdkEvent* event, gpointer)
{
    if (event->type == GDK_KEY_PRESS && gdk_keyval_to_unicode(event->key.keyval) != 0) {
        const auto now =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
        std::lock_guard lock(keys_mutex);
        key_times.push_back(now);
    }
    gtk_main_do_event(event);
}

gboolean wrap_event_handler(gpointer)
{
    gdk_event_handler_set(stamp_key, nullptr, nullptr);
    return G_SOURCE_REMOVE;
}

// One burst's keys: when each reached the program, when its frame's word did, and the
// page's own part, in ms.
struct Burst {
    std::vector<double> latency;
    std::vector<double> in_page;
    double total = 0;   // ms from the first key taken to the last one shown
    double page = 0;    // processor ms of the page's thread over the burst
    double program = 0; // processor ms of the program's own process
};

// The keys that reached the program between the burst's start and its last frame, paired
// in order with the frames; an error when they do not pair one to one.
std::expected<Burst, std::string> burst_of(const Json& burst, const std::vector<double>& keys)
{
    Burst b;
    const auto& shown = burst["shown"];
    const auto& in_page = burst["inPage"];
    const double begin = burst.value("begin", 0.0);
    double end = begin;
    for (const auto& at : shown)
        end = std::max(end, at.get<double>());
    std::vector<double> taken;
    for (const double at : keys)
        if (at >= begin && at <= end)
            taken.push_back(at);
    if (taken.size() != shown.size() || shown.size() != burst["sent"].size())
        return std::unexpected(fmt::format("{} keys sent, {} taken by the program and {} shown by the page",
                                           burst["sent"].size(), taken.size(), shown.size()));
    for (std::size_t i = 0; i < taken.size(); ++i) {
        b.latency.push_back(shown[i].get<double>() - taken[i]);
        b.in_page.push_back(in_page[i].get<double>());
    }
    if (!taken.empty())
        b.total = end - taken.front();
    b.page = burst.value("page", 0.0);
    b.program = burst.value("program", 0.0);
    return b;
}

double quantile(std::vector<double> values, double q)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const double at = q * static_cast<double>(values.size() - 1);
    const auto low = static_cast<std::size_t>(std::floor(at));
    const auto high = std::min(low + 1, values.size() - 1);
    return values[low] + (values[high] - values[low]) * (at - static_cast<double>(low));
}

double mean(const std::vector<double>& values)
{
    double sum = 0;
    for (const double v : values)
        sum += v;
    return values.empty() ? 0 : sum / static_cast<double>(values.size());
}

struct Figures {
    double q1 = 0;
    double median = 0;
    double q3 = 0;
    double p90 = 0;
    double max = 0;
    // The mean of the page's own part: its clock counts whole milliseconds, and a mean of
    // such counts still resolves a fraction of one where a median would not.
    double in_page = 0;
    double total = 0;   // the bursts' mean, from the first key taken to the last one shown
    double page = 0;    // processor ms per key
    double program = 0;
};

Figures figures(const std::vector<const Burst*>& bursts)
{
    std::vector<double> latency;
    std::vector<double> in_page;
    double total = 0;
    double page = 0;
    double program = 0;
    for (const auto* b : bursts) {
        total += b->total;
        latency.insert(latency.end(), b->latency.begin(), b->latency.end());
        in_page.insert(in_page.end(), b->in_page.begin(), b->in_page.end());
        page += b->page;
        program += b->program;
    }
    Figures f;
    if (latency.empty())
        return f;
    const auto keys = static_cast<double>(latency.size());
    f = {quantile(latency, 0.25), quantile(latency, 0.5), quantile(latency, 0.75), quantile(latency, 0.9),
         quantile(latency, 1.0),  mean(in_page),           total / static_cast<double>(bursts.size()),
         page / keys,             program / keys};
    return f;
}

double ratio(double a, double b) { return b > 0 ? a / b : 0.0; }

std::vector<const Burst*> all_of(const std::vector<Burst>& bursts)
{
    std::vector<const Burst*> out;
    for (const auto& b : bursts)
        out.push_back(&b);
    return out;
}

// The long/short multiple of a figure over all the keys, as "multiple [low-high]": the
// 90% interval of the multiple over the rounds drawn again with replacement, each round's
// pair of bursts kept together.
std::string pooled(const std::vector<Burst>& long_bursts, const std::vector<Burst>& short_bursts,
                   double Figures::*figure)
{
    const auto rounds = std::min(long_bursts.size(), short_bursts.size());
    const double whole = ratio(figures(all_of(long_bursts)).*figure, figures(all_of(short_bursts)).*figure);
    std::mt19937 draw(106);
    std::uniform_int_distribution<std::size_t> pick(0, rounds - 1);
    std::vector<double> drawn;
    for (int i = 0; i < 1000; ++i) {
        std::vector<const Burst*> l;
        std::vector<const Burst*> s;
        for (std::size_t r = 0; r < rounds; ++r) {
            const auto at = pick(draw);
            l.push_back(&long_bursts[at]);
            s.push_back(&short_bursts[at]);
        }
        drawn.push_back(ratio(figures(l).*figure, figures(s).*figure));
    }
    return fmt::format("{:.2f} [{:.2f}-{:.2f}]", whole, quantile(drawn, 0.05), quantile(drawn, 0.95));
}

// The long/short multiple of a figure in each round, as "median (least-most)".
std::string per_round(const std::vector<Burst>& long_bursts, const std::vector<Burst>& short_bursts,
                      double Figures::*figure)
{
    std::vector<double> ratios;
    for (std::size_t i = 0; i < std::min(long_bursts.size(), short_bursts.size()); ++i)
        ratios.push_back(ratio(figures({&long_bursts[i]}).*figure, figures({&short_bursts[i]}).*figure));
    if (ratios.empty())
        return "-";
    return fmt::format("{:.2f} ({:.2f}-{:.2f})", quantile(ratios, 0.5), quantile(ratios, 0), quantile(ratios, 1));
}

std::string load()
{
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return fmt::format("{} {} {}", one, five, fifteen);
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
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--at") == 0)
            o.at_end = std::strcmp(argv[i + 1], "end") == 0;
    if (!std::getenv("DISPLAY")) {
        fmt::print(stderr, "window_typing needs an X server: run it under platform/shell/tests/run_under_xvfb.sh\n");
        return 1;
    }
    require_hands();

    FreshDataFolder data("bench_window_typing");
    const ChooserHome home("bench_window_typing");
    // The long chapter opens and ends on the short one's paragraph, the rest of its words
    // between.
    const std::string long_text = long_chapter("The Harbour", o.words, o.paragraph);
    const auto quay = std::string(short_chapter);
    const auto quay_paragraph = quay.substr(quay.find("\n\n"));
    std::ofstream(home.path() / "harbour.md") << "# The Harbour" << quay_paragraph << "\n"
                                              << long_text.substr(long_text.find("\n\n") + 2)
                                              << quay_paragraph.substr(2) << "\n"
                                              << short_chapter;

    auto walk = after_the_wizard(typing_walk);
    walk = replaced(walk, "@FILE@", ChooserHome::typed("harbour.md"));
    walk = replaced(walk, "@ROUNDS@", std::to_string(o.rounds));
    walk = replaced(walk, "@CHARS@", std::to_string(o.chars));
    walk = replaced(walk, "@RATE@", std::to_string(o.rate));
    walk = replaced(walk, "@AT_END@", o.at_end ? "true" : "false");
    const auto load_before = load();
    g_idle_add(wrap_event_handler, nullptr);
    const auto run = walk_program(data.path(), walk, "typing", std::chrono::seconds(120 + 60 * o.rounds));
    if (!run.error.empty()) {
        fmt::print(stderr, "the walk failed: {}\n", run.error);
        return 1;
    }

    const auto results = run.report.value("results", Json::object());
    std::vector<Burst> long_bursts;
    std::vector<Burst> short_bursts;
    for (const auto& [name, into] : {std::pair{"long", &long_bursts}, std::pair{"short", &short_bursts}})
        for (const auto& burst : results.value(name, Json::array())) {
            auto b = burst_of(burst, key_times);
            if (!b) {
                fmt::print(stderr, "a burst in the {} chapter did not pair its keys: {}\n", name, b.error());
                return 1;
            }
            into->push_back(std::move(*b));
        }
    if (long_bursts.empty() || long_bursts.size() != short_bursts.size()) {
        fmt::print(stderr, "the walk typed {} bursts in the long chapter and {} in the short one\n", long_bursts.size(),
                   short_bursts.size());
        return 1;
    }
    const auto long_figures = figures(all_of(long_bursts));
    const auto short_figures = figures(all_of(short_bursts));
    fmt::print("{} characters at {} a second into the {} paragraph, {} rounds; load {} before, {} after\n", o.chars,
               o.rate, o.at_end ? "last" : "first", o.rounds, load_before, load());
    fmt::print("latency from the program taking a key to the page's report of the first frame after it, ms; "
               "in page: the mean from its keydown to that frame\n");
    fmt::print("{:<24} {:>8} {:>15} {:>8} {:>8} {:>8} {:>12} {:>10} {:>12}\n", "chapter", "median", "quartiles", "p90",
               "max", "in page", "first..last", "page cpu", "program cpu");
    const auto row = [](const std::string& name, const Figures& f) {
        fmt::print("{:<24} {:>8.2f} {:>15} {:>8.2f} {:>8.2f} {:>8.2f} {:>12.1f} {:>10.2f} {:>12.2f}\n", name, f.median,
                   fmt::format("{:.2f}-{:.2f}", f.q1, f.q3), f.p90, f.max, f.in_page, f.total, f.page, f.program);
    };
    row("short (28 words)", short_figures);
    row(fmt::format("long ({} words)", o.words), long_figures);
    fmt::print("{:<24} {:>8.2f} {:>15} {:>8.2f} {:>8.2f} {:>8.2f} {:>12.2f} {:>10.2f} {:>12.2f}\n", "long / short",
               ratio(long_figures.median, short_figures.median),
               fmt::format("{:.2f}-{:.2f}", ratio(long_figures.q1, short_figures.q1), ratio(long_figures.q3, short_figures.q3)),
               ratio(long_figures.p90, short_figures.p90), ratio(long_figures.max, short_figures.max),
               ratio(long_figures.in_page, short_figures.in_page), ratio(long_figures.total, short_figures.total),
               ratio(long_figures.page, short_figures.page),
               ratio(long_figures.program, short_figures.program));
    fmt::print("long / short over all keys [90% interval over the rounds]: latency {}, in page {}, page cpu {}\n",
               pooled(long_bursts, short_bursts, &Figures::median), pooled(long_bursts, short_bursts, &Figures::in_page),
               pooled(long_bursts, short_bursts, &Figures::page));
    fmt::print("long / short by round, median (range): latency {}, page cpu {}\n",
               per_round(long_bursts, short_bursts, &Figures::median), per_round(long_bursts, short_bursts, &Figures::page));
    return 0;
}
