// font_fallback.cpp - choosing a fallback face for text.
//
// One pass over the text finds the character to cover; one pass over the book keys the
// candidates, and the best that covers it wins. The key holds numbers only; family names
// are compared word by word as views into the descriptions, never copied.
#include "tessary/text/font_fallback.hpp"

#include "tessary/utils/internal_fault.hpp"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <compare>
#include <limits>
#include <memory>
#include <vector>

namespace tessary::text {

namespace {

// Characters that need no glyph of their own to be shown: White_Space and
// Default_Ignorable_Code_Point. The properties come from the Unicode library, which
// loads its property data once per process on first use.
bool needs_no_glyph(UChar32 c)
{
    return u_hasBinaryProperty(c, UCHAR_WHITE_SPACE) != 0 ||
           u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) != 0;
}

// The first code point of UTF-8 text that satisfies `wanted`; invalid sequences count
// as U+FFFD. The decoder counts in 32-bit offsets: a text beyond 2 GiB is searched in
// its first 2 GiB.
template <typename Predicate>
std::optional<char32_t> first_codepoint(std::string_view text, Predicate wanted)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(
        std::min<std::size_t>(text.size(), std::numeric_limits<std::int32_t>::max()));
    std::int32_t at = 0;
    while (at < length) {
        UChar32 c = 0;
        U8_NEXT_OR_FFFD(bytes, at, length, c);
        if (wanted(c))
            return static_cast<char32_t>(c);
    }
    return std::nullopt;
}

std::optional<char32_t> character_to_cover(std::string_view text)
{
    return first_codepoint(text, [](UChar32 c) { return !needs_no_glyph(c); });
}

bool is_letter_or_digit(UChar32 c)
{
    if (u_hasBinaryProperty(c, UCHAR_ALPHABETIC) != 0)
        return true;
    const auto category = u_charType(c);
    return category == U_DECIMAL_DIGIT_NUMBER || category == U_LETTER_NUMBER || category == U_OTHER_NUMBER;
}

// A word counts when it holds a letter or a digit; the others are the spaces and
// punctuation between words.
bool has_letter_or_digit(std::string_view word)
{
    return first_codepoint(word, is_letter_or_digit).has_value();
}

// The words of one family name by UAX #29 word boundaries, one after the other. One
// rule set per thread, since loading it is slow.
class FamilyWords {
public:
    explicit FamilyWords(std::string_view name) : m_name(name)
    {
        thread_local std::unique_ptr<icu::BreakIterator> shared = [] {
            UErrorCode status = U_ZERO_ERROR;
            std::unique_ptr<icu::BreakIterator> it(
                icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), status));
            if (!it || U_FAILURE(status))
                throw utils::InternalFault("the word break rules are missing");
            return it;
        }();
        UErrorCode status = U_ZERO_ERROR;
        m_text = utext_openUTF8(nullptr, name.data(), static_cast<std::int64_t>(name.size()), &status);
        shared->setText(m_text, status);
        if (U_FAILURE(status))
            throw utils::InternalFault("a family name could not be given to the word break rules");
        m_iterator = shared.get();
        m_start = m_iterator->first();
    }
    FamilyWords(const FamilyWords&) = delete;
    FamilyWords& operator=(const FamilyWords&) = delete;
    ~FamilyWords() { utext_close(m_text); }

    // The next word, or none at the end of the name.
    std::optional<std::string_view> next()
    {
        while (m_start != icu::BreakIterator::DONE) {
            const std::int32_t end = m_iterator->next();
            if (end == icu::BreakIterator::DONE)
                break;
            const std::string_view segment =
                m_name.substr(static_cast<std::size_t>(m_start), static_cast<std::size_t>(end - m_start));
            m_start = end;
            if (has_letter_or_digit(segment))
                return segment;
        }
        m_start = icu::BreakIterator::DONE;
        return std::nullopt;
    }

private:
    std::string_view m_name;
    UText* m_text = nullptr;
    icu::BreakIterator* m_iterator = nullptr;
    std::int32_t m_start = icu::BreakIterator::DONE;
};

std::vector<std::string_view> words_of(std::string_view name)
{
    std::vector<std::string_view> words;
    FamilyWords cursor(name);
    while (const auto word = cursor.next())
        words.push_back(*word);
    return words;
}

// The number of leading words a name shares with the words of the font in use.
int shared_leading_words(std::string_view name, const std::vector<std::string_view>& like_words)
{
    FamilyWords cursor(name);
    int shared = 0;
    for (const std::string_view like_word : like_words) {
        const auto word = cursor.next();
        if (!word || *word != like_word)
            break;
        ++shared;
    }
    return shared;
}

// How unlike the font in use a candidate is; all zero when there is no font in use.
struct Unlikeness {
    bool monospace_differs = false;
    bool serif_differs = false;
    int fewer_shared_words = 0; // the negated count of shared leading words: more shared first
    std::size_t family_length = 0; // bytes: a shorter name first

    friend auto operator<=>(const Unlikeness&, const Unlikeness&) = default;
};

struct FallbackKey {
    Unlikeness unlikeness;
    FontVariantDistance distance;

    friend std::partial_ordering operator<=>(const FallbackKey&, const FallbackKey&) = default;
};

} // namespace

std::optional<FontId> font_book_select_fallback(const FontIndex& book, const FontDescription* like,
                                                const FontVariant& wanted, std::string_view text)
{
    const std::optional<char32_t> c = character_to_cover(text);
    if (!c)
        return std::nullopt;

    std::vector<std::string_view> like_words;
    if (like != nullptr)
        like_words = words_of(like->family);

    const auto key_of = [&](const FontDescription& face) {
        FallbackKey key;
        if (like != nullptr) {
            key.unlikeness.monospace_differs =
                face.traits.has(FontTraits::monospace) != like->traits.has(FontTraits::monospace);
            key.unlikeness.serif_differs = face.traits.has(FontTraits::serif) != like->traits.has(FontTraits::serif);
            key.unlikeness.fewer_shared_words = -shared_leading_words(face.family, like_words);
            key.unlikeness.family_length = face.family.size();
        }
        key.distance = font_variant_distance(face.variant, wanted);
        return key;
    };

    // The faces that cover the character or may (their coverage not read yet), best
    // first; among equal keys the face earlier in the book first. The first that covers
    // it wins, so a coverage is read only for a face that would win if it covered it.
    struct Candidate {
        FallbackKey key;
        FontId id;
        bool covers = false; // known to cover the character
    };
    std::vector<Candidate> candidates;
    const std::span<const FontDescription> faces = book.descriptions();
    for (std::size_t i = 0; i < faces.size(); ++i) {
        const FontId id{static_cast<std::uint32_t>(i)};
        const CodepointRuns* coverage = book.coverage_if_known(id);
        if (coverage != nullptr && !coverage->contains(*c))
            continue;
        candidates.push_back({key_of(faces[i]), id, coverage != nullptr});
    }
    std::ranges::stable_sort(candidates, [](const Candidate& a, const Candidate& b) { return a.key < b.key; });
    for (const Candidate& candidate : candidates)
        if (candidate.covers || book.coverage(candidate.id).contains(*c))
            return candidate.id;
    return std::nullopt;
}

} // namespace tessary::text
