// break_opportunities.cpp - enumerating where the lines of a paragraph may end.
//
// Notes: `last` is the offset of the previous opportunity (or the end of the last link).
// A link starts where the previous opportunity follows "://" or where the text continues
// with "www."; its own opportunities replace the segmenter's inside it, and it is never
// hyphenated. Between two opportunities, the text is split at its UAX #29 word boundaries
// and every piece made only of letters is hyphenated. Every emitted offset lies on a
// character boundary, in strictly ascending order.
#include "tessary/layout/inline/break_opportunities.hpp"

#include "word_hash.hpp"

#include "tessary/layout/inline/line_segmenter.hpp"

#include "tessary/diag/internal_error.hpp"
#include "tessary/foundations/values/graphemes.hpp"
#include "tessary/syntax/lexer.hpp"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace tessary::layout::inline_ {

namespace {

// The character that ends just before `end` (a character boundary above 0).
char32_t char_before(std::string_view text, std::size_t end, std::size_t& length)
{
    // A byte below 0x80 is a whole character in UTF-8, so an ASCII ending needs neither the walk
    // back nor the decoding.
    if (const auto last = static_cast<unsigned char>(text[end - 1]); last < 0x80) {
        length = 1;
        return last;
    }
    std::size_t start = end - 1;
    // Continuation bytes are stepped over until the character's first byte; the test against 0
    // keeps the walk inside the text.
    while (start > 0 && !foundations::is_char_boundary(text, start))
        --start;
    length = end - start;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    std::int32_t at = static_cast<std::int32_t>(start);
    UChar32 c = 0;
    // Decoding is bounded by `end`, so it reads nothing of the next character. A negative result
    // marks ill-formed bytes, which count as U+FFFD while `length` still spans all the bytes
    // walked over.
    U8_NEXT(bytes, at, static_cast<std::int32_t>(end), c);
    return c < 0 ? U'\uFFFD' : static_cast<char32_t>(c);
}

// One character without the Alphabetic property rejects the whole piece: "don't" is a single UAX
// #29 word, but its apostrophe keeps it from being hyphenated. Ill-formed bytes reject it too. An
// empty piece would pass, but WordSplitter hands out none.
bool all_alphabetic(std::string_view piece)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(piece.data());
    const auto length = static_cast<std::int32_t>(piece.size());
    for (std::int32_t at = 0; at < length;) {
        UChar32 c = 0;
        U8_NEXT(bytes, at, length, c);
        if (c < 0 || !u_hasBinaryProperty(c, UCHAR_ALPHABETIC))
            return false;
    }
    return true;
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx): "né" has three bytes and
// gives 2.
std::size_t char_count(std::string_view text)
{
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xc0) != 0x80; }));
}

// The UAX #29 word iterator, built once; a paragraph walks a clone.
const std::expected<std::unique_ptr<icu::BreakIterator>, diag::HintedString>& word_iterator()
{
    // A function-local static is initialised once even when threads race for it. A failure is kept
    // as well, so later calls return the same error without another attempt.
    static const auto built = []() -> std::expected<std::unique_ptr<icu::BreakIterator>, diag::HintedString> {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), status));
        if (!it || U_FAILURE(status))
            return std::unexpected(diag::internal_error("the word segmenter cannot be built"));
        return it;
    }();
    return built;
}

// Walks the word pieces of byte ranges of one paragraph.
class WordSplitter {
public:
    // Only a reference is held, so the map must outlive the splitter.
    explicit WordSplitter(const Utf16Text& units) : m_units(units) {}

    // Calls `piece` with the byte range of each word piece of [from, to).
    template <typename F>
    std::expected<void, diag::HintedString> split(std::size_t from, std::size_t to, F&& piece)
    {
        // The clone is made at the first split, so a paragraph whose stretches all have kept
        // points, or that does not hyphenate, never pays for it. Walking moves the iterator, which
        // is why the shared one is not used itself.
        if (!m_iterator) {
            const auto& built = word_iterator();
            if (!built)
                return std::unexpected(built.error());
            m_iterator.reset((*built)->clone());
            if (!m_iterator)
                return std::unexpected(diag::internal_error("the word segmenter cannot be copied"));
        }
        const std::size_t first = m_units.unit_at(from);
        const std::size_t last = m_units.unit_at(to);
        UErrorCode status = U_ZERO_ERROR;
        UText view = UTEXT_INITIALIZER;
        // The iterator sees only the units of the range, so its boundaries count from `first` and
        // not from the paragraph's start. It keeps its own shallow clone of the view, so the view
        // can be closed right away, on failure too, while the units must stay alive during the
        // walk.
        utext_openUChars(&view, reinterpret_cast<const UChar*>(m_units.units().data() + first),
                         static_cast<std::int64_t>(last - first), &status);
        m_iterator->setText(&view, status);
        utext_close(&view);
        if (U_FAILURE(status))
            return std::unexpected(diag::internal_error("the word segmenter rejected a text"));
        std::size_t start = from;
        for (std::int32_t at = m_iterator->next(); at != icu::BreakIterator::DONE; at = m_iterator->next()) {
            // Back to paragraph offsets: in an ASCII text with `from` at 10, a boundary at 5 is
            // byte 15.
            const std::size_t end = m_units.byte_at(first + static_cast<std::size_t>(at));
            if (end > start)
                piece(start, end);
            start = end;
        }
        return {};
    }

private:
    const Utf16Text& m_units;
    std::unique_ptr<icu::BreakIterator> m_iterator;
};

// A paragraph without a lookup function is treated like one that has no piece at the offset.
std::optional<PieceHyphenation> piece_at(const BreakParagraph& paragraph, std::size_t offset)
{
    if (!paragraph.piece_at)
        return std::nullopt;
    return paragraph.piece_at(offset);
}

// The hyphenation points of the text between two line-break opportunities, offsets into
// it, kept per thread and language for the next time the text is met: a book repeats its
// words. Kept only for a paragraph that hyphenates throughout in one language, where the
// points depend on nothing but the text.
class StretchPoints {
public:
    // One table per thread, so neither lookups nor insertions need a lock.
    static StretchPoints& here()
    {
        thread_local StretchPoints points;
        return points;
    }

    // The lookup takes the view as it is, without building a string. The pointer lasts until a
    // later `keep` empties the tables. A null result means "not met yet", unlike an empty list,
    // which means "met, and without points".
    const std::vector<BreakOpportunity>* find(const text::Lang& lang, std::string_view stretch)
    {
        Points& points = of(lang);
        const auto found = points.find(stretch);
        return found == points.end() ? nullptr : &found->second;
    }

    // If the stretch is already there, emplace leaves the old list and returns it. The reference
    // survives rehashing, since the map's elements do not move, but not the clearing below.
    const std::vector<BreakOpportunity>& keep(const text::Lang& lang, std::string_view stretch,
                                              std::vector<BreakOpportunity> points)
    {
        // The limit counts insertions over all languages together: the 65,537th empties every
        // table, and the count restarts at 1 for the entry about to be added. Clearing before the
        // insertion keeps the returned reference valid.
        if (++m_kept > max_kept) {
            for (auto& [kept_lang, kept] : m_langs)
                kept.clear();
            m_kept = 1;
        }
        return of(lang).emplace(std::string(stretch), std::move(points)).first->second;
    }

private:
    using Points = std::unordered_map<std::string, std::vector<BreakOpportunity>, WordHash, WordEqual>;
    // A linear search by language that adds an empty table for a new one, even when called from
    // `find`.
    Points& of(const text::Lang& lang)
    {
        for (auto& [kept_lang, points] : m_langs)
            if (kept_lang == lang)
                return points;
        return m_langs.emplace_back(lang, Points{}).second;
    }

    static constexpr std::size_t max_kept = std::size_t{1} << 16;
    // A deque, because adding a language at its end leaves references to the other tables valid.
    std::deque<std::pair<text::Lang, Points>> m_langs;
    std::size_t m_kept = 0;
};

} // namespace

std::expected<void, diag::HintedString> enumerate_break_opportunities(const BreakParagraph& paragraph,
                                                                      FunctionRef<void(BreakOpportunity)> consumer)
{
    const std::string_view text = paragraph.text;
    // An empty text still has one line to end, so it gets a required opportunity at 0 and no
    // segmenter is opened.
    if (text.empty()) {
        consumer({0, BreakKind::Required});
        return {};
    }
    // Offsets come back through the map, so a map of another text would misplace every one.
    if (paragraph.units.byte_len() != text.size())
        return std::unexpected(diag::internal_error("the break opportunities were given the map of another text"));
    auto cursor = LineBreakCursor::open(select_line_segmenter(paragraph.lang), paragraph.units);
    if (!cursor)
        return std::unexpected(cursor.error());
    const bool hyphenate = paragraph.hyphenate != HyphenateMode::Off;
    // With a setting or language that varies by piece, the same letters could have other points
    // elsewhere in the paragraph, so those paragraphs neither read nor fill the kept points.
    const bool reuse_points = paragraph.hyphenate == HyphenateMode::On && paragraph.lang.has_value();
    WordSplitter words(paragraph.units);

    std::size_t last = 0;
    for (;;) {
        std::optional<std::size_t> candidate;
        bool after_link = false;
        // Each test looks at one byte first: most opportunities follow a space.
        const bool link_start = (last >= 3 && text[last - 1] == '/' && text.substr(last - 3, 3) == "://") ||
                                (last < text.size() && text[last] == 'w' && text.substr(last).starts_with("www."));
        if (link_start) {
            // A length of 0 means that no link begins here, and the segmenter goes on as usual.
            const std::size_t length = syntax::link_prefix_balanced(text.substr(last)).first;
            if (length > 0) {
                const std::size_t base = last;
                link_break_opportunities(text.substr(base, length),
                                         [&](std::size_t o) { consumer({base + o, BreakKind::Plain}); });
                // Moving `last` past the link keeps its text out of the next stretch, hence out of
                // hyphenation, and restarting the cursor there drops the segmenter's opportunities
                // inside it. For a link of 20 bytes at 7, `last` becomes 27.
                last = base + length;
                candidate = cursor->next_from(last);
                after_link = true;
            }
        }
        if (!after_link)
            candidate = cursor->next();
        if (!candidate)
            break;
        const std::size_t c = *candidate;
        // No line ends before the first character, and `char_before` needs an offset above 0.
        if (c == 0)
            continue;

        BreakKind kind = BreakKind::Plain;
        // The end of the text is required whatever character stands there, so it is tested before
        // the classes.
        if (c == text.size()) {
            kind = BreakKind::Required;
        } else {
            std::size_t length = 0;
            const char32_t before = char_before(text, c, length);
            // The character before the offset decides: in "a\nb" the candidate 2 follows a line
            // feed and is required.
            switch (line_break_class(before)) {
            case LineBreakClass::BK:
            case LineBreakClass::CR:
            case LineBreakClass::LF:
            case LineBreakClass::NL: kind = BreakKind::Required; break;
            // The mark is alone when it fills everything since `last`. Skipping the candidate
            // leaves `last` in place, so the mark becomes part of the next stretch.
            case LineBreakClass::CM:
                // A lone combining mark right before an object keeps to it: the box and the
                // mark it carries are not split.
                if (text.substr(c).starts_with("\uFFFC") && c == last + length)
                    continue;
                break;
            default: break;
            }
        }

        // These points lie before `c` and are emitted first, which keeps the offsets ascending.
        // Nothing is left to hyphenate when the candidate falls right at a link's end.
        if (hyphenate && last < c) {
            const std::string_view stretch = text.substr(last, c - last);
            const std::vector<BreakOpportunity>* points =
                reuse_points ? StretchPoints::here().find(*paragraph.lang, stretch) : nullptr;
            // Declared outside the block below because `points` may refer to it until the loop
            // that emits them.
            std::vector<BreakOpportunity> found;
            if (points == nullptr) {
                auto split = words.split(last, c, [&](std::size_t start, std::size_t end) {
                    const std::string_view piece = text.substr(start, end - start);
                    if (all_alphabetic(piece))
                        hyphenation_opportunities(paragraph, start, piece, [&](BreakOpportunity o) {
                            // Stored relative to the stretch, so that the list fits wherever the
                            // text recurs: a point at 43 in a stretch starting at 40 is kept as 3,
                            // and emitted as 103 when the stretch is met again at 100.
                            o.offset -= last;
                            found.push_back(o);
                        });
                });
                if (!split)
                    return split;
                // Empty lists are kept too, which spares splitting a stretch without points a
                // second time.
                points = reuse_points ? &StretchPoints::here().keep(*paragraph.lang, stretch, std::move(found)) : &found;
            }
            for (BreakOpportunity o : *points) {
                o.offset += last;
                consumer(o);
            }
        }
        consumer({c, kind});
        last = c;
    }
    return {};
}

namespace {

enum class LinkCharClass : std::uint8_t { Letter, Digit, OpenBracket, Other };

// The alphabetic test comes first, so U+2163, a Roman numeral that is both alphabetic and a letter
// number, counts as a letter.
LinkCharClass link_char_class(UChar32 c)
{
    if (u_hasBinaryProperty(c, UCHAR_ALPHABETIC))
        return LinkCharClass::Letter;
    const std::int8_t category = u_charType(c);
    if (category == U_DECIMAL_DIGIT_NUMBER || category == U_LETTER_NUMBER || category == U_OTHER_NUMBER)
        return LinkCharClass::Digit;
    if (c == '(' || c == '[')
        return LinkCharClass::OpenBracket;
    return LinkCharClass::Other;
}

// Below this length a piece between class changes stays whole; longer ones break anywhere.
constexpr std::size_t long_link_piece = 16;

} // namespace

// Punctuation stays with what precedes it: "example.org/page" gives 8 and 12, that is "example.",
// "org/" and "page". Offsets 0 and the link's length are never emitted; the caller resumes the
// segmenter at the link's end.
void link_break_opportunities(std::string_view link, FunctionRef<void(std::size_t)> consumer)
{
    LinkCharClass prev = LinkCharClass::Other;
    std::size_t piece_start = 0;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(link.data());
    const auto length = static_cast<std::int32_t>(link.size());
    for (std::int32_t at = 0; at < length;) {
        const auto o = static_cast<std::size_t>(at);
        UChar32 c = 0;
        U8_NEXT(bytes, at, length, c);
        const LinkCharClass k = link_char_class(c < 0 ? 0xfffd : c);
        // Two neighbouring characters of class Other may be parted, but one after a letter or
        // digit may not. Any other class opens a piece when it differs from the class before.
        const bool change = (k == LinkCharClass::Other && prev == LinkCharClass::Other) ||
                            (k != LinkCharClass::Other && k != prev);
        // An opening bracket keeps to what follows, and `piece_start` stays at the bracket: "f(x)"
        // breaks only at 1, into "f" and "(x)".
        if (o > 0 && prev != LinkCharClass::OpenBracket && change) {
            if (o - piece_start < long_link_piece) {
                consumer(o);
            } else {
                // Starts one past `piece_start`, which is the link's start or already emitted, and
                // includes `o`, the class change itself. A change at 21 after a piece from 0 gives
                // every character boundary from 1 to 21.
                for (std::size_t i = piece_start + 1; i <= o; ++i)
                    if (foundations::is_char_boundary(link, i))
                        consumer(i);
            }
            piece_start = o;
        }
        prev = k;
    }
}

// The paragraph's language wins; only without one is the piece at the offset asked, and with no
// piece either there is no language.
std::optional<HyphenationLang> hyphenation_language_at(const BreakParagraph& paragraph, std::size_t offset)
{
    std::optional<text::Lang> lang = paragraph.lang;
    if (!lang) {
        auto piece = piece_at(paragraph, offset);
        if (!piece)
            return std::nullopt;
        lang = piece->lang;
    }
    return hyphenation_lang(*lang);
}

bool hyphenation_allowed_at(const BreakParagraph& paragraph, std::size_t offset)
{
    switch (paragraph.hyphenate) {
    case HyphenateMode::Off: return false;
    case HyphenateMode::On: return true;
    case HyphenateMode::PerPiece: break;
    }
    auto piece = piece_at(paragraph, offset);
    if (!piece)
        return false;
    // A piece without a setting of its own hyphenates only if the paragraph is justified.
    return piece->hyphenate.value_or(paragraph.justify);
}

// `word` must be the paragraph's text at `word_offset`, since the characters before each point are
// read from there. The language is taken once, at the word's start, while permission is asked at
// every point, so a word that spans pieces may hyphenate in one part only.
void hyphenation_opportunities(const BreakParagraph& paragraph, std::size_t word_offset, std::string_view word,
                               FunctionRef<void(BreakOpportunity)> consumer)
{
    const auto lang = hyphenation_language_at(paragraph, word_offset);
    if (!lang)
        return;
    const std::size_t n = char_count(word);
    std::size_t counted_to = 0;
    std::size_t m = 0;
    // Clamps instead of wrapping: 300 characters give 255, where a plain cast would give 44.
    auto saturate = [](std::size_t count) { return static_cast<std::uint8_t>(std::min<std::size_t>(count, 255)); };
    hyphenate_word(*lang, word, [&](std::size_t end) {
        // Only the characters since the previous end are counted. This comes before the early
        // returns, so a rejected point still adds to the counts of later ones. For "hyphen" with
        // ends 2 and 6, the first gives 2 before and 4 after, and the second is the word's end and
        // gives nothing.
        m += char_count(word.substr(counted_to, end - counted_to));
        counted_to = end;
        const std::size_t p = word_offset + end;
        if (end >= word.size() || !hyphenation_allowed_at(paragraph, p))
            return;
        std::size_t length = 0;
        const LineBreakClass last_class = line_break_class(char_before(paragraph.text, p, length));
        // These classes forbid a break after them, so a hyphen there would part what they hold
        // together.
        if (last_class == LineBreakClass::GL || last_class == LineBreakClass::WJ || last_class == LineBreakClass::ZWJ)
            return;
        consumer({p, BreakKind::Hyphenation, saturate(m), saturate(n - m)});
    });
}

} // namespace tessary::layout::inline_
