// bib_csl_item.cpp - BibLaTeX and YAML entries as the citation processor's items.
#include "tessary/model/bib_csl_item.hpp"

#include "bib_text.hpp"

#include "tessary/utils/utf8_encode.hpp"

#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>

namespace tessary::model {

namespace csl = platform::csl;

namespace {

// --- TeX text ------------------------------------------------------------------------

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Accented letters that exist precomposed, by accent command and base letter.
struct Composed {
    char accent;
    char base;
    char32_t letter;
};
constexpr std::array<Composed, 98> composed_letters{{
    {'\'', 'a', U'á'}, {'\'', 'e', U'é'}, {'\'', 'i', U'í'}, {'\'', 'o', U'ó'}, {'\'', 'u', U'ú'},
    {'\'', 'y', U'ý'}, {'\'', 'A', U'Á'}, {'\'', 'E', U'É'}, {'\'', 'I', U'Í'}, {'\'', 'O', U'Ó'},
    {'\'', 'U', U'Ú'}, {'\'', 'Y', U'Ý'}, {'\'', 'c', U'ć'}, {'\'', 'C', U'Ć'}, {'\'', 'n', U'ń'},
    {'\'', 'N', U'Ń'}, {'\'', 's', U'ś'}, {'\'', 'S', U'Ś'}, {'\'', 'z', U'ź'}, {'\'', 'Z', U'Ź'},
    {'`', 'a', U'à'}, {'`', 'e', U'è'}, {'`', 'i', U'ì'}, {'`', 'o', U'ò'}, {'`', 'u', U'ù'},
    {'`', 'A', U'À'}, {'`', 'E', U'È'}, {'`', 'I', U'Ì'}, {'`', 'O', U'Ò'}, {'`', 'U', U'Ù'},
    {'^', 'a', U'â'}, {'^', 'e', U'ê'}, {'^', 'i', U'î'}, {'^', 'o', U'ô'}, {'^', 'u', U'û'},
    {'^', 'A', U'Â'}, {'^', 'E', U'Ê'}, {'^', 'I', U'Î'}, {'^', 'O', U'Ô'}, {'^', 'U', U'Û'},
    {'"', 'a', U'ä'}, {'"', 'e', U'ë'}, {'"', 'i', U'ï'}, {'"', 'o', U'ö'}, {'"', 'u', U'ü'},
    {'"', 'y', U'ÿ'}, {'"', 'A', U'Ä'}, {'"', 'E', U'Ë'}, {'"', 'I', U'Ï'}, {'"', 'O', U'Ö'},
    {'"', 'U', U'Ü'}, {'~', 'a', U'ã'}, {'~', 'o', U'õ'}, {'~', 'n', U'ñ'}, {'~', 'A', U'Ã'},
    {'~', 'O', U'Õ'}, {'~', 'N', U'Ñ'}, {'c', 'c', U'ç'}, {'c', 'C', U'Ç'}, {'c', 's', U'ş'},
    {'c', 'S', U'Ş'}, {'v', 'c', U'č'}, {'v', 'C', U'Č'}, {'v', 's', U'š'}, {'v', 'S', U'Š'},
    {'v', 'z', U'ž'}, {'v', 'Z', U'Ž'}, {'v', 'r', U'ř'}, {'v', 'R', U'Ř'}, {'v', 'e', U'ě'},
    {'v', 'E', U'Ě'}, {'v', 'n', U'ň'}, {'v', 'N', U'Ň'}, {'r', 'a', U'å'}, {'r', 'A', U'Å'},
    {'r', 'u', U'ů'}, {'r', 'U', U'Ů'}, {'H', 'o', U'ő'}, {'H', 'O', U'Ő'}, {'H', 'u', U'ű'},
    {'H', 'U', U'Ű'}, {'k', 'a', U'ą'}, {'k', 'A', U'Ą'}, {'k', 'e', U'ę'}, {'k', 'E', U'Ę'},
    {'u', 'g', U'ğ'}, {'u', 'G', U'Ğ'}, {'u', 'a', U'ă'}, {'u', 'A', U'Ă'}, {'=', 'a', U'ā'},
    {'=', 'e', U'ē'}, {'=', 'o', U'ō'}, {'=', 'u', U'ū'}, {'.', 'z', U'ż'}, {'.', 'Z', U'Ż'},
    {'.', 'I', U'İ'}, {'=', 'i', U'ī'}, {'\'', 'l', U'ĺ'},
}};

// The combining mark of an accent command, for letters without a precomposed form.
char32_t combining_mark(char accent)
{
    switch (accent) {
    case '\'': return U'\u0301';
    case '`': return U'\u0300';
    case '^': return U'\u0302';
    case '"': return U'\u0308';
    case '~': return U'\u0303';
    case '=': return U'\u0304';
    case '.': return U'\u0307';
    case 'c': return U'\u0327';
    case 'v': return U'\u030C';
    case 'u': return U'\u0306';
    case 'H': return U'\u030B';
    case 'k': return U'\u0328';
    case 'r': return U'\u030A';
    default: return 0;
    }
}

bool is_accent_command(std::string_view name)
{
    return name.size() == 1 && combining_mark(name[0]) != 0;
}

// Letters and symbols written as commands.
std::optional<std::string_view> command_text(std::string_view name)
{
    struct Row {
        std::string_view name;
        std::string_view text;
    };
    static constexpr Row rows[] = {
        {"ss", "ß"}, {"o", "ø"}, {"O", "Ø"}, {"ae", "æ"}, {"AE", "Æ"}, {"oe", "œ"}, {"OE", "Œ"},
        {"aa", "å"}, {"AA", "Å"}, {"l", "ł"}, {"L", "Ł"}, {"i", "ı"}, {"j", "ȷ"},
        {"textendash", "–"}, {"textemdash", "—"}, {"textquoteleft", "‘"}, {"textquoteright", "’"},
        {"textquotedblleft", "“"}, {"textquotedblright", "”"}, {"textellipsis", "…"},
        {"dots", "…"}, {"ldots", "…"}, {"S", "§"}, {"P", "¶"}, {"copyright", "©"},
        {"textregistered", "®"}, {"texttrademark", "™"}, {"TeX", "TeX"}, {"LaTeX", "LaTeX"},
        {"BibTeX", "BibTeX"}, {"textbackslash", "\\"}, {"textasciitilde", "~"},
    };
    for (const Row& row : rows)
        if (row.name == name)
            return row.text;
    return std::nullopt;
}

class TexReader {
public:
    explicit TexReader(std::string_view tex) : m_tex(tex) {}

    std::string run()
    {
        while (m_pos < m_tex.size())
            step();
        return std::move(m_out);
    }

private:
    void step()
    {
        char c = m_tex[m_pos];
        switch (c) {
        case '{':
        case '}':
            ++m_pos;
            return;
        case '~':
            ++m_pos;
            m_out += "\u00A0";
            return;
        case '\\':
            command();
            return;
        case '-':
            if (m_tex.substr(m_pos, 3) == "---") {
                m_out += "—";
                m_pos += 3;
            } else if (m_tex.substr(m_pos, 2) == "--") {
                m_out += "–";
                m_pos += 2;
            } else {
                m_out += '-';
                ++m_pos;
            }
            return;
        default:
            m_out += c;
            ++m_pos;
        }
    }

    void command()
    {
        ++m_pos;  // the backslash
        if (m_pos >= m_tex.size())
            return;
        std::size_t start = m_pos;
        if (is_letter(m_tex[m_pos])) {
            while (m_pos < m_tex.size() && is_letter(m_tex[m_pos]))
                ++m_pos;
        } else {
            ++m_pos;
        }
        std::string_view name = m_tex.substr(start, m_pos - start);
        bool letters = is_letter(name[0]);
        if (letters)
            skip_spaces();
        if (is_accent_command(name)) {
            accent(name[0]);
            return;
        }
        if (!letters) {
            // \& \% \$ \# \_ \{ \} and a control space stand for themselves.
            m_out += name == " " ? " " : std::string(name);
            return;
        }
        if (auto text = command_text(name)) {
            m_out += *text;
            return;
        }
        // A sorting hint prints nothing; other commands print their argument.
        if (name == "noopsort" && m_pos < m_tex.size() && m_tex[m_pos] == '{')
            skip_group();
    }

    void accent(char mark)
    {
        // The letter comes bare or in braces, possibly as a dotless \i.
        bool braced = m_pos < m_tex.size() && m_tex[m_pos] == '{';
        if (braced)
            ++m_pos;
        std::string base;
        if (m_tex.substr(m_pos, 2) == "\\i") {
            base = "i";
            m_pos += 2;
            skip_spaces();
        } else if (m_pos < m_tex.size() && m_tex[m_pos] != '}') {
            base = std::string(1, m_tex[m_pos]);
            ++m_pos;
        }
        if (braced && m_pos < m_tex.size() && m_tex[m_pos] == '}')
            ++m_pos;
        if (base.size() == 1)
            for (const Composed& row : composed_letters)
                if (row.accent == mark && row.base == base[0]) {
                    utils::append_utf8(m_out, row.letter);
                    return;
                }
        if (base.empty())
            return;
        m_out += base;
        utils::append_utf8(m_out, combining_mark(mark));
    }

    void skip_spaces()
    {
        while (m_pos < m_tex.size() && m_tex[m_pos] == ' ')
            ++m_pos;
    }

    void skip_group()
    {
        int depth = 0;
        while (m_pos < m_tex.size()) {
            char c = m_tex[m_pos++];
            if (c == '\\' && m_pos < m_tex.size())
                ++m_pos;
            else if (c == '{')
                ++depth;
            else if (c == '}' && --depth == 0)
                return;
        }
    }

    std::string_view m_tex;
    std::size_t m_pos = 0;
    std::string m_out;
};

// --- names ---------------------------------------------------------------------------

std::string_view trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

// Splits at `sep` where no brace is open; a separator word must stand between spaces.
std::vector<std::string_view> split_top_level(std::string_view text, std::string_view sep, bool word)
{
    std::vector<std::string_view> parts;
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\\' && i + 1 < text.size()) {
            ++i;
            continue;
        }
        if (c == '{')
            ++depth;
        else if (c == '}')
            depth = depth > 0 ? depth - 1 : 0;
        if (depth != 0 || text.size() - i < sep.size())
            continue;
        bool match = word ? bib_ascii_lower(text.substr(i, sep.size())) == sep : text.substr(i, sep.size()) == sep;
        if (!match)
            continue;
        if (word && (i == 0 || text[i - 1] != ' ' || i + sep.size() >= text.size() || text[i + sep.size()] != ' '))
            continue;
        parts.push_back(text.substr(start, i - start));
        start = i + sep.size();
        i = start - 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

std::vector<std::string_view> words_of(std::string_view text)
{
    std::vector<std::string_view> words;
    for (std::string_view part : split_top_level(trim(text), " ", false))
        if (!trim(part).empty())
            words.push_back(trim(part));
    return words;
}

// A word of the "von" part starts with a lower-case letter outside braces.
bool is_particle_word(std::string_view word)
{
    if (word.empty())
        return false;
    char c = word[0];
    if (c == '\\' && word.size() > 1 && is_letter(word[1])) {
        // An accent command: the letter after it decides.
        std::size_t i = 1;
        while (i < word.size() && is_letter(word[i]))
            ++i;
        while (i < word.size() && (word[i] == '{' || word[i] == ' '))
            ++i;
        return i < word.size() && word[i] >= 'a' && word[i] <= 'z';
    }
    return c >= 'a' && c <= 'z';
}

std::string join_words(std::span<const std::string_view> words)
{
    std::string out;
    for (std::string_view w : words) {
        if (!out.empty())
            out += ' ';
        out += w;
    }
    return biblatex_plain_text(out);
}

// The family part of "von Last": leading lower-case words are the particle; the last
// word is always the family name.
void split_von_last(std::span<const std::string_view> words, csl::Name& name)
{
    std::size_t von_end = 0;
    while (von_end + 1 < words.size() && is_particle_word(words[von_end]))
        ++von_end;
    name.non_dropping_particle = join_words(words.first(von_end));
    name.family = join_words(words.subspan(von_end));
}

std::optional<csl::Name> biblatex_name(std::string_view text)
{
    std::vector<std::string_view> parts = split_top_level(trim(text), ",", false);
    for (std::string_view& part : parts)
        part = trim(part);
    csl::Name name;
    if (parts.size() == 1) {
        std::vector<std::string_view> words = words_of(parts[0]);
        if (words.empty())
            return std::nullopt;
        if (words.size() == 1 && bib_ascii_lower(words[0]) == "others")
            return std::nullopt;
        if (words.size() == 1 && words[0].front() == '{' && words[0].back() == '}') {
            name.literal = biblatex_plain_text(words[0]);
            return name;
        }
        // "First von Last": the von part starts at the first lower-case word.
        std::size_t von = 0;
        while (von + 1 < words.size() && !is_particle_word(words[von]))
            ++von;
        if (von + 1 == words.size()) {
            name.given = join_words(std::span(words).first(words.size() - 1));
            name.family = join_words(std::span(words).last(1));
        } else {
            name.given = join_words(std::span(words).first(von));
            split_von_last(std::span(words).subspan(von), name);
        }
        return name;
    }
    std::vector<std::string_view> last = words_of(parts[0]);
    if (last.empty())
        return std::nullopt;
    split_von_last(last, name);
    if (parts.size() == 2) {
        name.given = biblatex_plain_text(parts[1]);
    } else {
        name.suffix = biblatex_plain_text(parts[1]);
        name.given = biblatex_plain_text(parts[2]);
    }
    return name;
}

// --- dates ---------------------------------------------------------------------------

std::optional<int> parse_int(std::string_view text)
{
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

std::optional<csl::DateParts> parse_date_parts(std::string_view text)
{
    bool negative = !text.empty() && text.front() == '-';
    if (negative)
        text.remove_prefix(1);
    std::vector<std::string_view> fields = split_top_level(text, "-", false);
    if (fields.empty() || fields.size() > 3 || fields[0].size() < 1 || fields[0].size() > 4)
        return std::nullopt;
    csl::DateParts parts;
    auto year = parse_int(fields[0]);
    if (!year)
        return std::nullopt;
    parts.year = negative ? -*year : *year;
    if (fields.size() > 1) {
        auto month = parse_int(fields[1]);
        if (!month || *month < 1 || *month > 16 || fields[1].size() != 2)
            return std::nullopt;
        parts.month = *month;
    }
    if (fields.size() > 2) {
        auto day = parse_int(fields[2]);
        if (!day || *day < 1 || *day > 31 || fields[2].size() != 2)
            return std::nullopt;
        parts.day = *day;
    }
    return parts;
}

// --- fields --------------------------------------------------------------------------

void set_var(csl::Item& item, std::string_view name, std::string value)
{
    if (!value.empty())
        item.variables.insert_or_assign(std::string(name), std::move(value));
}

void set_var_if_absent(csl::Item& item, std::string_view name, std::string value)
{
    if (!value.empty() && !item.variables.contains(name))
        item.variables.emplace(std::string(name), std::move(value));
}

void set_names(csl::Item& item, std::string_view name, std::vector<csl::Name> names)
{
    if (!names.empty())
        item.names.insert_or_assign(std::string(name), std::move(names));
}

void set_date(csl::Item& item, std::string_view name, std::string_view text)
{
    if (!trim(text).empty())
        item.dates.insert_or_assign(std::string(name), bib_date(text));
}

// --- BibLaTeX ------------------------------------------------------------------------

std::string biblatex_type(const BibEntry& entry)
{
    const std::string& t = entry.entry_type;
    if (t == "article") {
        std::string sub = bib_ascii_lower(entry.field("entrysubtype") ? entry.field("entrysubtype")->as_text() : "");
        if (sub == "magazine")
            return "article-magazine";
        if (sub == "newspaper")
            return "article-newspaper";
        return "article-journal";
    }
    struct Row {
        std::string_view biblatex;
        std::string_view csl;
    };
    static constexpr Row rows[] = {
        {"book", "book"}, {"mvbook", "book"}, {"booklet", "pamphlet"}, {"collection", "book"},
        {"mvcollection", "book"}, {"proceedings", "book"}, {"mvproceedings", "book"},
        {"reference", "book"}, {"mvreference", "book"}, {"inbook", "chapter"},
        {"bookinbook", "chapter"}, {"suppbook", "chapter"}, {"incollection", "chapter"},
        {"suppcollection", "chapter"}, {"inreference", "entry-encyclopedia"},
        {"inproceedings", "paper-conference"}, {"conference", "paper-conference"},
        {"manual", "report"}, {"report", "report"}, {"techreport", "report"},
        {"thesis", "thesis"}, {"phdthesis", "thesis"}, {"mastersthesis", "thesis"},
        {"online", "webpage"}, {"electronic", "webpage"}, {"www", "webpage"},
        {"patent", "patent"}, {"periodical", "periodical"}, {"suppperiodical", "article-journal"},
        {"unpublished", "manuscript"}, {"dataset", "dataset"}, {"software", "software"},
        {"artwork", "graphic"}, {"audio", "song"}, {"music", "song"}, {"video", "motion_picture"},
        {"movie", "motion_picture"}, {"image", "graphic"}, {"letter", "personal_communication"},
        {"jurisdiction", "legal_case"}, {"legislation", "legislation"}, {"legal", "legislation"},
        {"standard", "standard"}, {"performance", "performance"}, {"misc", "document"},
    };
    for (const Row& row : rows)
        if (row.biblatex == t)
            return std::string(row.csl);
    return "document";
}

std::string joined_title(const BibEntry& entry, std::string_view title, std::string_view subtitle)
{
    const BibValue* main = entry.field(title);
    if (!main)
        return {};
    std::string out = biblatex_plain_text(main->as_text());
    if (const BibValue* sub = entry.field(subtitle))
        out += ": " + biblatex_plain_text(sub->as_text());
    return out;
}

csl::Item biblatex_item(const BibEntry& entry)
{
    csl::Item item;
    item.id = entry.key;
    item.type = biblatex_type(entry);
    auto text = [&](std::string_view name) -> std::string {
        const BibValue* v = entry.field(name);
        return v ? biblatex_plain_text(v->as_text()) : std::string();
    };
    bool is_article = entry.entry_type == "article" || entry.entry_type == "suppperiodical";

    std::string title = joined_title(entry, "title", "subtitle");
    if (std::string addon = text("titleaddon"); !addon.empty())
        title += ". " + addon;
    set_var(item, "title", std::move(title));
    set_var(item, "title-short", text("shorttitle"));
    std::string container = joined_title(entry, "journaltitle", "journalsubtitle");
    if (container.empty())
        container = text("journal");
    if (container.empty())
        container = joined_title(entry, "booktitle", "booksubtitle");
    if (container.empty())
        container = joined_title(entry, "maintitle", "mainsubtitle");
    set_var(item, "container-title", std::move(container));
    set_var(item, "container-title-short", text("shortjournal"));
    set_var(item, "collection-title", text("series"));
    set_var(item, "volume", text("volume"));
    set_var(item, "number-of-volumes", text("volumes"));
    if (is_article) {
        set_var(item, "issue", text("number"));
        set_var_if_absent(item, "issue", text("issue"));
    } else if (entry.field("series")) {
        set_var(item, "collection-number", text("number"));
    } else {
        set_var(item, "number", text("number"));
    }
    set_var(item, "page", text("pages"));
    set_var(item, "number-of-pages", text("pagetotal"));
    set_var(item, "edition", text("edition"));
    set_var(item, "chapter-number", text("chapter"));
    set_var(item, "publisher", text("publisher"));
    for (std::string_view field : {"institution", "school", "organization"})
        set_var_if_absent(item, "publisher", text(field));
    set_var(item, "publisher-place", text("location"));
    set_var_if_absent(item, "publisher-place", text("address"));
    set_var(item, "event-title", text("eventtitle"));
    set_var(item, "event", text("eventtitle"));
    set_var(item, "event-place", text("venue"));
    set_var(item, "DOI", text("doi"));
    set_var(item, "ISBN", text("isbn"));
    set_var(item, "ISSN", text("issn"));
    set_var(item, "PMID", text("pmid"));
    set_var(item, "PMCID", text("pmcid"));
    // A URL is not TeX: only the braces around it go.
    if (const BibValue* url = entry.field("url")) {
        std::string out;
        for (char c : url->as_text())
            if (c != '{' && c != '}')
                out += c;
        set_var(item, "URL", std::move(out));
    }
    set_var(item, "note", text("note"));
    set_var(item, "abstract", text("abstract"));
    set_var(item, "annote", text("annotation"));
    set_var(item, "language", text("language"));
    set_var(item, "medium", text("howpublished"));
    set_var(item, "version", text("version"));
    set_var(item, "genre", text("type"));
    if (entry.entry_type == "phdthesis")
        set_var_if_absent(item, "genre", "PhD thesis");
    else if (entry.entry_type == "mastersthesis")
        set_var_if_absent(item, "genre", "Master's thesis");

    for (auto [field, variable] : {std::pair{"author", "author"}, std::pair{"editor", "editor"},
                                   std::pair{"translator", "translator"}, std::pair{"bookauthor", "container-author"}})
        if (const BibValue* v = entry.field(field))
            set_names(item, variable, biblatex_names(v->as_text()));

    if (const BibValue* date = entry.field("date")) {
        set_date(item, "issued", date->as_text());
    } else if (const BibValue* year = entry.field("year")) {
        std::string when = biblatex_plain_text(year->as_text());
        if (const BibValue* month = entry.field("month"); month && parse_int(month->as_text())) {
            int m = *parse_int(month->as_text());
            if (m >= 1 && m <= 12)
                when += (m < 10 ? "-0" : "-") + std::to_string(m);
        }
        set_date(item, "issued", when);
    }
    set_date(item, "accessed", text("urldate"));
    set_date(item, "event-date", text("eventdate"));
    set_date(item, "original-date", text("origdate"));
    return item;
}

// --- YAML ----------------------------------------------------------------------------

// A text, or the `value` of a formattable group such as {value: ..., short: ...}.
std::string yaml_text(const BibValue* value)
{
    if (!value)
        return {};
    if (value->kind() == BibValue::Kind::Fields)
        return yaml_text(value->field("value"));
    if (value->kind() == BibValue::Kind::List)
        return value->items().empty() ? std::string() : yaml_text(&value->items().front());
    return std::string(trim(value->as_text()));
}

csl::Name yaml_name_of_text(std::string_view text)
{
    csl::Name name;
    std::vector<std::string_view> parts = split_top_level(text, ",", false);
    std::vector<std::string_view> family;
    for (std::string_view w : split_top_level(trim(parts[0]), " ", false))
        if (!trim(w).empty())
            family.push_back(trim(w));
    if (parts.size() == 1 && family.size() <= 1) {
        name.family = std::string(trim(text));
        return name;
    }
    if (parts.size() == 1) {
        // "Given Family": the last word is the family name.
        std::string given;
        for (std::size_t i = 0; i + 1 < family.size(); ++i)
            given += (given.empty() ? "" : " ") + std::string(family[i]);
        name.given = std::move(given);
        name.family = std::string(family.back());
        return name;
    }
    std::size_t von_end = 0;
    while (von_end + 1 < family.size() && is_particle_word(family[von_end]))
        ++von_end;
    for (std::size_t i = 0; i < family.size(); ++i) {
        std::string& target = i < von_end ? name.non_dropping_particle : name.family;
        target += (target.empty() ? "" : " ") + std::string(family[i]);
    }
    if (parts.size() == 2) {
        name.given = std::string(trim(parts[1]));
    } else {
        name.suffix = std::string(trim(parts[1]));
        name.given = std::string(trim(parts[2]));
    }
    return name;
}

std::vector<csl::Name> yaml_names(const BibValue* value)
{
    std::vector<csl::Name> names;
    if (!value)
        return names;
    auto one = [&](const BibValue& v) {
        if (v.is_text()) {
            if (!trim(v.as_text()).empty())
                names.push_back(yaml_name_of_text(v.as_text()));
            return;
        }
        if (v.kind() != BibValue::Kind::Fields)
            return;
        csl::Name name;
        name.family = yaml_text(v.field("name"));
        name.given = yaml_text(v.field("given-name"));
        name.non_dropping_particle = yaml_text(v.field("prefix"));
        name.suffix = yaml_text(v.field("suffix"));
        if (!name.family.empty())
            names.push_back(std::move(name));
    };
    if (value->kind() == BibValue::Kind::List)
        for (const BibValue& v : value->items())
            one(v);
    else
        one(*value);
    return names;
}

const BibValue* yaml_parent(const BibEntry& entry)
{
    const BibValue* parent = entry.field("parent");
    if (parent && parent->kind() == BibValue::Kind::List)
        parent = parent->items().empty() ? nullptr : &parent->items().front();
    return parent && parent->kind() == BibValue::Kind::Fields ? parent : nullptr;
}

const BibValue* first_parent(const BibValue& group)
{
    const BibValue* parent = group.field("parent");
    if (parent && parent->kind() == BibValue::Kind::List)
        parent = parent->items().empty() ? nullptr : &parent->items().front();
    return parent && parent->kind() == BibValue::Kind::Fields ? parent : nullptr;
}

std::string yaml_type(const BibEntry& entry)
{
    std::string type = bib_ascii_lower(entry.entry_type);
    std::string parent_type;
    if (const BibValue* parent = yaml_parent(entry))
        parent_type = bib_ascii_lower(yaml_text(parent->field("type")));
    if (type == "article" || type == "chapter" || type == "entry") {
        if (parent_type == "periodical")
            return "article-journal";
        if (parent_type == "newspaper")
            return "article-newspaper";
        if (parent_type == "proceedings" || parent_type == "conference")
            return "paper-conference";
        if (parent_type == "blog")
            return "post-weblog";
        if (parent_type == "web")
            return "webpage";
        if (parent_type == "reference")
            return "entry-encyclopedia";
        if (type == "chapter")
            return "chapter";
        return type == "entry" ? "entry" : "article";
    }
    struct Row {
        std::string_view yaml;
        std::string_view csl;
    };
    static constexpr Row rows[] = {
        {"book", "book"}, {"anthology", "book"}, {"proceedings", "book"}, {"reference", "book"},
        {"report", "report"}, {"thesis", "thesis"}, {"web", "webpage"}, {"blog", "post-weblog"},
        {"post", "post"}, {"thread", "post"}, {"patent", "patent"}, {"case", "legal_case"},
        {"legislation", "legislation"}, {"manuscript", "manuscript"}, {"periodical", "periodical"},
        {"newspaper", "periodical"}, {"video", "motion_picture"}, {"audio", "song"},
        {"artwork", "graphic"}, {"performance", "performance"}, {"repository", "software"},
        {"conference", "event"}, {"exhibition", "event"}, {"anthos", "chapter"}, {"scene", "chapter"},
        {"original", "document"}, {"misc", "document"},
    };
    for (const Row& row : rows)
        if (row.yaml == type)
            return std::string(row.csl);
    return "document";
}

// The publisher, as a text or as a group of its name and location.
void yaml_publisher(csl::Item& item, const BibValue* publisher, bool fill)
{
    if (!publisher)
        return;
    auto put = fill ? set_var_if_absent : set_var;
    if (publisher->kind() == BibValue::Kind::Fields) {
        put(item, "publisher", yaml_text(publisher->field("name")));
        put(item, "publisher-place", yaml_text(publisher->field("location")));
    } else {
        put(item, "publisher", yaml_text(publisher));
    }
}

void yaml_serial_numbers(csl::Item& item, const BibValue* serial, bool fill)
{
    if (!serial)
        return;
    auto put = fill ? set_var_if_absent : set_var;
    if (serial->kind() != BibValue::Kind::Fields) {
        put(item, "number", yaml_text(serial));
        return;
    }
    for (const BibField& field : serial->field_list()) {
        std::string name = bib_ascii_lower(field.name);
        std::string value = yaml_text(&field.value);
        if (name == "doi" || name == "isbn" || name == "issn" || name == "pmid" || name == "pmcid") {
            std::string variable = name;
            for (char& c : variable)
                c = static_cast<char>(c - 'a' + 'A');
            put(item, variable, value);
        } else if (name == "serial" || name == "number")
            put(item, "number", value);
    }
}

// The fields an entry and its parent share, the entry's own first.
void yaml_common(csl::Item& item, const BibValue& group, bool fill)
{
    auto put = fill ? set_var_if_absent : set_var;
    put(item, "volume", yaml_text(group.field("volume")));
    put(item, "issue", yaml_text(group.field("issue")));
    put(item, "edition", yaml_text(group.field("edition")));
    put(item, "number-of-volumes", yaml_text(group.field("volume-total")));
    yaml_publisher(item, group.field("publisher"), fill);
    set_var_if_absent(item, "publisher-place", yaml_text(group.field("location")));
    set_var_if_absent(item, "publisher", yaml_text(group.field("organization")));
    yaml_serial_numbers(item, group.field("serial-number"), fill);
    if (!item.dates.contains("issued") || !fill)
        if (std::string date = yaml_text(group.field("date")); !date.empty())
            set_date(item, "issued", date);
    if (const BibValue* url = group.field("url")) {
        put(item, "URL", yaml_text(url));
        if (url->kind() == BibValue::Kind::Fields)
            if (std::string date = yaml_text(url->field("date")); !date.empty() && (!fill || !item.dates.contains("accessed")))
                set_date(item, "accessed", date);
    }
}

csl::Item yaml_item(const BibEntry& entry)
{
    csl::Item item;
    item.id = entry.key;
    item.type = yaml_type(entry);
    std::vector<BibField> fields = entry.fields;
    BibValue self = BibValue::fields(std::move(fields));
    auto text = [&](std::string_view name) { return yaml_text(entry.field(name)); };

    set_var(item, "title", text("title"));
    if (const BibValue* title = entry.field("title"); title && title->kind() == BibValue::Kind::Fields)
        set_var(item, "title-short", yaml_text(title->field("short")));
    yaml_common(item, self, false);
    set_var(item, "page", text("page-range"));
    set_var(item, "number-of-pages", text("page-total"));
    set_var(item, "dimensions", text("runtime"));
    set_var(item, "language", text("language"));
    set_var(item, "archive", text("archive"));
    set_var(item, "archive_location", text("archive-location"));
    set_var(item, "call-number", text("call-number"));
    set_var(item, "note", text("note"));
    set_var(item, "abstract", text("abstract"));
    set_var(item, "genre", text("genre"));
    set_names(item, "author", yaml_names(entry.field("author")));
    set_names(item, "editor", yaml_names(entry.field("editor")));

    if (const BibValue* parent = yaml_parent(entry)) {
        set_var(item, "container-title", yaml_text(parent->field("title")));
        set_names(item, "container-author", yaml_names(parent->field("author")));
        if (!item.names.contains("editor"))
            set_names(item, "editor", yaml_names(parent->field("editor")));
        yaml_common(item, *parent, true);
        if (const BibValue* grand = first_parent(*parent))
            set_var(item, "collection-title", yaml_text(grand->field("title")));
    }
    return item;
}

} // namespace

std::string biblatex_plain_text(std::string_view tex)
{
    return TexReader(tex).run();
}

std::vector<csl::Name> biblatex_names(std::string_view tex)
{
    std::vector<csl::Name> names;
    for (std::string_view part : split_top_level(trim(tex), "and", true))
        if (auto name = biblatex_name(part))
            names.push_back(std::move(*name));
    return names;
}

csl::Date bib_date(std::string_view text)
{
    csl::Date date;
    std::string_view t = trim(text);
    std::string_view whole = t;
    if (!t.empty() && (t.back() == '~' || t.back() == '?')) {
        date.circa = true;
        t.remove_suffix(1);
    }
    std::size_t slash = t.find('/');
    std::optional<csl::DateParts> begin = parse_date_parts(t.substr(0, slash));
    if (!begin) {
        date = {};
        date.literal = std::string(whole);
        return date;
    }
    date.begin = *begin;
    if (slash != std::string_view::npos) {
        std::string_view rest = t.substr(slash + 1);
        if (rest != ".." && !rest.empty()) {
            auto end = parse_date_parts(rest);
            if (!end) {
                date = {};
                date.literal = std::string(whole);
                return date;
            }
            date.end = *end;
        }
    }
    return date;
}

csl::Item bib_entry_to_csl_item(const BibEntry& entry, BibFormat format)
{
    return format == BibFormat::Biblatex ? biblatex_item(entry) : yaml_item(entry);
}

} // namespace tessary::model
