// compiled_pdf.hpp - what the end-to-end tests share: markup compiled with the program's
// own fonts, the files it names served beside it, and exported as PDF.
#pragma once

#include "tessary/as_lib/embedded_engine.hpp"
#include "tessary/compile/compile.hpp"
#include "tessary/layout_types/frame.hpp"
#include "tessary/pdf_export/export.hpp"

#include "platform/memo/sip_hasher.hpp"

#include "platform/pdf/testing/checkers.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace tessary::compile::testing {

enum class Warnings { Allowed, Fail };

// The faces of the program's fonts folder, listed once for the process. An engine given
// copies of the slots (EngineBuilder::font_slots) shares them, so a face one compile read
// serves the next, as in a program that builds one engine after another; the tests that
// look at how a folder is listed and read list it themselves.
inline const kit::FontSearch& fonts_folder_faces()
{
    static const kit::FontSearch faces = [] {
        kit::FontDatabase database;
        const std::vector<std::filesystem::path> folders{TESSARY_FONTS_DIR};
        return kit::search_fonts(database, folders, false);
    }();
    return faces;
}

// The PDF's bytes; empty, with a test failure naming the first error, when the compile
// or the export fails. With Warnings::Fail each warning fails the test.
inline std::vector<std::uint8_t> compile_markup_pdf(const std::string& markup,
                                                    std::span<const as_lib::StaticFile> files = {},
                                                    Warnings warnings = Warnings::Allowed)
{
    auto builder = as_lib::new_engine_builder(markup);
    EXPECT_TRUE(builder.has_value());
    if (!builder)
        return {};
    builder->font_slots = fonts_folder_faces();
    if (!files.empty()) {
        as_lib::StaticFileMap map;
        EXPECT_TRUE(as_lib::collect_static_files(files, map).has_value());
        builder = as_lib::add_static_file_provider(std::move(*builder), std::move(map));
    }
    const as_lib::EmbeddedEngine engine = as_lib::build_engine(std::move(*builder));
    const CompileResult result = compile(engine);
    if (!result.output) {
        const auto& diagnostics = result.output.error().diagnostics;
        ADD_FAILURE() << (diagnostics.empty() ? std::string("the compile failed")
                                              : std::string(diagnostics.front().message.view()));
        return {};
    }
    if (warnings == Warnings::Fail)
        for (const auto& warning : result.warnings)
            ADD_FAILURE() << "warning: " << std::string(warning.message.view());
    auto bytes = pdf_export::export_pdf(*result.output, pdf_export::pdf_options_default());
    EXPECT_TRUE(bytes.has_value());
    return bytes ? std::move(*bytes) : std::vector<std::uint8_t>{};
}

// The same PDF in a temporary file; an empty path when there is none.
inline std::filesystem::path compile_markup_file(const std::string& markup,
                                                 std::span<const as_lib::StaticFile> files = {},
                                                 Warnings warnings = Warnings::Allowed)
{
    const std::vector<std::uint8_t> bytes = compile_markup_pdf(markup, files, warnings);
    return bytes.empty() ? std::filesystem::path() : platform::pdf::testing::write_temp_pdf(bytes);
}

// The hash of each page's frame, in page order: two layouts of the same pages give the same.
inline std::vector<platform::memo::Hash128> page_frame_hashes(const LaidOutDocument& document)
{
    std::vector<platform::memo::Hash128> hashes;
    for (const Page& page : document.pages) {
        platform::memo::SipHasher hasher;
        layout::frame_hash(hasher, page.frame);
        hashes.push_back(hasher.finish128());
    }
    return hashes;
}

// One word of a PDF as pdftotext places it: its page (from 0) and box, in points from the
// page's top-left corner.
struct PlacedWord {
    std::size_t page;
    double x_min, y_min, x_max, y_max;
    std::string text;
};

inline std::vector<PlacedWord> placed_words(const std::filesystem::path& file)
{
    std::vector<PlacedWord> words;
    std::istringstream in(platform::pdf::testing::pdftotext(file, {"-bbox"}));
    std::size_t page = 0;
    bool seen_page = false;
    for (std::string line; std::getline(in, line);) {
        if (line.find("<page ") != std::string::npos) {
            page = seen_page ? page + 1 : 0;
            seen_page = true;
            continue;
        }
        const auto at = line.find("<word xMin=\"");
        if (at == std::string::npos)
            continue;
        const auto number = [&](std::string_view key) {
            return std::stod(line.substr(line.find(key) + key.size()));
        };
        const auto open = line.find('>', at);
        const auto close = line.find("</word>", open);
        words.push_back(PlacedWord{page, number("xMin=\""), number("yMin=\""), number("xMax=\""),
                                   number("yMax=\""), line.substr(open + 1, close - open - 1)});
    }
    return words;
}

// The first word with this text; none when there is none.
inline const PlacedWord* find_word(const std::vector<PlacedWord>& words, std::string_view text)
{
    for (const PlacedWord& w : words)
        if (w.text == text)
            return &w;
    return nullptr;
}

} // namespace tessary::compile::testing
