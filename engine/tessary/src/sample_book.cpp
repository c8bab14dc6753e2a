/*
 * Builds a book of pseudo-random text as markup, together with the picture files that markup
 * refers to, and writes both to disk. A single generator, seeded from the options, is passed by
 * reference through the paragraph, picture and table code, so the output depends on the exact
 * order of draws. Switching on an option that draws numbers therefore also changes the text that
 * follows it. The book is assembled wholly in memory first; writing it out is a separate step that
 * reports failure as text.
 */
#include "tessary/compile/sample_book.hpp"

#include <zlib.h>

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

// A title takes entries c % 12 and (5c + 3) % 12. The two are never equal, since 4c + 3 is odd and
// so no multiple of 12: chapter 0 gives 0 and 3, Harbour and Winter. A different number of words
// needs this checked again. Pairs repeat after twelve chapters, and the part number tells them
// apart.
constexpr std::array<std::string_view, 12> title_words{
    "Harbour", "Lantern", "Orchard", "Winter", "Letters", "Mountain",
    "River",   "Silence", "Garden",  "Journey", "Archive", "Evening"};

// A small linear congruential generator: the same seed gives the same book everywhere.
class Words {
public:
    // The added constant keeps a seed of 0 usable, as the state does not start at zero.
    explicit Words(std::uint64_t seed) : m_state(seed * 6364136223846793005ULL + 1442695040888963407ULL) {}

    // Returns a value from 0 to bound - 1; `bound` must not be 0.
    std::size_t next(std::size_t bound)
    {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        // The low bits of such a generator repeat after short periods, so only the top 31 bits are
        // used.
        return static_cast<std::size_t>((m_state >> 33) % bound);
    }

private:
    // A copy of the generator would repeat the same numbers, hence the reference parameters
    // elsewhere.
    std::uint64_t m_state;
};

// Appends `count` words that end in a full stop and a blank line; a count of 0 appends nothing.
void append_paragraph(std::string& out, Words& random, std::size_t count)
{
    bool sentence_start = true;
    for (std::size_t i = 0; i < count; ++i) {
        std::string word(words[random.next(words.size())]);
        // The capital is found by ASCII arithmetic, so each entry of `words` must start with a
        // lower-case letter.
        if (sentence_start)
            word[0] = static_cast<char>(word[0] - 'a' + 'A');
        out += word;
        const bool last = i + 1 == count;
        // The last word ends its sentence without a draw, and a comma is drawn for only when the
        // sentence goes on.
        sentence_start = last || random.next(12) == 0;
        if (sentence_start)
            out += '.';
        else if (random.next(9) == 0)
            out += ',';
        out += last ? "\n\n" : " ";
    }
}

// Most significant byte first, as PNG requires: 240 becomes 00 00 00 F0.
void append_u32(std::string& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((value >> shift) & 0xff);
}

void append_chunk(std::string& out, std::string_view type, const std::string& data)
{
    // The length counts the data alone, while the checksum below covers the type as well. IEND
    // thus has length 0 but still a checksum over its four letters.
    append_u32(out, static_cast<std::uint32_t>(data.size()));
    const std::string body = std::string(type) + data;
    out += body;
    append_u32(out, static_cast<std::uint32_t>(
                        ::crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

// An RGB picture of 240 x 160 pixels: a gradient whose colours `seed` varies, with grain,
// so that every chapter's picture is an image of its own.
std::string sample_png(Words& random, std::size_t seed)
{
    constexpr std::uint32_t width = 240, height = 160;
    std::string rows;
    // Each row is a filter byte and 720 colour bytes, so 721 x 160 = 115360 bytes in all.
    rows.reserve((width * 3 + 1) * height);
    for (std::uint32_t y = 0; y < height; ++y) {
        rows += '\0'; // no filter
        for (std::uint32_t x = 0; x < width; ++x) {
            const auto grain = static_cast<std::uint32_t>(random.next(24));
            // Channels wrap at 256: x = 230, seed 1 and grain 10 give 277, stored as 21. Blue
            // takes no grain.
            rows += static_cast<char>((x + seed * 37 + grain) & 0xff);
            rows += static_cast<char>((y + seed * 71 + grain) & 0xff);
            rows += static_cast<char>(((x + y) / 2 + seed * 13) & 0xff);
        }
    }
    // `size` goes in as the worst-case capacity and comes back as the length used, to which
    // `packed` is then cut.
    uLongf size = ::compressBound(static_cast<uLong>(rows.size()));
    std::string packed(size, '\0');
    ::compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(rows.data()),
                static_cast<uLong>(rows.size()), 6);
    packed.resize(size);
    std::string header;
    append_u32(header, width);
    append_u32(header, height);
    // The explicit length is needed because the bytes include zeros, where a plain C string would
    // end.
    header += std::string("\x08\x02\x00\x00\x00", 5); // 8 bits, RGB, deflate, no filter, no interlace
    std::string png("\x89PNG\r\n\x1a\n", 8);
    append_chunk(png, "IHDR", header);
    append_chunk(png, "IDAT", packed);
    append_chunk(png, "IEND", {});
    return png;
}

constexpr std::string_view sample_logo =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" viewBox=\"0 0 64 64\">"
    "<circle cx=\"32\" cy=\"32\" r=\"28\" fill=\"#2a6f97\"/>"
    "<path d=\"M16 40 L32 14 L48 40 Z\" fill=\"#f4d35e\"/></svg>\n";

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
        // Recorded without the number that the heading numbering adds, and in heading order, so
        // that titles can be matched with contents entries by index.
        book.titles.push_back(std::move(title));
        for (std::size_t paragraph = 0; paragraph < options.paragraphs_per_chapter; ++paragraph) {
            if (options.notes && paragraph == 2)
                out += "#figure([A figure of chapter " + std::to_string(chapter + 1) +
                       "], placement: top, caption: [The figure's caption])\n\n";
            append_paragraph(out, random, options.words_per_paragraph);
            // Pictures follow the sixth paragraph, so shorter chapters have none. Each picture
            // draws 38400 numbers, one a pixel, before the text goes on.
            if (options.images && paragraph == 5) {
                std::string name = "picture-" + std::to_string(chapter + 1) + ".png";
                out += "#align(center)[#image(\"" + name + "\", width: 50%, alt: \"A generated picture of chapter " +
                       std::to_string(chapter + 1) + "\") #h(1em) #image(\"logo.svg\", width: 1.5cm, alt: \"The logo\")]\n\n";
                book.files.emplace_back(std::move(name), sample_png(random, chapter));
            }
            // Notes follow paragraphs 5, 10, 15 and so on, never the one with the picture, so the
            // two characters cut here are the paragraph's own line breaks.
            if (options.notes && paragraph % 5 == 4) {
                // The note follows the paragraph's last word.
                out.resize(out.size() - 2);
                out += "#footnote[";
                // Note lengths vary: paragraph indexes 4, 9 and 14 give 20, 12 and 28 words.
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
        // The appendix is a numbered heading too, so it counts as one more title after the
        // chapters.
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
    // One file serves the logo in every chapter: three chapters with pictures make four files.
    if (options.images)
        book.files.emplace_back("logo.svg", std::string(sample_logo));
    return book;
}

// Returns nothing on success, otherwise the error text. Existing files are overwritten, and those
// written before a failure stay.
std::optional<std::string> write_sample_book(const SampleBook& book, const std::filesystem::path& path)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file)
        return std::string(std::strerror(errno));
    file.write(book.markup.data(), static_cast<std::streamsize>(book.markup.size()));
    // Closing flushes the buffer, so an error such as a full disk may show only after it.
    file.close();
    if (!file)
        return std::string("the write failed");
    for (const auto& [name, bytes] : book.files) {
        // The markup names its pictures without a folder, so they go next to it. A failed open
        // leaves the stream in a failed state, which the check after closing also catches.
        std::ofstream beside(path.parent_path() / name, std::ios::binary | std::ios::trunc);
        beside.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        beside.close();
        if (!beside)
            return name + ": " + std::strerror(errno);
    }
    return std::nullopt;
}

} // namespace tessary::compile
