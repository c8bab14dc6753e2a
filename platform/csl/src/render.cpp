// render.cpp - the rendering elements of a style evaluated for one item.
#include "render.hpp"

#include "limits.hpp"
#include "text_forms.hpp"

#include "platform/unicode/utf8.hpp"

#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <tuple>

namespace platform::csl::detail {

// Flattens the tree depth first into bare text; formatting and link targets are dropped. A Locator
// node adds nothing, so output holding just a transparent locator gives an empty string here
// although blank() reports it as non-empty. Sort keys and the comparison of author names are built
// on this text.
std::string plain(const Outs& outs)
{
    std::string text;
    for (const auto& o : outs) {
        if (o.kind == Node::Kind::Element)
            text += plain(o.kids);
        else if (o.kind != Node::Kind::Locator)
            text += o.text;
    }
    return text;
}

// Tells whether anything would show. An Element is judged by its kids, so nested wrappers around
// empty text are still blank, and an empty list is blank. finish() and decorate() rely on it to
// keep affixes and quotation marks off empty content.
bool blank(const Outs& outs)
{
    for (const auto& o : outs) {
        // A Locator counts as content even though text() creates it without any text; treating it
        // as blank would make finish() drop the placeholder.
        if (o.kind == Node::Kind::Locator)
            return false;
        if (o.kind == Node::Kind::Element ? !blank(o.kids) : !o.text.empty())
            return false;
    }
    return true;
}

// Numbers in letters without a zero digit: 1 is "a", 26 is "z", 27 is "aa". The decrement before
// each division makes this work: for 28, n becomes 27, 27 % 26 gives "b", 27 / 26 leaves 1, which
// becomes 0 and puts "a" in front, so "ab". Zero or less gives an empty string, meaning no suffix.
std::string year_suffix_text(int n)
{
    std::string text;
    while (n > 0) {
        --n;
        text.insert(text.begin(), static_cast<char>('a' + n % 26));
        n /= 26;
    }
    return text;
}

namespace {

// A work is English when its language says so; without one, when the locale's language is.
bool english_item(const Item& item, const Terms& terms)
{
    // An empty "language" value counts as a missing one. If the locale has no language either, the
    // work is taken as English. The third character must be a separator, so "en", "EN" and "en-US"
    // match while "eng" does not.
    auto it = item.variables.find("language");
    std::string_view lang = it != item.variables.end() && !it->second.empty() ? std::string_view(it->second) : std::string_view(terms.lang());
    return lang.empty() || (lang.size() >= 2 && (lang[0] == 'e' || lang[0] == 'E') && (lang[1] == 'n' || lang[1] == 'N')
                            && (lang.size() == 2 || lang[2] == '-' || lang[2] == '_'));
}

// Evaluates one layout or one sort key for one item. The counters, the suppressed set, author_seen
// and year_suffix_done build up as elements are visited in document order, so evaluating an
// element twice or out of order changes what later elements print. Each rendering therefore needs
// a fresh instance. Style, terms, request and item are held by reference and must outlive it.
class Evaluator {
public:
    // request.item is dereferenced in the initializers, so it must not be null. scope may be null,
    // for example for a bibliography request with a style that has none; its readers check for
    // that.
    Evaluator(const StyleData& style, const Terms& terms, const RenderRequest& request)
        : s(style), t(terms), r(request), item(*request.item),
          scope(request.bibliography ? style.bibliography : style.citation), english(english_item(*request.item, terms))
    {
    }

    Outs children(const XmlNode& node, std::string_view delimiter = {})
    {
        Outs out;
        for (const auto& c : node.children)
            join_into(out, element(c, delimiter), delimiter);
        return out;
    }

    // `delimiter`: that of the group around, which a choose's branch shares.
    Outs element(const XmlNode& n, std::string_view delimiter = {})
    {
        // Two limits work together: depth stops endless recursion, such as a macro that calls
        // itself, and steps stops a style whose macros expand each other many times without
        // nesting deeply. Past either limit an element yields nothing instead of raising an error.
        if (depth >= max_render_depth || ++steps > max_render_steps)
            return {};
        ++depth;
        Outs out;
        if (n.tag == "text")
            out = text(n);
        else if (n.tag == "group")
            out = group(n);
        else if (n.tag == "choose")
            out = choose(n, delimiter);
        else if (n.tag == "names")
            out = names(n, substituting);
        else if (n.tag == "date")
            out = date(n);
        else if (n.tag == "number")
            out = number(n);
        else if (n.tag == "label")
            out = label(n, nullptr);
        // Balances the increment above. Any early return added between the two would use up depth
        // for the rest of the item.
        --depth;
        return out;
    }

    // With first_field set, the first child that renders something is moved there and the other
    // children are returned joined without a delimiter, so a caller can place the two apart. If
    // all children are blank, *first_field is left as it was. With a null first_field the whole
    // layout comes back as one list.
    Outs layout(const XmlNode& node, Outs* first_field)
    {
        if (first_field && !node.children.empty()) {
            Outs out;
            bool first = true;
            for (const auto& c : node.children) {
                Outs part = element(c);
                if (first && !blank(part)) {
                    *first_field = std::move(part);
                    first = false;
                    continue;
                }
                join_into(out, std::move(part), "");
            }
            return out;
        }
        return children(node);
    }

    // Builds the text by which an item is sorted. A macro is rendered and flattened; a variable is
    // looked up as citation number, then date, then names, and last as ordinary text, since dates
    // and names need their own sortable form. A macro name must be present in s.macros, as there
    // is no fallback.
    std::string sort_key(const XmlNode& key)
    {
        if (const auto* m = key.attr("macro"))
            return plain(children(*s.macros.at(*m)));
        std::string_view var = key.attr_or("variable", "");
        // Zero padding makes text order agree with numeric order: 12 becomes "000000012" and
        // stands before "000000100", where the bare "12" would follow "100".
        if (var == "citation-number")
            return fmt::format("{:09}", r.state->citation_number);
        if (auto it = item.dates.find(var); it != item.dates.end())
            return date_sort(it->second);
        if (auto it = item.names.find(var); it != item.names.end()) {
            std::string out;
            for (const auto& nm : it->second)
                out += (out.empty() ? "" : " ") + sort_name(nm);
            return out;
        }
        std::string v = markup_plain(variable(var));
        // Text made of digits alone is padded to 18 places, so that "9" comes before "10". The
        // length limit of 17 digits keeps std::atoll within range; longer runs of digits are left
        // as they are.
        if (!v.empty() && std::all_of(v.begin(), v.end(), is_ascii_digit) && v.size() < 18)
            return fmt::format("{:018}", std::atoll(v.c_str()));
        return v;
    }

    bool year_suffix_done = false;

private:
    const StyleData& s;
    const Terms& t;
    const RenderRequest& r;
    const Item& item;
    const XmlNode* scope;
    bool english; // title case applies
    int depth = 0;
    // Counts the elements evaluated over the whole life of the evaluator and is not lowered again,
    // unlike depth.
    std::size_t steps = 0;
    // group() saves, clears and restores this pair around its children, so inside a group it
    // describes that group alone.
    int called = 0;   // variables called in the current group
    int rendered = 0; // of them, those that gave something
    // Set once the first non-blank outermost names element has passed author_hook(), so later
    // names in the item are not treated as the author.
    bool author_seen = false;
    // Above one while names inside a substitute are being evaluated; names() calls author_hook()
    // when it falls back to zero.
    int names_depth = 0;
    Outs* author_capture = nullptr;
    const XmlNode* substituting = nullptr; // the names element whose substitute is being evaluated
    // Variables that a substitute has already printed in place of missing names. variable(),
    // has_variable(), date() and names_inner() treat them as absent for the rest of the item. The
    // transparent comparator allows lookup by string_view without building a string.
    std::set<std::string, std::less<>> suppressed;
    // Used as a log with marks: names_inner() notes its size before trying an alternative, then
    // either suppresses what was added since or cuts the log back to the mark.
    std::vector<std::string> printed; // the variables that gave text, in order

    // Looks on the element first, then on the citation or bibliography element, then on the style
    // root, and ends with the fallback. The inherited name can differ from the element's own, as
    // "delimiter" on a name is "name-delimiter" further up. An attribute that is present but empty
    // ends the search, so a style can override an inherited value with nothing.
    std::string attr(const XmlNode& n, std::string_view name, std::string_view inherited, std::string_view fallback) const
    {
        if (const auto* v = n.attr(name))
            return *v;
        if (scope)
            if (const auto* v = scope->attr(inherited))
                return *v;
        if (const auto* v = s.root.attr(inherited))
            return *v;
        return std::string(fallback);
    }

    // ---- variables

    std::string variable(std::string_view name)
    {
        // This lookup does not touch the group counters; callers that print the value report it
        // through note_call(). Suppression comes first so that it also covers computed variables
        // such as the citation number.
        if (suppressed.contains(name))
            return {};
        // A number of zero or below means none has been assigned, and the variable then counts as
        // empty.
        if (name == "citation-number")
            return r.state->citation_number > 0 ? std::to_string(r.state->citation_number) : std::string();
        if (name == "year-suffix")
            return year_suffix_text(r.state->year_suffix);
        if (name == "locator")
            return r.cite && r.cite->locator ? r.cite->locator->value : std::string();
        // The item's own values come before the derived ones below, so a "citation-label" or
        // "page-first" supplied with the work wins over one worked out here.
        if (auto it = item.variables.find(name); it != item.variables.end())
            return it->second;
        if (name == "citation-label")
            return citation_label();
        // The first page, where the work gives its pages only: "3027" of "3027-3036".
        if (name == "page-first")
            if (auto it = item.variables.find("page"); it != item.variables.end()) {
                std::string pages = markup_plain(it->second);
                std::size_t end = pages.find_first_of("-,&");
                // The en dash is three bytes in UTF-8, so it needs its own search. When it is
                // absent, find returns npos, which is never below end; when no ASCII separator was
                // found, end is npos and substr takes the whole text.
                if (std::size_t dash = pages.find("\xe2\x80\x93"); dash < end)
                    end = dash;
                std::string first = pages.substr(0, end);
                while (!first.empty() && first.back() == ' ')
                    first.pop_back();
                return first;
            }
        return {};
    }

    // The label of an item that has none: the first letters of its authors' family names
    // and two digits of its year, as "Ferr78" for one author, "DR01" for two to four,
    // "ABC+10" for more; the title stands in for missing authors.
    std::string citation_label() const
    {
        // The first of the three roles with a non-empty list is used; roles are not mixed in one
        // label.
        const std::vector<Name>* names = nullptr;
        for (const char* var : {"author", "editor", "translator"})
            if (auto it = item.names.find(var); it != item.names.end() && !it->second.empty()) {
                names = &it->second;
                break;
            }
        // Takes the first letters by code point and skips everything that is not a letter, so
        // "O'Brien" with a count of 4 gives "OBri". A literal name is preferred over the family
        // name.
        auto letters = [](const Name& n, int count) {
            const std::string& family = n.literal.empty() ? n.family : n.literal;
            icu::UnicodeString u = icu::UnicodeString::fromUTF8(family);
            std::u16string picked;
            for (int32_t i = 0, letters = 0; i < u.length() && letters < count;) {
                UChar32 c = u.char32At(i);
                if (u_isalpha(c)) {
                    // Characters beyond the basic plane need two UTF-16 units; both halves are
                    // stored so that the conversion back to UTF-8 sees a valid pair.
                    if (U_IS_BMP(c))
                        picked.push_back(static_cast<char16_t>(c));
                    else
                        picked.append({static_cast<char16_t>(U16_LEAD(c)), static_cast<char16_t>(U16_TRAIL(c))});
                    ++letters;
                }
                i += U16_LENGTH(c);
            }
            std::string out;
            platform::unicode::append_utf8(picked, out);
            return out;
        };
        std::string label;
        if (names) {
            if (names->size() == 1)
                label = letters(names->front(), 4);
            else
                for (std::size_t i = 0; i < std::min<std::size_t>(names->size(), names->size() > 4 ? 3 : 4); ++i)
                    label += letters((*names)[i], 1);
            if (names->size() > 4)
                label += "+";
        } else if (auto it = item.variables.find("title"); it != item.variables.end()) {
            label = letters(Name{markup_plain(it->second), {}, {}, {}, {}, {}}, 4);
        }
        // Year 0 stands for no year and adds nothing. The sign is dropped and two digits are kept,
        // so 2005 gives "05".
        if (auto it = item.dates.find("issued"); it != item.dates.end() && it->second.begin.year != 0)
            label += fmt::format("{:02}", std::abs(it->second.begin.year) % 100);
        return label;
    }

    // Answers the "variable" condition of test(). Unlike variable() it also knows names and dates:
    // an empty name list counts as absent, while a date counts as soon as it has an entry. A
    // transparent locator counts as present even without a value, in line with text(), which
    // prints a placeholder for it.
    bool has_variable(std::string_view name)
    {
        if (suppressed.contains(name))
            return false;
        if (name == "locator")
            return r.cite && r.cite->locator && (r.cite->locator->transparent || !r.cite->locator->value.empty());
        if (name == "citation-label")
            return !variable(name).empty();
        if (auto it = item.names.find(name); it != item.names.end())
            return !it->second.empty();
        if (item.dates.contains(name))
            return true;
        return !variable(name).empty();
    }

    // Elements that print a variable must report here whether they found a value, because group()
    // decides from these counts whether it appears at all. Terms, labels and fixed values do not
    // report, apart from the "no date" term.
    void note_call(bool nonempty)
    {
        ++called;
        if (nonempty)
            ++rendered;
    }

    // ---- text

    // `of_item`: whether the text is the work's own, whose language decides title case,
    // rather than a term of the locale.
    Outs finish(const XmlNode& n, Outs inner, bool of_item = true)
    {
        // Common last step for text, numbers, labels, dates, names and groups. The order matters:
        // periods are stripped and case is applied to the bare content, then quotation marks go
        // round it, and decorate() adds formatting and affixes outside the quotes. Blank content
        // leaves early, so no stray quotes or affixes are printed.
        if (blank(inner))
            return {};
        if (n.attr_or("strip-periods", "") == "true")
            strip_periods(inner);
        apply_case(inner, n.attr_or("text-case", ""), t, english || !of_item);
        // Quotation marks are formatting, as italics are: a sort key is the text alone.
        if (n.attr_or("quotes", "") == "true" && !r.sort_mode) {
            // Runs before the outer marks are inserted, so that it works on the quotes within the
            // text and not on the pair added below.
            level_quotes(inner, t, 1);
            inner.insert(inner.begin(), text_out(t.term("open-quote")));
            Out close = text_out(t.term("close-quote"));
            close.takes_punctuation = true;
            inner.push_back(std::move(close));
        }
        return decorate(n, std::move(inner), t);
    }

    Outs text(const XmlNode& n)
    {
        Outs inner;
        if (const auto* v = n.attr("variable")) {
            std::string_view name = *v;
            std::string value;
            // The short form is read from a variable of its own, such as "container-title-short"
            // for "container-title". If that is empty the full value is used, so asking for a
            // short form does not make an element vanish.
            if (n.attr_or("form", "") == "short") {
                value = variable(std::string(name) + "-short");
                if (value.empty() && name == "title")
                    value = variable("title-short");
            }
            if (value.empty())
                value = variable(name);
            // A transparent locator has no text to print at this point. It is reported as
            // rendered, so the group around it survives, and a Locator node with the index of the
            // cite marks its place in the output.
            bool transparent = name == "locator" && r.cite && r.cite->locator && r.cite->locator->transparent;
            note_call(!value.empty() || transparent);
            if (!value.empty())
                printed.emplace_back(name);
            if (transparent) {
                Out o;
                o.kind = Node::Kind::Locator;
                o.locator_item = r.cite_index;
                inner.push_back(std::move(o));
            } else if (value.empty()) {
                // The branches below read r.cite->locator without checking it. That depends on
                // this return: variable() gives a non-empty locator only when both the cite and
                // its locator exist.
                return {};
            } else if (name == "page" || (name == "locator" && r.cite->locator->label == "page")) {
                inner.push_back(text_out(format_page_range(markup_plain(value), s.page_range_format, t)));
            } else if (name == "locator"
                       && (numeric_text(value) || value.find_first_not_of("ivxlcdmIVXLCDM-, &") == std::string::npos)) {
                // A range of chapters or verses, in figures or roman numerals, takes the
                // dash a range of pages takes.
                std::string dashed;
                // Replacing byte by byte is sound in UTF-8, since the hyphen's byte value does not
                // occur inside a longer character. "3-5" becomes "3–5" and "iv-vi" becomes
                // "iv–vi".
                for (char c : value)
                    dashed += c == '-' ? std::string("\xe2\x80\x93") : std::string(1, c);
                inner.push_back(text_out(std::move(dashed)));
            } else if (name == "URL" || name == "DOI") {
                Out o;
                o.kind = Node::Kind::Link;
                o.text = markup_plain(value);
                // A DOI that already starts with "http" is used as the link target unchanged; a
                // bare one gets the resolver's address in front. The visible text stays as given
                // in both cases.
                o.url = name == "DOI" && !o.text.starts_with("http") ? "https://doi.org/" + o.text : o.text;
                inner.push_back(std::move(o));
            } else {
                inner = markup_outs(value, t);
            }
            // Empty values have returned by now, so this marks a suffix that was really printed
            // and keeps the year of a later date from adding it again.
            if (name == "year-suffix")
                year_suffix_done = true;
        } else if (const auto* m = n.attr("macro")) {
            const XmlNode& macro = *s.macros.at(*m);
            // A macro opens no group of its own: the counters are not reset, so the variables it
            // calls count towards the group in which the macro is used.
            inner = children(macro);
        } else if (const auto* term = n.attr("term")) {
            inner.push_back(text_out(t.term(*term, n.attr_or("form", "long"), n.attr_or("plural", "false") == "true")));
            inner.back().term = true;
            // "n.d." stands for the date: a group that holds it is not empty, and it takes
            // the year suffix where the style prints none itself: "n.d.a", "n.d.b".
            if (*term == "no date") {
                note_call(true);
                if (r.state->year_suffix > 0 && !s.renders_year_suffix && !year_suffix_done && !r.sort_mode) {
                    inner.push_back(text_out(year_suffix_text(r.state->year_suffix)));
                    year_suffix_done = true;
                }
            }
        } else if (const auto* value = n.attr("value")) {
            inner.push_back(text_out(*value));
        }
        // Terms and fixed values pass false here, which makes finish() permit title case for them
        // whatever the language of the work.
        return finish(n, std::move(inner), n.attr("variable") || n.attr("macro"));
    }

    Outs group(const XmlNode& n)
    {
        // The counts of the group around are put aside, so that this group is judged by its own
        // variables alone.
        int saved_called = called, saved_rendered = rendered;
        called = rendered = 0;
        Outs inner = children(n, n.attr_or("delimiter", ""));
        // A group disappears when it called variables and all of them were empty: "vol." followed
        // by a missing volume leaves called at 1 and rendered at 0, and the label goes too. A
        // group of terms alone has called at 0 and is kept.
        bool suppress = called > 0 && rendered == 0;
        bool nonempty = rendered > 0;
        // To the group around, this one counts as a single call however many variables it holds,
        // and as no call if it holds none. These lines must run before the early return, or a
        // suppressed group would leave the outer counts cleared.
        called = saved_called + (called > 0 ? 1 : 0);
        rendered = saved_rendered + (nonempty ? 1 : 0);
        if (suppress)
            return {};
        return finish(n, std::move(inner));
    }

    // ---- conditions

    bool test(const XmlNode& n)
    {
        // Each word of each known attribute gives one result, and match combines them all at once.
        // With the default "all", variable="title URL" needs both variables, and a further type
        // attribute must hold as well.
        std::string_view match = n.attr_or("match", "all");
        std::vector<bool> results;
        auto words = [](std::string_view list) {
            std::vector<std::string_view> out;
            std::size_t i = 0;
            while (i < list.size()) {
                std::size_t j = list.find(' ', i);
                if (j == std::string_view::npos)
                    j = list.size();
                // Skips the empty words that repeated or leading spaces would produce; they would
                // otherwise count as failed conditions.
                if (j > i)
                    out.push_back(list.substr(i, j - i));
                i = j + 1;
            }
            return out;
        };
        for (const auto& [name, value] : n.attrs) {
            if (name == "match")
                continue;
            for (auto w : words(value)) {
                bool ok = false;
                if (name == "type")
                    ok = item.type == w;
                else if (name == "variable")
                    ok = has_variable(w);
                else if (name == "is-numeric")
                    ok = numeric_text(markup_plain(variable(w)));
                else if (name == "is-uncertain-date")
                    ok = item.dates.contains(w) && item.dates.at(std::string(w)).circa;
                else if (name == "locator")
                    ok = r.cite && r.cite->locator && (r.cite->locator->label == w || (w == "sub-verbo" && r.cite->locator->label == "sub verbo"));
                else if (name == "disambiguate")
                    ok = (w == "true") == r.state->disambiguate;
                else if (name == "position") {
                    // The positions nest: a cite that is IbidWithLocator also satisfies "ibid" and
                    // "subsequent". "near-note" needs a position other than first or none, and the
                    // near_note flag of the request besides. An unknown word counts as a failed
                    // condition.
                    auto p = r.position;
                    if (w == "first")
                        ok = p == Position::First;
                    else if (w == "subsequent")
                        ok = p == Position::Subsequent || p == Position::Ibid || p == Position::IbidWithLocator;
                    else if (w == "ibid")
                        ok = p == Position::Ibid || p == Position::IbidWithLocator;
                    else if (w == "ibid-with-locator")
                        ok = p == Position::IbidWithLocator;
                    else if (w == "near-note")
                        ok = p != Position::First && p != Position::None && r.near_note;
                } else
                    continue;
                results.push_back(ok);
            }
        }
        // A branch without any recognised condition is not taken, even with match="none", where an
        // empty set of results would otherwise succeed.
        if (results.empty())
            return false;
        if (match == "any")
            return std::find(results.begin(), results.end(), true) != results.end();
        if (match == "none")
            return std::find(results.begin(), results.end(), true) == results.end();
        return std::find(results.begin(), results.end(), false) == results.end();
    }

    // The branch's elements stand in the group around as if written there, between its delimiters.
    Outs choose(const XmlNode& n, std::string_view delimiter)
    {
        // Branches are tried in order and the first that holds is final, even if it then renders
        // nothing. An "else" is taken without a test, so branches after it are not reached. No
        // counters are reset, so the calls of the branch belong to the group around.
        for (const auto& branch : n.children)
            if (branch.tag == "else" || test(branch))
                return children(branch, delimiter);
        return {};
    }

    // ---- numbers and labels

    Outs number(const XmlNode& n)
    {
        std::string_view var = n.attr_or("variable", "");
        std::string marked = variable(var);
        note_call(!marked.empty());
        if (marked.empty())
            return {};
        printed.emplace_back(var);
        std::string value = markup_plain(marked);
        std::string_view form = n.attr_or("form", "numeric");
        std::string out;
        if (numeric_text(value)) {
            // Ordinals can depend on the gender of the noun they count, so variables are mapped to
            // the term that carries it: "number-of-volumes" asks for the gender of "volume".
            std::string_view gender = t.gender_of(var == "number-of-volumes" ? "volume" : var == "edition" ? "edition" : var);
            std::size_t i = 0;
            // Splits the value into runs of letters and digits and the separators between them,
            // and converts runs that are plain numbers. "2-4" as ordinals gives the ordinal of 2,
            // an en dash and the ordinal of 4, while a run such as "12a" is copied unchanged. Each
            // pass consumes at least one character, so the loop ends.
            while (i < value.size()) {
                std::size_t j = i;
                // The cast is required: std::isalnum is undefined for the negative values that
                // bytes beyond ASCII have where char is signed.
                while (j < value.size() && std::isalnum(static_cast<unsigned char>(value[j])))
                    ++j;
                std::string token = value.substr(i, j - i);
                // Nine digits at most, so the result of std::atol fits even where long has 32
                // bits.
                bool plain_number = !token.empty() && std::all_of(token.begin(), token.end(), is_ascii_digit) && token.size() < 10;
                if (plain_number && form == "ordinal")
                    out += t.ordinal(std::atol(token.c_str()), gender, false);
                else if (plain_number && form == "long-ordinal")
                    out += t.ordinal(std::atol(token.c_str()), gender, true);
                else if (plain_number && form == "roman")
                    out += roman(std::atol(token.c_str()));
                else
                    out += token;
                while (j < value.size() && !std::isalnum(static_cast<unsigned char>(value[j]))) {
                    if (value[j] == '-')
                        out += "\xe2\x80\x93";
                    else
                        out += value[j];
                    ++j;
                }
                i = j;
            }
            Outs inner;
            inner.push_back(text_out(out));
            return finish(n, std::move(inner));
        }
        // Text that is not numeric keeps its inline markup, which is why the marked value is
        // passed on here and not the plain one.
        return finish(n, markup_outs(marked, t));
    }

    // Judges number by punctuation, not by size: "3-5", "3, 7" and "3 and 7" are plural, "12" is
    // singular. The spaces around "and" keep words that merely contain those letters from
    // matching.
    static bool plural_value(std::string_view v)
    {
        return v.find('-') != std::string_view::npos || v.find(',') != std::string_view::npos || v.find('&') != std::string_view::npos
               || v.find("\xe2\x80\x93") != std::string_view::npos || v.find(" and ") != std::string_view::npos;
    }

    // A label of a variable; with `count` set, of a name list of that many names.
    Outs label(const XmlNode& n, const std::pair<std::string, std::size_t>* count)
    {
        // A sort key holds the work's data, not the locale's words for it.
        if (r.sort_mode)
            return {};
        std::string_view var = count ? std::string_view(count->first) : n.attr_or("variable", "");
        std::string term_name(var);
        bool many = false;
        std::string_view plural = n.attr_or("plural", "contextual");
        if (count) {
            // This is the length of the whole list, not the number of names left after et-al
            // shortening, so one shown name with "et al." still takes a plural label.
            many = count->second > 1;
        } else if (var == "locator") {
            if (!r.cite || !r.cite->locator)
                return {};
            term_name = r.cite->locator->label;
            many = plural_value(r.cite->locator->value);
        } else {
            std::string value = markup_plain(variable(var));
            if (value.empty())
                return {};
            // These two variables hold an amount, so their value decides: 250 pages is plural
            // though the text has no separator. Their term is that of the thing counted, "page" or
            // "volume".
            if (var == "number-of-pages" || var == "number-of-volumes")
                many = std::atol(value.c_str()) > 1;
            else
                many = plural_value(value);
            if (var == "number-of-pages")
                term_name = "page";
            else if (var == "number-of-volumes")
                term_name = "volume";
        }
        // "always" and "never" override what was worked out from the content; any other value
        // leaves the contextual choice in place.
        if (plural == "always")
            many = true;
        else if (plural == "never")
            many = false;
        std::string text = t.term(term_name, n.attr_or("form", "long"), many);
        if (text.empty())
            return {};
        // note_call() is deliberately absent from this method: a label beside an empty variable
        // must not keep its group alive.
        Outs inner;
        inner.push_back(text_out(std::move(text)));
        return finish(n, std::move(inner), false);
    }

    // ---- dates

    std::string date_sort(const Date& d)
    {
        // Fixed widths let plain text comparison follow year, month and day. 5 March 2004 becomes
        // "0", "02004", "03", "05", thus "0020040305". Unknown months and days are 0 and give
        // "00", which puts a bare year ahead of the dated works of that year.
        auto part = [](const DateParts& p) {
            return fmt::format("{}{:05}{:02}{:02}", p.year < 0 ? '-' : '0', std::abs(p.year), p.month, p.day);
        };
        std::string out = part(d.begin);
        if (d.end)
            out += "/" + part(*d.end);
        return out;
    }

    // `suffix_here`: whether this year may take the year suffix (the end of a range of years does).
    Outs date_part(const XmlNode& p, const XmlNode* over, const DateParts& d, bool drop_suffix, bool suffix_here = true)
    {
        // Renders one year, month or day. p supplies the settings and over, when given, the
        // style's changes to a part of the locale's format. A component of 0 is unknown and yields
        // nothing, its affixes included.
        std::string_view name = p.attr_or("name", "");
        // The override is consulted attribute by attribute, so a style can change the form of a
        // month and still keep the locale's prefix and suffix for it.
        auto get = [&](std::string_view a, std::string_view fb) -> std::string {
            if (over)
                if (const auto* v = over->attr(a))
                    return *v;
            return std::string(p.attr_or(a, fb));
        };
        std::string form = get("form", name == "month" ? "long" : name == "year" ? "long" : "numeric");
        std::string text;
        if (name == "year") {
            if (d.year == 0)
                return {};
            // The sign is expressed by a term after the number: -44 prints "44" and the "bc" term,
            // and years 1 to 999 take the "ad" term. This holds for the short form too.
            int y = std::abs(d.year);
            text = form == "short" ? fmt::format("{:02}", y % 100) : std::to_string(y);
            if (d.year < 0)
                text += t.term("bc");
            else if (d.year < 1000)
                text += t.term("ad");
        } else if (name == "month") {
            if (d.month == 0)
                return {};
            // Months 13 to 16 encode seasons, so 14 looks up "season-02". They are tested before
            // the form, since a number such as 14 must not be printed as a month.
            if (d.month >= 13 && d.month <= 16)
                text = t.term(fmt::format("season-{:02}", d.month - 12));
            else if (form == "numeric")
                text = std::to_string(d.month);
            else if (form == "numeric-leading-zeros")
                text = fmt::format("{:02}", d.month);
            else
                text = t.term(fmt::format("month-{:02}", d.month), form == "short" ? "short" : "long");
        } else if (name == "day") {
            if (d.day == 0)
                return {};
            // Where the locale limits day ordinals, the first of the month alone takes one and
            // other days fall through to the plain number. The ordinal agrees with the gender of
            // the month's name.
            if (form == "numeric-leading-zeros")
                text = fmt::format("{:02}", d.day);
            else if (form == "ordinal" && (!t.limit_day_ordinals() || d.day == 1))
                text = t.ordinal(d.day, t.gender_of(fmt::format("month-{:02}", d.month)), false);
            else
                text = std::to_string(d.day);
        }
        Outs inner;
        inner.push_back(text_out(std::move(text)));
        if (get("strip-periods", "") == "true")
            strip_periods(inner);
        apply_case(inner, get("text-case", ""), t);
        // Formatting is merged field by field: what the override sets wins, the rest stays as in
        // the locale's part.
        Fmt f = read_fmt(p);
        if (over) {
            Fmt o = read_fmt(*over);
            if (o.font_style) f.font_style = o.font_style;
            if (o.font_variant) f.font_variant = o.font_variant;
            if (o.font_weight) f.font_weight = o.font_weight;
            if (o.underline) f.underline = o.underline;
            if (o.vertical_align) f.vertical_align = o.vertical_align;
        }
        // The affixes are added after this wrap and so stay outside the formatting of the part.
        Outs out = wrap(std::move(inner), f, Display::Inline);
        std::string prefix = get("prefix", ""), suffix = get("suffix", "");
        if (!prefix.empty())
            out.insert(out.begin(), text_out(prefix));
        if (!suffix.empty() && !drop_suffix)
            out.push_back(text_out(suffix));
        if (name == "year" && suffix_here && r.state->year_suffix > 0 && !s.renders_year_suffix && !year_suffix_done && !r.sort_mode) {
            // placed before the suffix
            Out ys = text_out(year_suffix_text(r.state->year_suffix));
            // Taken after the last push_back, which may have invalidated any earlier iterator.
            // With year 2004, suffix letter "a" and a part suffix of ")", stepping back by one
            // gives "2004a)" and not "2004)a".
            auto at = out.end();
            if (!suffix.empty() && !drop_suffix)
                --at;
            out.insert(at, std::move(ys));
            year_suffix_done = true;
        }
        return out;
    }

    Outs date(const XmlNode& n)
    {
        std::string_view var = n.attr_or("variable", "");
        auto it = item.dates.find(var);
        if (it == item.dates.end() || suppressed.contains(var)) {
            // A missing or already printed date still counts as a call, so a group that depends on
            // it can be dropped.
            note_call(false);
            return {};
        }
        note_call(true);
        printed.emplace_back(var);
        const Date& d = it->second;
        if (r.sort_mode) {
            // A date as a macro sorts by the parts the macro shows: works of one year
            // tie in a style that prints the year alone.
            bool month = true;
            bool day = true;
            // A localized date shows what date-parts asks for, everything by default; otherwise
            // the element's own date-part children tell which parts are shown.
            if (n.attr("form")) {
                std::string_view which = n.attr_or("date-parts", "year-month-day");
                month = which != "year";
                day = which == "year-month-day";
            } else {
                auto shows = [&](std::string_view part) {
                    return std::any_of(n.children.begin(), n.children.end(),
                                       [&](const XmlNode& c) { return c.tag == "date-part" && c.attr_or("name", "") == part; });
                };
                month = shows("month");
                day = shows("day");
            }
            // Works on a copy, as the item's date must keep its month and day for other elements.
            // Parts that are not shown are set to 0, so they sort as "00" and works of the same
            // year tie.
            Date shown = d;
            for (DateParts* p : {&shown.begin, shown.end ? &*shown.end : nullptr}) {
                if (p && !month)
                    p->month = 0;
                if (p && !day)
                    p->day = 0;
            }
            Outs inner;
            inner.push_back(text_out(date_sort(shown)));
            // Returns without finish(), so affixes, case and formatting stay out of the sort key.
            return inner;
        }
        Outs inner;
        if (!d.literal.empty()) {
            // A literal stands for the whole date: where the year would stand, once, and
            // not again where only a month or a day would.
            bool year = n.attr("form") != nullptr;
            for (const auto& p : n.children)
                year = year || (p.tag == "date-part" && p.attr_or("name", "") == "year");
            if (!year && std::any_of(n.children.begin(), n.children.end(), [](const XmlNode& p) { return p.tag == "date-part"; }))
                return {};
            inner.push_back(text_out(d.literal));
            return finish(n, std::move(inner));
        }
        // The parts and their order: the locale's for a localized date, else the element's own.
        std::vector<std::pair<const XmlNode*, const XmlNode*>> parts; // part, override
        std::string delimiter(n.attr_or("delimiter", ""));
        // The locale's format fixes which parts exist and in what order. The element's own
        // children do not add parts here; they act as overrides for the part of the same name, and
        // the locale's delimiter replaces the element's.
        if (const auto* form = n.attr("form")) {
            const XmlNode* format = t.date_format(*form);
            if (!format)
                return {};
            std::string_view which = n.attr_or("date-parts", "year-month-day");
            for (const auto& p : format->children) {
                if (p.tag != "date-part")
                    continue;
                std::string_view pn = p.attr_or("name", "");
                if ((pn == "day" && which != "year-month-day") || (pn == "month" && which == "year"))
                    continue;
                const XmlNode* over = nullptr;
                for (const auto& c : n.children)
                    if (c.tag == "date-part" && c.attr_or("name", "") == pn)
                        over = &c;
                parts.emplace_back(&p, over);
            }
            delimiter = format->attr_or("delimiter", "");
        } else {
            for (const auto& p : n.children)
                if (p.tag == "date-part")
                    parts.emplace_back(&p, nullptr);
        }
        // Ranks the units from largest to smallest, with names other than year and month ranked as
        // days. Comparing ranks with differs below separates what both ends of a range share from
        // what must be printed twice.
        auto unit = [](std::string_view name) { return name == "year" ? 0 : name == "month" ? 1 : 2; };
        // The value 3 lies beyond all units, so for a single date, or a range whose ends are
        // equal, each part is printed once from the begin date.
        int differs = 3; // the largest unit that differs between begin and end
        if (d.end && !(*d.end == d.begin)) {
            if (d.end->year != d.begin.year)
                differs = 0;
            else if (d.end->month != d.begin.month)
                differs = 1;
            else
                differs = 2;
        }
        bool range_done = false;
        // Parts larger than the differing unit are printed once, the others as one run for begin
        // and end. In day-month-year order, 3 May to 7 May 2004 has differs at 2 and gives "3–7
        // May 2004"; 3 May to 7 June has differs at 1 and gives "3 May–7 June 2004".
        for (std::size_t i = 0; i < parts.size(); ++i) {
            std::string_view pn = parts[i].first->attr_or("name", "");
            if (unit(pn) < differs) {
                join_into(inner, date_part(*parts[i].first, parts[i].second, d.begin, false), delimiter);
                continue;
            }
            if (range_done)
                continue;
            // The run of parts at or below the differing unit, begin then end.
            std::size_t j = i;
            while (j < parts.size() && unit(parts[j].first->attr_or("name", "")) >= differs)
                ++j;
            // The delimiter comes from the part whose unit differs, so a style can set a different
            // one for ranges of years and of days. An en dash is the default.
            std::string range_delimiter = "\xe2\x80\x93";
            for (std::size_t k = i; k < j; ++k)
                if (unit(parts[k].first->attr_or("name", "")) == differs)
                    if (const auto* rd = parts[k].first->attr("range-delimiter"))
                        range_delimiter = *rd;
            Outs begin, end;
            // The last part before the range delimiter loses its suffix, which would otherwise
            // stand between the date and the dash. When the years differ, the begin year may not
            // take the year suffix either, which leaves the letter for the end year: "2004–2005a".
            for (std::size_t k = i; k < j; ++k)
                join_into(begin, date_part(*parts[k].first, parts[k].second, d.begin, k + 1 == j && differs < 3, differs != 0), delimiter);
            if (differs < 3)
                for (std::size_t k = i; k < j; ++k)
                    join_into(end, date_part(*parts[k].first, parts[k].second, *d.end, false), delimiter);
            Outs run = std::move(begin);
            // An end date whose shown parts are all unknown renders blank, and the begin date then
            // stands alone without a trailing dash.
            if (!blank(end)) {
                run.push_back(text_out(range_delimiter));
                for (auto& e : end)
                    run.push_back(std::move(e));
            }
            join_into(inner, std::move(run), delimiter);
            range_done = true;
            // Jumps to the last part of the run, as the loop's increment then moves past it.
            i = j - 1;
        }
        return finish(n, std::move(inner));
    }

    // ---- names

    std::string initials(std::string_view given, std::string_view with) const
    {
        // Shortens given names word by word. With ". " as the text after each initial, "Jean-Luc"
        // gives "J.-L." when the style keeps hyphens and "J. L." when it does not.
        std::string out;
        std::size_t i = 0;
        bool hyphen = false;
        while (i < given.size()) {
            while (i < given.size() && (given[i] == ' ' || given[i] == '.' || given[i] == '-')) {
                if (given[i] == '-')
                    hyphen = true;
                ++i;
            }
            if (i >= given.size())
                break;
            std::size_t j = i;
            while (j < given.size() && given[j] != ' ' && given[j] != '.' && given[j] != '-')
                ++j;
            // Goes through ICU so that the initial is a whole character; cutting the first byte of
            // an accented letter would leave broken UTF-8.
            icu::UnicodeString word = icu::UnicodeString::fromUTF8(given.substr(i, j - i));
            UChar32 c = word.char32At(0);
            icu::UnicodeString first(word, 0, U16_LENGTH(c));
            if (!out.empty()) {
                if (hyphen && s.initialize_with_hyphen) {
                    // Removes the space left by the previous initial, so that the hyphen joins
                    // directly: "J.-L." and not "J. -L.".
                    while (!out.empty() && out.back() == ' ')
                        out.pop_back();
                    out += "-";
                }
            }
            hyphen = false;
            if (u_isupper(c) || !u_isalpha(c)) {
                platform::unicode::append_utf8(first, out);
                out += with;
            } else { // a lower-case word ("de") stays a word
                platform::unicode::append_utf8(word, out);
                out += " ";
            }
            i = j;
        }
        // The text after the last initial may end in a space; it is trimmed because callers add
        // their own separator.
        while (!out.empty() && out.back() == ' ')
            out.pop_back();
        return out;
    }

    // Compares two lists name by name in all six fields. The same people in another order are not
    // the same list.
    static bool same_names(const std::vector<Name>& a, const std::vector<Name>& b)
    {
        auto key = [](const Name& n) {
            return std::tie(n.family, n.given, n.dropping_particle, n.non_dropping_particle, n.suffix, n.literal);
        };
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](const Name& x, const Name& y) { return key(x) == key(y); });
    }

    // Text for sorting by a names variable, family name first. For family "Berg", given "Jan" and
    // non-dropping particle "van", a demotion of "sort-only" gives "Berg Jan van", while "never"
    // gives "van Berg Jan". A literal name is used as it is.
    std::string sort_name(const Name& nm) const
    {
        if (!nm.literal.empty())
            return nm.literal;
        std::string out;
        if (s.demote != "never" && s.demote != "")
            out = nm.family;
        else
            out = (nm.non_dropping_particle.empty() ? "" : nm.non_dropping_particle + " ") + nm.family;
        std::string given = nm.given;
        if (s.demote == "sort-only" || s.demote == "display-and-sort" || s.demote.empty()) {
            if (!nm.dropping_particle.empty())
                given += " " + nm.dropping_particle;
            if (!nm.non_dropping_particle.empty())
                given += " " + nm.non_dropping_particle;
        }
        if (!given.empty())
            out += " " + given;
        if (!nm.suffix.empty())
            out += " " + nm.suffix;
        return out;
    }

    // The settings of one name list after inheritance has been resolved. The node pointers are
    // borrowed from the style tree and are null where the style has no such element.
    struct NameOpts {
        std::string and_;
        std::string delimiter;
        std::string precedes_last;
        std::string precedes_et_al;
        // Zero, here or in et_al_use_first, turns shortening off.
        int et_al_min = 0;
        int et_al_use_first = 0;
        bool et_al_use_last = false;
        std::string initialize_with;
        bool initialize = true;
        // Kept apart from the text itself because an empty initialize-with means initials with
        // nothing after them, whereas a missing one means that given names are printed in full.
        bool has_initialize_with = false;
        std::string as_sort_order;
        std::string sort_separator;
        std::string form;
        const XmlNode* family_part = nullptr;
        const XmlNode* given_part = nullptr;
        const XmlNode* node = nullptr;
    };

    NameOpts name_opts(const XmlNode* name)
    {
        // Stands in for a missing name element, so that inherited values and defaults are found by
        // the same lookups.
        static const XmlNode empty;
        const XmlNode& n = name ? *name : empty;
        NameOpts o;
        o.node = name;
        o.and_ = attr(n, "and", "and", "");
        o.delimiter = attr(n, "delimiter", "name-delimiter", ", ");
        o.precedes_last = attr(n, "delimiter-precedes-last", "delimiter-precedes-last", "contextual");
        o.precedes_et_al = attr(n, "delimiter-precedes-et-al", "delimiter-precedes-et-al", "contextual");
        bool subsequent = r.position == Position::Subsequent || r.position == Position::Ibid || r.position == Position::IbidWithLocator;
        o.et_al_min = std::atoi(attr(n, "et-al-min", "et-al-min", "0").c_str());
        o.et_al_use_first = std::atoi(attr(n, "et-al-use-first", "et-al-use-first", "0").c_str());
        // All repeated positions, ibid included, use the subsequent limits. Each replaces its
        // general counterpart only if it is set, so a style may give just one of them.
        if (subsequent) {
            auto sm = attr(n, "et-al-subsequent-min", "et-al-subsequent-min", "");
            auto su = attr(n, "et-al-subsequent-use-first", "et-al-subsequent-use-first", "");
            if (!sm.empty())
                o.et_al_min = std::atoi(sm.c_str());
            if (!su.empty())
                o.et_al_use_first = std::atoi(su.c_str());
        }
        o.et_al_use_last = attr(n, "et-al-use-last", "et-al-use-last", "false") == "true";
        // The limits of a sort request are applied last, so they win over those of the style, the
        // subsequent ones included.
        if (r.sort_mode) {
            if (r.sort_names_min)
                o.et_al_min = *r.sort_names_min;
            if (r.sort_names_use_first)
                o.et_al_use_first = *r.sort_names_use_first;
            if (r.sort_names_use_last)
                o.et_al_use_last = *r.sort_names_use_last != 0;
        }
        o.has_initialize_with = !!n.attr("initialize-with") || (scope && scope->attr("initialize-with")) || s.root.attr("initialize-with");
        o.initialize_with = attr(n, "initialize-with", "initialize-with", "");
        o.initialize = attr(n, "initialize", "initialize", "true") == "true";
        // Sort keys put every name in family-first order, whatever the style displays.
        o.as_sort_order = r.sort_mode ? "all" : attr(n, "name-as-sort-order", "name-as-sort-order", "");
        o.sort_separator = attr(n, "sort-separator", "sort-separator", ", ");
        o.form = attr(n, "form", "name-form", "long");
        if (name)
            for (const auto& c : name->children)
                if (c.tag == "name-part")
                    (c.attr_or("name", "") == "family" ? o.family_part : o.given_part) = &c;
        return o;
    }

    // Applies the name-part settings to one half of a name: case first, then formatting, then
    // affixes outside it. Empty text returns early, so that no affix is printed for a missing
    // half.
    Outs name_piece(std::string text, const XmlNode* part)
    {
        Outs o;
        if (text.empty())
            return o;
        o.push_back(text_out(std::move(text)));
        if (!part)
            return o;
        apply_case(o, part->attr_or("text-case", ""), t);
        o = wrap(std::move(o), read_fmt(*part), Display::Inline);
        if (auto p = part->attr_or("prefix", ""); !p.empty())
            o.insert(o.begin(), text_out(std::string(p)));
        if (auto sfx = part->attr_or("suffix", ""); !sfx.empty())
            o.push_back(text_out(std::string(sfx)));
        return o;
    }

    Outs one_name(const Name& nm, const NameOpts& o, bool inverted, std::size_t index)
    {
        Outs out;
        if (!nm.literal.empty() || (nm.given.empty() && nm.family.empty())) {
            return name_piece(nm.literal.empty() ? nm.family : nm.literal, o.family_part);
        }
        // Disambiguation widens names in citations only, as far as the style's rule allows.
        int level = r.bibliography || r.sort_mode ? 0 : r.state->given_level;
        // Read for bibliographies and sort keys as well, so s.citation must not be null on any
        // path that renders a personal name.
        std::string_view rule = s.citation->attr_or("givenname-disambiguation-rule", "by-cite");
        if (rule.ends_with("with-initials"))
            level = std::min(level, 1);
        // Under the primary-name rules the first name of a list alone is widened; index carries
        // its place in the full list for this purpose.
        if (rule.starts_with("primary-name") && index > 0)
            level = 0;
        std::string form = o.form;
        if (form == "short" && level > 0)
            form = "long";
        std::string given = nm.given;
        bool use_initials = o.has_initialize_with && o.initialize && !(level >= 2);
        if (form == "long" && o.form == "short" && level == 1)
            use_initials = true;
        // A short form widened to initials may come from a style that sets no initialize-with; ".
        // " is then used.
        if (use_initials)
            given = initials(nm.given, o.has_initialize_with ? o.initialize_with : std::string(". "));
        std::string family = nm.family;
        std::string ndp = nm.non_dropping_particle;
        std::string dp = nm.dropping_particle;
        auto append = [&](Outs piece, std::string_view sep) {
            if (blank(piece))
                return;
            if (!out.empty() && !sep.empty())
                out.push_back(text_out(std::string(sep)));
            for (auto& p : piece)
                out.push_back(std::move(p));
        };
        // A particle that ends in an apostrophe joins the family name directly, as in "d'Aubert";
        // others take a space, as in "van Berg".
        std::string family_full = (ndp.empty() ? "" : ndp + (ndp.ends_with('\'') ? "" : " ")) + family;
        if (form == "short") {
            append(name_piece(family_full, o.family_part), "");
            return out;
        }
        if (!inverted) {
            std::string given_full = given + (dp.empty() ? "" : (given.empty() ? "" : " ") + dp);
            append(name_piece(given_full, o.given_part), "");
            append(name_piece(family_full, o.family_part), " ");
            if (!nm.suffix.empty())
                out.push_back(text_out(" " + nm.suffix));
            return out;
        }
        // A sort key demotes the particle where the style demotes it for sorting only.
        bool demote = s.demote == "display-and-sort" || (r.sort_mode && s.demote == "sort-only");
        std::string fam = demote ? family : family_full;
        std::string given_full = given + (dp.empty() ? "" : " " + dp) + (demote && !ndp.empty() ? " " + ndp : "");
        // A name without a given part but with a particle would start with a space, which would
        // double the one in the sort separator.
        while (!given_full.empty() && given_full.front() == ' ')
            given_full.erase(0, 1);
        append(name_piece(fam, o.family_part), "");
        append(name_piece(given_full, o.given_part), o.sort_separator);
        if (!nm.suffix.empty())
            out.push_back(text_out(o.sort_separator + nm.suffix));
        return out;
    }

    Outs name_list(const std::vector<Name>& list, const NameOpts& o, const XmlNode* et_al)
    {
        std::size_t count = list.size();
        std::size_t shown = count;
        bool truncated = false;
        // With et_al_min 4 and et_al_use_first 1, five names show one. Each extra name that
        // disambiguation asks for in a citation raises this by one; once it reaches the full
        // count, truncated is false and no "et al." follows.
        if (o.et_al_min > 0 && o.et_al_use_first > 0 && static_cast<int>(count) >= o.et_al_min) {
            int extra = r.bibliography || r.sort_mode ? 0 : r.state->extra_names;
            shown = std::min<std::size_t>(count, static_cast<std::size_t>(o.et_al_use_first + extra));
            truncated = shown < count;
        }
        // Gives the number of names that would be shown after shortening, which names_inner() adds
        // up over its variables.
        if (o.form == "count") {
            Outs c;
            c.push_back(text_out(std::to_string(shown)));
            return c;
        }
        Outs out;
        for (std::size_t i = 0; i < shown; ++i) {
            bool inverted = o.as_sort_order == "all" || (o.as_sort_order == "first" && i == 0);
            Outs piece = one_name(list[i], o, inverted, i);
            if (i > 0) {
                // A shortened list takes no "and", since the name printed last is not the last of
                // the work.
                bool last = i + 1 == shown && !truncated;
                if (last && !o.and_.empty()) {
                    bool prev_inverted = o.as_sort_order == "all" || (o.as_sort_order == "first" && i - 1 == 0);
                    // In the contextual case the delimiter comes before "and" from three names on:
                    // "A and B", but "A, B, and C".
                    bool delim = o.precedes_last == "always" || (o.precedes_last == "contextual" && shown >= 3)
                                 || (o.precedes_last == "after-inverted-name" && prev_inverted);
                    std::string and_text = o.and_ == "symbol" ? "&" : t.term("and");
                    out.push_back(text_out((delim ? o.delimiter : std::string(" ")) + and_text + " "));
                } else {
                    out.push_back(text_out(o.delimiter));
                }
            }
            for (auto& p : piece)
                out.push_back(std::move(p));
        }
        if (truncated) {
            // The ellipsis needs at least one name to leave out between the last shown and the
            // final one. With five names and three shown this gives "A, B, C, … E"; with four
            // shown nothing would be skipped, so "et al." is used instead.
            if (o.et_al_use_last && shown + 1 < count) {
                out.push_back(text_out(o.delimiter + "\xe2\x80\xa6 "));
                bool inverted = o.as_sort_order == "all";
                // Passes the name's true index, so the primary-name rules do not mistake it for
                // the first.
                for (auto& p : one_name(list.back(), o, inverted, count - 1))
                    out.push_back(std::move(p));
            } else {
                std::string term_name(et_al ? et_al->attr_or("term", "et-al") : "et-al");
                Outs e;
                e.push_back(text_out(t.term(term_name)));
                if (et_al)
                    e = wrap(std::move(e), read_fmt(*et_al), Display::Inline);
                bool delim = o.precedes_et_al == "always" || (o.precedes_et_al == "contextual" && shown >= 2)
                             || (o.precedes_et_al == "after-inverted-name" && (o.as_sort_order == "all" || (o.as_sort_order == "first" && shown == 1)));
                // A locale or style with an empty term adds nothing, and the separator before it
                // is left out too.
                if (!blank(e)) {
                    out.push_back(text_out(delim ? o.delimiter : std::string(" ")));
                    for (auto& p : e)
                        out.push_back(std::move(p));
                }
            }
        }
        return out;
    }

    // The outermost names element of an item is its author, whatever stands in for it.
    Outs names(const XmlNode& n, const XmlNode* inherit)
    {
        // Names inside a substitute pass through here as well. The depth count keeps author_hook()
        // from running on them, so that it sees the finished result of the outer element once.
        ++names_depth;
        Outs out = names_inner(n, inherit);
        --names_depth;
        return names_depth == 0 ? author_hook(std::move(out)) : out;
    }

    // `inherit` is the names element whose name, et-al and label a substitute's bare names use.
    Outs names_inner(const XmlNode& n, const XmlNode* inherit)
    {
        const XmlNode* name = n.child("name");
        const XmlNode* et_al = n.child("et-al");
        const XmlNode* lab = n.child("label");
        const XmlNode* subst = n.child("substitute");
        // The three settings are inherited as a set: a names element with any one of them of its
        // own takes nothing from the outer one.
        if (inherit && !name && !et_al && !lab) {
            name = inherit->child("name");
            et_al = inherit->child("et-al");
            lab = inherit->child("label");
        }
        // The label is placed before the names if it precedes the name element in the style, and
        // also if there is no name element to follow.
        bool label_first = false;
        for (const auto& c : n.children) {
            if (c.tag == "label" && !name)
                label_first = true;
            if (c.tag == "name")
                break;
            if (c.tag == "label")
                label_first = true;
        }
        NameOpts o = name_opts(name);
        std::string delimiter(n.attr_or("delimiter", ""));
        // Unlike attr(), an empty delimiter on the element does not end the search; the inherited
        // names-delimiter is then used.
        if (delimiter.empty()) {
            if (scope && scope->attr("names-delimiter"))
                delimiter = *scope->attr("names-delimiter");
            else if (s.root.attr("names-delimiter"))
                delimiter = *s.root.attr("names-delimiter");
        }
        Outs out;
        std::vector<std::string> used;
        std::size_t total = 0;
        std::string_view vars = n.attr_or("variable", "");
        // The same people as editor and translator are named once, as both.
        bool editor_translator = false;
        if (vars.find("editor") != std::string_view::npos && vars.find("translator") != std::string_view::npos) {
            // Neither role may be suppressed, because merging would print one that has already
            // appeared. After a merge the translator is skipped, the label uses the term
            // "editortranslator", and both roles are recorded as used.
            auto e = item.names.find("editor");
            auto tr = item.names.find("translator");
            editor_translator = e != item.names.end() && tr != item.names.end() && same_names(e->second, tr->second)
                                && !suppressed.contains("editor") && !suppressed.contains("translator");
        }
        std::size_t i = 0;
        while (i < vars.size()) {
            std::size_t j = vars.find(' ', i);
            if (j == std::string_view::npos)
                j = vars.size();
            std::string var(vars.substr(i, j - i));
            i = j + 1;
            if (var.empty() || suppressed.contains(var) || (editor_translator && var == "translator"))
                continue;
            auto it = item.names.find(var);
            if (it == item.names.end() || it->second.empty())
                continue;
            used.push_back(var);
            if (editor_translator && var == "editor")
                used.emplace_back("translator");
            Outs list = name_list(it->second, o, et_al);
            if (o.form == "count")
                total += static_cast<std::size_t>(std::atol(plain(list).c_str()));
            if (o.form != "count") {
                // Marked, so that a repeated author can be replaced without the label.
                Out marked;
                marked.kind = Node::Kind::Element;
                marked.name_list = true;
                marked.kids = std::move(list);
                list.clear();
                list.push_back(std::move(marked));
            }
            if (name)
                list = wrap(std::move(list), read_fmt(*name), Display::Inline);
            if (name && o.form != "count") {
                if (auto p = name->attr_or("prefix", ""); !p.empty())
                    list.insert(list.begin(), text_out(std::string(p)));
                if (auto sfx = name->attr_or("suffix", ""); !sfx.empty())
                    list.push_back(text_out(std::string(sfx)));
            }
            if (lab && o.form != "count") {
                std::pair<std::string, std::size_t> count{editor_translator && var == "editor" ? "editortranslator" : var,
                                                          it->second.size()};
                Outs l = label(*lab, &count);
                if (label_first)
                    l.insert(l.end(), std::make_move_iterator(list.begin()), std::make_move_iterator(list.end())), list = std::move(l);
                else
                    list.insert(list.end(), std::make_move_iterator(l.begin()), std::make_move_iterator(l.end()));
            }
            join_into(out, std::move(list), delimiter);
        }
        // In the count form the single lists are thrown away and one sum is printed: three authors
        // and two editors give "5".
        if (o.form == "count" && !used.empty()) {
            out.clear();
            out.push_back(text_out(std::to_string(total)));
        }
        // Alternatives are tried in order when none of the variables has names; the first that is
        // not blank is used.
        if (used.empty() && subst) {
            for (const auto& c : subst->children) {
                // State saved so that a failed alternative leaves no trace; otherwise its empty
                // calls could suppress the group around.
                int saved_called = called, saved_rendered = rendered;
                std::size_t mark = printed.size();
                // Bare names anywhere in the substitute, inside a choice too, take this
                // element's name, et-al and label.
                const XmlNode* outer = substituting;
                substituting = &n;
                Outs part = element(c);
                substituting = outer;
                if (!blank(part)) {
                    // What stood in for the names is not printed again in this item,
                    // whether the substitute names it or a macro or choice inside does.
                    for (std::size_t k = mark; k < printed.size(); ++k)
                        suppressed.insert(printed[k]);
                    // No note_call() here, as the elements inside the alternative have already
                    // reported their own variables to the current group.
                    return finish(n, std::move(part));
                }
                printed.resize(mark);
                called = saved_called;
                rendered = saved_rendered;
            }
        }
        note_call(!used.empty());
        if (used.empty())
            return {};
        // Recorded so that, if this element is itself part of a substitute, the names it printed
        // are suppressed afterwards.
        for (const auto& v : used)
            printed.push_back(v);
        return finish(n, std::move(out));
    }

public:
    // Meaningful only when author_captured is true; render_layout() moves it out after the layout
    // has been evaluated.
    Outs captured_author;
    bool author_captured = false;

private:
    // Collects the nodes marked as name lists without looking inside them, so no collected node
    // lies within another. The pointers refer into outs and hold as long as its vectors are not
    // resized.
    static void name_lists(Outs& outs, std::vector<Out*>& into)
    {
        for (auto& o : outs) {
            if (o.name_list)
                into.push_back(&o);
            else if (o.kind == Node::Kind::Element)
                name_lists(o.kids, into);
        }
    }

    // The first names of an item: suppressed, captured or replaced as the request asks.
    Outs author_hook(Outs out)
    {
        // Blank names do not use up the hook, so the next names element can still become the
        // author.
        if (author_seen || blank(out))
            return out;
        author_seen = true;
        // The names compared with the entry before are the names alone: an editor's
        // label does not make the same person another author.
        std::vector<Out*> lists;
        name_lists(out, lists);
        std::string names_text;
        for (const Out* l : lists)
            names_text += plain(l->kids);
        // A title that stands in for the names, or a count, has no marked list; its whole text is
        // then compared.
        if (lists.empty())
            names_text = plain(out);
        // Written before any replacement below, so the caller receives the real names, and the
        // next entry is compared with those and not with the substitute text.
        if (r.author_text)
            *r.author_text = names_text;
        const std::string* sub = s.bibliography ? s.bibliography->attr("subsequent-author-substitute") : nullptr;
        if (sub && r.previous_author && !r.previous_author->empty() && *r.previous_author == names_text) {
            if (lists.empty()) {
                Outs replaced;
                replaced.push_back(text_out(*sub));
                return replaced;
            }
            // The names give way to the substitute; their label stays.
            lists.front()->kids.clear();
            // The substitute appears once, in the first list, and the remaining lists are emptied,
            // so several roles do not repeat it.
            lists.front()->kids.push_back(text_out(*sub));
            for (std::size_t k = 1; k < lists.size(); ++k)
                lists[k]->kids.clear();
            return out;
        }
        // names_inner() has already counted the names as rendered, so a group around them is kept
        // even though they are removed here.
        if (r.author == AuthorMode::Suppress)
            return {};
        if (r.author == AuthorMode::Only) {
            // A copy, because the names are still returned into the layout; render_layout() later
            // discards that layout and uses the copy.
            captured_author = out;
            author_captured = true;
        }
        return out;
    }
};

} // namespace

// Builds from the inside out: formatting on the content, then prefix and suffix, then the display
// block around everything. An italic title with the affixes "(" and ")" therefore has upright
// brackets, and the brackets belong to the block.
Outs decorate(const XmlNode& n, Outs inner, const Terms&)
{
    if (blank(inner))
        return {};
    Outs out = wrap(std::move(inner), read_fmt(n), Display::Inline);
    if (auto p = n.attr_or("prefix", ""); !p.empty())
        out.insert(out.begin(), text_out(std::string(p)));
    if (auto sfx = n.attr_or("suffix", ""); !sfx.empty())
        out.push_back(text_out(std::string(sfx)));
    return wrap(std::move(out), {}, read_display(n));
}

Outs render_layout(const StyleData& style, const Terms& terms, const XmlNode& layout, const RenderRequest& request, Outs* first_field)
{
    Evaluator e(style, terms, request);
    // The whole layout is evaluated even when the author alone is wanted, as the author is found
    // on the way.
    Outs out = e.layout(layout, first_field);
    // Without a captured author the result is empty and does not fall back to the full layout.
    if (request.author == AuthorMode::Only)
        return e.author_captured ? std::move(e.captured_author) : Outs{};
    return out;
}

// Uses an evaluator of its own, so nothing suppressed or counted in one key affects another. The
// caller sets request.sort_mode; without it, labels, quotation marks and display dates would get
// into the keys of macros.
std::string sort_value(const StyleData& style, const Terms& terms, const XmlNode& key, const RenderRequest& request)
{
    Evaluator e(style, terms, request);
    return e.sort_key(key);
}

} // namespace platform::csl::detail
