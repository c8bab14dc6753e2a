// text_forms.cpp - the forms rendered text takes: letter case, quotation marks, a
// variable's markup, joins with delimiters, numbers and page ranges.
#include "text_forms.hpp"

#include "limits.hpp"

#include "platform/unicode/utf8.hpp"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdlib>

namespace platform::csl::detail {

namespace {

// The markup tags a variable may hold, and the entity of each character that would read as markup.
struct MarkupTag {
    std::string_view open;
    std::string_view close;
    std::string_view name;
};
// A tag is known by its index here, and markup_tag_at adds 100 for a closing one, so the table
// must stay below 100 entries. close_top maps the names to formatting, so a new row needs a branch
// there too.
constexpr MarkupTag markup_tags[] = {
    {"<i>", "</i>", "i"}, {"<b>", "</b>", "b"}, {"<sc>", "</sc>", "sc"}, {"<sup>", "</sup>", "sup"},
    {"<sub>", "</sub>", "sub"}, {"<q>", "</q>", "q"}, {"<span class=\"nocase\">", "</span>", "nocase"},
};
constexpr std::pair<std::string_view, char> markup_entities[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}};

// At `i`: an opening tag (its index), a closing tag (its index + 100), or nothing; `len` its length.
std::optional<int> markup_tag_at(std::string_view text, std::size_t i, std::size_t& len)
{
    // The caller must pass an `i` inside the text. `len` is written only when a tag is found.
    if (text[i] != '<')
        return std::nullopt;
    for (int k = 0; k < static_cast<int>(std::size(markup_tags)); ++k) {
        if (text.substr(i).starts_with(markup_tags[k].open)) {
            len = markup_tags[k].open.size();
            return k;
        }
        if (text.substr(i).starts_with(markup_tags[k].close)) {
            len = markup_tags[k].close.size();
            return k + 100;
        }
    }
    return std::nullopt;
}

std::optional<char> markup_entity_at(std::string_view text, std::size_t i, std::size_t& len)
{
    // The same contract as markup_tag_at: `i` lies inside the text, and `len` is set only on a
    // match.
    if (text[i] != '&')
        return std::nullopt;
    for (auto [entity, c] : markup_entities)
        if (text.substr(i).starts_with(entity)) {
            len = entity.size();
            return c;
        }
    return std::nullopt;
}

} // namespace

// Drops known tags whether or not they pair up, and keeps a "<" or "&" that starts nothing known.
// Each entity is read once: "&amp;lt;" gives "&" and then copies "lt;", so the result is "&lt;"
// and not "<".
std::string markup_plain(std::string_view text)
{
    if (text.find_first_of("<&") == std::string_view::npos)
        return std::string(text);
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t len = 0;
        // The optional is tested, not its value, since "<i>" has index 0.
        if (markup_tag_at(text, i, len)) {
            i += len;
        } else if (auto c = markup_entity_at(text, i, len)) {
            out += *c;
            i += len;
        } else {
            out += text[i++];
        }
    }
    return out;
}

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

Out text_out(std::string text)
{
    Out o;
    o.text = std::move(text);
    return o;
}

namespace {

template <typename F>
void each_text(Outs& outs, F&& f)
{
    // Visits the leaves inside elements, including those whose case is protected, but leaves
    // locator nodes alone.
    for (auto& o : outs) {
        if (o.kind == Node::Kind::Element)
            each_text(o.kids, f);
        else if (o.kind != Node::Kind::Locator)
            f(o.text);
    }
}

std::string to_case(const std::string& text, bool upper)
{
    // The root locale keeps the result independent of the machine's settings; under Turkish rules,
    // for one, "i" would get a dotted capital.
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(text);
    if (upper)
        u.toUpper(icu::Locale::getRoot());
    else
        u.toLower(icu::Locale::getRoot());
    return platform::unicode::utf8(u);
}

// The first letter of the word at `i` in upper case.
std::string capitalize_at(const std::string& text, std::size_t i)
{
    // `i` must be at the start of a character, as the text is cut there and read as UTF-8.
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(text.substr(i));
    if (u.isEmpty())
        return text;
    UChar32 c = u.char32At(0);
    // The first character may take two UTF-16 units, and its upper case may be longer than itself,
    // as "ß" becomes "SS". That is why the string is put together again instead of changed in
    // place.
    icu::UnicodeString first(u, 0, U16_LENGTH(c));
    first.toUpper(icu::Locale::getRoot());
    icu::UnicodeString rest(u, U16_LENGTH(c));
    std::string out = text.substr(0, i);
    platform::unicode::append_utf8(first + rest, out);
    return out;
}

bool all_upper(const std::string& text)
{
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(text);
    bool letter = false;
    for (int32_t i = 0; i < u.length();) {
        UChar32 c = u.char32At(i);
        if (u_islower(c))
            return false;
        letter = letter || u_isupper(c);
        i += U16_LENGTH(c);
    }
    // A text without any cased letter, such as "12", does not count as being in capitals.
    return letter;
}

// The comparison is exact, so "The" or "of," is not a stop word.
bool is_stop_word(std::string_view w)
{
    static const std::string_view words[] = {
        "a", "an", "and", "as", "at", "but", "by", "down", "for", "from", "in", "into", "nor", "of", "on",
        "onto", "or", "over", "so", "the", "till", "to", "up", "via", "with", "yet"};
    return std::find(std::begin(words), std::end(words), w) != std::end(words);
}

// The texts of the leaves in order: `f(text, shown)` with `text` the leaf's own text to
// change, or nullptr for a text whose case is protected, and `shown` what it reads.
template <typename F>
void each_caseable_text(Outs& outs, F&& f)
{
    for (auto& o : outs) {
        if (o.kind == Node::Kind::Element && o.nocase) {
            // A blank protected element is not reported at all, so it does not use up the start of
            // the text.
            if (!blank(o.kids))
                f(nullptr, plain(o.kids));
        } else if (o.kind == Node::Kind::Element) {
            each_caseable_text(o.kids, f);
        } else if (o.kind != Node::Kind::Locator) {
            f(&o.text, o.text);
        }
    }
}

// A letter or digit, of any script, at the byte `i` of `text` (or just before `end`).
bool word_char_at(std::string_view text, std::size_t i)
{
    // U8_NEXT reads a byte before checking the end, so `i` must be inside the text. Malformed
    // UTF-8 gives a negative value and counts as no word character. Diacritics count as part of a
    // word.
    UChar32 c = 0;
    int32_t k = static_cast<int32_t>(i);
    U8_NEXT(text.data(), k, static_cast<int32_t>(text.size()), c);
    return c >= 0 && (u_isalnum(c) || u_hasBinaryProperty(c, UCHAR_DIACRITIC));
}

bool ends_in_word(std::string_view text)
{
    // U8_PREV needs at least one byte before its position, so an empty text is answered first.
    if (text.empty())
        return false;
    int32_t k = static_cast<int32_t>(text.size());
    UChar32 c = 0;
    U8_PREV(text.data(), 0, k, c);
    return c >= 0 && (u_isalnum(c) || u_hasBinaryProperty(c, UCHAR_DIACRITIC));
}

} // namespace

// Changes the leaves in place while three flags run from one leaf to the next, so that a title
// split by markup is treated as one text. Mode "title" changes nothing unless `english` is set,
// and an unknown mode changes nothing either.
void apply_case(Outs& outs, std::string_view mode, const Terms&, bool english)
{
    if (mode.empty())
        return;
    bool at_start = true;
    bool after_colon = false;
    bool mid_word = false; // the text before ended inside a word
    each_caseable_text(outs, [&](std::string* t, std::string_view shown) {
        // True when markup cuts a word in two. In "H<sub>2</sub>o" the last leaf follows a digit,
        // so title case leaves its "o" alone instead of taking it for a new word.
        bool continues = mid_word && !shown.empty() && word_char_at(shown, 0);
        mid_word = ends_in_word(shown);
        if (!t) {
            // Protected text keeps its case but still counts as the beginning, and a colon at its
            // end, trailing spaces aside, makes the next word a first word.
            at_start = false;
            std::string_view rest = shown;
            while (!rest.empty() && rest.back() == ' ')
                rest.remove_suffix(1);
            after_colon = rest.ends_with(':');
            return;
        }
        std::string& text = *t;
        // An empty leaf returns before at_start is cleared, so the next leaf with text still gets
        // the capital.
        if (text.empty())
            return;
        if (mode == "lowercase") {
            text = to_case(text, false);
        } else if (mode == "uppercase") {
            text = to_case(text, true);
        } else if (mode == "capitalize-first" || mode == "sentence") {
            // Sentence case lowers a leaf only when all its letters are capitals; in mixed text
            // the capitals may belong to names, and they stay.
            if (mode == "sentence" && all_upper(text))
                text = to_case(text, false);
            if (at_start) {
                std::size_t i = 0;
                // Leading ASCII marks are stepped over, so "(see" becomes "(See". The bytes
                // skipped are single characters, so `i` is at a character's start when
                // capitalize_at cuts there.
                while (i < text.size() && !std::isalnum(static_cast<unsigned char>(text[i])) && static_cast<unsigned char>(text[i]) < 0x80)
                    ++i;
                if (i < text.size())
                    text = capitalize_at(text, i);
            }
        } else if (mode == "capitalize-all" || (mode == "title" && english)) {
            // A word in capitals keeps them, as an acronym does ("CTAN", "NASA"), even
            // where the whole title is in capitals.
            std::string out;
            std::size_t i = 0;
            // Taken from the state before this leaf, so a colon that ended the previous leaf still
            // affects the first word here.
            bool first_word = at_start || after_colon;
            while (i < text.size()) {
                std::size_t j = i;
                // A hyphen divides words as a space does, so inside a title "state-of-the-art"
                // becomes "State-of-the-Art".
                while (j < text.size() && text[j] != ' ' && text[j] != '-')
                    ++j;
                std::string word = text.substr(i, j - i);
                // An empty word, as between two spaces, leaves after_colon as it was; the word
                // after "Title:" and two spaces still counts as first.
                if (!word.empty())
                    after_colon = word.back() == ':';
                // The rest of a word begun before this leaf keeps its case.
                bool rest_of_word = continues && i == 0;
                // Stop words stay lower-case, but for the first word and one after a colon.
                bool lower_word = mode == "title" && !first_word && is_stop_word(word);
                bool has_upper_inside = false;
                // Looks past the first byte for an ASCII capital. In title mode "pH" therefore
                // stays as it is, while "capitalize-all" makes it "PH".
                for (std::size_t k = 1; k < word.size(); ++k)
                    has_upper_inside = has_upper_inside || std::isupper(static_cast<unsigned char>(word[k]));
                if (!rest_of_word && !lower_word && !word.empty() && !(mode == "title" && has_upper_inside))
                    word = capitalize_at(word, 0);
                out += word;
                // The separator is copied as found, so spacing and hyphens survive the rebuild.
                if (j < text.size())
                    out += text[j];
                i = j + 1;
                first_word = after_colon;
            }
            text = out;
        }
        at_start = false;
    });
}

void strip_periods(Outs& outs)
{
    // Uses each_text and not each_caseable_text, because protection of case does not protect
    // periods.
    each_text(outs, [](std::string& t) { std::erase(t, '.'); });
}

// An absent or unknown value leaves its field unset, so the formatting comes from around the
// element. "normal", "none" and "baseline" do set the field, which lets an inner element cancel
// what surrounds it.
Fmt read_fmt(const XmlNode& node)
{
    Fmt f;
    auto fs = node.attr_or("font-style", "");
    if (fs == "italic")
        f.font_style = FontStyle::Italic;
    else if (fs == "oblique")
        f.font_style = FontStyle::Oblique;
    else if (fs == "normal")
        f.font_style = FontStyle::Normal;
    auto fv = node.attr_or("font-variant", "");
    if (fv == "small-caps")
        f.font_variant = FontVariant::SmallCaps;
    else if (fv == "normal")
        f.font_variant = FontVariant::Normal;
    auto fw = node.attr_or("font-weight", "");
    if (fw == "bold")
        f.font_weight = FontWeight::Bold;
    else if (fw == "light")
        f.font_weight = FontWeight::Light;
    else if (fw == "normal")
        f.font_weight = FontWeight::Normal;
    auto td = node.attr_or("text-decoration", "");
    if (td == "underline")
        f.underline = true;
    else if (td == "none")
        f.underline = false;
    auto va = node.attr_or("vertical-align", "");
    if (va == "sup")
        f.vertical_align = VerticalAlign::Superscript;
    else if (va == "sub")
        f.vertical_align = VerticalAlign::Subscript;
    else if (va == "baseline")
        f.vertical_align = VerticalAlign::Baseline;
    return f;
}

Display read_display(const XmlNode& node)
{
    auto d = node.attr_or("display", "");
    if (d == "block")
        return Display::Block;
    if (d == "left-margin")
        return Display::LeftMargin;
    if (d == "right-inline")
        return Display::RightInline;
    if (d == "indent")
        return Display::Indent;
    // An absent or unknown value means inline, which wrap() treats as nothing to do.
    return Display::Inline;
}

Outs wrap(Outs inner, Fmt fmt, Display display)
{
    // With no formatting and no display the parts go back without an extra element, which keeps
    // the tree shallow.
    if (!fmt.any() && display == Display::Inline)
        return inner;
    Out o;
    o.kind = Node::Kind::Element;
    o.fmt = fmt;
    o.display = display;
    o.kids = std::move(inner);
    Outs outs;
    outs.push_back(std::move(o));
    return outs;
}

namespace {

// Quotation marks of a level: 1 the outer pair, 2 the inner one.
Out quote_mark(const Terms& terms, int level, bool open)
{
    return text_out(terms.term(level == 2 ? (open ? "open-inner-quote" : "close-inner-quote") : (open ? "open-quote" : "close-quote")));
}

} // namespace

void level_quotes(Outs& outs, const Terms& terms, int outer)
{
    for (auto& o : outs) {
        if (o.kind != Node::Kind::Element)
            continue;
        int level = outer;
        // The first and last kids are taken to be the marks and are overwritten, so an element
        // with `quote` set must already have them in place. Because they are replaced and not
        // added, the pass can run again once the quotation sits inside another.
        if (o.quote != 0 && o.kids.size() >= 2) {
            // Levels alternate with nesting: outside any quotation `outer` is 0 and gives 1,
            // inside 1 comes 2, and inside 2 comes 1 again.
            level = outer == 1 ? 2 : 1;
            o.quote = level;
            o.kids.front() = quote_mark(terms, level, true);
            o.kids.back() = quote_mark(terms, level, false);
        }
        // An element that is no quotation passes the surrounding level on, so italics between two
        // quotations do not restart the count.
        level_quotes(o.kids, terms, level);
    }
}

Outs markup_outs(std::string_view text, const Terms& terms)
{
    Outs root;
    if (text.find_first_of("<&") == std::string_view::npos) {
        if (!text.empty())
            root.push_back(text_out(std::string(text)));
        return root;
    }
    struct Open {
        int tag;
        Outs kids;
    };
    std::vector<Open> stack;
    // Looked up afresh at each use, since pushing or popping the stack changes which list is the
    // innermost.
    auto current = [&]() -> Outs& { return stack.empty() ? root : stack.back().kids; };
    auto add_text = [&](std::string_view piece) {
        Outs& into = current();
        // Text next to plain text is merged, so an entity does not split a leaf: "A &amp; B"
        // arrives in three pieces and ends as the one text "A & B".
        if (!into.empty() && into.back().kind == Node::Kind::Text && !into.back().fmt.any())
            into.back().text += piece;
        else
            into.push_back(text_out(std::string(piece)));
    };
    auto close_top = [&] {
        // The entry leaves the stack before its element is added, so current() at the end is the
        // list of the enclosing tag.
        Open top = std::move(stack.back());
        stack.pop_back();
        Out o;
        o.kind = Node::Kind::Element;
        std::string_view name = markup_tags[top.tag].name;
        if (name == "i")
            o.fmt.font_style = FontStyle::Italic;
        else if (name == "b")
            o.fmt.font_weight = FontWeight::Bold;
        else if (name == "sc")
            o.fmt.font_variant = FontVariant::SmallCaps;
        else if (name == "sup")
            o.fmt.vertical_align = VerticalAlign::Superscript;
        else if (name == "sub")
            o.fmt.vertical_align = VerticalAlign::Subscript;
        else if (name == "nocase")
            o.nocase = true;
        if (name == "q") {
            // Level 1 is provisional; level_quotes sets the real level and marks once the whole
            // tree is built.
            o.quote = 1;
            o.kids.push_back(quote_mark(terms, 1, true));
            for (auto& k : top.kids)
                o.kids.push_back(std::move(k));
            o.kids.push_back(quote_mark(terms, 1, false));
        } else {
            o.kids = std::move(top.kids);
        }
        current().push_back(std::move(o));
    };
    for (std::size_t i = 0; i < text.size();) {
        std::size_t len = 0;
        if (auto tag = markup_tag_at(text, i, len)) {
            i += len;
            if (*tag < 100) {
                // Deeper formatting than any work's text needs is dropped, tags and all.
                if (stack.size() < max_markup_depth)
                    stack.push_back({*tag, {}});
                continue;
            }
            // A closing tag ends the innermost open one of its kind; a stray one is dropped.
            int kind = *tag - 100;
            auto it = std::find_if(stack.rbegin(), stack.rend(), [&](const Open& o) { return o.tag == kind; });
            if (it == stack.rend())
                continue;
            // Tags still open inside the one being closed are closed with it. In "<i>a<b>b</i>c"
            // the stack is i, b; "</i>" finds i second from the top, closes b and then i, and "c"
            // stays plain.
            std::size_t depth = static_cast<std::size_t>(it - stack.rbegin()) + 1;
            for (std::size_t k = 0; k < depth; ++k)
                close_top();
            continue;
        }
        if (auto c = markup_entity_at(text, i, len)) {
            add_text(std::string_view(&*c, 1));
            i += len;
            continue;
        }
        // The search starts one past `i` because the character at `i` is already known to be
        // ordinary, even if it is a lone "<" or "&". This also makes sure that the loop moves on.
        std::size_t next = text.find_first_of("<&", i + 1);
        if (next == std::string_view::npos)
            next = text.size();
        add_text(text.substr(i, next - i));
        i = next;
    }
    // Tags left open run to the end of the text.
    while (!stack.empty())
        close_top();
    level_quotes(root, terms, 0);
    return root;
}

void join_into(Outs& into, Outs part, std::string_view delimiter)
{
    // A blank part adds neither itself nor a delimiter, so missing variables leave no doubled or
    // trailing delimiters.
    if (blank(part))
        return;
    if (!into.empty() && !delimiter.empty())
        into.push_back(text_out(std::string(delimiter)));
    for (auto& p : part)
        into.push_back(std::move(p));
}

bool numeric_text(std::string_view v)
{
    // "12", "12a", "2nd", "12-15", "12, 15", "12 & 15": numbers with affixes, joined by range and list marks.
    if (v.empty())
        return false;
    bool digit_seen = false;
    bool in_token = false;
    bool token_has_digit = false;
    for (std::size_t i = 0; i <= v.size(); ++i) {
        // One step past the end a comma is supplied, so the last token goes through the same check
        // as the others.
        char c = i < v.size() ? v[i] : ',';
        if (c == '-' || c == ',' || c == '&' || c == ' ' || c == '\xe2') {
            if (c == '\xe2') { // an en dash
                // An en dash is three bytes in UTF-8. Other characters starting with the same byte
                // make the text non-numeric; the skip of 2 plus the loop's own step passes the
                // whole dash.
                if (v.substr(i, 3) != "\xe2\x80\x93")
                    return false;
                i += 2;
            }
            // Each token needs a digit of its own: "12a" passes, while "chapter 3" fails at the
            // space after "chapter".
            if (in_token && !token_has_digit)
                return false;
            in_token = false;
            token_has_digit = false;
            continue;
        }
        if (std::isdigit(static_cast<unsigned char>(c))) {
            digit_seen = token_has_digit = true;
        } else if (!std::isalpha(static_cast<unsigned char>(c))) {
            return false;
        }
        in_token = true;
    }
    // Separators alone, such as "-", reach this point without a digit and are not numeric.
    return digit_seen;
}

std::string roman(long n)
{
    // Numbers outside 1 to 3999 come back as ordinary digits.
    if (n <= 0 || n >= 4000)
        return std::to_string(n);
    // The subtractive pairs are entries of their own and the values fall, so taking the largest
    // that fits is enough: 1994 takes m, cm, xc, iv and gives "mcmxciv".
    static const std::pair<int, const char*> table[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"},
                                                        {50, "l"},   {40, "xl"},  {10, "x"},  {9, "ix"},   {5, "v"},   {4, "iv"}, {1, "i"}};
    std::string out;
    for (auto [v, s] : table)
        while (n >= v) {
            out += s;
            n -= v;
        }
    return out;
}

std::string format_page_range(std::string_view value, std::string_view format, const Terms& terms)
{
    // The locale's delimiter is used when it has one, otherwise an en dash.
    std::string delimiter = terms.term("page-range-delimiter");
    if (delimiter.empty())
        delimiter = "\xe2\x80\x93";
    std::string out;
    std::size_t i = 0;
    while (i < value.size()) {
        // Each piece between "," or "&" is handled by itself, so a list such as "12-15, 20" may
        // mix ranges and single pages. A piece without a dash is copied as it stands.
        std::size_t comma = value.find_first_of(",&", i);
        std::string_view part = value.substr(i, comma == std::string_view::npos ? std::string_view::npos : comma - i);
        std::size_t dash = part.find('-');
        std::size_t dash_len = 1;
        if (dash == std::string_view::npos) {
            // The en dash is looked for only when there is no hyphen, and its length in bytes
            // differs, which dash_len records for the cut below.
            dash = part.find("\xe2\x80\x93");
            dash_len = 3;
        }
        auto trim = [](std::string_view s) {
            while (!s.empty() && s.front() == ' ')
                s.remove_prefix(1);
            while (!s.empty() && s.back() == ' ')
                s.remove_suffix(1);
            return s;
        };
        if (dash == std::string_view::npos) {
            out += part;
        } else {
            std::string first(trim(part.substr(0, dash)));
            std::string last(trim(part.substr(dash + dash_len)));
            // The numbers are trimmed, so one leading space is put back to keep the gap after a
            // comma.
            std::size_t lead = part.size() - trim(part).size() > 0 && !part.empty() && part.front() == ' ' ? 1 : 0;
            if (lead)
                out += ' ';
            // Only ranges with plain digits on both sides are expanded or shortened. Something
            // like "A12-A15" just gets the delimiter.
            bool digits = !first.empty() && !last.empty() && std::all_of(first.begin(), first.end(), is_ascii_digit)
                          && std::all_of(last.begin(), last.end(), is_ascii_digit);
            if (digits && last.size() < first.size())
                last = first.substr(0, first.size() - last.size()) + last; // expand "321-8" first
            // Numbers of different length, as in "98-102", share no usable prefix and stay whole.
            // So do ranges under "expanded" or under no format.
            if (digits && !format.empty() && format != "expanded" && last.size() == first.size()) {
                std::size_t common = 0;
                while (common < first.size() && first[common] == last[common])
                    ++common;
                // For 321 and 328 two digits agree, so one is kept and the range reads "321–8";
                // "minimal-two" raises that to "321–28".
                std::size_t keep = last.size() - common; // the differing digits
                if (format == "minimal-two")
                    keep = std::max<std::size_t>(keep, std::min<std::size_t>(2, last.size()));
                else if (format == "chicago" || format == "chicago-15" || format == "chicago-16") {
                    // The first number decides. Below 100 or at a multiple of 100 the second stays
                    // whole; just above a hundred only the changed part is needed, so 101 and 108
                    // give "101–8"; otherwise at least two digits stay, so 321 and 328 give
                    // "321–28".
                    long f = std::atol(first.c_str());
                    if (f < 100 || f % 100 == 0)
                        keep = last.size();
                    else if (f % 100 < 10)
                        keep = std::max<std::size_t>(keep, 1);
                    else
                        keep = std::max<std::size_t>(keep, std::min<std::size_t>(2, last.size()));
                    // A four-digit number with three or more changed digits is written in full,
                    // except under "chicago-16": 1496 and 1504 give "1496–1504" here and
                    // "1496–504" there.
                    if (format != "chicago-16" && first.size() == 4 && last.size() - common >= 3)
                        keep = last.size();
                }
                // Equal numbers differ in no digit, and one is kept so that the delimiter is still
                // followed by something.
                if (keep == 0)
                    keep = 1;
                last = last.substr(last.size() - std::min(keep, last.size()));
            }
            out += first + delimiter + last;
        }
        if (comma == std::string_view::npos)
            break;
        // The separator itself is copied back, so commas and ampersands stay as the value had
        // them.
        out += value[comma];
        i = comma + 1;
    }
    return out;
}

} // namespace platform::csl::detail
