// Measurements end to end: a title measured at many widths in one place measures at each
// width as it does measured there alone, and a measurement stands for another only where
// the two read the same: the content, the styles, the region and the place.
#include "compiled_pdf.hpp"

#include "platform/pdf/testing/checkers.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace tessary::compile {
namespace {

namespace pdft = platform::pdf::testing;

const std::string measure_page = "#set page(width: 400pt, height: 600pt, margin: 20pt)\n"
                         "#set par(justify: false)\n";

// The lines pdftotext reads, without empty ones and page breaks.
std::vector<std::string> text_lines(const std::string& markup)
{
    const auto file = testing::compile_markup_file(markup, {}, testing::Warnings::Fail);
    if (file.empty())
        return {};
    std::istringstream text(pdft::pdftotext(file));
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) {
        std::erase(line, '\f');
        if (!line.empty())
            lines.push_back(line);
    }
    return lines;
}

// Markup that writes the width and height `title` measures at each of `widths` (pt), one
// paragraph a width, all in one context.
std::string measured_at(const std::string& title, const std::vector<double>& widths)
{
    std::string list;
    for (const double w : widths)
        list += std::to_string(w) + ", ";
    return measure_page + "#let title = [" + title + "]\n#context for w in (" + list +
           ") {\n  let m = measure(width: w * 1pt, title)\n"
           "  [#str(m.width.pt()) by #str(m.height.pt())\n\n]\n}\n";
}

// The widths a title is tried at when the narrowest measure that keeps its lines is
// searched for, halving the step each time, then some of them again.
std::vector<double> searched_widths()
{
    std::vector<double> widths{360};
    double narrow = 0, wide = 360;
    for (int step = 0; step < 12; ++step) {
        const double w = (narrow + wide) / 2;
        widths.push_back(w);
        (step % 3 == 1 ? narrow : wide) = w;
    }
    widths.push_back(widths[3]);
    widths.push_back(360);
    widths.push_back(widths[7]);
    return widths;
}

TEST(MeasurePdf, ATitleMeasuredAtManyWidthsMeasuresAtEachAsItDoesAlone)
{
    const struct {
        const char* name;
        std::string title;
    } cases[] = {
        {"ragged", "#set text(size: 22pt, weight: \"bold\")\nThe Long and Winding Account Told by the Keepers "
                   "of the Old Wall"},
        {"justified and hyphenated",
         "#set par(justify: true)\n#set text(size: 16pt, hyphenate: true)\nExtraordinary responsibilities "
         "of the international manuscript offices in Avignon"},
        // A line after one that ends in a hyphen-minus repeats it in Polish.
        {"lines after a hyphen-minus",
         "#set text(size: 18pt, lang: \"pl\")\nbiało-czerwona flaga nad polsko-niemiecką granicą, a "
         "naukowo-techniczny postęp"},
    };
    const std::vector<double> widths = searched_widths();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> together = text_lines(measured_at(c.title, widths));
        ASSERT_EQ(together.size(), widths.size());
        std::vector<std::string> heights;
        for (std::size_t i = 0; i < widths.size(); ++i) {
            SCOPED_TRACE(widths[i]);
            const std::vector<std::string> alone = text_lines(measured_at(c.title, {widths[i]}));
            ASSERT_EQ(alone.size(), 1U);
            EXPECT_EQ(together[i], alone[0]);
            heights.push_back(together[i].substr(together[i].find(" by ")));
        }
        std::sort(heights.begin(), heights.end());
        EXPECT_GT(std::unique(heights.begin(), heights.end()) - heights.begin(), 2)
            << "the widths give the title three or more numbers of lines";
    }
}

// Each document measures twice, at two places; the second measurement differs from the
// first in one of what a measurement reads, or in nothing.
TEST(MeasurePdf, AMeasurementStandsForAnotherOnlyWhereTheyReadTheSame)
{
    const std::string word = "#let word = [Lanterns]\n";
    const std::string numbered = "#let number = [#context counter(page).display()]\n";
    const struct {
        const char* name;
        std::string markup;
        bool same;
    } cases[] = {
        {"the same measurement twice",
         word + "#context [#str(measure(word).width.pt())\n\n]\n#context [#str(measure(word).width.pt())\n\n]\n",
         true},
        {"other styles",
         word + "#context [#str(measure(word).width.pt())\n\n]\n#set text(size: 20pt)\n"
                "#context [#str(measure(word).width.pt())\n\n]\n",
         false},
        {"another region",
         word + "#context [#str(measure(width: 200pt, [#word #word #word]).height.pt())\n\n]\n"
                "#context [#str(measure(width: 60pt, [#word #word #word]).height.pt())\n\n]\n",
         false},
        {"another place, read by the content",
         numbered + "#context [#str(measure(number).width.pt())\n\n]\n" + "#pagebreak()\n" +
             "#counter(page).update(100)\n#context [#str(measure(number).width.pt())\n\n]\n",
         false},
        // A list's marker function runs in the measurement's own context.
        {"another place, read of the measurement's context",
         "#let listed = list(marker: _ => counter(page).display(), [item])\n"
         "#context [#str(measure(listed).width.pt())\n\n]\n#pagebreak()\n#counter(page).update(100)\n"
         "#context [#str(measure(listed).width.pt())\n\n]\n",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> lines = text_lines(measure_page + c.markup);
        ASSERT_EQ(lines.size(), 2U);
        EXPECT_EQ(lines[0] == lines[1], c.same) << lines[0] << " and " << lines[1];
    }
}

// Content measured inside a measurement takes the outer one's place; under other styles it
// measures for itself.
TEST(MeasurePdf, AMeasurementInsideAnotherAtItsPlaceMeasuresUnderItsOwnStyles)
{
    const std::string defs = "#let word = [Lanterns]\n"
                             "#let inner = context { if measure(word).width > 60pt [wide wide wide] else [n] }\n";
    const std::string nested = "  let nested = measure([#set text(size: 20pt)\n#inner]).width\n"
                               "  [#str(nested.pt())]\n";
    const std::vector<std::string> alone = text_lines(measure_page + defs + "#context {\n" + nested + "}\n");
    const std::vector<std::string> after_plain =
        text_lines(measure_page + defs + "#context {\n  let plain = measure(word).width\n" + nested + "}\n");
    ASSERT_EQ(alone.size(), 1U);
    EXPECT_EQ(after_plain, alone);
}

} // namespace
} // namespace tessary::compile
