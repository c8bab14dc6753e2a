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

std::string render_name(const csl::Name& n)
{
    if (!n.literal.empty())
        return "{" + n.literal + "}";
    std::string out = n.family;
    if (!n.non_dropping_particle.empty())
        out = n.non_dropping_particle + "|" + out;
    out += "/" + n.given;
    if (!n.suffix.empty())
        out += "/" + n.suffix;
    return out;
}

std::string render_names(const std::vector<csl::Name>& names)
{
    std::string out;
    for (const csl::Name& n : names)
        out += (out.empty() ? "" : "; ") + render_name(n);
    return out;
}

std::string render_parts(const csl::DateParts& p)
{
    return std::to_string(p.year) + "-" + std::to_string(p.month) + "-" + std::to_string(p.day);
}

std::string render_date(const csl::Date& d)
{
    if (!d.literal.empty())
        return "'" + d.literal + "'";
    std::string out = render_parts(d.begin);
    if (d.end)
        out += "/" + render_parts(*d.end);
    return d.circa ? out + "~" : out;
}

// "type | var=value, ... | role: names | date: y-m-d", in the maps' order.
std::string render_item(const csl::Item& item)
{
    std::string out = item.type + " |";
    for (const auto& [name, value] : item.variables)
        out += " " + name + "=" + value;
    for (const auto& [role, names] : item.names)
        out += " | " + role + ": " + render_names(names);
    for (const auto& [name, date] : item.dates)
        out += " | " + name + ": " + render_date(date);
    return out;
}

TEST(BibCslItemTest, TexTextNamesAndDates)
{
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
    };
    for (auto [tex, plain] : texts)
        EXPECT_EQ(biblatex_plain_text(tex), plain) << tex;

    const std::pair<std::string_view, std::string_view> names[] = {
        {"Tolkien, J. R. R.", "Tolkien/J. R. R."},
        {"Ng, Mai and {van der Berg}, Piet", "Ng/Mai; van der Berg/Piet"},
        {"van der Berg, Piet", "van der|Berg/Piet"},
        {"Ludwig van Beethoven", "van|Beethoven/Ludwig"},
        {"Jean de la Fontaine", "de la|Fontaine/Jean"},
        {"Mai Ng AND Piet Berg", "Ng/Mai; Berg/Piet"},
        {"King, Jr, Martin Luther", "King/Martin Luther/Jr"},
        {"{Society of Quiet Engines}", "{Society of Quiet Engines}"},
        {"{Anderson and Sons} and others", "{Anderson and Sons}"},
        {"Plato", "Plato/"},
        {"G{\\\"o}del, Kurt", "Gödel/Kurt"},
    };
    for (auto [tex, rendered] : names)
        EXPECT_EQ(render_names(biblatex_names(tex)), rendered) << tex;

    const std::pair<std::string_view, std::string_view> dates[] = {
        {"1954", "1954-0-0"},
        {"2021-04", "2021-4-0"},
        {"2021-04-09", "2021-4-9"},
        {"2020-01/2021-12", "2020-1-0/2021-12-0"},
        {"1990/..", "1990-0-0"},
        {"1850~", "1850-0-0~"},
        {"-0044-03-15", "-44-3-15"},
        {"2021-13", "2021-13-0"},  // spring
        {"2021-4", "'2021-4'"},
        {"Spring 1999", "'Spring 1999'"},
        {"2021-02-40", "'2021-02-40'"},
    };
    for (auto [text, rendered] : dates)
        EXPECT_EQ(render_date(bib_date(text)), rendered) << text;
}

std::string read_fixture(const char* name)
{
    std::ifstream in(std::string(BIBLIOGRAPHY_FIXTURES) + "/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(BibCslItemTest, FieldsOfBothFormatsBecomeVariables)
{
    auto bib = biblatex_read(read_fixture("works.bib"));
    ASSERT_TRUE(bib.has_value());
    auto yaml = yaml_bibliography_read(read_fixture("works.yml"));
    ASSERT_TRUE(yaml.has_value());
    ASSERT_EQ(bib->size(), 3u);
    ASSERT_EQ(yaml->size(), 3u);
    EXPECT_EQ(yaml->format, BibFormat::Yaml);
    const std::string_view expected_bib[] = {
        "book | publisher=Allen & Unwin publisher-place=London title=The Fellowship of the Ring | author: "
        "Tolkien/J. R. R. | issued: 1954-0-0",
        "article-journal | DOI=10.0000/jqe.2021.7.12 container-title=Journal of Quiet Engines issue=2 page=12–34 "
        "title=Counting Cogs at Night volume=7 | author: Ng/Mai; van der Berg/Piet | issued: 2021-4-0",
        "webpage | URL=https://example.org/engine%20room title=The Engine Room | accessed: 2024-5-1",
    };
    const std::string_view expected_yaml[] = {
        "book | publisher=Allen & Unwin publisher-place=London title=The Fellowship of the Ring | author: "
        "Tolkien/J. R. R. | issued: 1954-0-0",
        "article-journal | DOI=10.0000/jqe.2021.7.12 container-title=Journal of Quiet Engines issue=2 page=12-34 "
        "title=Counting Cogs at Night volume=007 | author: Ng/Mai; van der|Berg/Piet | issued: 2021-4-0",
        "document | publisher=Allen & Unwin publisher-place=London title=The Fellowship of the Ring",
    };
    for (std::size_t i = 0; i < 3; ++i) {
        csl::Item from_bib = bib_entry_to_csl_item(bib->entries[i], BibFormat::Biblatex);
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
    EXPECT_EQ(render_item(bib_entry_to_csl_item(more->entries[0], BibFormat::Biblatex)),
              "report | number=5 publisher=Inst | issued: 1999-12-0");
    EXPECT_EQ(render_item(bib_entry_to_csl_item(more->entries[1], BibFormat::Biblatex)),
              "book | collection-number=3 collection-title=Ser | issued: 2001-0-0/2003-0-0");
    EXPECT_EQ(render_item(bib_entry_to_csl_item(more->entries[2], BibFormat::Biblatex)),
              "thesis | genre=PhD thesis publisher=Uni | author: Bee/A. | issued: 'n.d.'");
    auto nested = yaml_bibliography_read("c:\n  type: chapter\n  title: C\n  editor: {name: Ed, given-name: A}\n"
                                         "  parent:\n    type: proceedings\n    title: P\n    date: 2020\n"
                                         "    editor: Other, B\n    parent: {title: Series}\n"
                                         "  url: {value: 'https://x.org', date: 2022-01-02}\n");
    ASSERT_TRUE(nested.has_value());
    EXPECT_EQ(render_item(bib_entry_to_csl_item(nested->entries[0], BibFormat::Yaml)),
              "paper-conference | URL=https://x.org collection-title=Series container-title=P title=C | editor: "
              "Ed/A | accessed: 2022-1-2 | issued: 2020-0-0");
}

} // namespace
} // namespace tessary::model
