// bib_csl_item.cpp - BibLaTeX and YAML entries as the citation processor's items.
#include "tessary/model/bib_csl_item.hpp"

#include "bib_tex.hpp"
#include "bib_text.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>

namespace tessary::model {

namespace csl = platform::csl;

namespace {

// --- names ---------------------------------------------------------------------------

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::string_view trim(std::string_view s)
{
    // The result is a view into the caller's text, so it lives only as long as that text does. A
    // text of nothing but blanks ends as an empty view, which callers test for.
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

// Splits at `sep` where no brace is open; a separator word must stand between spaces.
std::vector<std::string_view> split_top_level(std::string_view text, std::string_view sep, bool word)
{
    // The parts are views into `text` and are not trimmed: splitting "A and B" at the word "and"
    // gives "A " and " B". There is always at least one part, even for an empty text, so callers
    // may take front() without a check.
    std::vector<std::string_view> parts;
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\\' && i + 1 < text.size()) {
            // The escaped character is skipped along with its backslash, so "\{" opens no group
            // and "\," does not separate.
            ++i;
            continue;
        }
        if (c == '{')
            ++depth;
        else if (c == '}')
            depth = depth > 0 ? depth - 1 : 0;
        // Inside braces nothing separates, which keeps "{Simon and Schuster}" in one piece. The
        // length test lets substr() below compare a full separator.
        if (depth != 0 || text.size() - i < sep.size())
            continue;
        // A separator word is matched without regard to case, so `sep` itself must be given in
        // lower case: "AND" matches "and".
        bool match = word ? bib_ascii_lower(text.substr(i, sep.size())) == sep : text.substr(i, sep.size()) == sep;
        if (!match)
            continue;
        // A word must have a space on both sides and cannot open or close the text. So the "and"
        // in "Brandt" does not split the name, nor does one at the very end of the field.
        if (word && (i == 0 || text[i - 1] != ' ' || i + sep.size() >= text.size() || text[i + sep.size()] != ' '))
            continue;
        parts.push_back(text.substr(start, i - start));
        // The next part begins behind the separator. Stepping `i` back to one before it lets the
        // loop's own ++i land exactly on that part's first character.
        start = i + sep.size();
        i = start - 1;
    }
    // The rest after the last separator is a part too, and may be empty when the text ends in a
    // separator such as a comma.
    parts.push_back(text.substr(start));
    return parts;
}

std::vector<std::string_view> words_of(std::string_view text)
{
    // Splitting at single spaces yields an empty part for each extra space in a run, so the empty
    // ones are left out. A braced group stays one word: "{van der} Berg" has two words, not three.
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
    // An opening brace is not a lower-case letter, so a braced word such as "{de}" is not a
    // particle. Authors of the files can use that to keep a lower-case word in the family name.
    char c = word[0];
    if (c == '\\' && word.size() > 1 && is_letter(word[1])) {
        // An accent command: the letter after it decides.
        std::size_t i = 1;
        // For "\v{c}apek" the first loop passes the command name "v" and the second the brace,
        // which leaves "c" to decide: lower case, so a particle. A command with nothing behind it
        // is no particle.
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
    // The words are joined as raw TeX first and converted once at the end, so a command and its
    // argument that stood in neighbouring words are read together.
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
    // The bound keeps the last word out of the particle even when it is lower case: "van der berg"
    // gives the particle "van der" and the family "berg".
    while (von_end + 1 < words.size() && is_particle_word(words[von_end]))
        ++von_end;
    // The particle always lands in `non_dropping_particle` here. biblatex_names() moves it to the
    // dropping one afterwards when the entry does not use its prefixes.
    name.non_dropping_particle = join_words(words.first(von_end));
    name.family = join_words(words.subspan(von_end));
}

std::optional<csl::Name> biblatex_name(std::string_view text)
{
    // The number of top-level commas selects the form: none for "First von Last", one for "von
    // Last, First", two for "von Last, Jr, First". A comma in braces does not count, so "{Smith,
    // Inc.}" is still one part.
    std::vector<std::string_view> parts = split_top_level(trim(text), ",", false);
    for (std::string_view& part : parts)
        part = trim(part);
    csl::Name name;
    if (parts.size() == 1) {
        std::vector<std::string_view> words = words_of(parts[0]);
        if (words.empty())
            return std::nullopt;
        // A lone "others", as in "Doe and others", stands for further people and is no name, so
        // the caller gets nothing and leaves it out of the list.
        if (words.size() == 1 && bib_ascii_lower(words[0]) == "others")
            return std::nullopt;
        // A name that is one braced group, such as "{World Health Organization}", is taken as a
        // literal and not divided into given and family names. words_of() drops empty words, so
        // front() and back() have a character to read.
        if (words.size() == 1 && words[0].front() == '{' && words[0].back() == '}') {
            name.literal = biblatex_plain_text(words[0]);
            return name;
        }
        // "First von Last": the von part starts at the first lower-case word.
        std::size_t von = 0;
        // The search stops at the last word at the latest, because that one has to stay the family
        // name. In "Ludwig van Beethoven" it stops at index 1, so the given name is "Ludwig" and
        // the other two words go on to be divided.
        while (von + 1 < words.size() && !is_particle_word(words[von]))
            ++von;
        // No particle was found: the last word is the family name and the words before it the
        // given name. A single word comes here as well, with an empty given name.
        if (von + 1 == words.size()) {
            name.given = join_words(std::span(words).first(words.size() - 1));
            name.family = join_words(std::span(words).last(1));
        } else {
            name.given = join_words(std::span(words).first(von));
            split_von_last(std::span(words).subspan(von), name);
        }
        return name;
    }
    // With a comma, the part before it holds the particle and the family name. When it is empty,
    // as in ", Jan", there is no family name and the whole name is dropped.
    std::vector<std::string_view> last = words_of(parts[0]);
    if (last.empty())
        return std::nullopt;
    split_von_last(last, name);
    // In the form with three parts the suffix stands in the middle: "King, Jr., Martin" has the
    // suffix "Jr." and the given name "Martin".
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
    // The number must use up the whole text, so "12a" is no number. A value too large for an int
    // is refused through `ec` and not cut down.
    if (ec != std::errc{} || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

std::optional<csl::DateParts> parse_date_parts(std::string_view text)
{
    // The minus sign of a year before the common era is taken off first, since "-" also separates
    // the fields. Otherwise "-0044-03" would begin with an empty field.
    bool negative = !text.empty() && text.front() == '-';
    if (negative)
        text.remove_prefix(1);
    std::vector<std::string_view> fields = split_top_level(text, "-", false);
    // The year is required and has one to four characters. Anything longer or with more than three
    // fields is refused here and is then kept as a literal by bib_date().
    if (fields.empty() || fields.size() > 3 || fields[0].size() < 1 || fields[0].size() > 4)
        return std::nullopt;
    csl::DateParts parts;
    auto year = parse_int(fields[0]);
    if (!year)
        return std::nullopt;
    parts.year = negative ? -*year : *year;
    if (fields.size() > 1) {
        auto month = parse_int(fields[1]);
        // 13 to 16 are the seasons as the processor counts them, 21 to 24 as the files write them.
        if (month && *month >= 21 && *month <= 24)
            *month -= 8;
        // A month must be written with two digits, so "2020-3" fails as a whole and does not
        // shrink to its year. The upper limit is 16, not 12, because of the seasons.
        // set_biblatex_date() pads its numbers for this reason.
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
    // An empty text is neither stored nor allowed to replace a stored one. That is why the callers
    // can pass the text of a missing field without asking first; a later text that is not empty
    // does replace the earlier one.
    if (!value.empty())
        item.variables.insert_or_assign(std::string(name), std::move(value));
}

void set_var_if_absent(csl::Item& item, std::string_view name, std::string value)
{
    // Unlike set_var(), this leaves a stored value alone. It serves the defaults and the values
    // taken over from a parent, which must not displace the entry's own.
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
    // A blank date stores nothing, while a text that cannot be read as a date is still stored,
    // since bib_date() keeps it as a literal.
    if (!trim(text).empty())
        item.dates.insert_or_assign(std::string(name), bib_date(text));
}

// --- BibLaTeX ------------------------------------------------------------------------

// The types whose `number` is the number in their series.
bool is_numbered_in_series(std::string_view type)
{
    static constexpr std::string_view types[] = {"book", "mvbook", "collection", "mvcollection", "proceedings",
                                                 "mvproceedings", "reference", "mvreference", "manual"};
    // The parts of a book are included because their `number` counts the book in its series, not
    // the part in the book.
    return biblatex_part_of_book(type) || std::find(std::begin(types), std::end(types), type) != std::end(types);
}

// For these types biblatex_item() writes `number` to "issue"; for others it becomes a collection
// number or a plain number.
bool is_periodical_part(std::string_view type) { return type == "article" || type == "suppperiodical" || type == "periodical"; }

std::string biblatex_type(const BibEntry& entry)
{
    const std::string& t = entry.entry_type;
    if (t == "article" || t == "periodical" || t == "suppperiodical") {
        // The entry type alone does not tell a journal from a magazine or a newspaper, so
        // `entrysubtype` decides. A missing or unknown subtype means a journal.
        std::string sub = bib_ascii_lower(entry.field("entrysubtype") ? entry.field("entrysubtype")->as_text() : "");
        if (sub == "magazine")
            return "article-magazine";
        if (sub == "newspaper")
            return "article-newspaper";
        return "article-journal";
    }
    static constexpr BibWord rows[] = {
        {"book", "book"}, {"mvbook", "book"}, {"booklet", "pamphlet"}, {"collection", "book"},
        {"mvcollection", "book"}, {"proceedings", "book"}, {"mvproceedings", "book"},
        {"reference", "book"}, {"mvreference", "book"}, {"inbook", "chapter"},
        {"bookinbook", "chapter"}, {"suppbook", "chapter"}, {"incollection", "chapter"},
        {"suppcollection", "chapter"}, {"inreference", "entry-encyclopedia"},
        {"inproceedings", "paper-conference"}, {"conference", "paper-conference"},
        {"manual", "book"}, {"report", "report"}, {"techreport", "report"},
        {"thesis", "thesis"}, {"phdthesis", "thesis"}, {"mastersthesis", "thesis"},
        {"online", "webpage"}, {"electronic", "webpage"}, {"www", "webpage"},
        {"patent", "patent"}, {"unpublished", "manuscript"}, {"dataset", "dataset"}, {"software", "software"},
        {"artwork", "graphic"}, {"audio", "song"}, {"music", "song"}, {"video", "motion_picture"},
        {"movie", "motion_picture"}, {"image", "graphic"}, {"letter", "personal_communication"},
        {"jurisdiction", "legal_case"}, {"legislation", "legislation"}, {"legal", "legislation"},
        {"standard", "standard"}, {"performance", "performance"}, {"misc", "document"},
    };
    // A type that is not in the table becomes "document", so each item has a type the processor
    // can work with.
    return std::string(bib_word(rows, t).value_or("document"));
}

// The language tag of a BibLaTeX language name (`langid`, `language`), "" when unknown.
std::string language_tag(std::string_view name, std::string_view variant)
{
    static constexpr BibWord rows[] = {
        {"english", "en-US"}, {"american", "en-US"}, {"usenglish", "en-US"}, {"british", "en-GB"},
        {"ukenglish", "en-GB"}, {"canadian", "en-CA"}, {"australian", "en-AU"}, {"newzealand", "en-NZ"},
        {"german", "de-DE"}, {"ngerman", "de-DE"}, {"austrian", "de-AT"}, {"naustrian", "de-AT"},
        {"swissgerman", "de-CH"}, {"nswissgerman", "de-CH"}, {"french", "fr-FR"}, {"italian", "it-IT"},
        {"spanish", "es-ES"}, {"catalan", "ca-AD"}, {"portuguese", "pt-PT"}, {"portuges", "pt-PT"},
        {"brazil", "pt-BR"}, {"brazilian", "pt-BR"}, {"dutch", "nl-NL"}, {"danish", "da-DK"},
        {"swedish", "sv-SE"}, {"norwegian", "nb-NO"}, {"norsk", "nb-NO"}, {"nynorsk", "nn-NO"},
        {"finnish", "fi-FI"}, {"icelandic", "is-IS"}, {"polish", "pl-PL"}, {"czech", "cs-CZ"},
        {"slovak", "sk-SK"}, {"slovene", "sl-SI"}, {"croatian", "hr-HR"}, {"serbian", "sr-RS"},
        {"hungarian", "hu-HU"}, {"romanian", "ro-RO"}, {"bulgarian", "bg-BG"}, {"russian", "ru-RU"},
        {"ukrainian", "uk-UA"}, {"greek", "el-GR"}, {"latin", "la"}, {"turkish", "tr-TR"},
        {"hebrew", "he-IL"}, {"arabic", "ar"}, {"estonian", "et-EE"}, {"latvian", "lv-LV"},
        {"lithuanian", "lt-LT"}, {"basque", "eu"}, {"welsh", "cy-GB"}, {"japanese", "ja-JP"},
        {"chinese", "zh-CN"}, {"korean", "ko-KR"}, {"vietnamese", "vi-VN"}, {"thai", "th-TH"},
    };
    // Lower case and trimming come before the prefix test, so " LangGerman " is cut to "german"
    // and then found in the table as "de-DE".
    std::string lower = bib_ascii_lower(trim(name));
    if (lower.starts_with("lang"))  // `language` names a language as a key, "langgerman"
        lower.erase(0, 4);
    // Only these two names are refined by a variant: "english" with "variant=british" gives
    // "en-GB". Without a variant that is recognised here the table's "en-US" applies.
    if (lower == "english" || lower == "american") {
        std::string v = bib_ascii_lower(variant);
        if (v.find("british") != std::string::npos || v.find("uk") != std::string::npos)
            return "en-GB";
        if (v.find("australian") != std::string::npos)
            return "en-AU";
        if (v.find("canadian") != std::string::npos)
            return "en-CA";
    }
    return std::string(bib_word(rows, lower).value_or(""));
}

// The English text of a BibLaTeX localisation key: report and patent types, series,
// countries, publication states. Nothing for a text that is no key.
std::optional<std::string_view> localisation_key(std::string_view key)
{
    static constexpr BibWord rows[] = {
        {"techreport", "technical report"}, {"resreport", "research report"}, {"phdthesis", "PhD thesis"},
        {"mathesis", "Master’s thesis"}, {"candthesis", "Candidate thesis"}, {"software", "computer software"},
        {"datacd", "CD-ROM"}, {"audiocd", "audio CD"}, {"patent", "patent"}, {"patentde", "German patent"},
        {"patenteu", "European patent"}, {"patentfr", "French patent"}, {"patentuk", "British patent"},
        {"patentus", "U.S. patent"}, {"patreq", "patent request"}, {"patreqde", "German patent request"},
        {"patreqeu", "European patent request"}, {"patreqfr", "French patent request"},
        {"patrequk", "British patent request"}, {"patrequs", "U.S. patent request"},
        {"newseries", "new series"}, {"oldseries", "old series"}, {"countryde", "Germany"},
        {"countryeu", "European Union"}, {"countryep", "European Union"}, {"countryfr", "France"},
        {"countryuk", "United Kingdom"}, {"countryus", "USA"}, {"inpreparation", "in preparation"},
        {"submitted", "submitted"}, {"forthcoming", "forthcoming"}, {"inpress", "in press"},
        {"prepublished", "pre-published"},
    };
    // The whole trimmed text must equal a key, in upper or lower case. "phdthesis" becomes "PhD
    // thesis", but a longer text that merely contains the word gives nothing and is then read as
    // ordinary TeX.
    return bib_word(rows, bib_ascii_lower(trim(key)));
}

std::string english_ordinal(std::string_view digits)
{
    // The number is needed only to choose the suffix; the digits themselves are copied from the
    // text. Digits too large for an int count as 0 and get "th".
    int n = parse_int(digits).value_or(0);
    std::string_view suffix = "th";
    // 11, 12 and 13 keep "th" in every hundred: 112 % 100 is 12, so "112th", while 21 % 100 is 21
    // and 21 % 10 is 1, so "21st".
    if (n % 100 < 11 || n % 100 > 13) {
        if (n % 10 == 1)
            suffix = "st";
        else if (n % 10 == 2)
            suffix = "nd";
        else if (n % 10 == 3)
            suffix = "rd";
    }
    return std::string(digits) + std::string(suffix);
}

// The fields of one entry read as the processor's texts.
class BiblatexFields {
public:
    explicit BiblatexFields(const BibEntry& entry) : m_entry(entry)
    {
        // `langid` goes before its older name `hyphenation`, and both go before `language`, which
        // is read only when neither of them is present.
        const BibValue* lang = entry.field("langid");
        if (!lang)
            lang = entry.field("hyphenation");
        if (lang) {
            const BibValue* options = entry.field("langidopts");
            m_language = language_tag(lang->as_text(), options ? options->as_text() : "");
        } else if (const BibValue* language = entry.field("language")) {
            // The first language of the work's list.
            auto first = split_top_level(language->as_text(), "and", true);
            m_language = language_tag(first.front(), "");
        }
        // Without a language the work is taken to be English, the style language's default.
        m_english = m_language.empty() || m_language.starts_with("en");
    }

    [[nodiscard]] const std::string& language() const { return m_language; }
    [[nodiscard]] bool has(std::string_view name) const { return m_entry.field(name) != nullptr; }
    [[nodiscard]] std::string_view raw(std::string_view name) const
    {
        // A missing field reads as an empty text, so the readers below need no check of their own.
        // has() is the way to tell a missing field from an empty one.
        const BibValue* v = m_entry.field(name);
        return v ? trim(v->as_text()) : std::string_view();
    }

    // A text as it stands; a localisation key is its text.
    [[nodiscard]] std::string text(std::string_view name) const
    {
        // The key is looked up before any TeX is read. Both ways out give markup with its special
        // characters taken care of, so the results must not be escaped again.
        if (auto key = localisation_key(raw(name)))
            return markup_escape(*key);
        return tex_runs_markup(tex_runs(raw(name)));
    }

    // The plain characters, for dates and numbers.
    [[nodiscard]] std::string plain(std::string_view name) const { return biblatex_plain_text(raw(name)); }

    // A title, made sentence case in an English work.
    [[nodiscard]] std::string title(std::string_view name) const { return title_of(raw(name)); }

    [[nodiscard]] std::string title_of(std::string_view tex) const
    {
        // A key's text is put into a run of its own so that it passes through the same sentence
        // casing and output as a title read from TeX.
        auto key = localisation_key(tex);
        TexRuns runs = key ? TexRuns{{TexRun::Kind::Text, std::string(*key), false}} : tex_runs(tex);
        // Works in other languages keep the capitals as written: German nouns, for example, would
        // lose theirs in sentence case.
        if (m_english)
            sentence_case(runs);
        return tex_runs_markup(runs);
    }

    // The short form of a title: its `short` field, else the title without its subtitle,
    // whether that stands in a field of its own or after a colon in the title.
    [[nodiscard]] std::string short_title(std::string_view name, std::string_view subtitle, std::string_view short_name) const
    {
        if (has(short_name))
            return title(short_name);
        // With the subtitle in a field of its own, the main title already is the short form.
        if (has(subtitle))
            return title(name);
        // A colon counts only outside braces and with a space behind it. "Emma: A Novel" gives
        // "Emma"; a title without such a colon gives an empty text, and then no short title is
        // stored.
        std::vector<std::string_view> parts = split_top_level(raw(name), ": ", false);
        return parts.size() > 1 && !trim(parts.front()).empty() ? title_of(trim(parts.front())) : std::string();
    }

    // A title with its subtitle after a colon and its addon after a full stop.
    [[nodiscard]] std::string full_title(std::string_view name, std::string_view subtitle, std::string_view addon,
                                         bool titles = true) const
    {
        // With `titles` false the parts are read as they stand. Names of journals are passed that
        // way, because sentence case would take the capitals out of them.
        auto read = [&](std::string_view field) { return titles ? title(field) : text(field); };
        std::string out = read(name);
        // Without a main title the subtitle and addon are ignored. biblatex_item() relies on the
        // empty result to go on to its next source for a container.
        if (out.empty())
            return out;
        if (std::string sub = read(subtitle); !sub.empty())
            out += ": " + sub;
        if (std::string add = read(addon); !add.empty())
            out += ". " + add;
        return out;
    }

    // A list of literals ("Berlin and New York") joined as one text, keys resolved.
    [[nodiscard]] std::string list(std::string_view name) const
    {
        // Each item of the list is resolved and converted alone, so a key may stand next to
        // ordinary text. "Berlin and New York" becomes "Berlin; New York"; empty items leave no
        // stray separator.
        std::string out;
        for (std::string_view part : split_top_level(raw(name), "and", true)) {
            part = trim(part);
            if (part.empty())
                continue;
            std::string one = localisation_key(part) ? markup_escape(*localisation_key(part)) : tex_runs_markup(tex_runs(part));
            out += (out.empty() ? "" : "; ") + one;
        }
        return out;
    }

private:
    // Only a reference is held, so the entry must outlive this object.
    const BibEntry& m_entry;
    std::string m_language;
    bool m_english = true;
};

// A series: a localisation key, a number ("3rd series") or a title.
std::string series_title(const BiblatexFields& f)
{
    std::string_view raw = f.raw("series");
    // The test for an empty text is needed because all_of() is true for one: an entry without a
    // series would otherwise be given the series "th series". The field "3" becomes "3rd series".
    if (!raw.empty() && std::all_of(raw.begin(), raw.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return english_ordinal(raw) + " series";
    return f.title("series");
}

// The date of `prefix`date, or of the older `prefix`year, `prefix`month and `prefix`day.
void set_biblatex_date(csl::Item& item, std::string_view variable, const BiblatexFields& f, std::string_view prefix)
{
    std::string field(prefix);
    // A full date field wins over the older fields, which are then not looked at, even when the
    // date turns out to be unreadable and is kept as a literal.
    if (f.has(field + "date")) {
        set_date(item, variable, f.plain(field + "date"));
        return;
    }
    std::string when = f.plain(field + "year");
    // A month or a day without a year makes no date, so nothing is stored.
    if (when.empty())
        return;
    // The older fields are put together in the form parse_date_parts() reads, with two digits
    // each: year 2020, month 3 and day 7 give "2020-03-07". A month that is no number from 1 to 12
    // is left out, and the day with it, because a day cannot follow the year directly.
    if (auto m = parse_int(f.plain(field + "month")); m && *m >= 1 && *m <= 12) {
        when += (*m < 10 ? "-0" : "-") + std::to_string(*m);
        if (auto d = parse_int(f.plain(field + "day")); d && *d >= 1 && *d <= 31)
            when += (*d < 10 ? "-0" : "-") + std::to_string(*d);
    }
    set_date(item, variable, when);
}

// The address of an electronic version: the `url`, else the `eprint` of a known archive.
std::string eprint_url(const BiblatexFields& f)
{
    std::string eprint(f.raw("eprint"));
    if (eprint.empty())
        return {};
    std::string type = bib_ascii_lower(f.raw("eprinttype"));
    // `archiveprefix` is the other name under which files state the archive, and is used only when
    // `eprinttype` is empty.
    if (type.empty())
        type = bib_ascii_lower(f.raw("archiveprefix"));
    if (type == "arxiv")
        return "https://arxiv.org/abs/" + eprint;
    if (type == "jstor")
        return "https://www.jstor.org/stable/" + eprint;
    if (type == "pubmed")
        return "https://www.ncbi.nlm.nih.gov/pubmed/" + eprint;
    if (type == "googlebooks")
        return "https://books.google.com?id=" + eprint;
    if (type == "hdl")
        return "https://hdl.handle.net/" + eprint;
    // An identifier from an archive not listed here has no known address, so the item gets no URL
    // from it.
    return {};
}

// A URL is not TeX: only the braces around it go.
std::string bare_url(std::string_view text)
{
    // Reading the text as TeX could change characters that are common in addresses, such as "%",
    // "~" and "_". The result is already escaped for markup, so callers store it as it is.
    std::string out;
    for (char c : text)
        if (c != '{' && c != '}')
            out += c;
    return markup_escape(out);
}

csl::Item biblatex_item(const BibEntry& entry)
{
    csl::Item item;
    item.id = entry.key;
    item.type = biblatex_type(entry);
    const BiblatexFields f(entry);
    const std::string& t = entry.entry_type;
    const bool part_of_book = biblatex_part_of_book(t);
    const bool periodical = t == "periodical";

    // Titles. A periodical's issue is the work, the periodical its container. A volume of
    // a work in many volumes goes by the whole work's title, its own being the volume's;
    // its short title is the volume's too, and goes with it.
    const bool volume_of_many = !part_of_book && !periodical && f.has("maintitle");
    if (periodical && f.has("issuetitle")) {
        set_var(item, "title", f.full_title("issuetitle", "issuesubtitle", "issuetitleaddon"));
        set_var(item, "title-short", f.short_title("issuetitle", "issuesubtitle", "shorttitle"));
        // The title here is the periodical's own name, so it keeps its capitals, while the issue's
        // title above is treated like any other title.
        set_var(item, "container-title", f.full_title("title", "subtitle", "titleaddon", false));
    } else if (volume_of_many) {
        set_var(item, "title", f.full_title("maintitle", "mainsubtitle", "maintitleaddon"));
        set_var(item, "volume-title", f.full_title("title", "subtitle", "titleaddon"));
    } else {
        set_var(item, "title", f.full_title("title", "subtitle", "titleaddon"));
        set_var(item, "title-short", f.short_title("title", "subtitle", "shorttitle"));
    }
    // A periodical with an issue title has its container set above. Running this block as well
    // could replace it.
    if (!periodical || !f.has("issuetitle")) {
        // The container is sought in a fixed order, each step only when the one before gave
        // nothing: `journaltitle`, `journal`, and for a part of a book `maintitle`, then
        // `booktitle`.
        std::string container = f.full_title("journaltitle", "journalsubtitle", "journaltitleaddon", false);
        if (container.empty())
            container = f.text("journal");
        // A part of a book in many volumes is in the whole work; the book is its volume.
        if (container.empty() && part_of_book && f.has("maintitle")) {
            container = f.full_title("maintitle", "mainsubtitle", "maintitleaddon");
            set_var(item, "volume-title", f.full_title("booktitle", "booksubtitle", "booktitleaddon"));
        }
        if (container.empty() && part_of_book)
            container = f.full_title("booktitle", "booksubtitle", "booktitleaddon");
        set_var(item, "container-title", std::move(container));
    }
    set_var(item, "container-title-short", f.text("shortjournal"));
    set_var(item, "collection-title", series_title(f));

    // Numbers.
    std::string volume = f.text("volume");
    // A part is written behind its volume: volume 4, part 2 becomes "4.2". A part without a volume
    // stands alone.
    if (std::string part = f.text("part"); !part.empty())
        volume = volume.empty() ? part : volume + "." + part;
    set_var(item, "volume", std::move(volume));
    set_var(item, "number-of-volumes", f.text("volumes"));
    if (is_periodical_part(t)) {
        std::string issue = f.text("number");
        // `number` and `issue` may both be given: "3" and "Spring" become "3, Spring".
        if (std::string more = f.text("issue"); !more.empty())
            issue = issue.empty() ? more : issue + ", " + more;
        set_var(item, "issue", std::move(issue));
    } else if (is_numbered_in_series(t) || f.has("series")) {
        set_var(item, "collection-number", f.text("number"));
    } else {
        set_var(item, "number", f.text("number"));
    }
    set_var(item, "page", f.text("pages"));
    set_var(item, "number-of-pages", f.text("pagetotal"));
    set_var(item, "edition", f.text("edition"));
    set_var(item, "chapter-number", f.text("chapter"));
    set_var(item, "version", f.text("version"));

    // Who published it, and where.
    std::string publisher;
    // All the fields that are present are joined in this order with "; ", so the publisher comes
    // last. `howpublished` is free text and is read whole; the others are lists in which "and"
    // separates the names.
    for (std::string_view field : {"school", "institution", "organization", "howpublished", "publisher"})
        if (std::string one = field == std::string_view("howpublished") ? f.text(field) : f.list(field); !one.empty())
            publisher += (publisher.empty() ? "" : "; ") + one;
    set_var(item, "publisher", std::move(publisher));
    std::string place = f.list("location");
    if (place.empty())
        place = f.list("address");
    // For a patent the location says where it is in force, not where it was published, so it goes
    // into another variable.
    set_var(item, t == "patent" ? "jurisdiction" : "publisher-place", std::move(place));
    set_var(item, "original-publisher", f.list("origpublisher"));
    set_var(item, "original-publisher-place", f.list("origlocation"));
    set_var(item, "original-title", f.title("origtitle"));
    // The same title is stored under two names, "event-title" and "event", so that a style asking
    // for either one finds it.
    set_var(item, "event-title", f.title("eventtitle"));
    set_var(item, "event", f.title("eventtitle"));
    set_var(item, "event-place", f.text("venue"));

    // Identifiers and addresses.
    set_var(item, "DOI", bare_url(f.raw("doi")));
    set_var(item, "ISBN", f.text("isbn"));
    set_var(item, "ISSN", f.text("issn"));
    set_var(item, "PMID", f.text("pmid"));
    set_var(item, "PMCID", f.text("pmcid"));
    set_var(item, "call-number", f.text("library"));
    std::string url = bare_url(f.raw("url"));
    // Only the address made from the eprint is escaped here, since bare_url() has already escaped
    // the other. Escaping both at this point would do it twice for a `url`.
    if (url.empty())
        url = markup_escape(eprint_url(f));
    set_var(item, "URL", std::move(url));

    // Notes and descriptions.
    std::string note = f.text("note");
    if (std::string addendum = f.text("addendum"); !addendum.empty())
        note += (note.empty() ? "" : ". ") + addendum;
    set_var(item, "note", std::move(note));
    set_var(item, "abstract", f.text("abstract"));
    set_var(item, "annote", f.text("annotation"));
    set_var(item, "status", f.text("pubstate"));
    set_var(item, "language", f.language());
    // Must come before the two defaults below: they fill the genre only when the entry has no
    // `type` of its own.
    set_var(item, "genre", f.text("type"));
    // The result is dereferenced without a check, which holds only while "phdthesis" and
    // "mathesis" stay in the table of localisation_key().
    if (t == "phdthesis")
        set_var_if_absent(item, "genre", markup_escape(*localisation_key("phdthesis")));
    else if (t == "mastersthesis")
        set_var_if_absent(item, "genre", markup_escape(*localisation_key("mathesis")));

    // BibLaTeX's default leaves prefixes out of sorting and short names.
    std::string options = bib_ascii_lower(f.raw("options"));
    bool useprefix = false;
    if (std::size_t at = options.find("useprefix"); at != std::string::npos) {
        // The 9 is the length of "useprefix". The bare option and "useprefix=true" both turn
        // prefixes on, and "useprefix=false" leaves them off.
        std::string_view rest = std::string_view(options).substr(at + 9);
        useprefix = !rest.starts_with("=false") && !rest.starts_with(" =false") && !rest.starts_with("= false");
    }
    for (auto [field, variable] : {std::pair{"author", "author"}, std::pair{"editor", "editor"},
                                   std::pair{"translator", "translator"}, std::pair{"bookauthor", "container-author"}})
        if (const BibValue* v = entry.field(field))
            set_names(item, variable, biblatex_names(v->as_text(), useprefix));

    // The prefix chooses the group of fields: an empty one reads `date` or `year`, while "url"
    // reads `urldate` or `urlyear`.
    set_biblatex_date(item, "issued", f, "");
    set_biblatex_date(item, "accessed", f, "url");
    set_biblatex_date(item, "event-date", f, "event");
    set_biblatex_date(item, "original-date", f, "orig");
    return item;
}

// --- YAML ----------------------------------------------------------------------------

// A text, or the `value` of a formattable group such as {value: ..., short: ...}.
std::string yaml_text(const BibValue* value)
{
    // Accepting null lets callers pass the result of a field lookup directly; a group without a
    // `value` also ends here and gives an empty text.
    if (!value)
        return {};
    if (value->kind() == BibValue::Kind::Fields)
        return yaml_text(value->field("value"));
    // Of a list only the first item counts, and it may be a text or a group in its turn.
    if (value->kind() == BibValue::Kind::List)
        return value->items().empty() ? std::string() : yaml_text(&value->items().front());
    return std::string(trim(value->as_text()));
}

csl::Name yaml_name_of_text(std::string_view text)
{
    csl::Name name;
    // The comma forms match those of biblatex_name(), but the words are kept as plain text with no
    // TeX conversion. There is always a first part, so parts[0] exists even for an empty text.
    std::vector<std::string_view> parts = split_top_level(text, ",", false);
    std::vector<std::string_view> family;
    for (std::string_view w : split_top_level(trim(parts[0]), " ", false))
        if (!trim(w).empty())
            family.push_back(trim(w));
    // A single word, such as the name of an organisation, is stored as the family name.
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
    // Finds the particle as split_von_last() does, leaving at least one word for the family: "van
    // der Berg, Jan" has the particle "van der" and the family "Berg".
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
    // A person is written either as one text or as a group with separate fields. Blank texts,
    // other kinds of value and groups without a family name add nothing, so the order of the
    // remaining names is kept.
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
    // A single person need not be put in a list; both ways of writing end in a list of names.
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
    // An entry may have several parents, of which the first is taken. A parent that is not a group
    // has no fields to read and counts as none.
    if (parent && parent->kind() == BibValue::Kind::List)
        parent = parent->items().empty() ? nullptr : &parent->items().front();
    return parent && parent->kind() == BibValue::Kind::Fields ? parent : nullptr;
}

const BibValue* first_parent(const BibValue& group)
{
    // Does for a group what yaml_parent() does for an entry, so that yaml_item() can go one level
    // further up to the parent's own parent.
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
    // These types say little by themselves, so the parent decides: an article in a periodical is
    // "article-journal", in proceedings "paper-conference". The table below is for types that
    // stand alone.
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
        // No parent type matched: a chapter and an entry keep their own type, and what is left is
        // a plain "article".
        if (type == "chapter")
            return "chapter";
        return type == "entry" ? "entry" : "article";
    }
    static constexpr BibWord rows[] = {
        {"book", "book"}, {"anthology", "book"}, {"proceedings", "book"}, {"reference", "book"},
        {"report", "report"}, {"thesis", "thesis"}, {"web", "webpage"}, {"blog", "post-weblog"},
        {"post", "post"}, {"thread", "post"}, {"patent", "patent"}, {"case", "legal_case"},
        {"legislation", "legislation"}, {"manuscript", "manuscript"}, {"periodical", "periodical"},
        {"newspaper", "periodical"}, {"video", "motion_picture"}, {"audio", "song"},
        {"artwork", "graphic"}, {"performance", "performance"}, {"repository", "software"},
        {"conference", "event"}, {"exhibition", "event"}, {"anthos", "chapter"}, {"scene", "chapter"},
        {"original", "document"}, {"misc", "document"},
    };
    return std::string(bib_word(rows, type).value_or("document"));
}

// The publisher, as a text or as a group of its name and location.
void yaml_publisher(csl::Item& item, const BibValue* publisher, bool fill)
{
    if (!publisher)
        return;
    // Chooses how values are stored: for the entry itself they are set, for a parent (`fill`) they
    // only fill gaps. Both functions have the same signature, so one pointer can stand for either.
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
    // A serial number without a name for its kind is stored as the plain number.
    if (serial->kind() != BibValue::Kind::Fields) {
        put(item, "number", yaml_text(serial));
        return;
    }
    for (const BibField& field : serial->field_list()) {
        std::string name = bib_ascii_lower(field.name);
        std::string value = yaml_text(&field.value);
        if (name == "doi" || name == "isbn" || name == "issn" || name == "pmid" || name == "pmcid") {
            std::string variable = name;
            // Turns the key into the processor's variable name, "doi" into "DOI". The subtraction
            // works because the five names let in above consist of lower-case letters alone.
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
    // The place and the organisation only fill gaps even for the entry itself. yaml_publisher()
    // has just run, and what the publisher group says is more exact and must not be replaced.
    set_var_if_absent(item, "publisher-place", yaml_text(group.field("location")));
    set_var_if_absent(item, "publisher", yaml_text(group.field("organization")));
    yaml_serial_numbers(item, group.field("serial-number"), fill);
    // A parent's date is used only when the entry has none: an article dated 2020 in a journal
    // dated 2019 stays at 2020.
    if (!item.dates.contains("issued") || !fill)
        if (std::string date = yaml_text(group.field("date")); !date.empty())
            set_date(item, "issued", date);
    if (const BibValue* url = group.field("url")) {
        put(item, "URL", yaml_text(url));
        // Only a URL written as a group can carry the day of access. As with the other values, a
        // parent's day does not replace the entry's own.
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
    // The entry is const, so its fields are copied before they are moved into a group. With the
    // group, yaml_common() can read the entry and its parent in the same way.
    std::vector<BibField> fields = entry.fields;
    BibValue self = BibValue::fields(std::move(fields));
    auto text = [&](std::string_view name) { return yaml_text(entry.field(name)); };

    set_var(item, "title", text("title"));
    if (const BibValue* title = entry.field("title"); title && title->kind() == BibValue::Kind::Fields)
        set_var(item, "title-short", yaml_text(title->field("short")));
    // The entry's own values must be in place before the parent's are filled in below; in the
    // other order the parent's would be there first.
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
        // The parent's editors are taken only when the entry names none. Its authors do not mix
        // with the entry's, as they go into "container-author".
        if (!item.names.contains("editor"))
            set_names(item, "editor", yaml_names(parent->field("editor")));
        yaml_common(item, *parent, true);
        // Two levels up stands the series: for a chapter in a book in a series, the parent gives
        // the container title and the parent's parent the collection title.
        if (const BibValue* grand = first_parent(*parent))
            set_var(item, "collection-title", yaml_text(grand->field("title")));
    }
    // The texts are plain: none of their characters is markup.
    for (auto& [name, value] : item.variables)
        value = markup_escape(value);
    return item;
}

} // namespace

bool biblatex_part_of_book(std::string_view entry_type)
{
    static constexpr std::string_view types[] = {"inbook", "bookinbook", "suppbook", "incollection",
                                                 "suppcollection", "inreference", "inproceedings", "conference"};
    // Shared by the choice of container and by the numbering in a series. The comparison is exact,
    // so the type must be given in lower case.
    return std::find(std::begin(types), std::end(types), entry_type) != std::end(types);
}

std::string biblatex_plain_text(std::string_view tex)
{
    return tex_runs_plain(tex_runs(tex));
}

std::vector<csl::Name> biblatex_names(std::string_view tex, bool useprefix)
{
    std::vector<csl::Name> names;
    // Names are separated by the word "and" outside braces. An empty stretch between two of them,
    // or a closing "others", yields no name and is passed over.
    for (std::string_view part : split_top_level(trim(tex), "and", true))
        if (auto name = biblatex_name(part)) {
            // Unless the entry uses its prefixes, "von" is dropped where a name is short
            // or sorted: "Brandt, Ahasver von".
            if (!useprefix)
                std::swap(name->dropping_particle, name->non_dropping_particle);
            names.push_back(std::move(*name));
        }
    return names;
}

csl::Date bib_date(std::string_view text)
{
    csl::Date date;
    std::string_view t = trim(text);
    // Keeps the text with its mark of uncertainty, because a date that cannot be read is stored as
    // it was written.
    std::string_view whole = t;
    // A closing "~" or "?" marks the date as approximate. It is taken off before parsing, as
    // "2020~" would not be read as a year.
    if (!t.empty() && (t.back() == '~' || t.back() == '?')) {
        date.circa = true;
        t.remove_suffix(1);
    }
    // Without a slash the position is npos, and substr() then gives the whole text as the begin
    // date.
    std::size_t slash = t.find('/');
    std::optional<csl::DateParts> begin = parse_date_parts(t.substr(0, slash));
    if (!begin) {
        // Starting again from an empty date also clears `circa`, so a literal carries nothing but
        // its text.
        date = {};
        date.literal = std::string(whole);
        return date;
    }
    date.begin = *begin;
    if (slash != std::string_view::npos) {
        std::string_view rest = t.substr(slash + 1);
        // A range may be open: "2019/.." and "2019/" keep the begin date and get no end.
        if (rest != ".." && !rest.empty()) {
            auto end = parse_date_parts(rest);
            if (!end) {
                // When the end cannot be read, the begin date is given up too, so that "2019/soon"
                // appears in full and not as 2019 alone.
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
    // Only BibLaTeX is tested for; any other format is read as YAML, so a new format needs a
    // branch of its own here.
    return format == BibFormat::Biblatex ? biblatex_item(entry) : yaml_item(entry);
}

} // namespace tessary::model
