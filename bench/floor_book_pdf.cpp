// floor_book_pdf: the least work that turns a book's text into a PDF, the yardstick of
// bench_book_pdf's "floor" ratio.
//
//   floor_book_pdf BOOK.md FONT.ttf OUT.pdf [--size PT] [--measure PT] [--lines N]
//
// Reads the book's Markdown (the program's export_book "md"), takes each heading and each
// paragraph as a paragraph of plain text (emphasis marks dropped), shapes each paragraph
// whole with HarfBuzz in one font, breaks it into lines first-fit at its spaces, puts the
// lines on pages, and writes a PDF of them: one deflated content stream a page (level 6,
// as the program's), glyphs with their kerning in TJ arrays, and the font cut down to the
// glyphs used (hb-subset), with its widths and a ToUnicode map so that the text can be
// read back. The file is synced before the program ends, as the program's exports are.
// One thread; nothing is cached between paragraphs. Prints the pages and the lines.
//
// Defaults are the program's default book: 12pt text, a 298.8pt measure (4.15 inches),
// 31 lines a page at a leading of 1.3 on a 5.5 x 8.5 inch page.
#include <hb-subset.h>
#include <hb.h>
#include <libdeflate.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

// What the command line sets; main fills the three paths from argv, so the pointers are borrowed
// and stay valid for the whole run.
struct Options {
    const char* markdown = nullptr;
    const char* font = nullptr;
    const char* output = nullptr;
    double size = 12;        // pt
    double measure = 298.8;  // pt
    int lines_per_page = 31;
};

constexpr double page_width = 396;   // 5.5in
// The height and width stand again as plain numbers in the MediaBox that run() writes for each
// page, so a new page size has to be entered in both places.
constexpr double page_height = 612;  // 8.5in
constexpr double left_margin = 54;   // 0.75in
constexpr double top_margin = 54;

std::string read_file(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error(std::string("cannot read ") + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The paragraphs of the Markdown: its headings and its blocks of text, front matter and
// emphasis marks left out.
std::vector<std::string> paragraphs_of(const std::string& markdown)
{
    std::vector<std::string> out;
    std::string current;
    bool front_matter = false;
    std::size_t at = 0;
    // Ends the paragraph being gathered. A run of blank lines adds nothing, because an empty text
    // is not stored; the clear() is needed since a moved-from string may hold anything.
    auto flush = [&] {
        if (!current.empty())
            out.push_back(std::move(current));
        current.clear();
    };
    while (at < markdown.size()) {
        std::size_t end = markdown.find('\n', at);
        if (end == std::string::npos)
            end = markdown.size();
        std::string_view line(markdown.data() + at, end - at);
        // Steps over the newline. After a last line without one this lies past the end of the
        // text, which ends the loop.
        at = end + 1;
        if (line == "---") {
            front_matter = !front_matter;
            continue;
        }
        if (front_matter)
            continue;
        if (line.empty()) {
            flush();
            continue;
        }
        const bool heading = line.front() == '#';
        if (heading) {
            // A heading closes the paragraph above it even without a blank line between them, and
            // the flush after its text keeps the next line from joining it.
            flush();
            // For "## Part One" the first other character is at 3, leaving "Part One". A line of
            // marks alone finds none (npos), so the min caps the cut at the line's length and the
            // heading becomes empty.
            line.remove_prefix(std::min(line.size(), line.find_first_not_of("# ")));
        }
        // Lines wrapped in the source become one paragraph, and the newline between them becomes a
        // space at which the text can be broken again.
        if (!current.empty())
            current += ' ';
        for (const char c : line)
            if (c != '*' && c != '_' && c != '\\')
                current += c;
        if (heading)
            flush();
    }
    flush();
    return out;
}

// One set line, cut from a shaped paragraph; the space at which it was broken belongs to neither
// neighbour.
struct Line {
    std::vector<std::pair<std::uint16_t, int>> glyphs;  // glyph and its kerning (1/1000 em)
};

// Writes numbered PDF objects through a memory buffer and notes where each one starts, for the
// cross-reference table. Ids are reserved first and written later in any order, so objects can
// refer to ones that do not exist yet; each reserved id must be written before finish(). The
// compressor member rules out copies and the declared destructor rules out moves, so the
// descriptor is closed once.
class Writer {
public:
    explicit Writer(const char* path) : m_fd(::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644))
    {
        if (m_fd < 0)
            throw std::runtime_error(std::string("cannot write ") + path);
        // The comment line of bytes above 127 tells other programs that the file is binary.
        m_out = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
    }
    ~Writer() { ::close(m_fd); }

    // Ids count from 1, as object 0 is the head of the free list in a PDF, so id n has its offset
    // at index n - 1.
    int reserve() { m_offsets.push_back(0); return static_cast<int>(m_offsets.size()); }
    void begin(int id)
    {
        // The place in the file is what has been written plus what still waits in the buffer. For
        // the first object that is 0 + 15, the length of the header.
        m_offsets[id - 1] = m_written + m_out.size();
        m_out += std::to_string(id) + " 0 obj\n";
    }
    void object(int id, std::string_view body)
    {
        begin(id);
        m_out += body;
        m_out += "\nendobj\n";
        spill();
    }
    void stream(int id, std::string_view dict, std::string_view data)
    {
        // Grown first to the worst case, so that compression cannot run out of room, then cut to
        // the size it returned. The buffer is kept between streams to reuse its memory.
        m_deflated.resize(libdeflate_zlib_compress_bound(m_compressor.get(), data.size()));
        m_deflated.resize(libdeflate_zlib_compress(m_compressor.get(), data.data(), data.size(), m_deflated.data(),
                                                   m_deflated.size()));
        begin(id);
        m_out += "<<";
        m_out += dict;
        // The length counts the compressed bytes alone, without the newline put before endstream.
        m_out += " /Filter /FlateDecode /Length " + std::to_string(m_deflated.size()) + ">>\nstream\n";
        m_out += m_deflated;
        m_out += "\nendstream\nendobj\n";
        spill();
    }
    void finish(int root)
    {
        // Taken before the table is appended, since startxref must give the position of the word
        // xref itself.
        const std::size_t xref = m_written + m_out.size();
        m_out += "xref\n0 " + std::to_string(m_offsets.size() + 1) + "\n0000000000 65535 f \n";
        char entry[32];
        for (const std::size_t offset : m_offsets) {
            // Each entry must be exactly 20 bytes, because readers find entry n by multiplication:
            // ten digits, five digits, the letter, the spaces and the newline add up to that.
            std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
            m_out += entry;
        }
        m_out += "trailer\n<< /Size " + std::to_string(m_offsets.size() + 1) + " /Root " + std::to_string(root) +
                 " 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
        // Forces out the rest, however small, so that the sync covers the whole file.
        spill(true);
        if (::fsync(m_fd) != 0)
            throw std::runtime_error("cannot sync the output");
    }

private:
    // Hands the buffer to the system once it holds 1 MiB, or at once when all is set, which keeps
    // memory bounded and the number of writes low.
    void spill(bool all = false)
    {
        if (!all && m_out.size() < (1U << 20))
            return;
        for (std::size_t done = 0; done < m_out.size();) {
            // A write may take only part of the data, so the loop goes on from where it stopped.
            const ssize_t n = ::write(m_fd, m_out.data() + done, m_out.size() - done);
            if (n <= 0)
                throw std::runtime_error("cannot write the output");
            done += static_cast<std::size_t>(n);
        }
        // Moves the count on together with the clear; if only one of them happened, every later
        // offset would be wrong.
        m_written += m_out.size();
        m_out.clear();
    }

    int m_fd;
    std::string m_out;
    std::string m_deflated;
    std::size_t m_written = 0;
    std::vector<std::size_t> m_offsets;
    std::unique_ptr<libdeflate_compressor, decltype(&libdeflate_free_compressor)> m_compressor{
        libdeflate_alloc_compressor(6), &libdeflate_free_compressor};
};

// The character that starts at byte `at` of UTF-8 text.
char32_t char_at(std::string_view text, std::size_t at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    const int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    // The mask keeps the lead byte's payload: 5, 4 or 3 bits for sequences of two, three or four
    // bytes. For C3 A9 that gives 3, and the loop then makes (3 << 6) | 0x29 = 0xE9. The loop also
    // stops at the end of the text if a sequence is cut short.
    char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 1; k <= extra && at + k < text.size(); ++k)
        c = (c << 6) | (static_cast<unsigned char>(text[at + k]) & 0x3F);
    return c;
}

// Four digits with leading zeros, as the font's codes are two bytes wide: 0x1AF becomes 01AF.
void hex4(std::string& out, unsigned v)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    out += digits[(v >> 12) & 15];
    out += digits[(v >> 8) & 15];
    out += digits[(v >> 4) & 15];
    out += digits[v & 15];
}

// Two decimals without trailing zeros: 298.80 becomes 298.8 and 12.00 becomes 12. The format
// always prints a point, so the trimming cannot reach zeros of the whole part, and 0.00 ends as 0.
void number(std::string& out, double v)
{
    char text[32];
    const int n = std::snprintf(text, sizeof text, "%.2f", v);
    int end = n;
    while (end > 0 && text[end - 1] == '0')
        --end;
    if (end > 0 && text[end - 1] == '.')
        --end;
    out.append(text, static_cast<std::size_t>(end));
}

int run(const Options& options)
{
    // Both inputs are opened before the Writer truncates the output, so a wrong input path leaves
    // an earlier PDF as it was.
    const std::string markdown = read_file(options.markdown);
    hb_blob_t* blob = hb_blob_create_from_file_or_fail(options.font);
    if (blob == nullptr)
        throw std::runtime_error(std::string("cannot read the font ") + options.font);
    hb_face_t* face = hb_face_create(blob, 0);
    hb_font_t* font = hb_font_create(face);
    const unsigned upem = hb_face_get_upem(face);
    // A new HarfBuzz font measures in font units, so this turns its advances into points: at 12pt
    // and 1000 units per em, an advance of 500 is 6pt.
    const double scale = options.size / upem;  // pt per font unit
    hb_buffer_t* buffer = hb_buffer_create();

    // Shaping and breaking, paragraph by paragraph.
    std::vector<Line> lines;
    // Filled while lines are cut and read again for the subset, the widths and the ToUnicode map.
    // Being sorted, it gives the last two in rising glyph order.
    std::map<std::uint16_t, std::pair<int, char32_t>> used;  // glyph: advance, character
    for (const std::string& paragraph : paragraphs_of(markdown)) {
        hb_buffer_clear_contents(buffer);
        hb_buffer_add_utf8(buffer, paragraph.data(), static_cast<int>(paragraph.size()), 0,
                           static_cast<int>(paragraph.size()));
        // Sets direction, script and language from the text. Clearing the buffer also resets
        // these, so it is needed for each paragraph.
        hb_buffer_guess_segment_properties(buffer);
        hb_shape(font, buffer, nullptr, 0);
        unsigned count = 0;
        // Both arrays belong to the buffer and hold until it is next changed, so the lines are cut
        // before the following paragraph is loaded.
        const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
        const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
        std::size_t start = 0;         // the line's first glyph
        std::size_t last_space = 0;    // the last space on the line so far, or 0
        double width = 0;              // pt, from start
        double width_at_space = 0;     // up to that space
        // Stores glyphs start to end as a line and begins the next one at next, which lets a
        // caller leave out the space between. It resets the width to 0, so a caller that has
        // already measured part of the new line must set it again.
        auto end_line = [&](std::size_t end, std::size_t next) {
            Line line;
            line.glyphs.reserve(end - start);
            for (std::size_t i = start; i < end; ++i) {
                const auto gid = static_cast<std::uint16_t>(infos[i].codepoint);
                const hb_position_t nominal = hb_font_get_glyph_h_advance(font, infos[i].codepoint);
                // How much narrower shaping made the glyph than its nominal advance, in
                // thousandths of an em; TJ subtracts such numbers. With 2048 units per em, 1229
                // shaped to 1188 gives 41 * 1000 / 2048 = 20. The cast of upem keeps the division
                // signed for glyphs that became wider.
                const int kern = static_cast<int>((nominal - positions[i].x_advance) * 1000 / static_cast<int>(upem));
                line.glyphs.emplace_back(gid, kern);
                // The first use of a glyph decides its character; later uses change nothing.
                // Clusters are byte positions in the paragraph, as the text was added as UTF-8.
                used.try_emplace(gid, nominal * 1000 / static_cast<int>(upem),
                                 char_at(paragraph, infos[i].cluster));
            }
            lines.push_back(std::move(line));
            start = next;
            last_space = 0;
            width = 0;
        };
        for (std::size_t i = 0; i < count; ++i) {
            const double advance = positions[i].x_advance * scale;
            if (paragraph[infos[i].cluster] == ' ') {
                last_space = i;
                // Taken before the space's own advance is added, so it is the width of the line if
                // broken here.
                width_at_space = width;
            }
            width += advance;
            // A word wider than the measure has no space to break at and runs on past it until the
            // next space. Since last_space is 0 after each break, the comparison also rules out a
            // space from an earlier line.
            if (width > options.measure && last_space > start) {
                // The part after the space, including the current glyph, already belongs to the
                // next line. If the width is 305 with 280 before a space of 3, then 22 is carried
                // over. It must be computed before end_line resets the values it uses.
                const double carried = width - width_at_space - positions[last_space].x_advance * scale;
                end_line(last_space, last_space + 1);
                width = carried;
            }
        }
        // The rest of the paragraph becomes its last line, whatever its width.
        end_line(count, count);
    }

    // The PDF: pages of lines, then the font.
    Writer pdf(options.output);
    // These ids are reserved up front because every page names its parent and the font, which are
    // written after all pages.
    const int catalog = pdf.reserve();
    const int pages = pdf.reserve();
    const int type0 = pdf.reserve();
    const int cid_font = pdf.reserve();
    const int descriptor = pdf.reserve();
    const int font_file = pdf.reserve();
    const int to_unicode = pdf.reserve();
    std::vector<int> page_ids;
    std::string content;
    const double leading = 1.3 * options.size;
    for (std::size_t first = 0; first < lines.size(); first += static_cast<std::size_t>(options.lines_per_page)) {
        content.clear();
        content += "BT\n/F1 ";
        number(content, options.size);
        content += " Tf\n";
        const std::size_t end = std::min(lines.size(), first + static_cast<std::size_t>(options.lines_per_page));
        for (std::size_t k = first; k < end; ++k) {
            content += "1 0 0 1 ";
            number(content, left_margin);
            content += ' ';
            // The baseline, counted up from the bottom edge. By default the first is at 612 - 54 -
            // 12 = 546 and the 31st, 30 leadings of 15.6 lower, at 78. Tm sets an absolute
            // position, so rounding does not add up from line to line.
            number(content, page_height - top_margin - options.size - leading * static_cast<double>(k - first));
            content += " Tm\n[<";
            for (const auto& [gid, kern] : lines[k].glyphs) {
                if (kern != 0) {
                    content += '>';
                    content += std::to_string(kern);
                    content += '<';
                }
                hex4(content, gid);
            }
            content += ">] TJ\n";
        }
        content += "ET\n";
        const int page = pdf.reserve();
        const int stream = pdf.reserve();
        // Written before the page that refers to it; the order in the file does not matter, as
        // readers go by the offsets.
        pdf.stream(stream, "", content);
        pdf.object(page, "<< /Type /Page /Parent " + std::to_string(pages) + " 0 R /MediaBox [0 0 396 612]" +
                             " /Resources << /Font << /F1 " + std::to_string(type0) + " 0 R >> >> /Contents " +
                             std::to_string(stream) + " 0 R >>");
        page_ids.push_back(page);
    }
    std::string kids;
    for (const int id : page_ids)
        kids += std::to_string(id) + " 0 R ";
    // Has to wait for the loop, since it lists the id of every page.
    pdf.object(pages, "<< /Type /Pages /Count " + std::to_string(page_ids.size()) + " /Kids [" + kids + "] >>");
    pdf.object(catalog, "<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R >>");

    hb_subset_input_t* input = hb_subset_input_create_or_fail();
    hb_set_t* glyphs = hb_subset_input_glyph_set(input);
    for (const auto& [gid, _] : used)
        hb_set_add(glyphs, gid);
    // The content streams already hold the glyph ids of the full font. Without this flag the
    // subset would number its glyphs anew and the pages would show the wrong ones.
    hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_RETAIN_GIDS);
    hb_face_t* subset = hb_subset_or_fail(face, input);
    if (subset == nullptr)
        throw std::runtime_error("cannot cut down the font");
    hb_blob_t* subset_blob = hb_face_reference_blob(subset);
    unsigned subset_size = 0;
    const char* subset_data = hb_blob_get_data(subset_blob, &subset_size);
    pdf.stream(font_file, "", std::string_view(subset_data, subset_size));
    std::string widths = "[";
    std::string cmap = "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CIDSystemInfo << /Registry "
                       "(Adobe) /Ordering (UCS) /Supplement 0 >> def /CMapName /Adobe-Identity-UCS def /CMapType 2 "
                       "def 1 begincodespacerange <0000> <FFFF> endcodespacerange\n";
    cmap += std::to_string(used.size()) + " beginbfchar\n";
    for (const auto& [gid, metrics] : used) {
        widths += std::to_string(gid) + " [" + std::to_string(metrics.first) + "] ";
        cmap += '<';
        hex4(cmap, gid);
        cmap += "> <";
        hex4(cmap, static_cast<unsigned>(metrics.second));
        cmap += ">\n";
    }
    widths += "]";
    cmap += "endbfchar endcmap CMapName currentdict /CMap defineresource pop end end\n";
    pdf.stream(to_unicode, "", cmap);
    // The six letters and the plus sign mark a subset font. The name must be the same here, in the
    // CIDFont and in the Type0 font.
    pdf.object(descriptor, "<< /Type /FontDescriptor /FontName /AAAAAA+Book /Flags 6 /FontBBox [-200 -300 1200 "
                           "1000] /ItalicAngle 0 /Ascent 900 /Descent -300 /CapHeight 600 /StemV 80 /FontFile2 " +
                               std::to_string(font_file) + " 0 R >>");
    // Both Identity settings make a code in the text equal to its CID and that equal to the glyph
    // id, which holds only while the subset keeps its ids.
    pdf.object(cid_font, "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /AAAAAA+Book /CIDSystemInfo << /Registry "
                         "(Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor " +
                             std::to_string(descriptor) + " 0 R /CIDToGIDMap /Identity /W " + widths + " >>");
    pdf.object(type0, "<< /Type /Font /Subtype /Type0 /BaseFont /AAAAAA+Book /Encoding /Identity-H "
                      "/DescendantFonts [" + std::to_string(cid_font) + " 0 R] /ToUnicode " +
                          std::to_string(to_unicode) + " 0 R >>");
    // Must come last, once all reserved objects have their offsets.
    pdf.finish(catalog);
    std::printf("%zu pages, %zu lines\n", page_ids.size(), lines.size());

    hb_blob_destroy(subset_blob);
    hb_face_destroy(subset);
    hb_subset_input_destroy(input);
    hb_buffer_destroy(buffer);
    hb_font_destroy(font);
    hb_face_destroy(face);
    hb_blob_destroy(blob);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    std::vector<const char*> files;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--size" && i + 1 < argc)
            options.size = std::atof(argv[++i]);
        else if (arg == "--measure" && i + 1 < argc)
            options.measure = std::atof(argv[++i]);
        else if (arg == "--lines" && i + 1 < argc)
            options.lines_per_page = std::max(1, std::atoi(argv[++i]));
        else
            files.push_back(argv[i]);
    }
    // atof gives 0 for text that is no number, so this catches such sizes and measures as well.
    if (files.size() != 3 || options.size <= 0 || options.measure <= 0) {
        std::fprintf(stderr, "usage: floor_book_pdf BOOK.md FONT.ttf OUT.pdf [--size PT] [--measure PT] [--lines N]\n");
        return 2;
    }
    options.markdown = files[0];
    options.font = files[1];
    options.output = files[2];
    try {
        return run(options);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "floor_book_pdf: %s\n", error.what());
        return 1;
    }
}
