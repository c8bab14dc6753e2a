// bib_tex.cpp - a cursor over the TeX of one field that writes runs of rich text.
//
// Notes:
// - Each brace opens a group on a stack: a bare group protects case (`{\"O}` too), the
//   argument of a formatting command closes its formatting when it ends, and any other
//   command's argument is plain text. A group inside a protected one is protected.
// - Unbalanced braces are tolerated: a stray `}` closes nothing, groups left open close
//   at the end.
// - Quotes become typographic as TeX typesets them: `` and '' double, ` and ' single.
#include "bib_tex.hpp"

#include "bib_text.hpp"

#include "tessary/utils/utf8_encode.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <array>
#include <optional>

namespace tessary::model {

namespace {

// Tests ASCII only, so a byte of a multi-byte UTF-8 character ends a command name just as a digit
// or a brace does.
bool bib_tex_is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Accented letters that exist precomposed, by accent command and base letter.
struct Composed {
    char accent;
    char base;
    char32_t letter;
};
// The first column is the name of the accent command, not always a punctuation mark: `\c c` looks
// up the row 'c', 'c' and gives ç. The order of the rows does not matter, since the lookup
// compares both columns.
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
    // Zero means "not an accent". is_accent_command relies on it, so adding a case above also
    // makes that character an accent command, taken before the tables of words are looked at.
    default: return 0;
    }
}

bool is_accent_command(std::string_view name) { return name.size() == 1 && combining_mark(name[0]) != 0; }

// Letters, symbols and spacing written as commands.
std::optional<std::string_view> command_text(std::string_view name)
{
    static constexpr BibWord rows[] = {
        {"ss", "ß"}, {"o", "ø"}, {"O", "Ø"}, {"ae", "æ"}, {"AE", "Æ"}, {"oe", "œ"}, {"OE", "Œ"},
        {"aa", "å"}, {"AA", "Å"}, {"l", "ł"}, {"L", "Ł"}, {"i", "ı"}, {"j", "ȷ"},
        {"textendash", "–"}, {"textemdash", "—"}, {"textquoteleft", "‘"}, {"textquoteright", "’"},
        {"textquotedblleft", "“"}, {"textquotedblright", "”"}, {"textellipsis", "…"},
        {"dots", "…"}, {"ldots", "…"}, {"S", "§"}, {"P", "¶"}, {"copyright", "©"},
        {"textregistered", "®"}, {"texttrademark", "™"}, {"TeX", "TeX"}, {"LaTeX", "LaTeX"},
        {"BibTeX", "BibTeX"}, {"textbackslash", "\\"}, {"textasciitilde", "~"},
        // The breakable hyphen and slash of BibLaTeX, and its punctuation commands.
        {"hyphen", "-"}, {"slash", "/"}, {"space", " "}, {"addspace", " "}, {"adddot", "."},
        {"addcomma", ","}, {"addcolon", ":"}, {"addsemicolon", ";"}, {"addperiod", "."},
        {"textbar", "|"}, {"textless", "<"}, {"textgreater", ">"}, {"textdollar", "$"},
    };
    return bib_word(rows, name);
}

// Commands whose argument is formatted, and declarations that format the rest of their group.
std::optional<std::string_view> formatting_command(std::string_view name)
{
    static constexpr BibWord rows[] = {
        {"emph", "i"}, {"textit", "i"}, {"textsl", "i"}, {"mkbibemph", "i"}, {"mkbibitalic", "i"},
        {"textbf", "b"}, {"mkbibbold", "b"}, {"textsc", "sc"}, {"textsuperscript", "sup"},
        {"mkbibsuperscript", "sup"}, {"textsubscript", "sub"}, {"mkbibsubscript", "sub"},
        {"mkbibquote", "q"}, {"enquote", "q"}, {"textquote", "q"},
    };
    return bib_word(rows, name);
}

std::optional<std::string_view> formatting_declaration(std::string_view name)
{
    static constexpr BibWord rows[] = {
        {"em", "i"}, {"it", "i"}, {"itshape", "i"}, {"sl", "i"}, {"slshape", "i"},
        {"bf", "b"}, {"bfseries", "b"}, {"sc", "sc"}, {"scshape", "sc"},
    };
    return bib_word(rows, name);
}

// Commands whose argument keeps its case.
bool is_nocase_command(std::string_view name) { return name == "NoCaseChange" || name == "nocase"; }

// Reads the TeX once from left to right. Each step looks at the character at m_pos, moves past
// what it consumes and appends to m_runs, while m_groups remembers the braces still open. It holds
// only a view of the TeX, so the source text must outlive the reader, and one reader serves for
// one run.
class TexReader {
public:
    explicit TexReader(std::string_view tex) : m_tex(tex) {}

    TexRuns run()
    {
        // Each branch of step moves m_pos forward by at least one, which is what ends this loop.
        while (m_pos < m_tex.size())
            step();
        // Closing the leftover groups writes their pending closing marks, so every opening mark
        // gets its partner even when the TeX lacks a brace.
        while (!m_groups.empty())
            close_group();
        return std::move(m_runs);
    }

private:
    struct Group {
        bool nocase = false;
        std::vector<std::string> closes;  // formatting that ends with the group
    };

    // Looking at the innermost group is enough, because open_group copies the protection of the
    // group around it.
    [[nodiscard]] bool protected_now() const { return !m_groups.empty() && m_groups.back().nocase; }

    void text(std::string_view s)
    {
        if (s.empty())
            return;
        // Neighbouring texts with the same protection join into one run. Plain characters arrive
        // here one byte at a time, so this also puts the bytes of a multi-byte character back
        // together in a single run.
        bool nocase = protected_now();
        if (!m_runs.empty() && m_runs.back().kind == TexRun::Kind::Text && m_runs.back().nocase == nocase)
            m_runs.back().text += s;
        else
            m_runs.push_back({TexRun::Kind::Text, std::string(s), nocase});
    }

    void mark(TexRun::Kind kind, std::string_view tag) { m_runs.push_back({kind, std::string(tag), false}); }

    void open_group(bool nocase)
    {
        // The surrounding protection is read before the new group is pushed: in `{a \emph{b}}` the
        // group of `\emph` asks for none but inherits it from the bare brace.
        m_groups.push_back({nocase || protected_now(), {}});
    }

    void close_group()
    {
        // Closing marks go out in reverse order of opening so that formatting nests: `{\bf\em x}`
        // gives open b, open i, the text, close i, close b. The stack must not be empty here; both
        // callers check that first.
        for (auto it = m_groups.back().closes.rbegin(); it != m_groups.back().closes.rend(); ++it)
            mark(TexRun::Kind::Close, *it);
        m_groups.pop_back();
    }

    void step()
    {
        char c = m_tex[m_pos];
        switch (c) {
        case '{':
            ++m_pos;
            open_group(true);
            return;
        case '}':
            ++m_pos;
            if (!m_groups.empty())
                close_group();
            return;
        case '~':
            ++m_pos;
            // A no-break space counts as white space in sentence_case, so a tie still separates
            // words there.
            text("\u00A0");
            return;
        case '$':  // math shifts: the formula's text stays
            ++m_pos;
            return;
        case '\\':
            command();
            return;
        case '-':
        case '`':
        case '\'':
            ligature();
            return;
        default:
            text(m_tex.substr(m_pos, 1));
            ++m_pos;
        }
    }

    // Dashes and quotes as TeX sets them, the longest spelling first.
    void ligature()
    {
        static constexpr BibWord ligatures[] = {
            {"---", "—"}, {"--", "–"}, {"``", "“"}, {"''", "”"}, {"`", "‘"}, {"'", "’"}, {"-", "-"},
        };
        // The first match wins, so a longer spelling must stand before its own prefix: `----`
        // becomes an em dash and then a hyphen. The single-character rows guarantee a match for
        // the three characters step sends here, and so that m_pos advances.
        for (const BibWord& l : ligatures)
            if (m_tex.substr(m_pos).starts_with(l.name)) {
                text(l.word);
                m_pos += l.name.size();
                return;
            }
    }

    void command()
    {
        ++m_pos;  // the backslash
        // A backslash at the very end has no name to read and prints nothing.
        if (m_pos >= m_tex.size())
            return;
        std::size_t start = m_pos;
        // A name is either a whole run of letters or exactly one other character, so `\&b` is the
        // command `&` followed by the text b.
        if (bib_tex_is_letter(m_tex[m_pos])) {
            while (m_pos < m_tex.size() && bib_tex_is_letter(m_tex[m_pos]))
                ++m_pos;
        } else {
            ++m_pos;
        }
        std::string_view name = m_tex.substr(start, m_pos - start);
        bool letters = bib_tex_is_letter(name[0]);
        // Spaces after a name made of letters only end the name, so `\ss e` gives ße. After a
        // symbol they are text and stay: `\& b` keeps its space.
        if (letters)
            skip_spaces();
        if (is_accent_command(name)) {
            accent(name[0]);
            return;
        }
        if (!letters) {
            // \& \% \$ \# \_ \{ \} stand for themselves; a control space, \\ and \, are
            // spaces; \- (a hyphenation point), \@ and \/ print nothing.
            if (name == " " || name == "\\")
                text(" ");
            else if (name == ",")
                text("\u2009");
            else if (name != "-" && name != "@" && name != "/")
                text(name);
            return;
        }
        if (auto t = command_text(name)) {
            text(*t);
            // `\ss{}`: the empty group only ends the command's name.
            if (m_tex.substr(m_pos, 2) == "{}")
                m_pos += 2;
            return;
        }
        if (auto tag = formatting_declaration(name)) {
            // A declaration lasts until its group ends, and the mark that closes it is stored in
            // that group. Outside any group nothing would end it, so it is dropped.
            if (!m_groups.empty()) {
                mark(TexRun::Kind::Open, *tag);
                m_groups.back().closes.emplace_back(*tag);
            }
            return;
        }
        // A sorting hint prints nothing.
        if (name == "noopsort" && m_pos < m_tex.size() && m_tex[m_pos] == '{') {
            skip_group();
            return;
        }
        // A command not recognised so far and without a braced argument prints nothing. With one,
        // the name disappears but the argument is read on as ordinary text by later steps.
        if (m_pos >= m_tex.size() || m_tex[m_pos] != '{')
            return;
        ++m_pos;
        // The group comes first, so that the closing tag below is stored in the argument's own
        // group and not in the one around it.
        open_group(is_nocase_command(name));
        if (auto tag = formatting_command(name)) {
            mark(TexRun::Kind::Open, *tag);
            m_groups.back().closes.emplace_back(*tag);
        }
    }

    void accent(char mark_char)
    {
        // The letter comes bare or in braces, possibly as a dotless \i.
        bool braced = m_pos < m_tex.size() && m_tex[m_pos] == '{';
        if (braced)
            ++m_pos;
        std::string base;
        // The dotless i turns back into a plain i, so that `\'{\i}` finds the table row for í
        // instead of putting a mark on ı.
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
        // A precomposed letter is preferred. Without a row, as for `\=y`, the text becomes y
        // followed by U+0304.
        if (base.size() == 1)
            for (const Composed& row : composed_letters)
                if (row.accent == mark_char && row.base == base[0]) {
                    std::string letter;
                    utils::append_utf8(letter, row.letter);
                    text(letter);
                    return;
                }
        if (base.empty())
            return;
        // The mark is appended after the letter because Unicode places combining marks behind
        // their base. It is never zero here, since command calls accent only for names that
        // is_accent_command accepts.
        utils::append_utf8(base, combining_mark(mark_char));
        text(base);
    }

    void skip_spaces()
    {
        while (m_pos < m_tex.size() && m_tex[m_pos] == ' ')
            ++m_pos;
    }

    // Starts on the opening brace and stops after its partner: over `{a{b}c}` the depth goes 1, 2,
    // 1, 0. An escaped brace is stepped over without being counted, and a group left open is
    // skipped to the end of the text.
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
    std::vector<Group> m_groups;
    TexRuns m_runs;
};

// --- sentence case -------------------------------------------------------------------

// One character of the runs' texts, where it lies.
struct Letter {
    UChar32 c;
    std::size_t run;
    bool nocase;
};

// Where a quotation opens among the letters: no character has this value.
constexpr UChar32 quotation_start = -1;

bool separates_words(UChar32 c)
{
    return u_isUWhiteSpace(c) || c == '-' || c == 0x2013 || c == 0x2014 || c == '/';
}

bool ends_sentence(UChar32 c) { return c == '.' || c == ':' || c == '?' || c == '!'; }

} // namespace

TexRuns tex_runs(std::string_view tex) { return TexReader(tex).run(); }

std::string tex_runs_plain(const TexRuns& runs)
{
    std::string out;
    for (const TexRun& run : runs)
        if (run.kind == TexRun::Kind::Text)
            out += run.text;
    // Case protection is dropped as well: `{DNA} \emph{x}` comes out as DNA x.
    return out;
}

std::string markup_escape(std::string_view text)
{
    std::string out;
    // Going byte by byte is sound for UTF-8, as the three escaped characters are ASCII and never
    // occur inside a multi-byte sequence.
    for (char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}

std::string tex_runs_markup(const TexRuns& runs)
{
    std::string out;
    for (const TexRun& run : runs) {
        switch (run.kind) {
        case TexRun::Kind::Text:
            // The span wraps a single text run, so it cannot cross a formatting tag and the output
            // stays properly nested.
            if (run.nocase)
                out += "<span class=\"nocase\">" + markup_escape(run.text) + "</span>";
            else
                out += markup_escape(run.text);
            break;
        case TexRun::Kind::Open:
            // Tags are written unescaped; tex_runs takes them from its fixed tables, not from the
            // field's text.
            out += "<" + run.text + ">";
            break;
        case TexRun::Kind::Close:
            out += "</" + run.text + ">";
            break;
        }
    }
    return out;
}

void sentence_case(TexRuns& runs)
{
    // The runs are flattened into one list of characters, so a word that crosses a formatting or
    // protection boundary is still judged as one word: in `e{B}ay` the B counts as a later capital
    // and the word is left alone.
    std::vector<Letter> letters;
    int quotations = 0;  // open around the run: a quotation keeps its words as quoted
    for (std::size_t r = 0; r < runs.size(); ++r) {
        if (runs[r].kind != TexRun::Kind::Text) {
            // Only quotation tags matter here. The count allows for nested quotations and never
            // drops below zero on an unmatched close.
            if (runs[r].text == "q")
                quotations += runs[r].kind == TexRun::Kind::Open ? 1 : (quotations > 0 ? -1 : 0);
            if (runs[r].kind == TexRun::Kind::Open && runs[r].text == "q")
                letters.push_back({quotation_start, r, true});
            continue;
        }
        const std::string& t = runs[r].text;
        for (int32_t i = 0; i < static_cast<int32_t>(t.size());) {
            UChar32 c;
            U8_NEXT(t.data(), i, static_cast<int32_t>(t.size()), c);
            // U8_NEXT moves i past the sequence and reports ill-formed bytes as a negative value.
            // Replacing that with U+FFFD keeps it from being taken for quotation_start.
            letters.push_back({c < 0 ? 0xFFFD : c, r, runs[r].nocase || quotations > 0});
        }
    }
    bool sentence_start = true;  // the next word begins a sentence
    bool after_stop = false;     // the last character ended a sentence
    bool changed = false;
    std::size_t i = 0;
    while (i < letters.size()) {
        if (letters[i].c == quotation_start) {
            sentence_start = true;
            ++i;
            continue;
        }
        if (separates_words(letters[i].c)) {
            // A stop begins a new sentence only when white space follows directly, so "3.5" or a
            // colon before a slash does not. Later spaces leave sentence_start set until a word
            // uses it.
            if (u_isUWhiteSpace(letters[i].c) && after_stop)
                sentence_start = true;
            after_stop = false;
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < letters.size() && !separates_words(letters[end].c) && letters[end].c != quotation_start)
            ++end;
        // The word's first letter, and whether any letter after it is a capital.
        std::size_t first = end;
        bool capitals_after = false;
        for (std::size_t k = i; k < end; ++k) {
            if (!u_isalpha(letters[k].c))
                continue;
            if (first == end)
                first = k;
            else if (u_isupper(letters[k].c) || u_istitle(letters[k].c))
                capitals_after = true;
        }
        // A sentence starts with a capital; elsewhere a capitalised word loses its capital.
        if (first != end && !letters[first].nocase && !capitals_after) {
            UChar32 c = sentence_start ? u_toupper(letters[first].c) : u_tolower(letters[first].c);
            changed = changed || c != letters[first].c;
            letters[first].c = c;
        }
        sentence_start = false;
        after_stop = ends_sentence(letters[end - 1].c);
        i = end;
    }
    // Returning early also keeps the original bytes; a rebuild would write U+FFFD in place of
    // ill-formed ones.
    if (!changed)
        return;
    // Texts are rebuilt and not patched in place, since a change of case can change a letter's
    // length in UTF-8. Only text runs are cleared, because the other kinds keep their tag in the
    // same member.
    for (TexRun& run : runs)
        if (run.kind == TexRun::Kind::Text)
            run.text.clear();
    // The letters are still in reading order, so appending each to the run it came from restores
    // every text in sequence.
    for (const Letter& l : letters)
        if (l.c != quotation_start)
            utils::append_utf8(runs[l.run].text, static_cast<char32_t>(l.c));
}

} // namespace tessary::model
