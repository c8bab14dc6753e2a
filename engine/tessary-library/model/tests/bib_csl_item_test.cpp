// bib_csl_item_test.cpp - TeX texts, names and dates as the processor reads them, and the
// fields of both formats as its variables.
#include "tessary/model/bib_csl_item.hpp"

#include "tessary/model/bib_biblatex_reader.hpp"
#include "tessary/model/bib_yaml_reader.hpp"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace tessary::model {
namespace {

namespace csl = platform::csl;

// Writes a name so that each part can be told apart in the expected strings: a dropping particle
// stands in parentheses, a non-dropping one ends in a bar, and given name and suffix each follow a
// slash. "(van der)Berg/Piet" and "van der|Berg/Piet" hold the same words but differ in how the
// prefix is classed.
std::string render_name(const csl::Name& n)
{
    // A literal name is shown alone in braces, and its other parts are not looked at.
    if (!n.literal.empty())
        return "{" + n.literal + "}";
    std::string out = n.family;
    // The two particles are put in front one after the other, so the order of these steps matters:
    // a name with both would read "(a)b|Family".
    if (!n.non_dropping_particle.empty())
        out = n.non_dropping_particle + "|" + out;
    if (!n.dropping_particle.empty())
        out = "(" + n.dropping_particle + ")" + out;
    // The slash is written even when there is no given name, so a name of one word shows as
    // "Plato/" and cannot be mistaken for a literal.
    out += "/" + n.given;
    if (!n.suffix.empty())
        out += "/" + n.suffix;
    return out;
}

std::string render_names(const std::vector<csl::Name>& names)
{
    std::string out;
    // The separator depends on whether text has been written already. That works because a
    // rendered name is never empty: it has at least its braces or its slash.
    for (const csl::Name& n : names)
        out += (out.empty() ? "" : "; ") + render_name(n);
    return out;
}

// Numbers are written without padding, and a part the date lacks shows as 0: "2021-04" becomes
// 2021-4-0. A year before zero keeps its sign, as in -44-3-15.
std::string render_parts(const csl::DateParts& p)
{
    return std::to_string(p.year) + "-" + std::to_string(p.month) + "-" + std::to_string(p.day);
}

// Shows a date as its start, then a slash and the end if there is one, then a tilde if it is
// approximate. Text that could not be read as a date stands in quotes, which keeps it apart from a
// parsed date that looks alike.
std::string render_date(const csl::Date& d)
{
    if (!d.literal.empty())
        return "'" + d.literal + "'";
    std::string out = render_parts(d.begin);
    // The end is optional. An open range such as "1990/.." has none and renders just like the
    // single year 1990.
    if (d.end)
        out += "/" + render_parts(*d.end);
    return d.circa ? out + "~" : out;
}

// "type | var=value, ... | role: names | date: y-m-d", in the maps' order.
std::string render_item(const csl::Item& item)
{
    std::string out = item.type + " |";
    // The expected strings below depend on this iteration order, in which DOI and URL come before
    // the lower-case names. Entries without names or dates simply lack those sections.
    for (const auto& [name, value] : item.variables)
        out += " " + name + "=" + value;
    for (const auto& [role, names] : item.names)
        out += " | " + role + ": " + render_names(names);
    for (const auto& [name, date] : item.dates)
        out += " | " + name + ": " + render_date(date);
    return out;
}

// Checks the three small converters on their own, so that a failure in the tests of whole items
// can be traced to either the conversion or the mapping of fields.
TEST(BibCslItemTest, TexTextNamesAndDates)
{
    // Pairs of TeX source and plain text. A command name swallows the space after it, so "Stra\\ss
    // e" gives "Straße". Formatting commands vanish and leave their argument, while \\noopsort
    // goes together with its argument. Two hyphens become an en dash and three an em dash; a
    // single one stays. Input that ends in the middle of a command loses the command and raises no
    // error.
    const std::pair<std::string_view, std::string_view> texts[] = {
        {"Allen {\\&} Unwin", "Allen & Unwin"},
        {"Counting {Cogs} at Night", "Counting Cogs at Night"},
        {"Caf\\'e {\\\"o}l \\c{c}a \\v s", "Café öl ça š"},
        {"{\\'\\i}x \\ss{} Stra\\ss e", "íx ß Straße"},
        {"12--34 and 1---2 a-b", "12–34 and 1—2 a-b"},
        {"J.~R.~R. 50\\% \\$ \\#", "J.\u00A0R.\u00A0R. 50% $ #"},
        {"\\emph{Word} \\noopsort{b}A", "Word A"},
        {"\\'q", "q\u0301"},  // no precomposed form: a combining mark
        {"dangling \\", "dangling "},
        {"\\'", ""},
        {"Hemingway's ``Style'' and `Jake'", "Hemingway’s “Style” and ‘Jake’"},
        {"\\mkbibquote{Q} \\textsc{sc} a\\hyphen b \\TeX book", "Q sc a-b TeXbook"},
    };
    for (auto [tex, plain] : texts)
        EXPECT_EQ(biblatex_plain_text(tex), plain) << tex;

    // The word "and" separates names in either case, but not inside braces, so "{Anderson and
    // Sons}" stays one literal name. A trailing "and others" adds no name. Lower-case words before
    // the family name become a particle, unless braces make them part of it: "{van der Berg},
    // Piet" keeps "van der Berg" as the family. With two commas the middle part is the suffix.
    const std::pair<std::string_view, std::string_view> names[] = {
        {"Tolkien, J. R. R.", "Tolkien/J. R. R."},
        {"Ng, Mai and {van der Berg}, Piet", "Ng/Mai; van der Berg/Piet"},
        {"van der Berg, Piet", "(van der)Berg/Piet"},  // a prefix left out of sorting
        {"Ludwig van Beethoven", "(van)Beethoven/Ludwig"},
        {"Jean de la Fontaine", "(de la)Fontaine/Jean"},
        {"Mai Ng AND Piet Berg", "Ng/Mai; Berg/Piet"},
        {"King, Jr, Martin Luther", "King/Martin Luther/Jr"},
        {"{Society of Quiet Engines}", "{Society of Quiet Engines}"},
        {"{Anderson and Sons} and others", "{Anderson and Sons}"},
        {"Plato", "Plato/"},
        {"G{\\\"o}del, Kurt", "Gödel/Kurt"},
    };
    for (auto [tex, rendered] : names)
        EXPECT_EQ(render_names(biblatex_names(tex)), rendered) << tex;
    // The second argument moves the prefix from the dropping to the non-dropping particle; the
    // same input without it gives "(van der)Berg/Piet" above.
    EXPECT_EQ(render_names(biblatex_names("van der Berg, Piet", true)), "van der|Berg/Piet");

    // Month numbers above 12 stand for seasons: 24 comes out as 16, whereas 25 is refused. What
    // cannot be read is kept whole as a literal, not cut down to its valid part, so "2021-02-40"
    // does not become February 2021. Months need two digits, which makes "2021-4" a literal too.
    const std::pair<std::string_view, std::string_view> dates[] = {
        {"1954", "1954-0-0"},
        {"2021-04", "2021-4-0"},
        {"2021-04-09", "2021-4-9"},
        {"2020-01/2021-12", "2020-1-0/2021-12-0"},
        {"1990/..", "1990-0-0"},
        {"1850~", "1850-0-0~"},
        {"-0044-03-15", "-44-3-15"},
        {"2021-13", "2021-13-0"},  // spring
        {"2021-24", "2021-16-0"},  // winter
        {"2021-25", "'2021-25'"},
        {"2021-4", "'2021-4'"},
        {"Spring 1999", "'Spring 1999'"},
        {"2021-02-40", "'2021-02-40'"},
    };
    for (auto [text, rendered] : dates)
        EXPECT_EQ(render_date(bib_date(text)), rendered) << text;
}

// Opened in binary so the reader gets the file's line ends unchanged. A file that cannot be opened
// gives an empty string and no error here; the size checks in the caller are what turn that into a
// failure.
std::string read_fixture(const char* name)
{
    std::ifstream in(std::string(BIBLIOGRAPHY_FIXTURES) + "/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs works.bib and works.yml through their readers and the shared conversion, and compares whole
// items, so a variable that appears unexpectedly fails the test as much as one that is lost.
TEST(BibCslItemTest, FieldsOfBothFormatsBecomeVariables)
{
    auto bib = biblatex_read(read_fixture("works.bib"));
    ASSERT_TRUE(bib.has_value());
    auto yaml = yaml_bibliography_read(read_fixture("works.yml"));
    ASSERT_TRUE(yaml.has_value());
    // The loop below indexes three entries in both libraries, so both sizes must be certain before
    // it starts.
    ASSERT_EQ(bib->size(), 3u);
    ASSERT_EQ(yaml->size(), 3u);
    EXPECT_EQ(yaml->format, BibFormat::Yaml);
    // In this format text that was in braces is wrapped in a nocase span, which even puts one
    // around the ampersand of the publisher. The ampersand itself is escaped for markup, and the
    // double hyphen of the pages is an en dash.
    const std::string_view expected_bib[] = {
        // English titles in sentence case, braces keeping their case.
        "book | publisher=Allen <span class=\"nocase\">&amp;</span> Unwin publisher-place=London title=The fellowship of the ring | author: "
        "Tolkien/J. R. R. | issued: 1954-0-0",
        "article-journal | DOI=10.0000/jqe.2021.7.12 container-title=Journal of Quiet Engines issue=2 page=12–34 "
        "title=Counting <span class=\"nocase\">Cogs</span> at night volume=7 | author: Ng/Mai; van der Berg/Piet | "
        "issued: 2021-4-0",
        "webpage | URL=https://example.org/engine%20room title=The engine room | accessed: 2024-5-1",
    };
    // The YAML values are taken more literally: titles keep their capitals and get no spans, the
    // page range keeps its plain hyphen, and volume 007 keeps its zeros. The prefix "van der" is
    // non-dropping here, but the ampersand is escaped as in the other format.
    const std::string_view expected_yaml[] = {
        "book | publisher=Allen &amp; Unwin publisher-place=London title=The Fellowship of the Ring | author: "
        "Tolkien/J. R. R. | issued: 1954-0-0",
        "article-journal | DOI=10.0000/jqe.2021.7.12 container-title=Journal of Quiet Engines issue=2 page=12-34 "
        "title=Counting Cogs at Night volume=007 | author: Ng/Mai; van der|Berg/Piet | issued: 2021-4-0",
        "document | publisher=Allen &amp; Unwin publisher-place=London title=The Fellowship of the Ring",
    };
    // Each entry is converted with the format it was read from. The format decides how titles,
    // dashes and name prefixes are treated, so mixing them up would change the result without an
    // error.
    for (std::size_t i = 0; i < 3; ++i) {
        csl::Item from_bib = bib_entry_to_csl_item(bib->entries[i], BibFormat::Biblatex);
        // The id is the only part checked separately, because render_item does not show it.
        EXPECT_EQ(from_bib.id, bib->entries[i].key);
        EXPECT_EQ(render_item(from_bib), expected_bib[i]);
        EXPECT_EQ(render_item(bib_entry_to_csl_item(yaml->entries[i], BibFormat::Yaml)), expected_yaml[i]);
    }

    // Type-dependent fields: a report's number, a series' number, a thesis' genre, a
    // year and month without a date, a parent's fields filling what the entry lacks.
    auto more = biblatex_read("@techreport{r, number = 5, institution = {Inst}, year = 1999, month = dec}"
                              "@book{s, series = {Ser}, number = 3, date = {2001/2003}}"
                              "@phdthesis{t, school = {Uni}, author = {A. Bee}, year = {n.d.}}");
    ASSERT_TRUE(more.has_value());
    // A report keeps its number as number, and its institution becomes the publisher. The date is
    // put together from year 1999 and the month macro dec, which reads as 12, giving 1999-12-0.
    EXPECT_EQ(render_item(bib_entry_to_csl_item(more->entries[0], BibFormat::Biblatex)),
              "report | number=5 publisher=Inst | issued: 1999-12-0");
    // In a book with a series the same field, number, becomes the collection's number instead.
    EXPECT_EQ(render_item(bib_entry_to_csl_item(more->entries[1], BibFormat::Biblatex)),
              "book | collection-number=3 collection-title=Ser | issued: 2001-0-0/2003-0-0");
    // The entry type alone supplies the genre. The year "n.d." is no date, so it is passed on as a
    // literal and not dropped.
    EXPECT_EQ(render_item(bib_entry_to_csl_item(more->entries[2], BibFormat::Biblatex)),
              "thesis | genre=PhD thesis publisher=Uni | author: Bee/A. | issued: 'n.d.'");
    // Two levels of parents. The first gives the container title, the second the collection title.
    // The chapter's own editor wins over the parent's, while the missing date is taken from the
    // parent as 2020. Being inside proceedings turns the chapter into a conference paper, and the
    // date inside url becomes the access date.
    auto nested = yaml_bibliography_read("c:\n  type: chapter\n  title: C\n  editor: {name: Ed, given-name: A}\n"
                                         "  parent:\n    type: proceedings\n    title: P\n    date: 2020\n"
                                         "    editor: Other, B\n    parent: {title: Series}\n"
                                         "  url: {value: 'https://x.org', date: 2022-01-02}\n");
    ASSERT_TRUE(nested.has_value());
    EXPECT_EQ(render_item(bib_entry_to_csl_item(nested->entries[0], BibFormat::Yaml)),
              "paper-conference | URL=https://x.org collection-title=Series container-title=P title=C | editor: "
              "Ed/A | accessed: 2022-1-2 | issued: 2020-0-0");
}

// One variable, name list or date of an item, "type" for its type, "(none)" when absent.
std::string part_of(const csl::Item& item, std::string_view what)
{
    // The type is a plain member and not an entry in the maps, so it needs a reserved word of its
    // own. The maps are then searched in turn, and the first that holds the name decides.
    if (what == "type")
        return item.type;
    if (auto v = item.variables.find(what); v != item.variables.end())
        return v->second;
    if (auto n = item.names.find(what); n != item.names.end())
        return render_names(n->second);
    if (auto d = item.dates.find(what); d != item.dates.end())
        return render_date(d->second);
    // A marker and not an empty string, so that a variable that is present but empty does not pass
    // for an absent one.
    return "(none)";
}

// Each case checks one part of one small entry, which keeps the many mapping rules apart. Cases
// that expect "(none)" matter as much as the others: they fix that a value moved to one variable
// is not also left in another.
TEST(BibCslItemTest, BiblatexFieldsAsTheStylesReadThem)
{
    // Several rules show only when cases are read together. A maintitle takes over title and
    // pushes the entry's own title to volume-title. An issuetitle does the same to a periodical,
    // whose own title goes to container-title. A short title is cut at the colon, but not when
    // braces enclose the whole title. Volume 7 with part 2 joins to "7.2", and a purely numeric
    // series of 12 is worded as "12th series".
    const struct {
        std::string_view bib;
        // A name that part_of understands: "type", or a key of one of the item's three maps.
        std::string_view what;
        std::string_view expected;
    } cases[] = {
        // English Title Case becomes sentence case, but for braces, acronyms, the start and after a colon or a stop.
        {"@article{a, title = {Higher-Dimensional Algebra {V}: 2-Groups and the {NASA} Way. A Study}}", "title",
         "Higher-dimensional algebra <span class=\"nocase\">V</span>: 2-groups and the <span class=\"nocase\">NASA</span> way. A study"},
        {"@article{a, title = {bond strain: efficient catalysts for the {Heck} reaction}}", "title",
         "Bond strain: Efficient catalysts for the <span class=\"nocase\">Heck</span> reaction"},
        {"@book{a, title = {Aristotle's \\mkbibquote{De Motu Animalium} Again}}", "title", "Aristotle’s <q>De Motu Animalium</q> again"},
        {"@book{a, title = {The USA, an iPhone and {\\\"O}sterreich}}", "title", "The USA, an iPhone and <span class=\"nocase\">Ö</span>sterreich"},
        {"@book{a, title = {On \\mkbibquote{Small} and \\emph{Large} \\textsc{Caps} \\& {\\em Old}}}", "title",
         "On <q>Small</q> and <i>large</i> <sc>caps</sc> &amp; <i><span class=\"nocase\">Old</span></i>"},
        // The language of the work: from langid (and its variant), else from language.
        {"@book{a, title = {Die Kunst des Testens}, langid = {german}}", "title", "Die Kunst des Testens"},
        {"@book{a, title = {Die Kunst}, langid = {ngerman}}", "language", "de-DE"},
        {"@book{a, langid = {english}, langidopts = {variant=british}}", "language", "en-GB"},
        {"@book{a, title = {Le Livre Rouge}, language = {french}}", "title", "Le Livre Rouge"},
        {"@book{a, title = {Old Words}, language = {langlatin and english}}", "language", "la"},
        // Lists of literals joined as the style language joins them; braces keep an "and".
        {"@book{a, location = {Berlin and New York}}", "publisher-place", "Berlin; New York"},
        {"@report{a, institution = {Inst}, publisher = {Alpha and {Beta and Co}}}", "publisher",
         "Inst; Alpha; <span class=\"nocase\">Beta and Co</span>"},
        // Localisation keys are their texts.
        {"@report{a, type = {resreport}}", "genre", "research report"},
        {"@thesis{a, type = {phdthesis}}", "genre", "PhD thesis"},
        {"@mastersthesis{a}", "genre", "Master’s thesis"},
        {"@article{a, series = {newseries}}", "collection-title", "New series"},
        {"@article{a, series = 3}", "collection-title", "3rd series"},
        {"@article{a, series = 12}", "collection-title", "12th series"},
        {"@patent{a, location = {countryfr and countryuk}}", "jurisdiction", "France; United Kingdom"},
        {"@patent{a, type = {patentus}}", "genre", "U.S. patent"},
        // Fields that reach variables of their own.
        {"@online{a, eprint = {1234.5678}, eprinttype = {arXiv}}", "URL", "https://arxiv.org/abs/1234.5678"},
        {"@book{a, eprint = {ABC}, eprinttype = {googlebooks}}", "URL", "https://books.google.com?id=ABC"},
        {"@online{a, url = {https://x.org/a?b&c}, eprint = {1}, eprinttype = {arxiv}}", "URL", "https://x.org/a?b&amp;c"},
        {"@inproceedings{a, booktitle = {Big Book}, booktitleaddon = {Proceedings of Things}}", "container-title",
         "Big book. Proceedings of things"},
        {"@book{a, volume = 7, part = 2}", "volume", "7.2"},
        {"@book{a, origyear = 1781, origmonth = 4}", "original-date", "1781-4-0"},
        {"@book{a, note = {A note}, addendum = {More}}", "note", "A note. More"},
        {"@periodical{a, title = {Computers and Graphics}, issuetitle = {Semantic {3D} Media}, number = 4}", "title",
         "Semantic <span class=\"nocase\">3D</span> media"},
        {"@periodical{a, title = {Computers and Graphics}, issuetitle = {Semantic Media}, number = 4}", "container-title",
         "Computers and Graphics"},
        {"@periodical{a, title = {Computers and Graphics}, number = 4}", "issue", "4"},
        {"@book{a, number = 75}", "collection-number", "75"},
        // Types and containers.
        {"@manual{a}", "type", "book"},
        {"@periodical{a}", "type", "article-journal"},
        {"@collection{a, title = {T}, booktitle = {B}}", "container-title", "(none)"},
        // A volume of a work in many volumes goes by the work's title, its own title the volume's.
        {"@book{a, title = {The TeXbook}, shorttitle = {TeXbook}, maintitle = {Computers and Typesetting}}", "title",
         "Computers and typesetting"},
        {"@book{a, title = {The TeXbook}, subtitle = {Part}, maintitle = {Computers}, mainsubtitle = {And Type}}",
         "volume-title", "The TeXbook: Part"},
        {"@book{a, title = {The TeXbook}, maintitle = {Computers}, mainsubtitle = {And Type}}", "title", "Computers: And type"},
        {"@book{a, title = {The TeXbook}, shorttitle = {TeXbook}, maintitle = {Computers and Typesetting}}", "title-short",
         "(none)"},
        {"@book{a, title = {The TeXbook}, maintitle = {Computers and Typesetting}}", "collection-title", "(none)"},
        {"@book{a, maintitle = {Works}, series = {Library}}", "collection-title", "Library"},
        {"@inbook{a, booktitle = {Volume Five}, maintitle = {Works}}", "container-title", "Works"},
        {"@inbook{a, booktitle = {Volume Five}, booksubtitle = {Late}, maintitle = {Works}}", "volume-title",
         "Volume five: Late"},
        {"@inbook{a, booktitle = {Volume Five}, maintitle = {Works}}", "collection-title", "(none)"},
        {"@inbook{a, maintitle = {Works}}", "container-title", "Works"},
        {"@inbook{a, booktitle = {Volume Five}}", "volume-title", "(none)"},
        // The short title: its own field, else the title before its subtitle.
        {"@book{a, title = {The True Frontier}, subtitle = {Confronting Space}}", "title-short", "The true frontier"},
        {"@book{a, title = {The True Frontier: Confronting Space}}", "title-short", "The true frontier"},
        {"@book{a, title = {The True Frontier}, subtitle = {Confronting}, shorttitle = {Frontier}}", "title-short",
         "Frontier"},
        {"@book{a, title = {{The True Frontier: Confronting Space}}}", "title-short", "(none)"},
        {"@book{a, title = {The True Frontier}}", "title-short", "(none)"},
        {"@periodical{a, title = {Graphics}, issuetitle = {Semantic Media}, issuesubtitle = {Views}}", "title-short",
         "Semantic media"},
        // Prefixes kept with the family name only when the entry uses them.
        {"@book{a, author = {von Brandt, Ahasver}}", "author", "(von)Brandt/Ahasver"},
        {"@book{a, author = {von Brandt, Ahasver}, options = {useprefix=true}}", "author", "von|Brandt/Ahasver"},
        {"@book{a, author = {von Brandt, Ahasver}, options = {useprefix=false}}", "author", "(von)Brandt/Ahasver"},
    };
    for (const auto& c : cases) {
        auto library = biblatex_read(c.bib);
        // The two assertions end the whole test at the first case that cannot be read, since
        // entries[0] is used next. A wrong value only fails its own case, and the rest still run.
        ASSERT_TRUE(library.has_value()) << c.bib;
        ASSERT_EQ(library->size(), 1u) << c.bib;
        // The source entry is added to the message because the loop itself does not say which case
        // failed.
        EXPECT_EQ(part_of(bib_entry_to_csl_item(library->entries[0], BibFormat::Biblatex), c.what), c.expected) << c.bib;
    }
}

} // namespace
} // namespace tessary::model
