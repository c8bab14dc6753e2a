// processor.cpp - one run over every citation request: numbering, sorting,
// disambiguation, citations in request order and the bibliography.
//
// The run goes in phases, each reading only what the earlier ones fixed:
//   1. the works in order of first citation (hidden ones included);
//   2. per style: the bibliography order by its sort keys, which numbers the works;
//   3. per style: disambiguation over the works its citations show (names added, given
//      names widened, the disambiguate condition, year suffixes in bibliography order),
//      each step kept only where it tells more works apart;
//   4. the citations in request order, with positions (first, subsequent, ibid) counted
//      over the requests before, sorted within their cluster, collapsed where asked;
//   5. the bibliography in its order, with the first field split off for styles that
//      align the second field.
#include "render.hpp"

#include "platform/unicode/utf8.hpp"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <memory>
#include <numeric>

namespace platform::csl {

// Elements contribute only what their children hold, and locator nodes contribute nothing. No
// separator is put between nodes, so the texts of neighbouring block elements run together.
std::string plain_text(std::span<const Node> nodes)
{
    std::string text;
    for (const auto& n : nodes) {
        if (n.kind == Node::Kind::Element)
            text += plain_text(n.children);
        else if (n.kind != Node::Kind::Locator)
            text += n.text;
    }
    return text;
}

namespace {

using detail::AuthorMode;
using detail::ItemState;
using detail::Out;
using detail::Outs;
using detail::Position;
using detail::RenderRequest;
using detail::StyleData;
using detail::Terms;
using detail::XmlNode;

Out processor_text_out(std::string text)
{
    Out o;
    o.text = std::move(text);
    return o;
}

// ---- output: the intermediate tree resolved into nodes --------------------------------

Formatting resolve(const Formatting& outer, const detail::Fmt& f)
{
    // A setting the inner piece leaves unset is inherited; one it sets replaces the outer value.
    // Italic outside with only bold set inside gives bold italic.
    Formatting r = outer;
    if (f.font_style)
        r.font_style = *f.font_style;
    if (f.font_variant)
        r.font_variant = *f.font_variant;
    if (f.font_weight)
        r.font_weight = *f.font_weight;
    if (f.underline)
        r.underline = *f.underline;
    if (f.vertical_align)
        r.vertical_align = *f.vertical_align;
    return r;
}

// Formatting travels down the tree and lands on the leaves alone: element nodes are pushed without
// any, so a reader of the result never has to combine levels.
void convert(const Outs& outs, const Formatting& outer, std::vector<Node>& into)
{
    for (const auto& o : outs) {
        Formatting f = resolve(outer, o.fmt);
        if (o.kind == Node::Kind::Element) {
            // An inline element that marks no entry has nothing left to say once its formatting is
            // passed on, so its children go straight into the parent's list. That puts
            // neighbouring texts side by side, where merge_texts() can join them.
            if (o.display == Display::Inline && !o.entry) {
                convert(o.kids, f, into);
                continue;
            }
            Node n;
            n.kind = Node::Kind::Element;
            n.display = o.display;
            n.entry = o.entry;
            convert(o.kids, f, n.children);
            into.push_back(std::move(n));
            continue;
        }
        if (o.kind == Node::Kind::Text && o.text.empty())
            continue;
        Node n;
        n.kind = o.kind;
        n.text = o.text;
        n.url = o.url;
        n.formatting = f;
        n.locator_item = o.locator_item;
        into.push_back(std::move(n));
    }
}

// Collects the leaves in reading order. The pointers lead into `outs`, so no vector in the tree
// may grow or shrink while they are in use; editing a leaf's text is fine.
void leaves(Outs& outs, std::vector<Out*>& into)
{
    for (auto& o : outs) {
        if (o.kind == Node::Kind::Element)
            leaves(o.kids, into);
        else
            into.push_back(&o);
    }
}

bool ends_with_any(std::string_view s, std::initializer_list<std::string_view> list)
{
    for (auto e : list)
        if (s.ends_with(e))
            return true;
    return false;
}

// Doubled punctuation where two pieces meet, and commas and periods moved inside a
// closing quotation mark of the style's where the locale asks it. Quotation marks that a
// work's own text holds keep what follows them outside.
void tidy_punctuation(Outs& outs, const Terms& terms)
{
    // The pass works over leaves, not elements, because two marks that meet may sit in different
    // groups. Each text is compared with the nearest non-empty text before it, and either may be
    // changed in place.
    std::vector<Out*> ls;
    leaves(outs, ls);
    Out* prev = nullptr;
    Out* before_prev = nullptr; // the text before `prev`
    for (Out* n : ls) {
        // Nothing is tidied across a locator: the text after it starts afresh, with no neighbour
        // to compare.
        if (n->kind == Node::Kind::Locator) {
            prev = before_prev = nullptr;
            continue;
        }
        if (n->text.empty())
            continue;
        if (prev) {
            std::string& a = prev->text;
            std::string& b = n->text;
            // Of two spaces that meet, the later one goes. If that was all `b` held, the leaf is
            // done, and front() below would have nothing to read.
            if (b.front() == ' ' && a.ends_with(' '))
                b.erase(0, 1);
            if (b.empty())
                continue;
            // A mark after the same mark goes, a space between them too: ". . " is ". ".
            std::string_view bare = a;
            while (bare.ends_with(' '))
                bare.remove_suffix(1);
            // A period is dropped after a period, question mark, exclamation mark or semicolon; a
            // comma, colon or semicolon only after the same mark. "Why?" followed by ". Paris"
            // reads "Why? Paris", while "Why?" followed by ", Paris" keeps its comma.
            bool doubled = b.front() == '.' ? ends_with_any(bare, {".", "?", "!", ";"})
                                            : (b.front() == ',' || b.front() == ':' || b.front() == ';') && bare.ends_with(b.front());
            if (doubled) {
                b.erase(0, 1);
                // Spaces skipped in `bare` are still in `a`. With "ed. " before ". Paris", taking
                // the period leaves " Paris", whose space would double the one already there, so
                // it goes too.
                if (bare.size() < a.size() && b.starts_with(' '))
                    b.erase(0, 1);
            }
            // With a title, its closing quotation mark and ", 2020" as three texts, the comma is
            // appended to the title and taken off the last text. A title that already ends in a
            // period, comma, question mark or exclamation mark absorbs it instead. Where no text
            // stands before the quotation mark, the comma goes in front of it within the same
            // leaf.
            if (!b.empty() && (b.front() == ',' || b.front() == '.') && terms.punctuation_in_quote() && prev->takes_punctuation) {
                if (!before_prev)
                    a.insert(a.begin(), b.front());
                else if (!ends_with_any(before_prev->text, {".", ",", "?", "!"}))
                    before_prev->text += b.front();
                b.erase(0, 1);
            }
        }
        // A text emptied above is passed over, so the next one is compared with what will really
        // stand before it.
        if (!n->text.empty()) {
            before_prev = prev;
            prev = n;
        }
    }
}

void merge_texts(std::vector<Node>& nodes)
{
    std::vector<Node> out;
    for (auto& n : nodes) {
        // Children come first: an element whose texts all turn out empty must have lost them
        // before the test for childless inline elements below. Elements with another display are
        // kept even when empty.
        if (n.kind == Node::Kind::Element)
            merge_texts(n.children);
        if (n.kind == Node::Kind::Text && n.text.empty())
            continue;
        if (n.kind == Node::Kind::Element && n.children.empty() && n.display == Display::Inline)
            continue;
        // `out.back()` is the last node kept, not the last one seen, so texts also join across a
        // node that was dropped between them.
        if (!out.empty() && n.kind == Node::Kind::Text && out.back().kind == Node::Kind::Text && out.back().formatting == n.formatting)
            out.back().text += n.text;
        else
            out.push_back(std::move(n));
    }
    nodes = std::move(out);
}

// The first letter of the text, where the text begins with a term of the locale's.
void capitalize_leading_term(Outs& outs)
{
    std::vector<Out*> ls;
    leaves(outs, ls);
    for (Out* leaf : ls) {
        if (leaf->kind == Node::Kind::Text && leaf->text.empty())
            continue;
        // Only the first leaf with something in it is considered. If it is not a term, nothing
        // changes: a name or title keeps the case it was given.
        if (leaf->kind != Node::Kind::Text || !leaf->term)
            return;
        icu::UnicodeString u = icu::UnicodeString::fromUTF8(leaf->text);
        // The first letter is taken as a whole code point, which may span two UTF-16 units, and
        // title-cased by the root locale's rules whatever the citation's language. "ibid." becomes
        // "Ibid.", with the rest appended unchanged.
        UChar32 c = u.char32At(0);
        icu::UnicodeString first(u, 0, U16_LENGTH(c));
        first.toTitle(nullptr, icu::Locale::getRoot());
        leaf->text.clear();
        platform::unicode::append_utf8(first + icu::UnicodeString(u, U16_LENGTH(c)), leaf->text);
        return;
    }
}

// The order matters: tidying needs the pieces still separate and reads takes_punctuation, which
// convert() does not carry over, and merging needs the final formatting of each text.
std::vector<Node> finish(Outs outs, const Terms& terms)
{
    tidy_punctuation(outs, terms);
    std::vector<Node> nodes;
    convert(outs, Formatting{}, nodes);
    merge_texts(nodes);
    return nodes;
}

// ---- per style state -----------------------------------------------------------------

struct Collator {
    std::unique_ptr<icu::Collator> c;
    explicit Collator(const std::string& lang)
    {
        UErrorCode status = U_ZERO_ERROR;
        c.reset(icu::Collator::createInstance(icu::Locale::forLanguageTag(lang, status), status));
        // A malformed language tag leaves a failure in `status`, on which ICU calls do nothing, so
        // it is reset before asking for the root collator. If that fails as well, `c` is null and
        // compare() uses byte order.
        if (U_FAILURE(status) || !c) {
            status = U_ZERO_ERROR;
            c.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
        }
    }
    // Only the sign of the result counts. Strings that differ in bytes can still compare as equal,
    // and then the next sort key decides.
    int compare(const std::string& a, const std::string& b) const
    {
        if (!c)
            return a.compare(b);
        UErrorCode status = U_ZERO_ERROR;
        auto r = c->compare(icu::UnicodeString::fromUTF8(a), icu::UnicodeString::fromUTF8(b), status);
        return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
    }
};

// The language whose terms a request in `locale` reads. A language without a region
// takes the style's region for it: "en" in a style written for "en-GB" is British English.
std::string terms_language(const Style& style, std::string_view locale)
{
    std::string lang(locale.empty() ? std::string_view(style.default_locale()) : locale);
    const std::string& own = style.default_locale();
    // The region is filled in only where the style's language is the requested one followed by a
    // hyphen; without the hyphen test, "fr" would also match a style in "frr-DE". "de" asked of an
    // "en-GB" style stays "de", and "en-US" stays too, having a region already.
    if (!locale.empty() && locale.find('-') == std::string_view::npos && own.size() > locale.size()
        && own.starts_with(locale) && own[locale.size()] == '-')
        lang = own;
    if (lang.empty())
        lang = "en-US";
    return lang;
}

// What the phases of one run share. Both maps are keyed by the address of the StyleData, so Style
// objects that share their data share terms and state, and the input has to outlive the run.
// References handed out stay valid while the maps grow, because std::map does not move its
// elements.
struct Run {
    const RunInput& in;
    std::map<std::pair<const StyleData*, std::string>, std::unique_ptr<Terms>> terms_cache;
    std::map<const StyleData*, std::vector<ItemState>> states; // per style, per item

    const Terms& terms(const Style& style, const std::string& locale)
    {
        // The key holds the resolved language, so requests for "en" and for "en-GB" share one set
        // of terms in a British style.
        auto key = std::make_pair(&style.data(), terms_language(style, locale));
        auto& slot = terms_cache[key];
        if (!slot)
            slot = std::make_unique<Terms>(style.data(), key.second, in.locales);
        return *slot;
    }

    std::vector<ItemState>& state_of(const StyleData* s)
    {
        auto& v = states[s];
        // Sized once, on first use, to one entry per input item and indexed like `in.items`.
        // Callers hold the reference while others ask for the same state, so the vector must not
        // be resized later.
        if (v.empty())
            v.resize(in.items.size());
        return v;
    }

    // The common start of a rendering request. It points to the item's state instead of copying
    // it, so a change made by disambiguation shows in the next rendering. `st` has to be this
    // item's state under the style being rendered.
    RenderRequest base(std::size_t item, const ItemState& st) const
    {
        RenderRequest r;
        r.item = &in.items[item];
        r.item_index = item;
        r.state = &st;
        return r;
    }

    // Sorts `order` (item indices) by the keys of `sort` under the style.
    void sort_items(std::vector<std::size_t>& order, const Style& style, const Terms& terms, const XmlNode* sort, bool bibliography,
                    const std::vector<ItemState>& st)
    {
        if (!sort || sort->children.empty())
            return;
        Collator coll(terms.lang());
        // Keys are worked out once per item before sorting, since the comparison asks for them
        // many times. They therefore all see the state as it was before the caller renumbers
        // anything.
        std::map<std::size_t, std::vector<std::string>> keys;
        for (auto idx : order) {
            // A work cited twice in one cluster has its keys once.
            if (keys.contains(idx))
                continue;
            auto& k = keys[idx];
            for (const auto& key : sort->children) {
                RenderRequest r = base(idx, st[idx]);
                r.bibliography = bibliography;
                r.sort_mode = true;
                if (const auto* v = key.attr("names-min"))
                    r.sort_names_min = std::atoi(v->c_str());
                if (const auto* v = key.attr("names-use-first"))
                    r.sort_names_use_first = std::atoi(v->c_str());
                if (const auto* v = key.attr("names-use-last"))
                    r.sort_names_use_last = *v == "true";
                k.push_back(detail::sort_value(style.data(), terms, key, r));
            }
        }
        // Stable, so works equal in every key keep the order they came in. Keys are tried in turn:
        // for ("Smith", "2020") and ("Smith", "2019") the first key ties and the second decides,
        // putting 2019 first if ascending and 2020 first if descending.
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            const auto& ka = keys[a];
            const auto& kb = keys[b];
            for (std::size_t i = 0; i < ka.size(); ++i) {
                bool desc = i < sort->children.size() && sort->children[i].attr_or("sort", "ascending") == "descending";
                // Empty values go last in either direction.
                if (ka[i].empty() != kb[i].empty())
                    return kb[i].empty();
                int c = coll.compare(ka[i], kb[i]);
                if (c != 0)
                    return desc ? c > 0 : c < 0;
            }
            return false;
        });
    }
};

struct Positioned {
    Position position = Position::First;
    bool near_note = false;
};

} // namespace

namespace {

// The length of the roman numeral that `word` is, in one letter case: "xii", "IV".
std::size_t roman_numeral_length(std::string_view text)
{
    std::size_t n = 0;
    while (n < text.size() && ((text[n] >= 'a' && text[n] <= 'z') || (text[n] >= 'A' && text[n] <= 'Z')))
        ++n;
    // The longest numeral the spellings below allow is mmmdccclxxxviii, 3888, with 15 letters.
    if (n == 0 || n > 15)
        return 0;
    std::string word(text.substr(0, n));
    // The first letter sets the case for the whole word: "Iv" is refused, while "IV" is lowered
    // and read like "iv".
    bool lower = word[0] >= 'a';
    for (char& c : word) {
        if ((c >= 'a') != lower)
            return 0;
        c = static_cast<char>(lower ? c : c - 'A' + 'a');
    }
    // Thousands, hundreds, tens and units, each in its usual spelling.
    std::string_view rest = word;
    // Each call takes at most one spelling off the front and may take none. A longer spelling has
    // to come before its own beginning: with "c" ahead of "cm", the word "cm" would leave an "m"
    // that nothing later can take.
    auto take = [&](std::initializer_list<std::string_view> spellings) {
        for (std::string_view s : spellings)
            if (rest.starts_with(s)) {
                rest.remove_prefix(s.size());
                return;
            }
    };
    take({"mmm", "mm", "m"});
    take({"cm", "cd", "dccc", "dcc", "dc", "d", "ccc", "cc", "c"});
    take({"xc", "xl", "lxxx", "lxx", "lx", "l", "xxx", "xx", "x"});
    take({"ix", "iv", "viii", "vii", "vi", "v", "iii", "ii", "i"});
    // "xliv" gives up "xl" and then "iv", which makes 4 letters. "iic" gives up only "ii", because
    // the hundreds were tried earlier, and the "c" left over makes it no numeral.
    return rest.empty() ? n : 0;
}

// The length of the number at the start of `text`: digits with letters or points after
// them ("23a", "2.1"), or, where `roman`, a roman numeral ("xii"); 0 when none stands there.
std::size_t locator_number_at(std::string_view text, bool roman)
{
    auto digit = [&](std::size_t i) { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };
    if (!digit(0))
        return roman ? roman_numeral_length(text) : 0;
    // A point counts only with a digit after it, so "2.1" is taken whole while the full stop of
    // "12." is left outside. Letters run on to the end of the word: "5th" is one number of length
    // 3.
    std::size_t i = 0;
    while (i < text.size()
           && (digit(i) || (text[i] >= 'a' && text[i] <= 'z') || (text[i] >= 'A' && text[i] <= 'Z') || (text[i] == '.' && digit(i + 1))))
        ++i;
    return i;
}

// The length of the value at the start of `text`: numbers joined by range marks and list
// marks ("45-47", "12, 15", "3–5 & 8").
std::size_t locator_value_at(std::string_view text, bool roman)
{
    std::size_t end = locator_number_at(text, roman);
    if (end == 0)
        return 0;
    for (;;) {
        std::size_t j = end;
        // A mark that begins like another has to come after the longer one: with "," ahead of ",
        // ", the space would remain and hide the number behind it.
        for (std::string_view mark : {"-", "\xe2\x80\x93", ", ", ",", " & ", "&"})
            if (text.substr(j).starts_with(mark)) {
                j += mark.size();
                break;
            }
        if (j == end)
            return end;
        // A mark counts only with a number behind it. "12, 15" grows from 2 to 6 bytes; in "12,
        // see" no number follows, so the value ends at 2 and the comma is left to the text after
        // it.
        std::size_t more = locator_number_at(text.substr(j), roman);
        if (more == 0)
            return end;
        end = j + more;
    }
}

} // namespace

std::optional<TypedLocator> read_locator(std::string_view text, const Style& style, std::string_view locale,
                                         std::span<const Locale> locales)
{
    auto skip_space = [&] {
        for (;;) {
            if (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n'))
                text.remove_prefix(1);
            else if (text.starts_with("\u00a0"))
                text.remove_prefix(2);
            else
                return;
        }
    };
    skip_space();
    TypedLocator typed;
    const Terms terms(style.data(), terms_language(style, locale), locales);
    // A roman numeral is a value only after a label: bare, it may be a word ("mix").
    auto label = terms.locator_label_at(text);
    // The second half of `label` is the number of bytes the label covers. Where the locale knows
    // "p." as a label, "p. 12, emphasis added" gives the value "12" and the rest ", emphasis
    // added".
    if (label) {
        typed.locator.label = label->first;
        text.remove_prefix(label->second);
        skip_space();
    }
    std::size_t value = locator_value_at(text, label.has_value());
    if (value == 0)
        return std::nullopt;
    // A bare number followed by words is part of a phrase ("1984 edition"), not a page.
    if (!label && value < text.size() && text[value] != ',' && text[value] != ';')
        return std::nullopt;
    typed.locator.value = std::string(text.substr(0, value));
    // The rest begins with the very next character, so its leading punctuation stays: a bare "12;
    // see below" gives "12" and "; see below". Only blanks at the end are trimmed.
    typed.rest = std::string(text.substr(value));
    while (!typed.rest.empty() && (typed.rest.back() == ' ' || typed.rest.back() == '\t' || typed.rest.back() == '\n'))
        typed.rest.pop_back();
    return typed;
}

std::expected<RunOutput, Error> run(const RunInput& in)
{
    // All requests are checked before anything is rendered. The phases below dereference the
    // styles and index `in.items` with `ci.item` without further tests, and a bad request yields
    // an error rather than partial output.
    for (const auto& req : in.citations) {
        if (!req.style)
            return std::unexpected(Error{"a citation request names no style"});
        for (const auto& ci : req.items)
            if (ci.item >= in.items.size())
                return std::unexpected(Error{"a citation request names an item that does not exist"});
    }
    if (in.bibliography && !in.bibliography->style)
        return std::unexpected(Error{"the bibliography request names no style"});
    Run run{in, {}, {}};

    // First citations, in request order.
    std::vector<std::size_t> cited;
    std::vector<bool> seen(in.items.size());
    // Hidden cites are not skipped here: they show nothing in the text, but their works take a
    // number and a place in the bibliography.
    for (const auto& req : in.citations)
        for (const auto& ci : req.items)
            if (!seen[ci.item]) {
                seen[ci.item] = true;
                cited.push_back(ci.item);
            }

    // Styles in use, each with its numbering: the bibliography's order where it has one.
    std::vector<const Style*> styles;
    // Styles are compared by the address of their data, as in the maps of Run; the first Style met
    // stands for all that share it.
    for (const auto& req : in.citations)
        if (std::find_if(styles.begin(), styles.end(), [&](const Style* s) { return &s->data() == &req.style->data(); }) == styles.end())
            styles.push_back(req.style);
    if (in.bibliography
        && std::find_if(styles.begin(), styles.end(), [&](const Style* s) { return &s->data() == &in.bibliography->style->data(); }) == styles.end())
        styles.push_back(in.bibliography->style);

    std::map<const StyleData*, std::vector<std::size_t>> bib_order;
    for (const Style* style : styles) {
        auto& st = run.state_of(&style->data());
        // A preliminary numbering by first citation, so that the state holds a number while sort
        // keys are worked out. It is final for a style without a bibliography.
        for (std::size_t i = 0; i < cited.size(); ++i)
            st[cited[i]].citation_number = static_cast<int>(i + 1);
        // The locale decides the collation. The bibliography request's own comes first, then that
        // of the first citation in this style; terms() resolves one that is still empty.
        std::string locale = in.bibliography && &in.bibliography->style->data() == &style->data() ? in.bibliography->locale : std::string();
        if (locale.empty())
            for (const auto& req : in.citations)
                if (&req.style->data() == &style->data()) {
                    locale = req.locale;
                    break;
                }
        const Terms& terms = run.terms(*style, locale);
        std::vector<std::size_t> order = cited;
        if (style->data().bibliography) {
            run.sort_items(order, *style, terms, style->data().bibliography->child("sort"), true, st);
            // From here a work's number is its place in the bibliography: one cited third but
            // sorted first is number 1.
            for (std::size_t i = 0; i < order.size(); ++i)
                st[order[i]].citation_number = static_cast<int>(i + 1);
        }
        bib_order[&style->data()] = order;
    }

    // Positions of the cited works in the order written: first, subsequent, ibid.
    std::vector<std::vector<Positioned>> positions(in.citations.size());
    {
        // For each item, the index of the last request that cited it; the largest size_t stands
        // for none yet. Requests count whatever their style, and hidden cites count too.
        std::vector<std::size_t> last_request_of(in.items.size(), static_cast<std::size_t>(-1));
        const CitationRequest* previous = nullptr;
        for (std::size_t ri = 0; ri < in.citations.size(); ++ri) {
            const auto& req = in.citations[ri];
            const StyleData& sd = req.style->data();
            std::vector<Positioned>& pos = positions[ri];
            pos.resize(req.items.size());
            for (std::size_t k = 0; k < req.items.size(); ++k) {
                const auto& ci = req.items[k];
                auto& p = pos[k];
                std::size_t last = last_request_of[ci.item];
                if (last == static_cast<std::size_t>(-1)) {
                    p.position = Position::First;
                    continue;
                }
                // The cite directly before this one: its neighbour in the cluster or, for a first
                // cite, that of the previous request if it held just one. After a cluster of
                // several works, "ibid" would not say which is meant.
                const CiteItem* before = nullptr;
                if (k > 0)
                    before = &req.items[k - 1];
                else if (previous && previous->items.size() == 1)
                    before = &previous->items[0];
                if (before && before->item == ci.item && (k > 0 || last + 1 == ri)) {
                    // No locator and then none is Ibid; none and then 12, or 12 and then 13, is
                    // IbidWithLocator; 12 twice is Ibid. 12 and then none is Subsequent, because a
                    // bare "ibid" would be read as page 12 again. A transparent locator counts as
                    // changed even where it is equal.
                    bool had = before->locator.has_value();
                    bool has = ci.locator.has_value();
                    if (!had && !has)
                        p.position = Position::Ibid;
                    else if (has && (!had || before->locator->value != ci.locator->value || before->locator->label != ci.locator->label
                                     || ci.locator->transparent))
                        p.position = Position::IbidWithLocator;
                    else if (had && !has)
                        p.position = Position::Subsequent;
                    else
                        p.position = Position::Ibid;
                } else {
                    p.position = Position::Subsequent;
                }
                int distance = std::atoi(std::string(sd.citation->attr_or("near-note-distance", "5")).c_str());
                // The distance is counted in requests, the bound included: with 5, request 7 is
                // near request 2 but not request 1. A first citation never gets here and keeps
                // near_note false.
                p.near_note = ri - last <= static_cast<std::size_t>(distance);
            }
            // Updated only after the whole cluster, so that for each of its cites `last` means an
            // earlier request.
            for (const auto& ci : req.items)
                last_request_of[ci.item] = ri;
            previous = &req;
        }
    }

    // Disambiguation, per style, over the items its citations show.
    for (const Style* style : styles) {
        const StyleData& sd = style->data();
        const XmlNode& cit = *sd.citation;
        bool add_names = cit.attr_or("disambiguate-add-names", "") == "true";
        bool add_given = cit.attr_or("disambiguate-add-givenname", "") == "true";
        bool add_year = cit.attr_or("disambiguate-add-year-suffix", "") == "true";
        auto& st = run.state_of(&sd);
        // The works as first cited, and those cited again in the short form that a note
        // style gives them: works can be alike in either.
        std::vector<std::size_t> items;
        std::vector<std::size_t> again;
        std::string locale;
        for (std::size_t ri = 0; ri < in.citations.size(); ++ri) {
            const auto& req = in.citations[ri];
            if (&req.style->data() != &sd)
                continue;
            if (locale.empty())
                locale = req.locale;
            for (std::size_t k = 0; k < req.items.size(); ++k) {
                std::size_t item = req.items[k].item;
                if (std::find(items.begin(), items.end(), item) == items.end())
                    items.push_back(item);
                if (positions[ri][k].position == Position::Subsequent && std::find(again.begin(), again.end(), item) == again.end())
                    again.push_back(item);
            }
        }
        // With fewer than two works nothing can be alike, and the state is left as it is.
        if (items.size() < 2)
            continue;
        const Terms& terms = run.terms(*style, locale);
        struct Ambiguous {
            Position position;
            std::vector<std::size_t> items;
        };
        // The text by which works are told apart, rendered from the item's current state so that
        // the effect of a step shows at once. No cite is attached to the request, so prefixes,
        // suffixes and locators cannot make two works look different.
        auto render_key = [&](std::size_t idx, Position position) {
            RenderRequest r = run.base(idx, st[idx]);
            r.position = position;
            return detail::plain(detail::render_layout(sd, terms, *sd.citation_layout, r));
        };
        // Renders anew on each call, so a step starts from what the steps before it left alike.
        // Works are grouped by equal text, first as first cited and then, for those in `again`, in
        // the subsequent form; a text that only one work has is no group.
        auto ambiguous_groups = [&]() {
            std::vector<Ambiguous> groups;
            for (Position position : {Position::First, Position::Subsequent}) {
                std::map<std::string, std::vector<std::size_t>> by_text;
                for (auto idx : position == Position::First ? items : again)
                    by_text[render_key(idx, position)].push_back(idx);
                // A group alike in both forms is one group.
                for (auto& [text, g] : by_text)
                    if (g.size() > 1 && std::none_of(groups.begin(), groups.end(), [&](const Ambiguous& a) { return a.items == g; }))
                        groups.push_back({position, g});
            }
            return groups;
        };
        std::size_t max_names = 0;
        for (auto idx : items)
            for (const auto& [_, list] : in.items[idx].names)
                max_names = std::max(max_names, list.size());
        // A step is kept for a group only where it tells more of its items apart.
        auto distinct = [&](const Ambiguous& g) {
            std::vector<std::string> texts;
            for (auto idx : g.items)
                texts.push_back(render_key(idx, g.position));
            // Sorting brings equal texts together, since std::unique drops only neighbours: A, B,
            // A counts as 2.
            std::sort(texts.begin(), texts.end());
            return static_cast<std::size_t>(std::unique(texts.begin(), texts.end()) - texts.begin());
        };
        // Applies the step to the whole group and keeps it only if the count of different texts
        // rises. Of three works all alike, the count is 1; if one more name sets one of them apart
        // it becomes 2, and all three keep the extra name.
        auto try_step = [&](const Ambiguous& g, auto&& step, auto&& undo) {
            std::size_t before = distinct(g);
            for (auto idx : g.items)
                step(st[idx]);
            if (distinct(g) <= before) {
                for (auto idx : g.items)
                    undo(st[idx]);
                return false;
            }
            return true;
        };
        // Works of the very same people cannot be told apart by their names: only the
        // year suffix can (an edited book and a chapter of it by its editor).
        auto people = [&](std::size_t idx) {
            // The first of these roles that has names speaks for the work. The separators keep
            // parts from running together: family "Lee" with given "Ann" must not equal family
            // "LeeAnn" alone. Works with no names in these roles share the empty key and so count
            // as the same people.
            std::string key;
            for (const char* role : {"author", "editor", "translator"})
                if (auto it = in.items[idx].names.find(role); it != in.items[idx].names.end() && !it->second.empty()) {
                    for (const Name& n : it->second)
                        key += n.family + '\x1f' + n.given + '\x1f' + n.literal + '\x1e';
                    break;
                }
            return key;
        };
        auto same_people = [&](const Ambiguous& g) {
            return std::all_of(g.items.begin(), g.items.end(), [&](std::size_t idx) { return people(idx) == people(g.items.front()); });
        };
        // Each round shows one more name; never more rounds than names cited.
        if (add_names) {
            for (std::size_t round = 0; round < max_names; ++round) {
                bool changed = false;
                // try_step() stands before `|| changed` so that it runs for each group even after
                // an earlier one has changed something.
                for (const auto& g : ambiguous_groups())
                    if (!same_people(g))
                        changed = try_step(g, [](ItemState& s) { ++s.extra_names; }, [](ItemState& s) { --s.extra_names; }) || changed;
                if (!changed)
                    break;
            }
        }
        if (add_given) {
            for (int level = 1; level <= 2; ++level)
                for (const auto& g : ambiguous_groups())
                    if (!same_people(g))
                        try_step(g, [level](ItemState& s) { s.given_level = level; }, [level](ItemState& s) { s.given_level = level - 1; });
        }
        // Works that names could not separate get the disambiguate condition. The groups are all
        // found before the first flag is set, and the year suffix step groups again with the flags
        // in effect.
        for (const auto& g : ambiguous_groups())
            for (auto idx : g.items)
                st[idx].disambiguate = true;
        if (add_year) {
            // Groups alike in either form that share a work are lettered as one.
            std::vector<std::vector<std::size_t>> merged;
            // Groups {1, 2} as first cited and {2, 3} in the short form become {1, 2, 3}. Lettered
            // separately, work 2 would be second in one group and first in the other, and the
            // later value would give it the same suffix as work 1.
            for (const auto& g : ambiguous_groups()) {
                std::vector<std::size_t> joined = g.items;
                for (auto it = merged.begin(); it != merged.end();) {
                    if (std::any_of(it->begin(), it->end(), [&](std::size_t idx) {
                            return std::find(joined.begin(), joined.end(), idx) != joined.end();
                        })) {
                        for (auto idx : *it)
                            if (std::find(joined.begin(), joined.end(), idx) == joined.end())
                                joined.push_back(idx);
                        it = merged.erase(it);
                    } else {
                        ++it;
                    }
                }
                merged.push_back(std::move(joined));
            }
            const auto& order = bib_order[&sd];
            for (auto& g : merged) {
                // Suffixes count from 1 within a group, in bibliography order. Every work here was
                // cited, so each is found in `order`.
                std::sort(g.begin(), g.end(), [&](std::size_t a, std::size_t b) {
                    return std::find(order.begin(), order.end(), a) < std::find(order.begin(), order.end(), b);
                });
                int n = 0;
                for (auto idx : g)
                    st[idx].year_suffix = ++n;
            }
        }
    }

    RunOutput out;

    // Citations, in request order.
    for (std::size_t ri = 0; ri < in.citations.size(); ++ri) {
        const auto& req = in.citations[ri];
        const Style& style = *req.style;
        const StyleData& sd = style.data();
        const Terms& terms = run.terms(style, req.locale);
        auto& st = run.state_of(&sd);
        const std::vector<Positioned>& pos = positions[ri];

        // The cluster in the style's order.
        std::vector<std::size_t> order(req.items.size());
        std::iota(order.begin(), order.end(), 0);
        if (const XmlNode* sort = sd.citation->child("sort"); sort && !sort->children.empty()) {
            // sort_items() orders items, but the code below needs positions in the request, where
            // prefixes and locators are, so the sorted items are matched back to cites. `used`
            // lets a work cited twice claim both cites in written order: items 7, 3, 7 sort to 3,
            // 7, 7 and give the order 1, 0, 2.
            std::vector<std::size_t> by_item;
            for (auto k : order)
                by_item.push_back(req.items[k].item);
            std::vector<std::size_t> sorted = by_item;
            run.sort_items(sorted, style, terms, sort, false, st);
            std::vector<std::size_t> new_order;
            std::vector<bool> used(order.size());
            for (auto item : sorted)
                for (std::size_t k = 0; k < order.size(); ++k)
                    if (!used[k] && req.items[k].item == item) {
                        used[k] = true;
                        new_order.push_back(k);
                        break;
                    }
            order = new_order;
        }

        const XmlNode& layout = *sd.citation_layout;
        std::string delimiter(layout.attr_or("delimiter", ""));
        // Renders one cite inside an element that names its item. An empty result means the cite
        // prints nothing, which callers test before adding a delimiter. The citation layout's
        // affixes are left to the callers, who decide what they enclose.
        auto render_one = [&](std::size_t k, AuthorMode mode) {
            const auto& ci = req.items[k];
            RenderRequest r = run.base(ci.item, st[ci.item]);
            r.cite = &ci;
            r.cite_index = k;
            r.position = pos[k].position;
            r.near_note = pos[k].near_note;
            r.author = mode;
            Outs o;
            // A Full cite borrows the bibliography layout, affixes included; in a style without
            // one it is rendered like an ordinary cite.
            if (ci.purpose == Purpose::Full && sd.bibliography_layout) {
                RenderRequest b = r;
                b.bibliography = true;
                b.position = Position::None;
                o = detail::render_layout(sd, terms, *sd.bibliography_layout, b);
                o = detail::decorate(*sd.bibliography_layout, std::move(o), terms);
            } else {
                o = detail::render_layout(sd, terms, layout, r);
            }
            // Prefix and suffix go inside the entry and only around something printed, so a blank
            // cite does not leave a stray "see" behind.
            if (!detail::blank(o)) {
                if (!ci.prefix.empty())
                    o.insert(o.begin(), processor_text_out(ci.prefix));
                if (!ci.suffix.empty())
                    o.push_back(processor_text_out(ci.suffix));
            }
            Out e;
            e.kind = Node::Kind::Element;
            e.entry = ci.item;
            e.kids = std::move(o);
            Outs wrapped;
            if (!detail::blank(e.kids))
                wrapped.push_back(std::move(e));
            return wrapped;
        };

        // The author as the citation prints it; where it prints none (a numeric style), as
        // the bibliography does.
        auto author_of = [&](std::size_t k) {
            Outs a = render_one(k, AuthorMode::Only);
            if (!detail::blank(a) || !sd.bibliography_layout)
                return a;
            const auto& ci = req.items[k];
            RenderRequest r = run.base(ci.item, st[ci.item]);
            r.bibliography = true;
            r.position = Position::None;
            r.author = AuthorMode::Only;
            Out e;
            e.kind = Node::Kind::Element;
            e.entry = ci.item;
            e.kids = detail::render_layout(sd, terms, *sd.bibliography_layout, r);
            Outs wrapped;
            if (!detail::blank(e.kids))
                wrapped.push_back(std::move(e));
            return wrapped;
        };

        // Hidden cites stay out of the text from here on; they have already had their effect on
        // numbers and positions.
        std::vector<std::size_t> visible;
        for (auto k : order)
            if (!req.items[k].hidden)
                visible.push_back(k);
        // A single cite of another purpose sends the whole cluster to the second branch, where
        // nothing is collapsed.
        bool all_normal = std::all_of(visible.begin(), visible.end(), [&](std::size_t k) { return req.items[k].purpose == Purpose::Normal; });
        Outs body;
        if (all_normal) {
            std::string_view collapse = sd.citation->attr_or("collapse", "");
            std::string group_delimiter(sd.citation->attr_or("cite-group-delimiter", ", "));
            std::string after_collapse(sd.citation->attr_or("after-collapse-delimiter", delimiter));
            bool collapsed = false; // the cite before closed a collapsed run
            auto next_delimiter = [&] { return processor_text_out(collapsed ? after_collapse : delimiter); };
            for (std::size_t v = 0; v < visible.size(); ++v) {
                std::size_t k = visible[v];
                if (collapse == "citation-number") {
                    // Runs of three or more consecutive numbers without locators become a range.
                    std::size_t w = v;
                    auto number = [&](std::size_t idx) { return st[req.items[visible[idx]].item].citation_number; };
                    auto plain_cite = [&](std::size_t idx) {
                        const auto& c = req.items[visible[idx]];
                        return !c.locator && c.prefix.empty() && c.suffix.empty();
                    };
                    // A range prints only its first and last cite, so a locator or affix on any of
                    // them stops it. Numbers 1, 2, 3, 5 reach w = 2 and print as 1–3, and the loop
                    // goes on at 5. For 1, 2 alone `w` is only v + 1, and both are printed
                    // separately.
                    while (w + 1 < visible.size() && number(w + 1) == number(w) + 1 && plain_cite(w + 1) && plain_cite(w))
                        ++w;
                    if (w >= v + 2) {
                        Outs range = render_one(k, AuthorMode::All);
                        range.push_back(processor_text_out("\xe2\x80\x93"));
                        for (auto& p : render_one(visible[w], AuthorMode::All))
                            range.push_back(std::move(p));
                        if (!body.empty())
                            body.push_back(next_delimiter());
                        for (auto& p : range)
                            body.push_back(std::move(p));
                        collapsed = true;
                        v = w;
                        continue;
                    }
                }
                // Text attached between two cites belongs to one of them, so such cites are not
                // run together. Index 0 for the first cite only keeps the lookup in range; `v > 0`
                // below rules that case out.
                bool affixed = !req.items[k].prefix.empty() || !req.items[visible[v > 0 ? v - 1 : 0]].suffix.empty();
                if ((collapse == "year" || collapse == "year-suffix" || collapse == "year-suffix-ranged") && v > 0 && !affixed) {
                    // The same author as before: only the rest, after the group delimiter.
                    std::string a, b;
                    {
                        // Only the author part of both cites is rendered, in the position each
                        // has, and compared as plain text. So works collapse by what the citation
                        // prints, not by their full lists of names.
                        RenderRequest r1 = run.base(req.items[visible[v - 1]].item, st[req.items[visible[v - 1]].item]);
                        r1.author = AuthorMode::Only;
                        r1.position = pos[visible[v - 1]].position;
                        a = detail::plain(detail::render_layout(sd, terms, layout, r1));
                        RenderRequest r2 = run.base(req.items[k].item, st[req.items[k].item]);
                        r2.author = AuthorMode::Only;
                        r2.position = pos[k].position;
                        b = detail::plain(detail::render_layout(sd, terms, layout, r2));
                    }
                    // Cites without any author text do not collapse, or two anonymous works would
                    // pass for one author's. "Smith 2020" and "Smith 2021" with the default group
                    // delimiter become "Smith 2020, 2021".
                    if (!a.empty() && a == b) {
                        Outs rest = render_one(k, AuthorMode::Suppress);
                        if (!detail::blank(rest)) {
                            body.push_back(processor_text_out(group_delimiter));
                            for (auto& p : rest)
                                body.push_back(std::move(p));
                        }
                        collapsed = true;
                        continue;
                    }
                }
                Outs one = render_one(k, AuthorMode::All);
                // A blank cite adds no delimiter and leaves `collapsed` alone, so the next printed
                // cite still gets the right one.
                if (detail::blank(one))
                    continue;
                if (!body.empty())
                    body.push_back(next_delimiter());
                for (auto& p : one)
                    body.push_back(std::move(p));
                collapsed = false;
            }
            // Decorated once, around the joined cites: parentheses in the layout enclose the
            // cluster, not each cite.
            body = detail::decorate(layout, std::move(body), terms);
        } else {
            for (auto k : visible) {
                const auto& ci = req.items[k];
                Outs part;
                switch (ci.purpose) {
                case Purpose::Normal:
                    part = detail::decorate(layout, render_one(k, AuthorMode::All), terms);
                    break;
                case Purpose::Prose: {
                    part = author_of(k);
                    // Only the part without the author is decorated, so a layout in parentheses
                    // gives "Smith (2020)". The space goes in only when both halves print
                    // something.
                    Outs rest = detail::decorate(layout, render_one(k, AuthorMode::Suppress), terms);
                    if (!detail::blank(rest)) {
                        if (!detail::blank(part))
                            part.push_back(processor_text_out(" "));
                        for (auto& p : rest)
                            part.push_back(std::move(p));
                    }
                    break;
                }
                case Purpose::Author:
                    part = author_of(k);
                    break;
                case Purpose::Year:
                    part = render_one(k, AuthorMode::Suppress);
                    break;
                case Purpose::Full:
                    part = render_one(k, AuthorMode::All);
                    break;
                }
                if (detail::blank(part))
                    continue;
                // Without a delimiter in the layout a space is used, or the separate pieces would
                // run together.
                if (!body.empty())
                    body.push_back(processor_text_out(delimiter.empty() ? std::string(" ") : delimiter));
                for (auto& p : part)
                    body.push_back(std::move(p));
            }
        }
        // A footnote begins with a capital where it begins with a term: "N.d.", "Ibid."
        if (sd.note && all_normal)
            capitalize_leading_term(body);
        // One result per request, blank or not, so out.citations matches in.citations by index.
        // The whole cluster is finished at once, which lets punctuation be tidied where two cites
        // meet.
        out.citations.push_back(RenderedCitation{finish(body, terms)});
    }

    // The bibliography.
    if (in.bibliography && in.bibliography->style->has_bibliography()) {
        const Style& style = *in.bibliography->style;
        const StyleData& sd = style.data();
        const Terms& terms = run.terms(style, in.bibliography->locale);
        auto& st = run.state_of(&sd);
        const XmlNode& bib = *sd.bibliography;
        RenderedBibliography rb;
        rb.hanging_indent = bib.attr_or("hanging-indent", "") == "true";
        // atof() gives 0 for text that is no number, and the lower bounds turn that into a usable
        // value: 1 for lines, 0 for entries. A line spacing of "0.5" becomes 1 as well.
        rb.line_spacing = std::max(1.0, std::atof(std::string(bib.attr_or("line-spacing", "1")).c_str()));
        rb.entry_spacing = std::max(0.0, std::atof(std::string(bib.attr_or("entry-spacing", "1")).c_str()));
        auto align = bib.attr_or("second-field-align", "");
        rb.second_field_align = align == "flush" ? SecondFieldAlign::Flush : align == "margin" ? SecondFieldAlign::Margin : SecondFieldAlign::None;
        std::string previous_author;
        for (auto idx : bib_order[&sd]) {
            RenderRequest r = run.base(idx, st[idx]);
            r.bibliography = true;
            r.position = Position::None;
            std::string author;
            // The rendering is given the author text of the entry before and a place for its own.
            // The new text is handed on only once the entry is rendered; an entry that leaves none
            // clears it for the next.
            r.previous_author = &previous_author;
            r.author_text = &author;
            Outs first;
            Outs body = detail::render_layout(sd, terms, *sd.bibliography_layout, r,
                                              rb.second_field_align != SecondFieldAlign::None ? &first : nullptr);
            previous_author = author;
            BibliographyEntry entry;
            entry.item = idx;
            entry.key = in.items[idx].id;
            const XmlNode& layout = *sd.bibliography_layout;
            if (rb.second_field_align != SecondFieldAlign::None && !detail::blank(first)) {
                // The layout's affixes enclose the entry as a whole, so after the split the prefix
                // belongs to the first field and the suffix to the rest. Decorating the rest with
                // the full layout would put the prefix in the middle of the entry.
                Outs with_prefix = std::move(first);
                if (auto p = layout.attr_or("prefix", ""); !p.empty())
                    with_prefix.insert(with_prefix.begin(), processor_text_out(std::string(p)));
                entry.first_field = finish(with_prefix, terms);
                Outs rest = std::move(body);
                if (auto sfx = layout.attr_or("suffix", ""); !sfx.empty() && !detail::blank(rest))
                    rest.push_back(processor_text_out(std::string(sfx)));
                // the layout's formatting without its affixes
                XmlNode fmt_only;
                for (const auto& a : layout.attrs)
                    if (a.first != "prefix" && a.first != "suffix" && a.first != "delimiter")
                        fmt_only.attrs.push_back(a);
                // The two parts are finished separately, so punctuation is not tidied across the
                // split.
                entry.content = finish(detail::decorate(fmt_only, std::move(rest), terms), terms);
            } else {
                entry.content = finish(detail::decorate(layout, std::move(body), terms), terms);
            }
            rb.entries.push_back(std::move(entry));
        }
        // Left unset when no bibliography was asked for or its style defines none.
        out.bibliography = std::move(rb);
    }
    return out;
}

} // namespace platform::csl
