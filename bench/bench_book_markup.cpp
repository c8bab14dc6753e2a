// The markup of a whole book for its PDF: made from nothing (every cache dropped), and
// made again after a one-word edit of one section, as the program's window makes it
// when a writer exports, changes a word and exports again. The book is the one of
// bench_book_pdf: 100,000 words in 2 parts of 15 chapters, each of 5 sections.
// Run: cmake --preset bench && cmake --build --preset bench --target bench_book_markup &&
//      build/bench/bench/bench_book_markup
#include "bench_text.hpp"

#include "folvane/records/export_rows.hpp"
#include "folvane/records/layout_settings.hpp"
#include "folvane/utils/tessary_converter/book_markup.hpp"
#include "platform/memo/eviction.hpp"

#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include <string>
#include <vector>

namespace {

using folvane::records::ExportNode;

constexpr int book_words = 100000;
constexpr int parts = 2;
constexpr int chapters = 30;
constexpr int sections_per_chapter = 5;

ExportNode node(std::string id, std::string type, std::string title, std::optional<std::string> parent,
                std::int64_t position, std::optional<std::string> content = {})
{
    ExportNode n;
    n.id = std::move(id);
    n.type = std::move(type);
    n.title = std::move(title);
    n.zone = "body";
    n.parent_id = std::move(parent);
    n.position = position;
    n.content = std::move(content);
    return n;
}

// The nodes in print order, as the export reads them.
std::vector<ExportNode> make_book()
{
    std::vector<ExportNode> nodes;
    const int per_section = book_words / (chapters * sections_per_chapter);
    unsigned seed = 1;
    int chapter_number = 0;
    for (int p = 0; p < parts; ++p) {
        const auto part = fmt::format("p{}", p);
        nodes.push_back(node(part, "part", fmt::format("Part {}", p + 1), std::nullopt, p));
        for (int c = 0; c < chapters / parts; ++c) {
            const auto chapter = fmt::format("{}c{}", part, c);
            nodes.push_back(node(chapter, "chapter", fmt::format("Chapter {}", ++chapter_number), part, c));
            for (int s = 0; s < sections_per_chapter; ++s)
                nodes.push_back(node(fmt::format("{}s{}", chapter, s), "section", fmt::format("Scene {}", s + 1),
                                     chapter, s, bench::editor_document(per_section, seed++)));
        }
    }
    return nodes;
}

std::size_t make_markup(const std::vector<ExportNode>& nodes, const folvane::records::LayoutSettings& settings)
{
    auto markup = folvane::utils::tessary_converter::book_layout_markup(nodes, "The Long Road", "A. Writer", settings,
                                                                        false);
    if (!markup)
        throw std::runtime_error(markup.error());
    return markup->markup.size();
}

void BM_BookMarkupCold(benchmark::State& state)
{
    const auto nodes = make_book();
    const auto settings = folvane::records::default_layout_settings();
    for (auto _ : state) {
        state.PauseTiming();
        platform::memo::clear_all();
        state.ResumeTiming();
        benchmark::DoNotOptimize(make_markup(nodes, settings));
    }
}
BENCHMARK(BM_BookMarkupCold)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each round saves a word never saved before in the book's first section; the engine's
// compile then ages the caches, as the export does.
void BM_BookMarkupAfterEdit(benchmark::State& state)
{
    auto nodes = make_book();
    const auto settings = folvane::records::default_layout_settings();
    ExportNode& edited = nodes[2];
    const std::string original = *edited.content;
    const std::size_t at = original.find("river");
    platform::memo::clear_all();
    benchmark::DoNotOptimize(make_markup(nodes, settings));
    std::size_t round = 0;
    for (auto _ : state) {
        edited.content = std::string(original).replace(at, 5, fmt::format("brook{}", round++));
        benchmark::DoNotOptimize(make_markup(nodes, settings));
        state.PauseTiming();
        platform::memo::evict();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BookMarkupAfterEdit)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
