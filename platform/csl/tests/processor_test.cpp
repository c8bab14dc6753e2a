// Citations and bibliographies of small items, through real styles and small inline ones.
#include "platform/csl/processor.hpp"

#include "csl_data.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace platform::csl {
namespace {

using testing::read_file;

// Reads one installed style by its bare name: "apa" becomes styles/apa.csl under CSL_DATA. A style
// that does not parse is reported as a test failure with the parser's own description. The style
// is returned by value, so the caller owns it and has to keep it alive while requests point at it.
Style debian_style(std::string_view name)
{
    auto style = Style::parse(read_file(std::filesystem::path(CSL_DATA) / "styles" / (std::string(name) + ".csl")));
    if (!style)
        ADD_FAILURE() << style.error().describe();
    return *style;
}

// The locale set handed to each render() call. The fallback tests depend on which tags are in it:
// "de-AT" and "xx-YY" are absent on purpose there, so adding a file for one of them would change
// which step of the fallback chain those cases reach.
const std::vector<Locale>& locales()
{
    // A function-local static: the four XML files are read and parsed on the first call, and later
    // calls return the same vector. The reference therefore stays valid for the rest of the
    // program.
    static const std::vector<Locale> all = [] {
        std::vector<Locale> out;
        // en-US has to stay in this list, because it is the last step of the fallback for
        // languages that have no file. The other three serve the cases that ask for British,
        // German or French texts.
        for (std::string tag : {"en-US", "en-GB", "de-DE", "fr-FR"})
            out.push_back(*Locale::parse(read_file(std::filesystem::path(CSL_DATA) / "locales" / ("locales-" + tag + ".xml"))));
        return out;
    }();
    return all;
}

// Builds a name with only family and given parts. The four empty slots are, in order, the dropping
// particle, the non-dropping particle, the suffix and a literal name. A test that needs one of
// them spells out the Name or sets the field afterwards.
Name person(std::string family, std::string given) { return Name{std::move(family), std::move(given), {}, {}, {}, {}}; }

// The shared items of the real-style tests. Clusters name works by their index here, so the order
// is part of the expected texts: five_clusters and the checks on item numbers break if a work is
// inserted or moved. The five differ in type, number of authors and precision of date, so that
// each takes another path through a style.
std::vector<Item> five_works()
{
    std::vector<Item> items(5);
    items[0].id = "smith2000";
    items[0].type = "book";
    items[0].names["author"] = {person("Smith", "John")};
    items[0].variables = {{"title", "The art of testing"}, {"publisher", "Acme Press"}, {"publisher-place", "New York"}};
    // The date's parts are the begin (year, month, day), an optional end, the uncertain flag and a
    // literal text. A zero month or day means that part is not given, which is why this work
    // prints "2000" and the fourth one "2020, March 15".
    items[0].dates["issued"] = Date{{2000, 0, 0}, {}, false, {}};

    items[1].id = "doe2001";
    items[1].type = "article-journal";
    items[1].names["author"] = {person("Doe", "Jane"), person("Roe", "Richard")};
    items[1].variables = {{"title", "A study of things"}, {"container-title", "Journal of Studies"}, {"volume", "12"},
                          {"issue", "3"}, {"page", "321-328"}, {"DOI", "10.1000/xyz"}};
    items[1].dates["issued"] = Date{{2001, 5, 0}, {}, false, {}};

    // The only work with an editor. Its family name begins M-ü, so the alphabetical lists also
    // show a non-ASCII name sorted among plain ones, between Doe and Smith.
    items[2].id = "mueller1999";
    items[2].type = "chapter";
    items[2].names["author"] = {person("Müller", "Anna")};
    items[2].names["editor"] = {person("Brown", "Bob")};
    items[2].variables = {{"title", "The chapter"}, {"container-title", "The big book"}, {"publisher", "Uni Press"},
                          {"publisher-place", "Boston"}, {"page", "10-20"}};
    items[2].dates["issued"] = Date{{1999, 0, 0}, {}, false, {}};

    items[3].id = "who2020";
    items[3].type = "webpage";
    // An organization goes whole into the literal slot. Styles then print it unchanged: no part of
    // "World Health Organization" is inverted or cut to initials, even in the lists that turn
    // "John Smith" into "Smith, J.".
    items[3].names["author"] = {Name{{}, {}, {}, {}, {}, "World Health Organization"}};
    items[3].variables = {{"title", "Facts"}, {"URL", "https://example.org/facts"}};
    items[3].dates["issued"] = Date{{2020, 3, 15}, {}, false, {}};
    items[3].dates["accessed"] = Date{{2021, 1, 2}, {}, false, {}};

    items[4].id = "adams2010";
    items[4].type = "article-journal";
    // Four authors, enough to reach "et al." in the citations of the author-naming styles. The
    // bibliographies differ: MLA shortens this list there too, the others print all four.
    items[4].names["author"] = {person("Adams", "Amy"), person("Baker", "Bill"), person("Clark", "Carl"), person("Davis", "Dana")};
    items[4].variables = {{"title", "Many hands"}, {"container-title", "Nature"}, {"volume", "5"}, {"page", "1-9"}};
    items[4].dates["issued"] = Date{{2010, 0, 0}, {}, false, {}};
    return items;
}

// What the tests compare: the plain text of each citation and of each bibliography entry, in
// output order, and beside them the structured output for checks on nodes and settings. The two
// text lists stay empty when the run fails, and the entries also when the style has no
// bibliography.
struct Rendered {
    std::vector<std::string> citations;
    std::vector<std::string> entries;
    RunOutput raw;
};

// Runs citations and bibliography together, with one style and one locale for both. The requests
// hold a pointer to the style, so the caller's style has to live through the call. A failed run is
// recorded as a test failure and gives an empty Rendered, after which comparisons of the texts
// fail as well.
Rendered render(const Style& style, std::span<const Item> items, const std::vector<std::vector<CiteItem>>& clusters,
                std::string locale = "en-US")
{
    std::vector<CitationRequest> requests;
    for (const auto& c : clusters)
        requests.push_back(CitationRequest{c, &style, locale});
    // Passing a bibliography request each time costs nothing for styles without one: their output
    // simply has no bibliography. The clusters' order matters here, since citation numbers, note
    // positions and year letters follow the order of first citation where the style sorts by
    // nothing else.
    RunInput in{items, requests, BibliographyRequest{&style, locale}, locales()};
    auto out = run(in);
    if (!out) {
        ADD_FAILURE() << out.error().describe();
        return {};
    }
    // The texts are taken while *out is still whole; the output is moved into raw only at the end.
    // Moving it earlier would leave the loops below reading from an emptied object.
    Rendered r;
    for (const auto& c : out->citations)
        r.citations.push_back(plain_text(c.content));
    // A style that aligns its second field returns the first field apart from the rest. The two
    // are joined by one space so the expected text reads as a line: "[1]" and "J. Smith, …" become
    // "[1] J. Smith, …".
    if (out->bibliography)
        for (const auto& e : out->bibliography->entries)
            r.entries.push_back((e.first_field ? plain_text(*e.first_field) + " " : std::string()) + plain_text(e.content));
    r.raw = std::move(*out);
    return r;
}

// Six clusters over five_works(), in an order that cites items 0 to 4 in turn, so a numeric style
// numbers item i as i + 1. The fourth and fifth cite the same work with and without a locator. The
// last repeats the first three works, which shows whether a style sorts a cluster (APA puts Doe
// first), collapses it (IEEE gives [1]–[3]) or keeps the order given (Chicago).
const std::vector<std::vector<CiteItem>> five_clusters = {
    {{0}}, {{1}, {2}}, {{3}}, {{4, Locator{"page", "5", false}}}, {{4}}, {{0}, {1}, {2}}};

// Compares whole outputs of five installed styles with fixed texts. Because the styles come from
// an installed package, a newer release of a style can change a text here without any change in
// the processor. plain_text drops formatting, so italics are checked in the next test instead.
TEST(CslRealStyles, GoldenTexts)
{
    // Each row has six citations, one per cluster of five_clusters, and five entries in the
    // style's own order. The IEEE row lists entries by number, the others by author. The same data
    // shows the styles' choices: pages 321-328 stay 321–328 in APA and shorten to 321–28 in
    // Chicago and MLA.
    const struct {
        std::string_view style;
        std::vector<std::string> citations;
        std::vector<std::string> entries;
    } cases[] = {
        {"apa",
         {"(Smith, 2000)", "(Doe & Roe, 2001; Müller, 1999)", "(World Health Organization, 2020)", "(Adams et al., 2010, p. 5)",
          "(Adams et al., 2010)", "(Doe & Roe, 2001; Müller, 1999; Smith, 2000)"},
         {"Adams, A., Baker, B., Clark, C., & Davis, D. (2010). Many hands. Nature, 5, 1–9.",
          "Doe, J., & Roe, R. (2001). A study of things. Journal of Studies, 12(3), 321–328. https://doi.org/10.1000/xyz",
          "Müller, A. (1999). The chapter. In B. Brown (Ed.), The big book (pp. 10–20). Uni Press.",
          "Smith, J. (2000). The art of testing. Acme Press.",
          "World Health Organization. (2020, March 15). Facts. https://example.org/facts"}},
        {"ieee",
         {"[1]", "[2], [3]", "[4]", "[5, p. 5]", "[5]", "[1]–[3]"},
         {"[1] J. Smith, The art of testing. New York: Acme Press, 2000.",
          "[2] J. Doe and R. Roe, “A study of things,” Journal of Studies, vol. 12, no. 3, pp. 321–328, May 2001, doi: 10.1000/xyz.",
          "[3] A. Müller, “The chapter,” in The big book, B. Brown, Ed. Boston: Uni Press, 1999, pp. 10–20.",
          "[4] World Health Organization, “Facts,” Mar. 15, 2020. https://example.org/facts (accessed Jan. 02, 2021).",
          "[5] A. Adams, B. Baker, C. Clark, and D. Davis, “Many hands,” Nature, vol. 5, pp. 1–9, 2010."}},
        {"chicago-note-bibliography",
         {"Smith, The Art of Testing.", "Doe and Roe, “A Study of Things”; Müller, “The Chapter.”", "World Health Organization, “Facts.”",
          "Adams et al., “Many Hands,” 5.", "Adams et al., “Many Hands.”",
          "Smith, The Art of Testing; Doe and Roe, “A Study of Things”; Müller, “The Chapter.”"},
         {"Adams, Amy, Bill Baker, Carl Clark, and Dana Davis. “Many Hands.” Nature 5 (2010): 1–9.",
          "Doe, Jane, and Richard Roe. “A Study of Things.” Journal of Studies 12, no. 3 (May 2001): 321–28. https://doi.org/10.1000/xyz.",
          "Müller, Anna. “The Chapter.” In The Big Book, edited by Bob Brown, 10–20. Boston: Uni Press, 1999.",
          "Smith, John. The Art of Testing. New York: Acme Press, 2000.",
          "World Health Organization. “Facts,” March 15, 2020. https://example.org/facts."}},
        {"chicago-author-date",
         {"(Smith 2000)", "(Doe and Roe 2001; Müller 1999)", "(World Health Organization 2020)", "(Adams et al. 2010, 5)",
          "(Adams et al. 2010)", "(Smith 2000; Doe and Roe 2001; Müller 1999)"},
         {"Adams, Amy, Bill Baker, Carl Clark, and Dana Davis. 2010. “Many Hands.” Nature 5: 1–9.",
          "Doe, Jane, and Richard Roe. 2001. “A Study of Things.” Journal of Studies 12 (3): 321–28. https://doi.org/10.1000/xyz.",
          "Müller, Anna. 1999. “The Chapter.” In The Big Book, edited by Bob Brown, 10–20. Boston: Uni Press.",
          "Smith, John. 2000. The Art of Testing. New York: Acme Press.",
          "World Health Organization. 2020. “Facts.” March 15, 2020. https://example.org/facts."}},
        {"modern-language-association",
         {"(Smith)", "(Doe and Roe; Müller)", "(World Health Organization)", "(Adams et al. 5)", "(Adams et al.)", "(Smith; Doe and Roe; Müller)"},
         {"Adams, Amy, et al. “Many Hands.” Nature, vol. 5, 2010, pp. 1–9.",
          "Doe, Jane, and Richard Roe. “A Study of Things.” Journal of Studies, vol. 12, no. 3, May 2001, pp. 321–28, https://doi.org/10.1000/xyz.",
          "Müller, Anna. “The Chapter.” The Big Book, edited by Bob Brown, Uni Press, 1999, pp. 10–20.",
          "Smith, John. The Art of Testing. Acme Press, 2000.",
          "World Health Organization. Facts. 15 Mar. 2020, https://example.org/facts."}},
    };
    auto items = five_works();
    for (const auto& c : cases) {
        Style style = debian_style(c.style);
        auto r = render(style, items, five_clusters);
        // The comparison is on whole vectors, so a missing or extra citation fails as well as a
        // wrong text. The style's name is appended because all five rows share this line.
        EXPECT_EQ(r.citations, c.citations) << c.style;
        EXPECT_EQ(r.entries, c.entries) << c.style;
    }
}

// Searches depth first and returns the first node that is not an Element and whose own text
// contains the wanted text, or null. An Element's own text is not looked at, only its children, so
// the result is the leaf that carries the formatting. Text split over two nodes is not found. The
// pointer points into the caller's tree and lives no longer than it.
const Node* find_text(std::span<const Node> nodes, std::string_view text)
{
    for (const auto& n : nodes) {
        if (n.kind != Node::Kind::Element && n.text.find(text) != std::string::npos)
            return &n;
        if (const auto* hit = find_text(n.children, text))
            return hit;
    }
    return nullptr;
}

// Checks what plain texts cannot show: layout settings of the bibliography, formatting and links
// on single nodes, and the marks that tie output back to items.
TEST(CslRealStyles, SettingsAndRichText)
{
    auto items = five_works();
    {
        Style apa = debian_style("apa");
        auto r = render(apa, items, five_clusters);
        // A reference into r, so r has to outlive the uses of bib in this block.
        const auto& bib = *r.raw.bibliography;
        EXPECT_TRUE(bib.hanging_indent);
        EXPECT_EQ(bib.line_spacing, 2);
        EXPECT_EQ(bib.entry_spacing, 0);
        EXPECT_EQ(bib.second_field_align, SecondFieldAlign::None);
        // APA sorts by author: Adams, Doe, Müller, Smith, World Health Organization. Position 3 is
        // therefore Smith, whose item index is 0; key and item tell the caller which work an entry
        // belongs to although the order has changed.
        EXPECT_EQ(bib.entries[3].key, "smith2000");
        EXPECT_EQ(bib.entries[3].item, 0u);
        const Node* title = find_text(bib.entries[3].content, "The art of testing");
        ASSERT_NE(title, nullptr);
        // The title is italic and the author in the same entry is not, so formatting belongs to
        // the piece that asked for it and does not spread over the entry.
        EXPECT_EQ(title->formatting.font_style, FontStyle::Italic);
        const Node* author = find_text(bib.entries[3].content, "Smith");
        EXPECT_EQ(author->formatting.font_style, FontStyle::Normal);
        // Entry 1 is Doe. The printed text is the whole address, and searching for its tail is
        // enough to reach the node, which has to be a Link that carries the address in url as well
        // as in its text.
        const Node* doi = find_text(bib.entries[1].content, "10.1000/xyz");
        ASSERT_NE(doi, nullptr);
        EXPECT_EQ(doi->kind, Node::Kind::Link);
        EXPECT_EQ(doi->url, "https://doi.org/10.1000/xyz");
        // Each cited work of a citation is one element marked with its item.
        const auto& cluster = r.raw.citations[1].content;
        // Only the top level of the cluster is visited, since that is where the elements of the
        // cited works stand. Nodes without an entry, such as the delimiter between two works, are
        // passed over. The expected values are item indexes, not positions in the cluster.
        std::vector<std::size_t> marked;
        for (const auto& n : cluster)
            if (n.kind == Node::Kind::Element && n.entry)
                marked.push_back(*n.entry);
        EXPECT_EQ(marked, (std::vector<std::size_t>{1, 2}));
        EXPECT_FALSE(apa.is_note());
    }
    {
        Style ieee = debian_style("ieee");
        auto r = render(ieee, items, five_clusters);
        const auto& bib = *r.raw.bibliography;
        EXPECT_FALSE(bib.hanging_indent);
        EXPECT_EQ(bib.second_field_align, SecondFieldAlign::Flush);
        // Asserted rather than expected, because the next line dereferences first_field.
        ASSERT_TRUE(bib.entries[0].first_field);
        EXPECT_EQ(plain_text(*bib.entries[0].first_field), "[1]");
        // The number is absent from content: a renderer that aligns the two fields places the
        // first one itself and must not find it twice.
        EXPECT_EQ(plain_text(bib.entries[0].content), "J. Smith, The art of testing. New York: Acme Press, 2000.");
        // Numbers sorted within the cluster; three in a row collapse, a locator breaks a run.
        auto ranges = render(ieee, items, {{{0}}, {{1}}, {{2}}, {{3}}, {{4}}, {{4}, {2}, {0}, {1}}, {{0}, {1, Locator{"page", "4", false}}, {2}}});
        // The first five clusters give items 0 to 4 the numbers 1 to 5. The sixth cites items 4,
        // 2, 0, 1, that is 5, 3, 1, 2; sorted this is 1, 2, 3, 5, so the first three join as
        // [1]–[3] and 5 stands alone.
        EXPECT_EQ(ranges.citations.at(5), "[1]–[3], [5]");
        // The numbers 1, 2, 3 are again in a row, but the middle one carries a page that a range
        // could not show, so all three are printed separately.
        EXPECT_EQ(ranges.citations.at(6), "[1], [2, p. 4], [3]");
        // A numeric citation names no author: a sentence takes the bibliography's.
        auto prose = render(ieee, items, {{{1, {}, false, Purpose::Prose}}, {{1, {}, false, Purpose::Author}}});
        // Prose prints the names and then the citation; Author prints the names alone. Both
        // clusters cite item 1, which is the first work cited in this run and so gets number 1
        // rather than 2.
        EXPECT_EQ(prose.citations, (std::vector<std::string>{"J. Doe and R. Roe [1]", "J. Doe and R. Roe"}));
    }
    EXPECT_TRUE(debian_style("chicago-note-bibliography").is_note());
}

// A small style around one layout, for the edge cases.
Style inline_style(std::string_view citation_attrs, std::string_view layout, std::string_view macros = {},
                   std::string_view bibliography = {}, std::string_view style_attrs = {})
{
    // The fixed part makes an in-text style; style_attrs goes into this same opening tag, which is
    // how tests set options of the whole style such as page-range-format or default-locale. All
    // arguments are pasted in as XML, so they have to be well formed and already escaped.
    std::string xml = "<style xmlns=\"http://purl.org/net/xbiblio/csl\" class=\"in-text\" version=\"1.0\" ";
    xml += style_attrs;
    xml += ">";
    // Placed between the opening tag and the citation element. Whole elements go here: macros in
    // most callers, locale elements with terms of the style's own in the fallback test.
    xml += macros;
    xml += "<citation ";
    xml += citation_attrs;
    // The delimiter stands between the works of one cluster. Most callers cite one work per
    // cluster, so it does not show in their expected texts.
    xml += "><layout delimiter=\"; \">";
    xml += layout;
    xml += "</layout></citation>";
    // Either a complete bibliography element or nothing. With nothing the style has no
    // bibliography, and render() then returns no entries.
    xml += bibliography;
    xml += "</style>";
    auto style = Style::parse(xml);
    // The assembled XML is printed with the error, since the failing style exists nowhere else as
    // a whole.
    if (!style)
        ADD_FAILURE() << style.error().describe() << "\n" << xml;
    return *style;
}

// A small book for the inline styles. Year 0 means no date at all and an empty title leaves the
// variable unset, so styles see them as missing instead of as empty values. Negative years are
// kept: -50 is a date before the common era.
Item work(std::string id, std::vector<Name> authors, int year, std::string title = {})
{
    Item item;
    item.id = std::move(id);
    item.type = "book";
    // Set even for an empty list, so the "author" key is present without names in it. A test that
    // needs the key itself gone erases it afterwards.
    item.names["author"] = std::move(authors);
    if (year != 0)
        item.dates["issued"] = Date{{year, 0, 0}, {}, false, {}};
    if (!title.empty())
        item.variables["title"] = std::move(title);
    return item;
}

// One cluster per item, in index order: for n = 3 the clusters cite 0, then 1, then 2. Citation i
// then shows item i, and the order of first citation equals the order of the items, which the
// expected year letters rely on.
std::vector<std::vector<CiteItem>> each_alone(std::size_t n)
{
    std::vector<std::vector<CiteItem>> out;
    for (std::size_t i = 0; i < n; ++i)
        out.push_back({CiteItem{i}});
    return out;
}

// Works whose short citations would read alike have to be told apart by the means the style
// allows: more names, given names, a condition in the layout, a year letter. Each style here
// permits only some of these, so that a case shows one step or the order between steps.
TEST(CslDisambiguation, NamesGivenNamesAndYearSuffixes)
{
    // Prints "Smith 2000". The name is in short form, so initialize-with has no effect until
    // disambiguation adds given names; it then gives "A. Smith" where an initial is enough.
    constexpr std::string_view author_year =
        R"(<group delimiter=" "><names variable="author"><name form="short" and="text" initialize-with=". "/></names><date variable="issued"><date-part name="year"/></date></group>)";
    // In the first row both Smith lists shorten to "Smith et al. 2000"; one added name each, Jones
    // and Lee, separates them, while Kim, alike to nobody, stays short. In the second, Anna's
    // initial is unique but John and Jane share "J.", so those two get the whole given name, and
    // Roe stays bare. In the third only the two works of 2000 get letters; the one of 2001 is
    // already distinct.
    const struct {
        std::string_view attrs;
        std::vector<Item> items;
        std::vector<std::string> expected;
    } cases[] = {
        // More names until the lists differ.
        {R"(et-al-min="3" et-al-use-first="1" disambiguate-add-names="true")",
         {work("a", {person("Smith", "A"), person("Jones", "B"), person("Brown", "C")}, 2000),
          work("b", {person("Smith", "A"), person("Lee", "B"), person("Brown", "C")}, 2000),
          work("c", {person("Kim", "D"), person("Park", "E"), person("Cho", "F")}, 2000)},
         {"Smith, Jones, et al. 2000", "Smith, Lee, et al. 2000", "Kim et al. 2000"}},
        // Initials, then whole given names.
        {R"(disambiguate-add-givenname="true")",
         {work("a", {person("Smith", "John")}, 2000), work("b", {person("Smith", "Anna")}, 2000), work("c", {person("Smith", "Jane")}, 2000),
          work("d", {person("Roe", "Rita")}, 2000)},
         {"John Smith 2000", "A. Smith 2000", "Jane Smith 2000", "Roe 2000"}},
        // Letters in bibliography order (here the order of first citation).
        {R"(disambiguate-add-year-suffix="true")",
         {work("a", {person("Smith", "John")}, 2000), work("b", {person("Smith", "John")}, 2000), work("c", {person("Smith", "John")}, 2001)},
         {"Smith 2000a", "Smith 2000b", "Smith 2001"}},
        // Nothing asked: the texts stay alike.
        {"", {work("a", {person("Smith", "John")}, 2000), work("b", {person("Smith", "John")}, 2000)}, {"Smith 2000", "Smith 2000"}},
    };
    for (const auto& c : cases) {
        Style style = inline_style(c.attrs, author_year);
        auto r = render(style, c.items, each_alone(c.items.size()));
        EXPECT_EQ(r.citations, c.expected) << c.attrs;
    }
    // The disambiguate condition, and a year suffix printed where the style puts it.
    Style cond = inline_style(R"(disambiguate-add-year-suffix="true")",
                              R"(<group delimiter=" "><names variable="author"><name form="short"/></names><choose><if disambiguate="true"><text variable="title"/></if></choose><date variable="issued"><date-part name="year"/></date><text variable="year-suffix" prefix="/"/></group>)");
    std::vector<Item> same = {work("a", {person("Smith", "J")}, 2000, "One"), work("b", {person("Smith", "J")}, 2000, "Two")};
    // Printing the titles through the disambiguate condition already separates the works, so no
    // letter follows although the style allows letters.
    EXPECT_EQ(render(cond, same, each_alone(2)).citations, (std::vector<std::string>{"Smith One 2000", "Smith Two 2000"}));
    std::vector<Item> same_title = {work("a", {person("Smith", "J")}, 2000, "One"), work("b", {person("Smith", "J")}, 2000, "One")};
    // With equal titles the condition is still tried and its title stays, but the texts remain
    // alike, so letters come next. They appear where the layout prints year-suffix: the group's
    // space and the prefix "/" give " /a", and the date gets no second letter.
    EXPECT_EQ(render(cond, same_title, each_alone(2)).citations, (std::vector<std::string>{"Smith One 2000 /a", "Smith One 2000 /b"}));
    // One person, author of one work and editor of the other: the year suffix tells
    // them apart, never initials that both share.
    Style edited = inline_style(R"(disambiguate-add-names="true" disambiguate-add-givenname="true" disambiguate-add-year-suffix="true")",
                                R"(<group delimiter=" "><names variable="author"><name form="short" initialize-with=". "/><substitute><names variable="editor"/></substitute></names><date variable="issued"><date-part name="year"/></date></group>)");
    // The second work has no author and reaches the same printed name through the substitute, the
    // editor. Both would also expand to "G. Westfahl" and "Gary Westfahl", so given names gain
    // nothing and are not kept.
    std::vector<Item> roles = {work("c", {person("Westfahl", "Gary")}, 2000), work("b", {}, 2000)};
    // work() left an empty author list; erasing it makes the work one that has no author entry at
    // all.
    roles[1].names.erase("author");
    roles[1].names["editor"] = {person("Westfahl", "Gary")};
    EXPECT_EQ(render(edited, roles, each_alone(2)).citations, (std::vector<std::string>{"Westfahl 2000a", "Westfahl 2000b"}));
    // Works told apart in their first, full notes but alike in the short notes after.
    Style notes = inline_style("", R"(<group delimiter=" "><names variable="author"><name form="short"/></names><choose><if position="subsequent"><choose><if disambiguate="true"><date variable="issued"><date-part name="year"/></date></if></choose></if><else><text variable="title"/></else></choose></group>)");
    // The titles differ, so the first notes are distinct. The years differ too, and that is what
    // the short form can fall back on.
    std::vector<Item> two = {work("a", {person("Smith", "J")}, 2000, "One"), work("b", {person("Smith", "J")}, 2001, "Two")};
    // The last two clusters are repeated mentions, where the layout prints only the family name:
    // "Smith" twice. The condition has to be judged for that short form, not for the first note,
    // or the years 2000 and 2001 would be missing.
    EXPECT_EQ(render(notes, two, {{{0}}, {{1}}, {{0}}, {{1}}}).citations,
              (std::vector<std::string>{"Smith One", "Smith Two", "Smith 2000", "Smith 2001"}));
    // Works that tie on every key of the bibliography's sort are listed, and lettered, in
    // the order they are first cited; a date sorts by the parts its macro shows.
    Style sorted = inline_style(R"(disambiguate-add-year-suffix="true")", author_year,
                                R"(<macro name="year"><date variable="issued"><date-part name="year"/></date></macro>)",
                                R"(<bibliography><sort><key variable="author"/><key macro="year"/></sort><layout><text variable="title"/></layout></bibliography>)");
    std::vector<Item> tie = {work("z", {person("Smith", "J")}, 2000, "Zeta"), work("a", {person("Smith", "J")}, 2000, "Alpha")};
    // The month makes the full dates unequal while the macro shows only the year. Both sort keys
    // are still "Smith" and 2000, so the tie remains; sorting by the hidden month would fix one
    // order in both runs below.
    tie[1].dates["issued"].begin.month = 5;
    auto tied = render(sorted, tie, each_alone(2));
    EXPECT_EQ(tied.citations, (std::vector<std::string>{"Smith 2000a", "Smith 2000b"}));
    EXPECT_EQ(tied.entries, (std::vector<std::string>{"Zeta", "Alpha"}));
    // The same data cited the other way round. Now item 1 comes first, so Alpha is listed first
    // and takes the letter a. The citations read the same as before because each run letters its
    // first cited work a.
    auto other_way = render(sorted, tie, {{{1}}, {{0}}});
    EXPECT_EQ(other_way.citations, (std::vector<std::string>{"Smith 2000a", "Smith 2000b"}));
    EXPECT_EQ(other_way.entries, (std::vector<std::string>{"Alpha", "Zeta"}));
}

// Covers how a list of names is joined, shortened and inverted, first for authors alone and then
// for particles, suffixes, organizations and role labels.
TEST(CslNames, EtAlAndDelimiters)
{
    // The lists have two, three and six names because the rules turn on the count: two names
    // usually take no comma before "and", three do, and et-al-min is compared with the length of
    // the list.
    std::vector<Name> three = {person("Adams", "Amy"), person("Baker", "Bill"), person("Clark", "Carl")};
    std::vector<Name> two = {person("Adams", "Amy"), person("Baker", "Bill")};
    std::vector<Name> six = {person("A", "Amy"), person("B", "Bo"), person("C", "Cy"), person("D", "Di"), person("E", "Ed"), person("F", "Fay")};
    // Each name is XML placed inside a names element. With et-al-min 3 the list of three shortens,
    // with 4 it is printed whole. After one name "et al." follows a space, after two a comma,
    // unless delimiter-precedes-et-al says otherwise. With six names, et-al-use-last keeps the
    // first three and the last: "A, B, C, … F". The count form returns the number of names that
    // would be printed, 3, not the six there are.
    const struct {
        std::string_view name;
        std::vector<Name> names;
        std::string expected;
    } cases[] = {
        {R"(<name and="text"/>)", two, "Amy Adams and Bill Baker"},
        {R"(<name and="text"/>)", three, "Amy Adams, Bill Baker, and Carl Clark"},
        {R"(<name and="symbol" delimiter-precedes-last="never"/>)", three, "Amy Adams, Bill Baker & Carl Clark"},
        {R"(<name and="text" delimiter-precedes-last="always"/>)", two, "Amy Adams, and Bill Baker"},
        {R"(<name and="text" name-as-sort-order="first" delimiter-precedes-last="after-inverted-name"/>)", two, "Adams, Amy, and Bill Baker"},
        {R"(<name name-as-sort-order="all" initialize-with="."/>)", two, "Adams, A., Baker, B."},
        {R"(<name et-al-min="3" et-al-use-first="1"/>)", three, "Amy Adams et al."},
        {R"(<name et-al-min="3" et-al-use-first="2"/>)", three, "Amy Adams, Bill Baker, et al."},
        {R"(<name et-al-min="3" et-al-use-first="2" delimiter-precedes-et-al="never"/>)", three, "Amy Adams, Bill Baker et al."},
        {R"(<name et-al-min="4" et-al-use-first="1"/>)", three, "Amy Adams, Bill Baker, Carl Clark"},
        {R"(<name et-al-min="5" et-al-use-first="3" et-al-use-last="true" form="short"/>)", six, "A, B, C, … F"},
        {R"(<name form="count" et-al-min="5" et-al-use-first="3"/>)", six, "3"},
        {R"(<name form="short" et-al-min="3" et-al-use-first="1"/><et-al term="and others" font-style="italic"/>)", three, "Adams and others"},
    };
    for (const auto& c : cases) {
        Style style = inline_style("", std::string("<names variable=\"author\">") + std::string(c.name) + "</names>");
        Item item = work("x", c.names, 0);
        // The span views the single local item, and the braces are one cluster with one cite of
        // item 0. at(0) throws when the run failed and gave no citations, so a failure cannot pass
        // for an empty text.
        EXPECT_EQ(render(style, std::span(&item, 1), {{{0}}}).citations.at(0), c.expected) << c.name;
    }
    // Particles, suffixes, literal names and labels.
    Item item;
    item.id = "p";
    // "van" sits in the non-dropping slot and stays in the short form, "van Gogh"; "de" sits in
    // the dropping slot and goes, leaving "Beauvoir". When names are inverted both move behind the
    // initials, and the suffix gains a comma: "King, M. L., Jr.".
    item.names["author"] = {Name{"Gogh", "Vincent", {}, "van", {}, {}}, Name{"Beauvoir", "Simone", "de", {}, {}, {}},
                            Name{"King", "Martin Luther", {}, {}, "Jr.", {}}};
    // Two editors, so the label takes its plural, "(eds.)".
    item.names["editor"] = {person("Eddy", "Ed"), person("Fish", "Flo")};
    // A literal name has no parts to shorten, so the short form prints it whole as well.
    item.names["translator"] = {Name{{}, {}, {}, {}, {}, "The Translation Office"}};
    // The layouts here are complete, not only the name element, because the place of the label
    // counts: before the name it reads "translated by …", after it "… (eds.)". The last row prints
    // two roles, each list joined by commas and the lists themselves by the delimiter "; ".
    const struct {
        std::string_view layout;
        std::string expected;
    } more[] = {
        {R"(<names variable="author"><name/></names>)", "Vincent van Gogh, Simone de Beauvoir, Martin Luther King Jr."},
        {R"(<names variable="author"><name form="short"/></names>)", "van Gogh, Beauvoir, King"},
        {R"(<names variable="author"><name name-as-sort-order="all" initialize-with=". "/></names>)",
         "Gogh, V. van, Beauvoir, S. de, King, M. L., Jr."},
        {R"~(<names variable="editor"><name and="text"/><label form="short" prefix=" (" suffix=")"/></names>)~", "Ed Eddy and Flo Fish (eds.)"},
        {R"(<names variable="translator"><label form="verb" suffix=" "/><name/></names>)", "translated by The Translation Office"},
        {R"(<names variable="editor translator" delimiter="; "><name form="short"/></names>)", "Eddy, Fish; The Translation Office"},
    };
    for (const auto& c : more) {
        Style style = inline_style("", c.layout);
        EXPECT_EQ(render(style, std::span(&item, 1), {{{0}}}).citations.at(0), c.expected) << c.layout;
    }
}

// A variable that stood in for the missing author must not be printed again at its usual place in
// the same citation, however it was reached.
TEST(CslNames, SubstituteStandsInOnce)
{
    // None of the three has an author, so the substitute is used each time. The first falls back
    // to its editor, the second has only a title, and the third has the same person in two roles.
    std::vector<Item> items(3);
    items[0].id = "e";
    items[0].names["editor"] = {person("Eddy", "Ed")};
    items[0].variables["title"] = "Edited";
    items[1].id = "t";
    items[1].variables["title"] = "Anonymous";
    items[2].id = "b";
    items[2].names["editor"] = {person("Bland", "Kalman")};
    items[2].names["translator"] = {person("Bland", "Kalman")};
    items[2].variables["title"] = "Epistle";
    // In the first row "Ed Eddy" replaces the author, so the later editor element with its label
    // prints nothing and only the title follows. For the second item the title is the substitute
    // and appears once. An empty expected text, as for that item in the third row, means that
    // nothing in the layout had a value. In the last row the shared person gets the combined label
    // "ed. & tran.", while Eddy, editor only, gets "ed.".
    const struct {
        std::string_view layout;
        std::vector<std::string> expected;
    } cases[] = {
        {R"(<group delimiter=". "><names variable="author"><name/><substitute><names variable="editor"/><text variable="title"/></substitute></names><names variable="editor"><label form="short" prefix=", "/></names><text variable="title" font-style="italic"/></group>)",
         {"Ed Eddy. Edited", "Anonymous", "Kalman Bland. Epistle"}},
        // What a choice or a macro inside the substitute printed is not printed again.
        {R"(<group delimiter=". "><names variable="author"><substitute><choose><if variable="title"><text macro="title"/></if></choose></substitute></names><text variable="title"/></group>)",
         {"Edited", "Anonymous", "Epistle"}},
        // Bare names inside a choice of the substitute take the name of the names around.
        {R"(<names variable="author"><name><name-part name="family" text-case="uppercase"/></name><substitute><choose><if variable="editor"><names variable="editor"/></if></choose></substitute></names>)",
         {"Ed EDDY", "", "Kalman BLAND"}},
        // The same people as editor and translator: once, with the term for both.
        {R"(<names variable="editor translator" delimiter="; "><name/><label form="short" prefix=", "/></names>)",
         {"Ed Eddy, ed.", "", "Kalman Bland, ed. & tran."}},
    };
    for (const auto& c : cases) {
        // The macro is defined for each row though only one layout calls it; an unused macro does
        // not affect the output.
        Style style = inline_style("", c.layout, R"(<macro name="title"><text variable="title"/></macro>)");
        EXPECT_EQ(render(style, items, each_alone(3)).citations, c.expected) << c.layout;
    }
}

// Bibliographies have to follow the language's alphabet rather than the order of bytes, put
// missing values last, and break ties with the next key.
TEST(CslSorting, CollationAndDirections)
{
    // Makes one undated, untitled work for each family name, with the family name as its id too.
    // The given name is the same for all, so the order depends on the family name alone.
    auto names = [](std::vector<std::string> families) {
        std::vector<Item> items;
        for (auto& f : families)
            items.push_back(work(f, {person(f, "X")}, 0));
        return items;
    };
    // By bytes, "bauer" would come after "Zobel" and the umlauts after both; German collation
    // gives Adam, Ärger, bauer, Öl, Zobel. The untitled work comes last and shows as an empty
    // text. In the last row the two works of 2005 tie and the title puts A before Y; then come
    // 1999 and -50, so years are compared as signed numbers.
    const struct {
        std::string_view keys;
        std::string locale;
        std::vector<Item> items;
        std::vector<std::string> expected;
    } cases[] = {
        {R"(<key variable="author"/>)", "de-DE", names({"Zobel", "Ärger", "bauer", "Adam", "Öl"}), {"Adam", "Ärger", "bauer", "Öl", "Zobel"}},
        {R"(<key variable="author" sort="descending"/>)", "de-DE", names({"Ärger", "Zobel", "Adam"}), {"Zobel", "Ärger", "Adam"}},
        {R"(<key macro="title"/>)", "en-US",
         {work("b", {}, 0, "Beta"), work("none", {}, 0), work("a", {}, 0, "alpha")},
         {"alpha", "Beta", ""}},
        // A title standing in for the author sorts by its words, not by its quotation marks.
        {R"(<key macro="author"/>)", "en-US",
         {work("Mill", {person("Mill", "X")}, 0, "M"), work("z", {}, 0, "Zeta"), work("Adams", {person("Adams", "X")}, 0, "A")},
         {"Adams A", "Mill M", "Zeta"}},
        {R"(<key variable="issued" sort="descending"/><key variable="title"/>)", "en-US",
         {work("x", {}, 1999, "X"), work("y", {}, 2005, "Y"), work("z", {}, 2005, "A"), work("w", {}, -50, "W")},
         {"A", "Y", "X", "W"}},
    };
    for (const auto& c : cases) {
        // The layout prints name and title joined by a space, and the group drops whichever is
        // missing. One layout thus serves the rows that compare names and those that compare
        // titles.
        std::string bib = std::string("<bibliography><sort>") + std::string(c.keys)
                          + "</sort><layout><group delimiter=\" \"><names variable=\"author\"><name form=\"short\"/></names><text variable=\"title\"/></group></layout></bibliography>";
        Style style = inline_style("", "<text variable=\"title\"/>",
                                   R"(<macro name="title"><text variable="title"/></macro>)"
                                   R"(<macro name="author"><names variable="author"><substitute><text variable="title" quotes="true"/></substitute></names></macro>)",
                                   bib);
        // The locale is passed explicitly because the collation follows it. Only the entries are
        // compared; the citations are there so that the works enter the bibliography.
        auto r = render(style, c.items, each_alone(c.items.size()), c.locale);
        EXPECT_EQ(r.entries, c.expected) << c.keys;
    }
    // A particle demoted for sorting only: "van Gennep" is listed under G, and shown whole.
    Style sort_only = inline_style("", "<text variable=\"title\"/>",
                                   R"(<macro name="author"><names variable="author"><name name-as-sort-order="all"/></names></macro>)",
                                   R"(<bibliography><sort><key macro="author"/></sort><layout><names variable="author"><name/></names></layout></bibliography>)",
                                   R"(demote-non-dropping-particle="sort-only")");
    std::vector<Item> particles = {work("h", {person("Hahn", "Otto")}, 0), work("g", {person("Gennep", "Arnold")}, 0),
                                   work("f", {person("Fox", "Fay")}, 0)};
    // person() leaves the particle empty, so it is set here, on the item that the expected order
    // turns on.
    particles[1].names["author"][0].non_dropping_particle = "van";
    // Sorted as "Gennep", the work stands between Fox and Hahn; sorted as "van Gennep" it would
    // come after Hahn. The layout still prints the particle in front of the name, since the style
    // demotes it for sorting only.
    EXPECT_EQ(render(sort_only, particles, each_alone(3)).entries,
              (std::vector<std::string>{"Fay Fox", "Arnold van Gennep", "Otto Hahn"}));
}

// Numbers are stored as text and shaped by the style and the locale. The first table covers the
// shortening of page ranges, the second the forms of a number element.
TEST(CslNumbers, PageRangesOrdinalsAndRoman)
{
    // For 321-328, minimal keeps only the digit that changes, 321–8, while minimal-two and chicago
    // keep two, 321–28. Chicago also leaves ranges below 100 and those that start at a multiple of
    // 100 whole (71–72, 100–104), but writes 101–8. 1496-1504 stays whole under chicago and
    // becomes 1496–504 under chicago-16. "expanded" works the other way and fills 321-28 up to
    // 321–328. Roman numerals are not shortened, and the hyphen becomes an en dash in each range.
    const struct {
        std::string_view format;
        std::string page;
        std::string expected;
    } ranges[] = {
        {"", "321-328", "321–328"},
        {"expanded", "321-28", "321–328"},
        {"expanded", "42-45, 100-104", "42–45, 100–104"},
        {"minimal", "321-328", "321–8"},
        {"minimal", "2787-2816", "2787–816"},
        {"minimal-two", "42-45", "42–45"},
        {"minimal-two", "321-328", "321–28"},
        {"chicago", "71-72", "71–72"},
        {"chicago", "100-104", "100–104"},
        {"chicago", "101-108", "101–8"},
        {"chicago", "1103-1104", "1103–4"},
        {"chicago", "321-328", "321–28"},
        {"chicago", "498-532", "498–532"},
        {"chicago", "1087-1089", "1087–89"},
        {"chicago", "1496-1504", "1496–1504"},
        {"chicago-16", "1496-1504", "1496–504"},
        {"chicago", "xii-xv", "xii–xv"},
        {"minimal", "12", "12"},
    };
    for (const auto& c : ranges) {
        // An empty format leaves the attribute out, which is different from giving it an empty
        // value: the case shows the default, where only the dash changes.
        std::string attr = c.format.empty() ? std::string() : "page-range-format=\"" + std::string(c.format) + "\"";
        Style style = inline_style("", R"(<text variable="page"/>)", {}, {}, attr);
        Item item;
        item.id = "p";
        item.variables["page"] = c.page;
        EXPECT_EQ(render(style, std::span(&item, 1), {{{0}}}).citations.at(0), c.expected) << c.format << " " << c.page;
    }
    // English endings follow the last digit except after 11, 12 and 13, also within larger
    // numbers: 21 gives 21st, 111 gives 111th. Long ordinals are words up to ten, and 11 falls
    // back to "11th". French depends on the gender of the noun counted, so edition 1 and volume 1
    // differ. A value that is not a number, "second", is printed as it stands.
    const struct {
        std::string locale;
        std::string_view form;
        std::string_view variable;
        std::string value;
        std::string expected;
    } numbers[] = {
        {"en-US", "ordinal", "edition", "1", "1st"},      {"en-US", "ordinal", "edition", "2", "2nd"},
        {"en-US", "ordinal", "edition", "3", "3rd"},      {"en-US", "ordinal", "edition", "4", "4th"},
        {"en-US", "ordinal", "edition", "11", "11th"},    {"en-US", "ordinal", "edition", "12", "12th"},
        {"en-US", "ordinal", "edition", "13", "13th"},    {"en-US", "ordinal", "edition", "21", "21st"},
        {"en-US", "ordinal", "edition", "102", "102nd"},  {"en-US", "ordinal", "edition", "111", "111th"},
        {"en-US", "long-ordinal", "edition", "1", "first"}, {"en-US", "long-ordinal", "edition", "10", "tenth"},
        {"en-US", "long-ordinal", "edition", "11", "11th"}, {"fr-FR", "ordinal", "edition", "1", "1ʳᵉ"},
        {"fr-FR", "ordinal", "volume", "1", "1ᵉʳ"},       {"fr-FR", "ordinal", "edition", "2", "2ᵉ"},
        {"de-DE", "ordinal", "edition", "3", "3."},       {"en-US", "roman", "volume", "14", "xiv"},
        {"en-US", "numeric", "volume", "2-4", "2–4"},     {"en-US", "ordinal", "edition", "second", "second"},
    };
    for (const auto& c : numbers) {
        Style style = inline_style("", std::string("<number variable=\"") + std::string(c.variable) + "\" form=\"" + std::string(c.form) + "\"/>");
        Item item;
        item.id = "n";
        // The value is set under the variable that the layout names, since the variable decides
        // the gender of a French ordinal.
        item.variables[std::string(c.variable)] = c.value;
        EXPECT_EQ(render(style, std::span(&item, 1), {{{0}}}, c.locale).citations.at(0), c.expected) << c.locale << " " << c.value;
    }
}

// Covers the text of a single variable: letter case, inline markup, quotation marks, and the
// merging of punctuation where an affix, a delimiter and the text itself meet.
TEST(CslText, CasesQuotesAndPunctuation)
{
    // Where pieces meet, doubled marks fold into one: the title "12" with suffix ":" and group
    // delimiter ":" gives "12:34", and "Ends." with suffix "." and a following ". After" gives
    // "Ends. After". A comma after a quotation goes inside the marks for en-US and outside for
    // en-GB. A group whose variables are all empty prints nothing, not even its term: with no
    // volume, "Solo" stands without "page".
    const struct {
        std::string_view layout;
        std::string title;
        std::string locale;
        std::string expected;
        // Last and defaulted, so that most rows can leave it off. Where it is set it differs from
        // the locale on purpose: a German work under en-US keeps its case, an English one under
        // de-DE gets title case.
        std::string language = {}; // the work's
    } cases[] = {
        {R"(<text variable="title" text-case="title"/>)", "the art of war and peace", "en-US", "The Art of War and Peace"},
        {R"(<text variable="title" text-case="title"/>)", "the art of war: a study", "en-US", "The Art of War: A Study"},
        // Title case is for English works: the work's language decides before the locale's.
        {R"(<text variable="title" text-case="title"/>)", "die kunst des krieges", "en-US", "die kunst des krieges", "de-DE"},
        {R"(<text variable="title" text-case="title"/>)", "the art of war", "de-DE", "The Art of War", "en-GB"},
        // Markup: protected case, entities, quotations flipped inside quotes.
        {R"(<text variable="title" text-case="title"/>)", R"(the <span class="nocase">von</span> family of the <span class="nocase">usa</span>)",
         "en-US", "The von Family of the usa"},
        {R"(<text variable="title" text-case="uppercase"/>)", R"(an <span class="nocase">iPod</span>)", "en-US", "AN iPod"},
        // A word goes on after a protected part: the letters after it are inside the word.
        {R"(<text variable="title" text-case="title"/>)",
         R"(<span class="nocase">M</span>arkov chains and <span class="nocase">M</span>onte <span class="nocase">C</span>arlo)",
         "en-US", "Markov Chains and Monte Carlo"},
        {R"(<text variable="title" text-case="title"/>)",
         R"(the <span class="nocase">TeX</span>book of <span class="nocase">iPhone</span>s: <span class="nocase">B</span>ayesian)",
         "en-US", "The TeXbook of iPhones: Bayesian"},
        {R"(<text variable="title" text-case="title"/>)", R"(<span class="nocase">Q</span>: the answer, <i>pre</i>set)",
         "en-US", "Q: The Answer, Preset"},
        {R"(<text variable="title" text-case="capitalize-all"/>)", R"(<span class="nocase">x</span>-rays and <span class="nocase">B</span>oston)",
         "en-US", "x-Rays And Boston"},
        {R"(<text variable="title"/>)", "Allen &amp; Unwin &lt;3 &c. <unknown>", "en-US", "Allen & Unwin <3 &c. <unknown>"},
        {R"(<text variable="title"/>)", "On <q>Small</q> Numbers", "en-US", "On “Small” Numbers"},
        {R"(<text variable="title" quotes="true"/>)", "On <q>Small <q>and</q></q> Numbers", "en-US", "“On ‘Small “and”’ Numbers”"},
        {R"(<text variable="title" quotes="true"/>)", "On <q>Small</q> Numbers", "en-GB", "‘On “Small” Numbers’"},
        // Formatting nested beyond any title's: the text stays, the deepest tags go.
        {R"(<text variable="title"/>)", [] {
             // Built in a lambda called on the spot, because the input is a thousand nested tags.
             // It guards the limit on nesting: markup beyond the limit is discarded, but the word
             // inside must survive and no tag may show up as text.
             std::string deep;
             for (int i = 0; i < 1000; ++i)
                 deep += "<i>";
             // This closing tag matches none of the open ones. It has to vanish without closing an
             // italic or being printed.
             deep += "deep</b>";
             for (int i = 0; i < 1000; ++i)
                 deep += "</i>";
             return deep;
         }(),
         "en-US", "deep"},
        // A choice's elements stand between the delimiters of the group around it.
        {R"(<group delimiter=" "><choose><if variable="title"><text term="issue" form="short"/><text variable="title"/></if></choose></group>)",
         "99-02", "en-US", "no. 99-02"},
        {R"(<text variable="title" text-case="title"/>)", "a history of the USA", "en-US", "A History of the USA"},
        // Words in capitals keep them, as acronyms do, in a title all in capitals too.
        {R"(<text variable="title" text-case="title"/>)", "CTAN", "en-US", "CTAN"},
        {R"(<text variable="title" text-case="title"/>)", "THE ART OF WAR", "en-US", "THE ART OF WAR"},
        {R"(<text variable="title" text-case="title"/>)", "die kunst des krieges", "de-DE", "die kunst des krieges"},
        {R"(<text variable="title" text-case="sentence"/>)", "THE ART OF WAR", "en-US", "The art of war"},
        {R"(<text variable="title" text-case="capitalize-first"/>)", "éclairs of paris", "en-US", "Éclairs of paris"},
        {R"(<text variable="title" text-case="capitalize-all"/>)", "of mice and men", "en-US", "Of Mice And Men"},
        {R"(<text variable="title" text-case="uppercase"/>)", "straße", "en-US", "STRASSE"},
        {R"(<text variable="title" text-case="lowercase"/>)", "ÄRGER", "en-US", "ärger"},
        {R"(<text variable="title" strip-periods="true"/>)", "U.S.A.", "en-US", "USA"},
        {R"(<text variable="title" quotes="true" suffix=","/><text value=" next"/>)", "Quoted", "en-US", "“Quoted,” next"},
        {R"(<text variable="title" quotes="true" suffix=","/><text value=" next"/>)", "Quoted", "en-GB", "‘Quoted’, next"},
        {R"(<text variable="title" suffix="."/><text value=". After"/>)", "Ends.", "en-US", "Ends. After"},
        {R"(<group delimiter=":"><text variable="title" suffix=":"/><text value="34"/></group>)", "12", "en-US", "12:34"},
        {R"(<group suffix=";"><text variable="title"/></group><text value="."/>)", "Ends", "en-US", "Ends;"},
        // The first page of pages that the work gives as a range.
        {R"(<text variable="title" suffix=", "/><text variable="page-first"/>)", "In", "en-US", "In, 3027"},
        {R"(<text variable="title" suffix=". "/><text value=". Next"/>)", "2011", "en-US", "2011. Next"},
        // "n.d." stands for the date: the group around it is not empty for want of one.
        {R"~(<text variable="title"/><group prefix=" (" suffix=")"><choose><if variable="issued"><date variable="issued" form="text"/></if><else><text term="no date" form="short"/></else></choose><text variable="year-suffix"/></group>)~",
         "Alone", "en-US", "Alone (n.d.)"},
        {R"(<text variable="title" suffix=", "/><text value=", next"/>)", "Smith", "en-US", "Smith, next"},
        {R"(<group delimiter="; "><text variable="title" suffix=";"/><text value="34"/></group>)", "12", "en-US", "12; 34"},
        {R"(<group delimiter=", "><text variable="title"/><text variable="volume"/></group><group><text term="page"/><text variable="volume"/></group>)",
         "Solo", "en-US", "Solo"},
        {R"(<text term="editor" form="short" plural="true"/><text term="no-such-term"/>)", "", "en-US", "eds."},
    };
    for (const auto& c : cases) {
        Style style = inline_style("", c.layout);
        Item item;
        item.id = "t";
        // An empty title in the table means the variable is not set, so the row made only of terms
        // runs without one.
        if (!c.title.empty())
            item.variables["title"] = c.title;
        // Left unset by default, so that the locale decides whether title case applies.
        if (!c.language.empty())
            item.variables["language"] = c.language;
        // Set on each item, though only the page-first layout reads it. The range is written with
        // an en dash, and page-first has to split there too and return 3027.
        item.variables["page"] = "3027\u20133036";
        EXPECT_EQ(render(style, std::span(&item, 1), {{{0}}}, c.locale).citations.at(0), c.expected) << c.layout << " " << c.title;
    }
}

// Each case puts one date into "issued" and prints it with a localized form or with the style's
// own date parts.
TEST(CslDates, FormsRangesAndSeasons)
{
    // A range prints the parts its ends share only once: May 3 to May 9 becomes "May 3–9, 2000",
    // and across months "May 3–June 5, 2000". Month 14 is a season, here Summer. Year -50 prints
    // as "50BC". French limits the ordinal to the first of the month, so day 2 stays "2". A
    // literal text replaces the whole date, and it appears once even when the layout has two date
    // elements for the same variable.
    const struct {
        std::string_view layout;
        Date date;
        std::string locale;
        std::string expected;
    } cases[] = {
        {R"(<date variable="issued" form="text"/>)", {{2000, 5, 3}, {}, false, {}}, "en-US", "May 3, 2000"},
        {R"(<date variable="issued" form="text"/>)", {{2000, 5, 3}, {}, false, {}}, "de-DE", "3. Mai 2000"},
        {R"(<date variable="issued" form="numeric"/>)", {{2000, 5, 3}, {}, false, {}}, "en-US", "05/03/2000"},
        {R"(<date variable="issued" form="text" date-parts="year-month"/>)", {{2000, 5, 3}, {}, false, {}}, "en-US", "May 2000"},
        {R"(<date variable="issued" form="text"/>)", {{2000, 5, 3}, DateParts{2000, 6, 5}, false, {}}, "en-US", "May 3–June 5, 2000"},
        {R"(<date variable="issued" form="text"/>)", {{2000, 5, 3}, DateParts{2000, 5, 9}, false, {}}, "en-US", "May 3–9, 2000"},
        {R"(<date variable="issued" form="text"/>)", {{1999, 0, 0}, DateParts{2001, 0, 0}, false, {}}, "en-US", "1999–2001"},
        {R"(<date variable="issued"><date-part name="month" suffix=" "/><date-part name="year"/></date>)", {{2000, 14, 0}, {}, false, {}}, "en-US", "Summer 2000"},
        {R"(<date variable="issued"><date-part name="year" range-delimiter="/"/></date>)", {{1999, 0, 0}, DateParts{2000, 0, 0}, false, {}}, "en-US", "1999/2000"},
        {R"(<date variable="issued"><date-part name="year" form="short"/></date>)", {{2005, 0, 0}, {}, false, {}}, "en-US", "05"},
        {R"(<date variable="issued"><date-part name="year"/></date>)", {{-50, 0, 0}, {}, false, {}}, "en-US", "50BC"},
        {R"(<date variable="issued"><date-part name="day" form="ordinal" suffix=" "/><date-part name="month" form="short"/></date>)", {{2000, 1, 1}, {}, false, {}}, "fr-FR", "1ᵉʳ janv."},
        {R"(<date variable="issued"><date-part name="day" form="ordinal" suffix=" "/><date-part name="month" form="short"/></date>)", {{2000, 1, 2}, {}, false, {}}, "fr-FR", "2 janv."},
        {R"(<date variable="issued" form="text"/>)", {{0, 0, 0}, {}, false, "Spring of the first year"}, "en-US", "Spring of the first year"},
        {R"(<group delimiter=" "><date variable="issued"><date-part name="year"/></date><date variable="issued"><date-part name="month"/></date></group>)",
         {{0, 0, 0}, {}, false, "late 2020"}, "en-US", "late 2020"},
        {R"(<choose><if is-uncertain-date="issued"><text value="ca. "/></if></choose><date variable="issued"><date-part name="year"/></date>)", {{1500, 0, 0}, {}, true, {}}, "en-US", "ca. 1500"},
    };
    for (const auto& c : cases) {
        Style style = inline_style("", c.layout);
        Item item;
        item.id = "d";
        item.dates["issued"] = c.date;
        EXPECT_EQ(render(style, std::span(&item, 1), {{{0}}}, c.locale).citations.at(0), c.expected) << c.layout << " " << c.locale;
    }
}

// In notes the text of a cite depends on the ones before it. The layout has a branch for each
// position, so the expected texts show directly which position was chosen.
TEST(CslCitations, PositionsInNotes)
{
    // Written out in full because inline_style() always makes an in-text style and gives its
    // layout no suffix. The branches run from the most specific to the least: the first that holds
    // is taken, so "subsequent" above the ibid branches would hide them.
    std::string xml = R"(<style xmlns="http://purl.org/net/xbiblio/csl" class="note" version="1.0"><citation><layout suffix="." delimiter="; "><choose>
        <if position="ibid-with-locator"><text term="ibid" suffix=", "/><text variable="locator"/></if>
        <else-if position="ibid"><text term="ibid" text-case="capitalize-first"/></else-if>
        <else-if position="subsequent"><names variable="author"><name form="short"/></names><group prefix=", "><text variable="locator"/></group></else-if>
        <else><names variable="author"><name/></names><text variable="title" font-style="italic" prefix=", "/><group prefix=", "><text variable="locator"/></group></else>
        </choose></layout></citation></style>)";
    auto style = Style::parse(xml);
    // Stops the test here on a parse error, since the following lines dereference the style.
    ASSERT_TRUE(style) << style.error().describe();
    EXPECT_TRUE(style->is_note());
    std::vector<Item> items = {work("a", {person("Smith", "John")}, 2000, "Alpha"), work("b", {person("Doe", "Jane")}, 2000, "Beta")};
    Locator p5{"page", "5", false};
    Locator p7{"page", "7", false};
    // The second note repeats work and page: "Ibid."; the third changes the page: "Ibid., 7.". The
    // fourth gives no page after one that did, so "Ibid." would wrongly carry page 7 on, and the
    // short form "Smith." is used. After the note citing both works, "Doe." is short as well,
    // since a note with two works leaves unclear which one "ibid." means.
    auto r = render(*style, items,
                    {{{0, p5}}, {{0, p5}}, {{0, p7}}, {{0}}, {{1}}, {{0}, {1}}, {{1}}, {{0}}});
    // A note that begins with a term begins with a capital, whatever the style's case.
    EXPECT_EQ(r.citations, (std::vector<std::string>{"John Smith, Alpha, 5.", "Ibid.", "Ibid., 7.", "Smith.", "Jane Doe, Beta.",
                                                     "Smith; Doe.", "Doe.", "Smith."}));
}

// Covers what a caller can ask for on a single cite: a locator, one the caller renders itself,
// hiding, a purpose, and text before and after. The style collapses years, so the grouping of
// cites of one author is seen along with them.
TEST(CslCitations, LocatorsHiddenItemsAndPurposes)
{
    // An author-date style with parentheses around the citation.
    std::string xml = R"~(<style xmlns="http://purl.org/net/xbiblio/csl" class="in-text" version="1.0"><citation collapse="year" cite-group-delimiter=", " after-collapse-delimiter=" / "><layout prefix="(" suffix=")" delimiter="; "><group delimiter=", "><names variable="author"><name form="short"/></names><date variable="issued"><date-part name="year"/></date><group delimiter=" "><label variable="locator" form="short"/><text variable="locator"/></group></group></layout></citation><bibliography><layout><names variable="author"><name/></names><text variable="title" prefix=", "/></layout></bibliography></style>)~";
    Style paren = *Style::parse(xml);
    std::vector<Item> items = {work("a", {person("Smith", "John")}, 2000, "Alpha"), work("b", {person("Smith", "John")}, 2001, "Beta"),
                               work("c", {person("Doe", "Jane")}, 2002, "Gamma")};
    // Transparent: the caller supplies the visible content, so the processor leaves a marked place
    // instead of printing "3-4". The value is still read, because it decides between "p." and
    // "pp.".
    Locator transparent{"page", "3-4", true};
    // CiteItem takes the item index, the locator, the hidden flag, the purpose, and the prefix and
    // suffix. The hidden cite of item 2 stands before the first cite of item 1; since this
    // bibliography has no sort, it follows the order of citation and lists Gamma before Beta.
    std::vector<std::vector<CiteItem>> clusters = {
        {CiteItem{0, Locator{"chapter", "2", false}}},
        {CiteItem{0, transparent}},
        {CiteItem{2, {}, true}},
        {CiteItem{0}, CiteItem{1}, CiteItem{2}},
        {CiteItem{0, {}, false, Purpose::Prose}},
        {CiteItem{0, {}, false, Purpose::Author}},
        {CiteItem{0, {}, false, Purpose::Year}},
        {CiteItem{0, {}, false, Purpose::Full}},
        {CiteItem{0, {}, false, Purpose::Normal, "see ", ""}, CiteItem{1, {}, false, Purpose::Normal, "", " for more"}},
        {CiteItem{1, Locator{"verse", "3-5", false}}},
        {CiteItem{1, Locator{"volume", "ii-iv", false}}},
    };
    auto r = render(paren, items, clusters);
    // In the second text "pp. " is followed by nothing because the transparent place has no plain
    // text of its own. In the fourth the two Smith works share one name, "Smith, 2000, 2001", and
    // the special delimiter " / " follows the collapsed pair. A caller's "see " and " for more" go
    // inside the style's parentheses and do not stop the collapse. Full gives the bibliography's
    // form of the work, without the parentheses.
    EXPECT_EQ(r.citations, (std::vector<std::string>{"(Smith, 2000, chap. 2)", "(Smith, 2000, pp. )", "", "(Smith, 2000, 2001 / Doe, 2002)",
                                                     "Smith (2000)", "Smith", "2000", "John Smith, Alpha",
                                                     "(see Smith, 2000, 2001 for more)", "(Smith, 2001, vv. 3–5)",
                                                     "(Smith, 2001, vols. ii–iv)"}));
    // The caller's own locator sits where the style prints the locator.
    const auto& with_locator = r.raw.citations[1].content;
    std::vector<const Node*> found;
    // A lambda cannot name itself, so it is passed to itself as the first argument to walk the
    // nested nodes. The found pointers refer to nodes inside r, which stays alive to the end of
    // the test.
    auto walk = [&](auto& self, std::span<const Node> nodes) -> void {
        for (const auto& n : nodes) {
            if (n.kind == Node::Kind::Locator)
                found.push_back(&n);
            self(self, n.children);
        }
    };
    walk(walk, with_locator);
    // The count is asserted before the first element is used, and it also shows that the locator's
    // place occurs once, not once per element around it.
    ASSERT_EQ(found.size(), 1u);
    // The cluster has a single cite, of item 0, so the place leads back to that cite's locator and
    // the caller can fill in its own content.
    EXPECT_EQ(found[0]->locator_item, 0u);
    // A hidden item still enters the bibliography.
    EXPECT_EQ(r.entries, (std::vector<std::string>{"John Smith, Alpha", "Jane Doe, Gamma", "John Smith, Beta"}));
    // One work twice in a cluster that the style sorts: its sort keys are made once.
    auto twice = render(debian_style("apa"), items, {{CiteItem{0}, CiteItem{0}}});
    // The name is printed once and the year twice: the repeated work is collapsed like two works
    // of one author, not dropped.
    EXPECT_EQ(twice.citations, (std::vector<std::string>{"(Smith, 2000, 2000)"}));
}

// read_locator() splits what a person typed after a citation into a label, a value and the
// remaining text, or returns nothing when the text does not begin with a locator.
TEST(CslCitations, TypedLocatorsAreReadWithTheirLabels)
{
    const Style apa = debian_style("apa");
    // A bare number counts as a page, but only when it stands alone or before punctuation: "23,
    // emphasis added" is page 23, while "1984 edition" is no locator. A short label needs its full
    // stop, so "p 23" is refused, and a label without a number, as in "chapter three", gives
    // nothing. Upper case, plurals and a no-break space after the label are accepted. The German
    // rows show that "S." means page there and that the English "p." still works.
    const struct {
        std::string_view typed;
        std::string_view locale;
        std::string_view read; // "label|value|rest", or "" for no locator
    } cases[] = {
        {"23", "en", "page|23|"},
        {"p. 23", "en", "page|23|"},
        {"pp. 45-47", "en", "page|45-47|"},
        {"pp. 3027\u20133030", "en", "page|3027\u20133030|"},
        {"p.23", "en", "page|23|"},
        {"p.\u00a023", "en", "page|23|"},
        {"chap. 3", "en", "chapter|3|"},
        {"Chapter 3", "en", "chapter|3|"},
        {"SECTIONS 2-3", "en", "section|2-3|"},
        {"\u00a7 4", "en", "section|4|"},
        {"\u00a7\u00a7 4-5", "en", "section|4-5|"},
        {"para. 7", "en", "paragraph|7|"},
        {"n. 12", "en", "note|12|"},
        {"vol. II", "en", "volume|II|"},
        {"p. xii", "en", "page|xii|"},
        {"pp. 12, 15", "en", "page|12, 15|"},
        {"fig. 4b", "en", "figure|4b|"},
        {"sec. 2.1", "en", "section|2.1|"},
        {"l. 10", "en", "line|10|"},
        {"s.v. 12", "en", "sub-verbo|12|"},
        // What follows the value is kept as written.
        {"p. 23, emphasis added", "en", "page|23|, emphasis added"},
        {"23, emphasis added", "en", "page|23|, emphasis added"},
        {"p. 23 and passim", "en", "page|23| and passim"},
        // The locale's own labels, and the English ones behind them.
        {"S. 23", "de", "page|23|"},
        {"Kap. 3", "de", "chapter|3|"},
        {"p. 23", "de", "page|23|"},
        // No number where the value would stand, or a bare number inside a phrase.
        {"emphasis added", "en", ""},
        {"chapter three", "en", ""},
        {"p 23", "en", ""},
        {"pages", "en", ""},
        {"1984 edition", "en", ""},
        {"mix", "en", ""},
        {"", "en", ""},
    };
    for (const auto& c : cases) {
        auto read = read_locator(c.typed, apa, c.locale, locales());
        // Folds the three parts into one string so that a row needs a single comparison. An absent
        // result becomes the empty string, which a real result cannot equal because of its two
        // bars.
        std::string got = read ? read->locator.label + "|" + read->locator.value + "|" + read->rest : "";
        EXPECT_EQ(got, c.read) << c.typed;
        // A typed locator is plain text that the processor prints itself, so it must not come back
        // as one whose content the caller supplies.
        if (read)
            EXPECT_FALSE(read->locator.transparent);
    }
}

// An item without a citation-label of its own gets one made from its authors and year, or from its
// title when it has no author.
TEST(CslCitations, GeneratedLabels)
{
    Style style = inline_style("", R"(<text variable="citation-label" prefix="[" suffix="]"/>)");
    std::vector<Name> five = {person("Adams", "A"), person("Baker", "B"), person("Clark", "C"), person("Davis", "D"), person("Evans", "E")};
    // One author gives four letters and two digits of the year, Ferr78; two give their initials,
    // DR01; five give the first three initials and a plus, ABC+10. A shorter name is used whole:
    // Li05. Without author and date the title supplies "Öffe", four characters and not four bytes,
    // as Ö takes two bytes in UTF-8.
    std::vector<Item> items = {work("a", {person("Ferraro", "F")}, 1978), work("b", {person("Doe", "J"), person("Roe", "R")}, 2001),
                               work("c", five, 2010), work("d", {}, 0, "Öffentliche Sachen"), work("e", {person("Li", "X")}, 2005)};
    items.push_back(work("f", {person("Any", "A")}, 1990));
    // A label set on the item wins over the generated one, which would have been built from "Any"
    // and 1990.
    items.back().variables["citation-label"] = "Own";
    auto r = render(style, items, each_alone(items.size()));
    EXPECT_EQ(r.citations, (std::vector<std::string>{"[Ferr78]", "[DR01]", "[ABC+10]", "[Öffe]", "[Li05]", "[Own]"}));
}

// Separates faults in a request, which make the whole run return an error, from parts that are
// merely absent, which still give a result.
TEST(CslRun, RequestFaultsAndMissingParts)
{
    Style style = inline_style("", R"(<text variable="title"/>)");
    std::vector<Item> items = {work("a", {}, 0, "A")};
    std::vector<CitationRequest> no_style = {CitationRequest{{CiteItem{0}}, nullptr, "en"}};
    // The messages are compared word for word, so rewording one in the processor has to be
    // followed here.
    EXPECT_EQ(run(RunInput{items, no_style, {}, locales()}).error().message, "a citation request names no style");
    // Index 5 with a single item. The index has to be refused before it is used to look up the
    // item.
    std::vector<CitationRequest> far = {CitationRequest{{CiteItem{5}}, &style, "en"}};
    EXPECT_EQ(run(RunInput{items, far, {}, locales()}).error().message, "a citation request names an item that does not exist");
    // A style without bibliography answers citations and no bibliography; no locale files
    // at all still renders.
    std::vector<CitationRequest> ok = {CitationRequest{{CiteItem{0}}, &style, "xx-YY"}};
    // No locales are passed, and the citation asks for a language that exists nowhere; the title
    // needs no term, so it still prints.
    auto out = run(RunInput{items, ok, BibliographyRequest{&style, "en"}, {}});
    ASSERT_TRUE(out);
    EXPECT_FALSE(out->bibliography);
    EXPECT_EQ(plain_text(out->citations.at(0).content), "A");
    // Macros that call the next one twice, forty deep, stop at the work budget.
    std::string macros;
    // m0 calls m1 twice, m1 calls m2 twice, and so on to m40. Fully expanded that is 2 to the
    // 40th, about a trillion, uses of the title, so the test would not finish without the budget.
    // No macro calls itself, so a check for cycles alone would not catch this.
    for (int i = 0; i < 40; ++i)
        macros += "<macro name=\"m" + std::to_string(i) + "\"><text macro=\"m" + std::to_string(i + 1) + "\"/><text macro=\"m"
                  + std::to_string(i + 1) + "\"/></macro>";
    // The last macro in the chain prints the variable, so each call in the chain has a target.
    macros += "<macro name=\"m40\"><text variable=\"title\"/></macro>";
    Style blowup = inline_style("", R"(<text macro="m0"/>)", macros);
    std::vector<CitationRequest> heavy = {CitationRequest{{CiteItem{0}}, &blowup, "en"}};
    auto bounded = run(RunInput{items, heavy, {}, {}});
    ASSERT_TRUE(bounded);
    // Reaching the budget is not an error: the run succeeds with the text made so far. Only that
    // there is some text is checked, so the budget's size can change without touching this test.
    EXPECT_FALSE(plain_text(bounded->citations.at(0).content).empty());
    // Neither citations nor a bibliography asked for is a valid run with an empty result.
    auto none = run(RunInput{items, {}, {}, {}});
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->citations.empty());
}
// Year suffixes, initials, added names, collapsed years, a substituted repeated author and
// the purposes, as each style's rules give them.
TEST(CslRealStyles, DisambiguationAndPurposes)
{
    // John Smith has two works in 2000, which only a letter separates; Anna shares his family name
    // and year; the last two lists begin with John Smith and share the third name, so the second
    // name has to tell them apart.
    std::vector<Item> items = {work("a", {person("Smith", "John")}, 2000, "Alpha"), work("b", {person("Smith", "John")}, 2000, "Beta"),
                               work("c", {person("Smith", "Anna")}, 2000, "Gamma"),
                               work("d", {person("Smith", "John"), person("Doe", "Jane"), person("Roe", "Rick")}, 2005, "Delta"),
                               work("e", {person("Smith", "John"), person("Lee", "Jane"), person("Roe", "Rick")}, 2005, "Eps")};
    // Five single cites, then John's two works together, and at the end the first work under each
    // of the four purposes. The purposes run on the work that needs both an initial and a letter,
    // so both have to appear there as well: "J. Smith (2000a)", and "2000a" for the year alone.
    const std::vector<std::vector<CiteItem>> clusters = {
        {{0}}, {{1}}, {{2}}, {{3}}, {{4}}, {{0}, {1}},
        {{0, {}, false, Purpose::Prose}}, {{0, {}, false, Purpose::Author}}, {{0, {}, false, Purpose::Year}}, {{0, {}, false, Purpose::Full}}};
    // Anna's work needs only an initial, no letter. The letters follow the bibliography, where
    // Alpha stands before Beta. For the lists of three, APA adds one name and keeps "et al.",
    // while Chicago prints all three names. Chicago also replaces a repeated author by a dash, but
    // only for Beta, whose author list equals that of the entry before it; the longer lists that
    // begin with the same Smith are written out.
    const struct {
        std::string_view style;
        std::vector<std::string> citations;
        std::vector<std::string> entries;
    } cases[] = {
        {"apa",
         {"(J. Smith, 2000a)", "(J. Smith, 2000b)", "(A. Smith, 2000)", "(Smith, Doe, et al., 2005)", "(Smith, Lee, et al., 2005)",
          "(J. Smith, 2000a, 2000b)", "J. Smith (2000a)", "J. Smith", "2000a", "Smith, J. (2000a). Alpha."},
         {"Smith, A. (2000). Gamma.", "Smith, J. (2000a). Alpha.", "Smith, J. (2000b). Beta.", "Smith, J., Doe, J., & Roe, R. (2005). Delta.",
          "Smith, J., Lee, J., & Roe, R. (2005). Eps."}},
        {"chicago-author-date",
         {"(J. Smith 2000a)", "(J. Smith 2000b)", "(A. Smith 2000)", "(Smith, Doe, and Roe 2005)", "(Smith, Lee, and Roe 2005)",
          "(J. Smith 2000a, 2000b)", "J. Smith (2000a)", "J. Smith", "2000a", "Smith, John. 2000a. Alpha."},
         {"Smith, Anna. 2000. Gamma.", "Smith, John. 2000a. Alpha.", "———. 2000b. Beta.", "Smith, John, Jane Doe, and Rick Roe. 2005. Delta.",
          "Smith, John, Jane Lee, and Rick Roe. 2005. Eps."}},
    };
    for (const auto& c : cases) {
        Style style = debian_style(c.style);
        auto r = render(style, items, clusters);
        EXPECT_EQ(r.citations, c.citations) << c.style;
        EXPECT_EQ(r.entries, c.entries) << c.style;
    }
}

// Formatting set around a piece reaches its texts unless a nearer element sets it back;
// affixes stay outside the formatting; display modes stay elements of their own.
TEST(CslOutput, FormattingAndDisplays)
{
    // One group with three texts and affixes, followed by four pieces with a display mode each.
    // The texts cover a value inherited, a value set back to normal and several values added.
    Style style = inline_style("", R"~(<group font-style="italic" prefix="[" suffix="]"><text variable="title"/><text value="x" font-style="normal" font-weight="bold"/><text value="y" font-variant="small-caps" vertical-align="sup" text-decoration="underline"/></group><text value="L" display="left-margin"/><text value="R" display="right-inline"/><group display="block"><text value="B"/></group><text value="I" display="indent" font-weight="light"/>)~");
    Item item;
    item.id = "f";
    item.variables["title"] = "T";
    auto r = render(style, std::span(&item, 1), {{{0}}});
    ASSERT_EQ(r.raw.citations.size(), 1u);
    const auto& top = r.raw.citations[0].content;
    // Asserted because the next line takes the first element; its children are what the layout
    // printed.
    ASSERT_EQ(top.size(), 1u); // the item's own element
    const auto& nodes = top[0].children;
    // Five texts from the group (two affixes and three pieces) and four display elements. The
    // group itself adds no element, as it has no display of its own.
    ASSERT_EQ(nodes.size(), 9u);
    Formatting italic;
    italic.font_style = FontStyle::Italic;
    // Starts from the defaults and not from italic, because "x" sets font-style back to normal
    // while adding its weight.
    Formatting bold;
    bold.font_weight = FontWeight::Bold;
    // Copied from italic, since "y" sets nothing about the style and so keeps the group's, with
    // three more values on top.
    Formatting fancy = italic;
    fancy.font_variant = FontVariant::SmallCaps;
    fancy.vertical_align = VerticalAlign::Superscript;
    fancy.underline = true;
    // In output order. The brackets have default formatting: affixes stand outside the group's
    // italics.
    const struct {
        std::string text;
        Formatting formatting;
    } texts[] = {{"[", {}}, {"T", italic}, {"x", bold}, {"y", fancy}, {"]", {}}};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(nodes[i].kind, Node::Kind::Text);
        EXPECT_EQ(nodes[i].text, texts[i].text);
        // Compares the whole formatting, so an attribute that leaked in from a neighbour fails the
        // check as well as one that is missing.
        EXPECT_TRUE(nodes[i].formatting == texts[i].formatting) << texts[i].text;
    }
    const struct {
        Display display;
        std::string text;
        FontWeight weight;
    } blocks[] = {{Display::LeftMargin, "L", FontWeight::Normal}, {Display::RightInline, "R", FontWeight::Normal},
                  {Display::Block, "B", FontWeight::Normal}, {Display::Indent, "I", FontWeight::Light}};
    // The display elements follow the five texts, hence the offset of 5.
    for (std::size_t i = 0; i < 4; ++i) {
        const Node& n = nodes[5 + i];
        EXPECT_EQ(n.kind, Node::Kind::Element);
        EXPECT_EQ(n.display, blocks[i].display);
        EXPECT_EQ(plain_text(n.children), blocks[i].text);
        // The weight sits on the text inside the element, not on the element: "I" is light there,
        // the other three are normal.
        EXPECT_EQ(n.children.at(0).formatting.font_weight, blocks[i].weight);
    }

    // A variable's markup formats its text within the element's own formatting.
    Style plain_style = inline_style("", R"(<text variable="title" font-weight="bold"/>)");
    // The item is used again with a title that holds nested and adjacent markup.
    item.variables["title"] = "a <i>b <sc>c</sc></i> <sup>d</sup><sub>e</sub>";
    auto marked = render(plain_style, std::span(&item, 1), {{{0}}});
    const auto& parts = marked.raw.citations.at(0).content.at(0).children;
    // Each starts from bold, which the style sets on the whole variable; the markup adds to it and
    // does not replace it.
    Formatting b = bold, bi = bold, bisc = bold, bsup = bold, bsub = bold;
    bi.font_style = bisc.font_style = FontStyle::Italic;
    bisc.font_variant = FontVariant::SmallCaps;
    bsup.vertical_align = VerticalAlign::Superscript;
    bsub.vertical_align = VerticalAlign::Subscript;
    // The title splits wherever the formatting changes: "c" is bold, italic and small caps, as it
    // lies in both tags, and the single space between the closing italic and the superscript is a
    // run of its own, back to bold alone.
    const std::pair<std::string, Formatting> expected[] = {{"a ", b}, {"b ", bi}, {"c", bisc}, {" ", b}, {"d", bsup}, {"e", bsub}};
    // The loop indexes both arrays by the same i, so the sizes have to match first.
    ASSERT_EQ(parts.size(), std::size(expected));
    for (std::size_t i = 0; i < parts.size(); ++i) {
        EXPECT_EQ(parts[i].text, expected[i].first);
        EXPECT_TRUE(parts[i].formatting == expected[i].second) << parts[i].text;
    }
}

// Terms come from the style's own locales first, then the file of the language asked,
// then its primary dialect, then US English.
TEST(CslLocales, FallbackChain)
{
    // Two blocks: one for German that replaces "and", and one without a language that replaces the
    // short "editor" for every locale. The other terms in the layout come from the locale files.
    constexpr std::string_view own = R"~(<locale xml:lang="de"><terms><term name="and">sowie</term></terms></locale><locale><terms><term name="editor" form="short">Hg.</term></terms></locale>)~";
    Style style = inline_style("", R"~(<group delimiter=" "><text term="and"/><text term="editor" form="short"/><text term="in"/><text term="no date" form="short"/></group>)~", own);
    Item item;
    item.id = "l";
    // Each text shows where its four words came from. For fr-FR, "et" is from the French file,
    // since the style's German block does not apply, but "Hg." is still the style's own. de-AT and
    // plain "de" end at the German file and also get "sowie" from the block for "de".
    const struct {
        std::string locale;
        std::string expected;
    } cases[] = {
        {"de-DE", "sowie Hg. in o.\u00a0J."},
        {"de-AT", "sowie Hg. in o.\u00a0J."}, // no such file: the primary dialect
        {"de", "sowie Hg. in o.\u00a0J."},
        {"fr-FR", "et Hg. in s.\u00a0d."},
        {"en", "and Hg. in n.d."},
        {"xx-YY", "and Hg. in n.d."},     // unknown: US English
        {"en-GB", "and Hg. in n.d."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(render(style, std::span(&item, 1), {{{0}}}, c.locale).citations.at(0), c.expected) << c.locale;

    // A language without a region takes the region the style is written for.
    Style british = inline_style("", R"(<text variable="title" quotes="true"/>)", {}, {}, R"(default-locale="en-GB")");
    // Reuses the item of the cases above; the style prints its title in quotation marks, which
    // differ between the locales and so reveal the one chosen.
    item.variables["title"] = "Q";
    // Plain "en" and an empty locale both follow the style's default, en-GB, with single marks. A
    // full tag is taken as asked, so en-US keeps double marks, and "de" is another language, so
    // the British default has no say in it.
    for (auto [locale, expected] : {std::pair{"en", "‘Q’"}, std::pair{"en-US", "“Q”"}, std::pair{"", "‘Q’"}, std::pair{"de", "„Q“"}})
        EXPECT_EQ(render(british, std::span(&item, 1), {{{0}}}, locale).citations.at(0), expected) << locale;
}

} // namespace
} // namespace platform::csl
