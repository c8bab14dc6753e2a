#include "tessary/compile/sample_book.hpp"

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <string_view>

namespace tessary::compile {
namespace {

// Long words among short ones, so that justified lines need hyphenation.
constexpr std::array<std::string_view, 48> words{
    "the",        "a",           "of",           "and",          "in",          "to",
    "was",        "it",          "harbour",      "lantern",      "morning",     "quietly",
    "travellers", "mountain",    "river",        "letters",      "remembered",  "window",
    "carefully",  "extraordinary", "conversation", "independently", "understanding", "nevertheless",
    "characteristically", "administration", "correspondence", "unmistakable", "archipelago", "philosophy",
    "between",    "across",      "beneath",      "without",      "although",    "whenever",
    "garden",     "silver",      "evening",      "distant",      "uncomfortable", "responsibility",
    "neighbourhood", "circumstances", "photographs", "they",       "her",         "his"};

constexpr std::array<std::string_view, 12> title_words{
    "Harbour", "Lantern", "Orchard", "Winter", "Letters", "Mountain",
    "River",   "Silence", "Garden",  "Journey", "Archive", "Evening"};

// A small linear congruential generator: the same seed gives the same book everywhere.
class Words {
public:
    explicit Words(std::uint64_t seed) : m_state(seed * 6364136223846793005ULL + 1442695040888963407ULL) {}

    std::size_t next(std::size_t bound)
    {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::size_t>((m_state >> 33) % bound);
    }

private:
    std::uint64_t m_state;
};

void append_paragraph(std::string& out, Words& random, std::size_t count)
{
    bool sentence_start = true;
    for (std::size_t i = 0; i < count; ++i) {
        std::string word(words[random.next(words.size())]);
        if (sentence_start)
            word[0] = static_cast<char>(word[0] - 'a' + 'A');
        out += word;
        const bool last = i + 1 == count;
        sentence_start = last || random.next(12) == 0;
        if (sentence_start)
            out += '.';
        else if (random.next(9) == 0)
            out += ',';
        out += last ? "\n\n" : " ";
    }
}

} // namespace

SampleBook sample_book(const SampleBookOptions& options)
{
    SampleBook book;
    Words random(options.seed);
    std::string& out = book.markup;
    out += "#set document(title: [The Generated Book])\n";
    out += "#set page(paper: \"a4\", numbering: \"1\")\n";
    out += "#set par(justify: true)\n";
    out += "#set text(lang: \"en\", hyphenate: true)\n";
    out += "#set heading(numbering: \"1.\")\n\n";
    out += "#title()\n\n#outline()\n\n";
    for (std::size_t chapter = 0; chapter < options.chapters; ++chapter) {
        // "The Harbour and the Winter, part 3": the part number ends the title, so no
        // title is a prefix of another.
        std::string title = "The " + std::string(title_words[chapter % title_words.size()]) + " and the " +
                            std::string(title_words[(chapter * 5 + 3) % title_words.size()]) + ", part " +
                            std::to_string(chapter + 1);
        out += "#pagebreak(weak: true)\n= " + title + "\n\n";
        book.titles.push_back(std::move(title));
        for (std::size_t paragraph = 0; paragraph < options.paragraphs_per_chapter; ++paragraph) {
            if (options.notes && paragraph == 2)
                out += "#figure([A figure of chapter " + std::to_string(chapter + 1) +
                       "], placement: top, caption: [The figure's caption])\n\n";
            append_paragraph(out, random, options.words_per_paragraph);
            if (options.notes && paragraph % 5 == 4) {
                // The note follows the paragraph's last word.
                out.resize(out.size() - 2);
                out += "#footnote[";
                append_paragraph(out, random, 12 + 8 * (paragraph % 3));
                out.resize(out.size() - 2);
                out += "]\n\n";
            }
        }
        if (options.lists_and_table) {
            for (const char* marker : {"- ", "+ "}) {
                for (int item = 0; item < 4; ++item) {
                    out += marker;
                    append_paragraph(out, random, 12);
                }
            }
        }
    }
    if (options.lists_and_table) {
        std::string title = "An appendix of words";
        out += "#pagebreak(weak: true)\n= " + title + "\n\n";
        book.titles.push_back(std::move(title));
        out += "#table(columns: (auto, 1fr, auto), fill: (x, y) => if y == 0 { luma(220) },\n"
               "  table.header[*Row*][*Word*][*Length*],\n";
        for (std::size_t row = 0; row < options.table_rows; ++row) {
            const std::string_view word = words[random.next(words.size())];
            out += "  [" + std::to_string(row + 1) + "], [" + std::string(word) + "], [" +
                   std::to_string(word.size()) + "],\n";
        }
        out += ")\n";
    }
    return book;
}

std::optional<std::string> write_sample_book(const SampleBook& book, const std::filesystem::path& path)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file)
        return std::string(std::strerror(errno));
    file.write(book.markup.data(), static_cast<std::streamsize>(book.markup.size()));
    file.close();
    if (!file)
        return std::string("the write failed");
    return std::nullopt;
}

} // namespace tessary::compile
