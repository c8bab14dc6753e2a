// citations_test.cpp - citations and reference lists through a whole compile: forms and
// supplements, the errors of missing keys and bibliographies, `full`, styles without a
// bibliography, long URLs, and golden reference lists of four styles.
#include "compiled_pdf.hpp"

#include "tessary/compile/compile.hpp"
#include "tessary/pdf_export/export.hpp"

#include "platform/pdf/testing/checkers.hpp"

#include <gtest/gtest.h>

#include <expected>
#include <filesystem>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace tessary::compile {
namespace {

namespace pdft = platform::pdf::testing;

// Five works, one of them a chapter of another through `crossref`.
constexpr std::string_view works = R"(
@book{tolkien1954, author = {Tolkien, J. R. R.}, title = {The Fellowship of the Ring},
  publisher = {Allen {\&} Unwin}, address = {London}, year = 1954}
@article{ng2021, author = {Ng, Mai and {van der Berg}, Piet}, title = {Counting {Cogs} at Night},
  journal = {Journal of Quiet Engines}, volume = {7}, number = 2, pages = {12--34}, year = {2021}}
@incollection{okafor2019, author = {Okafor, Ada}, title = {Gears and Their Keepers},
  crossref = {machines2019}, pages = {101--120}}
@book{machines2019, editor = {Lind, Hedda}, title = {Machines of the North}, publisher = {Fjord Press},
  address = {Oslo}, year = 2019}
@online{engineroom, author = {{Society of Quiet Engines}}, title = {The Engine Room},
  url = {https://example.org/engine-room}, year = 2024, urldate = {2024-05-01}}
)";

constexpr std::string_view no_bibliography_style =
    R"(<style xmlns="http://purl.org/net/xbiblio/csl" class="in-text" version="1.0"><info><title>Bare</title>)"
    R"(</info><citation><layout><text variable="title"/></layout></citation></style>)";

std::string citations_messages(const auto& list)
{
    std::string out;
    for (const auto& d : list)
        out += std::string(d.message.view()) + "\n";
    return out;
}

// The PDF of a document, or its errors.
std::expected<std::filesystem::path, std::string> citations_compiled_pdf(
    std::string_view markup, const std::vector<std::pair<std::string, std::string>>& files)
{
    auto builder = as_lib::new_engine_builder(markup);
    EXPECT_TRUE(builder.has_value());
    std::vector<as_lib::StaticFile> statics;
    for (const auto& [path, text] : files)
        statics.push_back({path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}});
    as_lib::StaticFileMap map;
    EXPECT_TRUE(as_lib::collect_static_files(statics, map).has_value());
    builder = as_lib::add_static_file_provider(std::move(*builder), std::move(map));
    builder->font_slots = testing::fonts_folder_faces();
    const as_lib::EmbeddedEngine engine = as_lib::build_engine(std::move(*builder));
    const CompileResult result = compile(engine);
    if (!result.output)
        return std::unexpected("error: " + citations_messages(result.output.error().diagnostics));
    const auto bytes = pdf_export::export_pdf(*result.output, pdf_export::pdf_options_default());
    EXPECT_TRUE(bytes.has_value());
    return pdft::write_temp_pdf(*bytes);
}

// The document's text as pdftotext reads it, lines joined by " | ", or its errors.
std::string compiled_text(std::string_view markup, const std::vector<std::pair<std::string, std::string>>& files)
{
    auto pdf = citations_compiled_pdf(markup, files);
    if (!pdf)
        return pdf.error();
    std::string text = pdft::pdftotext(*pdf);
    std::string out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty() && line != "\f")
            out += (out.empty() ? "" : " | ") + line;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return out;
}

// On a page wide enough that every reference fits one line.
std::string citations_compiled(std::string_view markup)
{
    return compiled_text("#set page(width: 80cm)\n" + std::string(markup),
                         {{"works.bib", std::string(works)}, {"bare.csl", std::string(no_bibliography_style)}});
}

TEST(Citations, FormsSupplementsAndErrors)
{
    struct Case {
        const char* name;
        std::string markup;
        std::string text;
    };
    const std::string bib = "\n#bibliography(\"works.bib\", title: none, style: \"apa\")";
    const Case cases[] = {
        {"each form", "#cite(<ng2021>), #cite(<ng2021>, form: \"prose\"), #cite(<ng2021>, form: \"author\"), "
                      "#cite(<ng2021>, form: \"year\")" + bib,
         "(Ng & van der Berg, 2021), Ng & van der Berg (2021), Ng & van der Berg, 2021 | Ng, M., & van der Berg, "
         "P. (2021). Counting Cogs at night. Journal of Quiet Engines, 7(2), 12–34."},
        {"form none lists the work and shows nothing", "A, #cite(<tolkien1954>, form: none), B" + bib,
         "A, , B | Tolkien, J. R. R. (1954). The fellowship of the ring. Allen & Unwin."},
        {"a supplement stands at the locator", "@tolkien1954[ch. 2]" + bib,
         "(Tolkien, 1954, ch. 2) | Tolkien, J. R. R. (1954). The fellowship of the ring. Allen & Unwin."},
        // A typed label is the style's to print: APA's "Chapter", Chicago's bare page
        // numbers, shortened; what follows the number stays as written.
        {"typed locator labels", "@tolkien1954[chap. 3], @tolkien1954[pp. 45-47], @tolkien1954[p. 23, emphasis added]" + bib,
         "(Tolkien, 1954, Chapter 3), (Tolkien, 1954, pp. 45–47), (Tolkien, 1954, p. 23, emphasis added) | Tolkien, J. "
         "R. R. (1954). The fellowship of the ring. Allen & Unwin."},
        {"typed locator labels in Chicago",
         "@ng2021[pp. 3027-3030] @tolkien1954[§ 4]\n#bibliography(\"works.bib\", title: none, style: \"chicago-author-date\")",
         "(Ng and van der Berg 2021, 3027–30; Tolkien 1954, sec. 4) | Ng, Mai, and Piet van der Berg. 2021. “Counting "
         "Cogs at Night.” Journal of Quiet Engines 7 (2): 12–34. | Tolkien, J. R. R. 1954. The Fellowship of the Ring. "
         "London: Allen & Unwin."},
        {"an empty supplement is none, a no-break space a space", "@tolkien1954[] @ng2021[chap.~3]" + bib,
         "(Ng & van der Berg, 2021, Chapter 3; Tolkien, 1954) | Ng, M., & van der Berg, P. (2021). Counting Cogs at "
         "night. Journal of Quiet Engines, 7(2), 12–34. | Tolkien, J. R. R. (1954). The fellowship of the ring. Allen & "
         "Unwin."},
        // A supplement with formatting is shown as written, formatting and all.
        {"a formatted supplement", "@tolkien1954[chap. _3_]" + bib,
         "(Tolkien, 1954, chap. 3) | Tolkien, J. R. R. (1954). The fellowship of the ring. Allen & Unwin."},
        {"adjacent citations form one group", "@tolkien1954 @ng2021" + bib,
         "(Ng & van der Berg, 2021; Tolkien, 1954) | Ng, M., & van der Berg, P. (2021). Counting Cogs at night. "
         "Journal of Quiet Engines, 7(2), 12–34. | Tolkien, J. R. R. (1954). The fellowship of the ring. Allen & "
         "Unwin."},
        {"full lists works never cited", "@tolkien1954\n#bibliography(\"works.bib\", title: none, full: true)",
         "[1] | [1] J. R. R. Tolkien, The fellowship of the ring. London: Allen & Unwin, 1954. | [2] M. Ng and P. "
         "van der Berg, “Counting Cogs at night,” Journal of Quiet Engines, vol. 7, no. 2, pp. 12–34, 2021. | [3] "
         "A. Okafor, “Gears and their keepers,” in Machines of the north, H. Lind, Ed. Oslo: Fjord Press, 2019, "
         "pp. 101–120. | [4] H. Lind, Ed., Machines of the north. Oslo: Fjord Press, 2019. | [5] Society of Quiet "
         "Engines, “The engine room,” 2024. https://example.org/engine-room (accessed May 01, 2024)."},
        {"nothing cited, no title: an empty list", "#bibliography(\"works.bib\", title: none)", ""},
        {"a missing key", "#cite(<nowhere>)" + bib, "error: key `nowhere` does not exist in the bibliography\n"},
        {"no bibliography", "#cite(<ng2021>)", "error: the document does not contain a bibliography\n"},
        {"two bibliographies", "@ng2021" + bib + bib,
         "error: multiple bibliographies are not yet supported\nmultiple bibliographies are not yet supported\n"
         "multiple bibliographies are not yet supported\n"},
        {"a style without a bibliography", "@ng2021 #bibliography(\"works.bib\", style: \"bare.csl\")",
         "error: CSL style is not suitable for bibliographies\n"},
        {"a group that is only measured", "#context measure(cite(<ng2021>))\n@ng2021" + bib,
         "error: cannot format citation in isolation\n"},
        {"a bad form", "#cite(<ng2021>, form: \"Prose\")" + bib,
         "error: expected \"normal\", \"prose\", \"full\", \"author\", \"year\", or none\n"},
        {"a cite group child that is no citation", "#cite-group([x])", "error: unknown variable: cite-group\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(citations_compiled(c.markup), c.text);
    }
}

// Citations link to their entries, and a reference's prefix to its first citation; an
// entry listed only through `full` has no citation to link to.
TEST(Citations, PrefixesLinkToTheirFirstCitation)
{
    const auto links = [](std::string_view markup) {
        auto pdf = citations_compiled_pdf(markup, {{"works.bib", std::string(works)}});
        EXPECT_TRUE(pdf.has_value()) << (pdf ? "" : pdf.error());
        if (!pdf)
            return -1;
        const auto flat = *pdf;
        const auto plain = std::filesystem::path(flat).replace_extension(".qdf.pdf");
        pdft::run_tool({"qpdf", "--qdf", "--object-streams=disable", flat.string(), plain.string()});
        std::ifstream in(plain, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        const std::string text = s.str();
        int count = 0;
        for (std::size_t at = text.find("/Subtype /Link"); at != std::string::npos; at = text.find("/Subtype /Link", at + 1))
            ++count;
        return count;
    };
    // Two citations of one work and one of another: three citation links, two prefixes.
    EXPECT_EQ(links("@ng2021, @ng2021 and @tolkien1954.\n#bibliography(\"works.bib\")"), 5);
    // One citation, five entries: one citation link, one prefix link and the web page's URL.
    EXPECT_EQ(links("@ng2021\n#bibliography(\"works.bib\", full: true)"), 3);
}

// The left and right ends of each line of text, top to bottom.
std::vector<std::pair<double, double>> line_ends(const std::filesystem::path& pdf)
{
    std::map<long, std::pair<double, double>> lines;
    std::istringstream in(pdft::pdftotext(pdf, {"-bbox"}));
    std::string line;
    while (std::getline(in, line)) {
        const auto at = line.find("<word xMin=\"");
        if (at == std::string::npos)
            continue;
        const double x_min = std::stod(line.substr(at + 12));
        const double y_min = std::stod(line.substr(line.find("yMin=\"") + 6));
        const double x_max = std::stod(line.substr(line.find("xMax=\"") + 6));
        auto [it, fresh] = lines.try_emplace(std::lround(y_min), x_min, x_max);
        if (!fresh)
            it->second = {std::min(it->second.first, x_min), std::max(it->second.second, x_max)};
    }
    std::vector<std::pair<double, double>> out;
    for (const auto& [y, ends] : lines)
        out.push_back(ends);
    return out;
}

// An author-date style hangs every line of a reference but its first by 1.5em (16.5pt at
// 11pt) on the side where lines start: the left in English, the right in Hebrew.
TEST(Citations, HangingIndentOnTheStartSide)
{
    for (const char* lang : {"en", "he"}) {
        SCOPED_TRACE(lang);
        auto pdf = citations_compiled_pdf(std::string("#set page(width: 10cm, margin: 1cm)\n#set text(lang: \"") + lang +
                                    "\")\n@okafor2019\n#bibliography(\"works.bib\", title: none, style: \"apa\")",
                                {{"works.bib", std::string(works)}});
        ASSERT_TRUE(pdf.has_value()) << pdf.error();
        const auto lines = line_ends(*pdf);
        ASSERT_GE(lines.size(), 3u);  // the citation, then the reference's lines
        for (std::size_t i = 2; i < lines.size(); ++i) {
            if (std::string_view(lang) == "en")
                EXPECT_NEAR(lines[i].first - lines[1].first, 16.5, 0.5) << i;
            else
                EXPECT_NEAR(lines[1].second - lines[i].second, 16.5, 0.5) << i;
        }
    }
}

// A numeric style sets its list as a grid: the labels in a column of their own, each
// reference's lines aligned 0.65em (7.15pt at 11pt) after the widest label.
TEST(Citations, NumberedReferencesFormAGrid)
{
    auto pdf = citations_compiled_pdf("#set page(width: 9cm, margin: 1cm)\n@ng2021 @okafor2019\n"
                            "#bibliography(\"works.bib\", title: none)",
                            {{"works.bib", std::string(works)}});
    ASSERT_TRUE(pdf.has_value()) << pdf.error();
    const auto lines = line_ends(*pdf);
    ASSERT_GE(lines.size(), 4u);  // the citations, then two references over several lines
    const double label_left = lines[1].first;
    // Lines that start right of the labels are continuations; all start at one edge.
    std::optional<double> body_left;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (std::abs(lines[i].first - label_left) < 0.5)
            continue;
        if (!body_left)
            body_left = lines[i].first;
        EXPECT_NEAR(lines[i].first, *body_left, 0.5) << i;
    }
    ASSERT_TRUE(body_left.has_value()) << "no reference ran onto a second line";
    EXPECT_GT(*body_left - label_left, 7.15);
}

TEST(Citations, UrlsOverTheLimitFail)
{
    const std::string url = "https://example.org/" + std::string(8001 - 20, 'a');
    ASSERT_EQ(url.size(), 8001u);
    const std::string bib = "@online{long, title = {Long}, url = {" + url + "}}";
    EXPECT_EQ(compiled_text("@long #bibliography(\"long.bib\")", {{"long.bib", bib}}), "error: URL is too long\nURL is too long\n");
    const std::string fits = "@online{long, title = {Long}, url = {" + url.substr(1) + "}}";
    EXPECT_NE(compiled_text("@long #bibliography(\"long.bib\", title: none)", {{"long.bib", fits}}).substr(0, 6), "error:");
}

std::string read_fixture(const std::string& name)
{
    std::ifstream in(std::string(TESSARY_FIXTURES_DIR) + "/citations/" + name, std::ios::binary);
    EXPECT_TRUE(in.good()) << name;
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// One work for each way a BibLaTeX entry reaches a list (classes.bib): sentence case
// under braces, a German title, localisation keys and lists, an arXiv eprint and
// formatting commands, an editor who is the translator, a first edition's year, and a
// book and a chapter of it by one person in one year. Each list was read against the
// style and checked once against an independent processor with the same CSL file.
TEST(Citations, BiblatexEntriesReadAsTheirStyles)
{
    struct Case {
        const char* style;
        std::string text;
    };
    const Case cases[] = {
        {"apa",
         "Averroes. (1982). The epistle on conjunction (K. P. Bland, Ed. & Trans.). Seminary Press. (Original work "
         "published 1190) | Brandt, A. von. (2004). On “Small” numbers and large ones. "
         "https://arxiv.org/abs/math/0307200v3 | Doe, J., & Roe, R. (2001). Hemingway’s rovers and NASA’s Mars "
         "missions: A study. Journal of Tests, 3(2), 3027–3036. | Müller, H. (1999). Die Kunst des Testens. Verlag "
         "Beispiel. | Poe, A. (1999). Measuring small things (Technical Report No. 99-02). Test Institute; Other "
         "Laboratory. | Westfahl, G. (Ed.). (2000a). Space and beyond. Greenwood. | Westfahl, G. (2000b). The true "
         "frontier. In G. Westfahl (Ed.), Space and beyond (pp. 55–65). Greenwood."},
        // Title case again, but not for the German book; ranges shortened; one author's works after the first: ———.
        {"chicago-author-date",
         "Averroes. (1190) 1982. The Epistle on Conjunction. Edited and translated by Kalman P. Bland. New York: "
         "Seminary Press. | Brandt, Ahasver von. 2004. “On ‘Small’ Numbers and Large Ones.” 2004. "
         "https://arxiv.org/abs/math/0307200v3. | Doe, Jane, and Richard Roe. 2001. “Hemingway’s Rovers and NASA’s "
         "Mars Missions: A Study.” Journal of Tests 3 (2): 3027–36. | Müller, Hans. 1999. Die Kunst des Testens. "
         "Berlin; New York: Verlag Beispiel. | Poe, Ann. 1999. “Measuring Small Things.” Technical report 99-02. "
         "Test Institute; Other Laboratory. | Westfahl, Gary, ed. 2000a. Space and Beyond. Westport: Greenwood. | "
         "———. 2000b. “The True Frontier.” In Space and Beyond, edited by Gary Westfahl, 55–65. Westport: Greenwood."},
        // The style's own locale, British English: single quotes, "edn", "Available at".
        {"harvard-cite-them-right",
         "Averroes (1982) The epistle on conjunction. Edited and translated by K.P. Bland. New York: Seminary Press. "
         "| Brandt, A. von (2004) On ‘Small’ numbers and large ones. Available at: "
         "https://arxiv.org/abs/math/0307200v3. | Doe, J. and Roe, R. (2001) ‘Hemingway’s rovers and NASA’s Mars "
         "missions: A study’, Journal of Tests, 3(2), pp. 3027–3036. | Müller, H. (1999) Die Kunst des Testens. "
         "Berlin; New York: Verlag Beispiel. | Poe, A. (1999) Measuring small things. technical report 99-02. Test "
         "Institute; Other Laboratory. | Westfahl, G. (ed.) (2000a) Space and beyond. Westport: Greenwood. | "
         "Westfahl, G. (2000b) ‘The true frontier’, in G. Westfahl (ed.) Space and beyond. Westport: Greenwood, pp. "
         "55–65."},
    };
    const std::string classes = read_fixture("classes.bib");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        EXPECT_EQ(compiled_text("#set page(width: 80cm)\n#bibliography(\"classes.bib\", full: true, title: none, style: \"" +
                                    std::string(c.style) + "\")",
                                {{"classes.bib", classes}}),
                  c.text);
    }
    // In the text: a bare number is a page the style labels and shortens; the same person's
    // two works of a year differ by their suffixes, not by initials.
    const auto first_line = [&](std::string_view style, std::string_view cites) {
        std::string text = compiled_text("#set page(width: 80cm)\n" + std::string(cites) + "\n#bibliography(\"classes.bib\", " +
                                             "title: none, style: \"" + std::string(style) + "\")",
                                         {{"classes.bib", classes}});
        return text.substr(0, text.find(" | "));
    };
    EXPECT_EQ(first_line("chicago-author-date", "@sentence[23], @sentence[3027-3030], @chapter, @collection"),
              "(Doe and Roe 2001, 23), (Doe and Roe 2001, 3027–30), (Westfahl 2000b), (Westfahl 2000a)");
    EXPECT_EQ(first_line("apa", "@sentence[23], @german[ch. 2]"), "(Doe & Roe, 2001, p. 23), (Müller, 1999, ch. 2)");
}

// The five works in four styles, each list checked by hand against the style's rules:
// IEEE numbers in order of citation, the others sort by author.
TEST(Citations, GoldenReferenceLists)
{
    const std::string cited = "@tolkien1954 @ng2021 @okafor2019 @machines2019 @engineroom\n";
    struct Case {
        const char* style;
        std::string text;
    };
    const Case cases[] = {
        {"ieee",
         "[1]–[5] | [1] J. R. R. Tolkien, The fellowship of the ring. London: Allen & Unwin, 1954. | [2] M. Ng and "
         "P. van der Berg, “Counting Cogs at night,” Journal of Quiet Engines, vol. 7, no. 2, pp. 12–34, 2021. | "
         "[3] A. Okafor, “Gears and their keepers,” in Machines of the north, H. Lind, Ed. Oslo: Fjord Press, 2019, "
         "pp. 101–120. | [4] H. Lind, Ed., Machines of the north. Oslo: Fjord Press, 2019. | [5] Society of Quiet "
         "Engines, “The engine room,” 2024. https://example.org/engine-room (accessed May 01, 2024)."},
        // APA 7: citations sorted, "&" between authors; no place of publication; no access date;
        // English titles in sentence case, as the style language keeps them, "Cogs" braced.
        {"apa",
         "(Lind, 2019; Ng & van der Berg, 2021; Okafor, 2019; Society of Quiet Engines, 2024; Tolkien, 1954) | "
         "Lind, H. (Ed.). (2019). Machines of the north. Fjord Press. | Ng, M., & van der Berg, P. (2021). "
         "Counting Cogs at night. Journal of Quiet Engines, 7(2), 12–34. | Okafor, A. (2019). Gears and their "
         "keepers. In H. Lind (Ed.), Machines of the north (pp. 101–120). Fjord Press. | Society of Quiet Engines. "
         "(2024). The engine room. https://example.org/engine-room | Tolkien, J. R. R. (1954). The fellowship of "
         "the ring. Allen & Unwin."},
        // Chicago author-date: citations in the order written, page ranges shortened (101–20).
        {"chicago-author-date",
         "(Tolkien 1954; Ng and van der Berg 2021; Okafor 2019; Lind 2019; Society of Quiet Engines 2024) | Lind, "
         "Hedda, ed. 2019. Machines of the North. Oslo: Fjord Press. | Ng, Mai, and Piet van der Berg. 2021. "
         "“Counting Cogs at Night.” Journal of Quiet Engines 7 (2): 12–34. | Okafor, Ada. 2019. “Gears and Their "
         "Keepers.” In Machines of the North, edited by Hedda Lind, 101–20. Oslo: Fjord Press. | Society of Quiet "
         "Engines. 2024. “The Engine Room.” 2024. https://example.org/engine-room. | Tolkien, J. R. R. 1954. The "
         "Fellowship of the Ring. London: Allen & Unwin."},
        // MLA 9: authors without years in the text, containers with "vol." and "no.", pages shortened.
        {"mla",
         "(Tolkien; Ng and van der Berg; Okafor; Lind; Society of Quiet Engines) | Lind, Hedda, editor. Machines "
         "of the North. Fjord Press, 2019. | Ng, Mai, and Piet van der Berg. “Counting Cogs at Night.” Journal of "
         "Quiet Engines, vol. 7, no. 2, 2021, pp. 12–34. | Okafor, Ada. “Gears and Their Keepers.” Machines of the "
         "North, edited by Hedda Lind, Fjord Press, 2019, pp. 101–20. | Society of Quiet Engines. The Engine Room. "
         "2024, https://example.org/engine-room. | Tolkien, J. R. R. The Fellowship of the Ring. Allen & Unwin, "
         "1954."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        EXPECT_EQ(citations_compiled(cited + "#bibliography(\"works.bib\", title: none, style: \"" + c.style + "\")"), c.text);
    }
}

} // namespace
} // namespace tessary::compile
