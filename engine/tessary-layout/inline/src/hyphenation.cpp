// hyphenation.cpp - the pattern table, loading each pattern set once, and splitting words.
//
// Notes: the patterns are built in (pattern_data.hpp): the build read each pattern file
// with libhyphen and embedded the state machine it made, which is rebuilt here as
// libhyphen's own dictionary with a few array walks, on the first word of its language,
// and kept for the process; libhyphen then hyphenates with it as with one it loaded.
// The pattern sets are encoded as their files were, UTF-8 or an 8-bit character set.
// Words are lowered one code point at a time (so the character count stays) and encoded
// to the set's encoding; for 8-bit sets a table from code point to byte is built once at
// load. libhyphen marks, per character, whether a hyphen may follow it; a point with a
// replacement (non-standard hyphenation such as "ck" to "k-k") is not used, since a
// syllable here is always a slice of the word.
#include "tessary/layout/inline/hyphenation.hpp"

#include "hyphenation_dictionary.hpp"
#include "pattern_data.hpp"
#include "tools/hyphenation/pattern_format.hpp"

#include <hyphen.h>
#include <sys/mman.h>
#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tessary::layout::inline_ {

namespace {

namespace format = tools::hyphenation;

// Memory for the states of a large set, in huge pages where the system offers them: the
// German set has some 300,000 states (12 MB), which in small pages would take thousands
// of page faults to fill, more than the rest of its loading.
class StateMemory {
public:
    explicit StateMemory(std::size_t count)
    {
        constexpr std::size_t huge = std::size_t{2} << 20;
        const std::size_t bytes = count * sizeof(HyphenState);
        if (bytes >= huge) {
            m_bytes = (bytes + 2 * huge - 1) / huge * huge; // room to start on a huge-page boundary
            void* at = ::mmap(nullptr, m_bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (at != MAP_FAILED) {
                m_mapping = at;
                auto aligned = (reinterpret_cast<std::uintptr_t>(at) + huge - 1) & ~(huge - 1);
                // A hint only: without huge pages the memory works the same.
                (void)::madvise(reinterpret_cast<void*>(aligned), m_bytes - (aligned - reinterpret_cast<std::uintptr_t>(at)),
                                MADV_HUGEPAGE);
                m_states = reinterpret_cast<HyphenState*>(aligned);
                return;
            }
        }
        m_owned.reset(new HyphenState[count]);
        m_states = m_owned.get();
    }
    ~StateMemory()
    {
        if (m_mapping)
            ::munmap(m_mapping, m_bytes);
    }
    StateMemory(const StateMemory&) = delete;
    StateMemory& operator=(const StateMemory&) = delete;

    [[nodiscard]] HyphenState* get() const { return m_states; }

private:
    void* m_mapping = nullptr;
    std::size_t m_bytes = 0;
    std::unique_ptr<HyphenState[]> m_owned;
    HyphenState* m_states = nullptr;
};

// One level of a set, as libhyphen's dictionary: its states live here; the transitions,
// the digit strings and the forbidden sequences in the embedded blob, which libhyphen
// only reads.
struct Level {
    explicit Level(std::size_t states) : states(states) {}
    StateMemory states;  // every state written by read_level
    HyphenDict dict{};
};

// Reads the arrays of the blob in order; a read past the set's end fails the whole set.
class BlobReader {
public:
    BlobReader(const unsigned char* data, std::size_t size) : m_data(data), m_size(size) {}

    template <class T>
    [[nodiscard]] const T* take(std::size_t count)
    {
        const std::size_t bytes = format::padded_bytes(count, sizeof(T));
        if (bytes > m_size - m_at)
            return nullptr;
        const auto* at = reinterpret_cast<const T*>(m_data + m_at);
        m_at += bytes;
        return at;
    }

private:
    const unsigned char* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

// A string of the level's text: present, inside the text and ended there.
const char* text_at(const char* text, std::uint32_t bytes, std::uint32_t offset)
{
    if (offset >= bytes || std::memchr(text + offset, 0, bytes - offset) == nullptr)
        return nullptr;
    return text + offset;
}

// One level rebuilt from the blob, or nothing when its arrays do not hold together.
std::unique_ptr<Level> read_level(BlobReader& reader)
{
    const auto* header = reader.take<format::LevelHeader>(1);
    if (!header || header->states == 0)
        return nullptr;
    const std::uint32_t states = header->states;
    const auto* fallback = reader.take<std::int32_t>(states);
    const auto* counts = reader.take<std::uint16_t>(states);
    const auto* transitions = reader.take<HyphenTrans>(header->transitions);
    const auto* matches = reader.take<format::StateText>(header->match_count);
    const auto* replacements = reader.take<format::Replacement>(header->replacement_count);
    const auto* text = reader.take<char>(header->text_bytes);
    if (!fallback || !counts || !transitions || !matches || !replacements || !text)
        return nullptr;
    for (std::uint32_t k = 0; k < header->transitions; ++k)
        if (transitions[k].new_state < 0 || static_cast<std::uint32_t>(transitions[k].new_state) >= states)
            return nullptr;

    // Each state written once, whole: the largest set has some 300,000.
    auto level = std::make_unique<Level>(states);
    HyphenState* const built = level->states.get();
    std::size_t next = 0;
    for (std::uint32_t i = 0; i < states; ++i) {
        if (fallback[i] < -1 || fallback[i] >= static_cast<std::int64_t>(states) || counts[i] > header->transitions - next)
            return nullptr;
        built[i] = HyphenState{nullptr, nullptr, 0, 0, fallback[i], counts[i],
                               const_cast<HyphenTrans*>(transitions + next)};
        next += counts[i];
    }
    if (next != header->transitions)
        return nullptr;
    for (std::uint32_t m = 0; m < header->match_count; ++m) {
        const char* match = text_at(text, header->text_bytes, matches[m].text);
        if (matches[m].state >= states || !match)
            return nullptr;
        built[matches[m].state].match = const_cast<char*>(match);
    }
    for (std::uint32_t r = 0; r < header->replacement_count; ++r) {
        const char* repl = text_at(text, header->text_bytes, replacements[r].text);
        if (replacements[r].state >= states || !repl)
            return nullptr;
        HyphenState& state = built[replacements[r].state];
        state.repl = const_cast<char*>(repl);
        state.replindex = replacements[r].index;
        state.replcut = replacements[r].cut;
    }

    HyphenDict& dict = level->dict;
    dict.lhmin = header->left_min;
    dict.rhmin = header->right_min;
    dict.clhmin = header->compound_left_min;
    dict.crhmin = header->compound_right_min;
    if (header->no_hyphen >= 0) {
        // The forbidden sequences: no_hyphen_extra + 1 strings, one after the other.
        std::uint32_t at = static_cast<std::uint32_t>(header->no_hyphen);
        for (std::int32_t n = 0; n <= header->no_hyphen_extra; ++n) {
            const char* piece = text_at(text, header->text_bytes, at);
            if (!piece)
                return nullptr;
            at += static_cast<std::uint32_t>(std::strlen(piece)) + 1;
        }
        dict.nohyphen = const_cast<char*>(text + header->no_hyphen);
        dict.nohyphenl = header->no_hyphen_extra;
    }
    dict.num_states = static_cast<int>(states);
    std::memcpy(dict.cset, header->charset, format::charset_bytes);
    dict.cset[format::charset_bytes - 1] = '\0';
    dict.utf8 = header->utf8;
    dict.states = built;
    return level;
}

// One pattern set rebuilt; read-only once `load` has run.
struct Patterns {
    std::vector<std::unique_ptr<Level>> levels;  // each level's dictionary points to the next
    bool utf8 = false;
    std::vector<std::pair<char32_t, unsigned char>> bytes;  // 8-bit sets: sorted by code point

    [[nodiscard]] HyphenDict* dict() const { return levels.empty() ? nullptr : &levels.front()->dict; }

    // The byte of a code point in an 8-bit set, or none.
    [[nodiscard]] std::optional<unsigned char> encode(char32_t c) const
    {
        if (c < 0x80)
            return static_cast<unsigned char>(c);
        auto it = std::lower_bound(bytes.begin(), bytes.end(), std::pair<char32_t, unsigned char>{c, 0});
        if (it == bytes.end() || it->first != c)
            return std::nullopt;
        return it->second;
    }
};

// The upper half of an 8-bit set decoded once; a set the Unicode library does not know
// leaves the table empty, so only ASCII words are hyphenated.
std::vector<std::pair<char32_t, unsigned char>> decode_upper_half(std::string_view charset)
{
    std::vector<std::pair<char32_t, unsigned char>> out;
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(std::string(charset).c_str(), &status);
    if (U_FAILURE(status))
        return out;
    for (int byte = 0x80; byte <= 0xff; ++byte) {
        const char in = static_cast<char>(byte);
        UChar unit[2] = {};
        status = U_ZERO_ERROR;
        const std::int32_t n = ucnv_toUChars(converter, unit, 2, &in, 1, &status);
        if (U_SUCCESS(status) && n == 1 && unit[0] != 0xfffd && unit[0] != 0x1a)
            out.emplace_back(unit[0], static_cast<unsigned char>(byte));
    }
    ucnv_close(converter);
    std::sort(out.begin(), out.end());
    return out;
}

// The set of a table row rebuilt from the blob; no levels (no hyphenation) for a row
// without patterns. The blob is the build's own, so a set that does not hold together
// is a fault of the build; it hyphenates nothing rather than reading astray.
Patterns load(std::size_t index)
{
    Patterns patterns;
    const patterns::BlobPlace place = patterns::places_in_blob()[index];
    if (place.size == 0 || place.offset > patterns::blob_size() || place.size > patterns::blob_size() - place.offset)
        return patterns;
    BlobReader reader(patterns::blob() + place.offset, place.size);
    const auto* header = reader.take<format::SetHeader>(1);
    if (!header || header->magic != format::set_magic || header->version != format::format_version ||
        header->levels == 0)
        return patterns;
    for (std::uint32_t i = 0; i < header->levels; ++i) {
        auto level = read_level(reader);
        if (!level)
            return Patterns{};
        if (!patterns.levels.empty())
            patterns.levels.back()->dict.nextlevel = &level->dict;
        patterns.levels.push_back(std::move(level));
    }
    HyphenDict& first = *patterns.dict();
    patterns.utf8 = first.utf8 != 0;
    if (!patterns.utf8) {
        std::string_view charset(first.cset);
        while (!charset.empty() && (charset.back() == '\r' || charset.back() == '\n' || charset.back() == ' '))
            charset.remove_suffix(1);
        patterns.bytes = decode_upper_half(charset);
    }
    return patterns;
}

// Each set is rebuilt by the first word that needs it and kept for the process, so every
// compile after the first in one process finds it ready.
const Patterns& patterns_of(std::size_t index)
{
    static std::array<std::once_flag, format::max_sets> once;
    static std::array<Patterns, format::max_sets> loaded;
    std::call_once(once[index], [index] { loaded[index] = load(index); });
    return loaded[index];
}

// libhyphen's replacement lists, released whatever it allocated.
struct Replacements {
    char** rep = nullptr;
    int* pos = nullptr;
    int* cut = nullptr;
    int size = 0;

    ~Replacements()
    {
        if (rep) {
            for (int i = 0; i < size; ++i)
                std::free(rep[i]);
            std::free(rep);
        }
        std::free(pos);
        std::free(cut);
    }
};

} // namespace

std::span<const HyphenationPatternSet> hyphenation_pattern_sets() noexcept
{
    return patterns::table();
}

std::optional<HyphenationLang> hyphenation_lang(text::Lang lang) noexcept
{
    if (lang.len() != 2)
        return std::nullopt;
    const auto sets = patterns::table();
    auto it = std::lower_bound(sets.begin(), sets.end(), lang.as_str(),
                               [](const HyphenationPatternSet& set, std::string_view code) { return set.code < code; });
    if (it == sets.end() || it->code != lang.as_str() || it->package.empty())
        return std::nullopt;
    return HyphenationLang(static_cast<std::uint8_t>(it - sets.begin()));
}

namespace {

// The byte offsets in `word` where its syllables end, its last one aside.
std::vector<std::size_t> word_syllable_ends(std::size_t index, std::string_view word)
{
    std::vector<std::size_t> ends;
    const Patterns& patterns = patterns_of(index);
    if (!patterns.dict() || word.empty())
        return ends;

    // The lowered word in the set's encoding, and the byte offset in `word` after each character.
    std::string encoded;
    std::vector<std::size_t> char_ends;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(word.data());
    const auto length = static_cast<std::int32_t>(word.size());
    for (std::int32_t at = 0; at < length;) {
        UChar32 c = 0;
        U8_NEXT(bytes, at, length, c);
        if (c < 0)
            return ends;
        const UChar32 lowered = u_tolower(c);
        if (patterns.utf8) {
            char buffer[4];
            std::int32_t n = 0;
            U8_APPEND_UNSAFE(buffer, n, lowered);
            encoded.append(buffer, static_cast<std::size_t>(n));
        } else {
            auto byte = patterns.encode(static_cast<char32_t>(lowered));
            if (!byte)
                return ends;
            encoded.push_back(static_cast<char>(*byte));
        }
        char_ends.push_back(static_cast<std::size_t>(at));
    }

    std::vector<char> hyphens(encoded.size() + 5, 0);
    Replacements replacements;
    replacements.size = static_cast<int>(encoded.size());
    // Minimum syllable lengths of 0 take the set's own, and libhyphen's 2 where it has none.
    if (hnj_hyphen_hyphenate3(patterns.dict(), encoded.data(), static_cast<int>(encoded.size()), hyphens.data(),
                              nullptr, &replacements.rep, &replacements.pos, &replacements.cut, 0, 0, 0, 0) != 0)
        return ends;
    // After normalisation the marks are counted in characters for both encodings.
    for (std::size_t i = 0; i + 1 < char_ends.size(); ++i) {
        if ((hyphens[i] & 1) == 0)
            continue;
        if (replacements.rep && replacements.rep[i])
            continue;
        ends.push_back(char_ends[i]);
    }
    return ends;
}

// The words of a book repeat: each layout thread keeps the splits of the words it saw
// last, by pattern set and word, and starts afresh when it holds many.
class SyllableCache {
public:
    const std::vector<std::size_t>& ends_of(std::size_t index, std::string_view word)
    {
        m_key.assign(1, static_cast<char>(index));
        m_key.append(word);
        if (auto it = m_words.find(m_key); it != m_words.end())
            return it->second;
        if (m_words.size() >= max_words)
            m_words.clear();
        return m_words.emplace(m_key, word_syllable_ends(index, word)).first->second;
    }

private:
    static constexpr std::size_t max_words = 8192;
    std::unordered_map<std::string, std::vector<std::size_t>> m_words;
    std::string m_key;
};

// Longer words are split each time: they are rare and would fill the cache.
constexpr std::size_t max_cached_word_bytes = 48;

} // namespace

const HyphenDict* built_in_dictionary(HyphenationLang lang)
{
    return patterns_of(static_cast<std::size_t>(&lang.set() - patterns::table().data())).dict();
}

void hyphenate_word(HyphenationLang lang, std::string_view word, FunctionRef<void(std::size_t)> syllable_end)
{
    const std::size_t index = static_cast<std::size_t>(&lang.set() - patterns::table().data());
    if (word.size() > max_cached_word_bytes) {
        for (const std::size_t end : word_syllable_ends(index, word))
            syllable_end(end);
        return;
    }
    // The ends are read from the cache itself: `syllable_end` hands breaks on and never
    // hyphenates, so nothing changes the cache while they are read.
    thread_local SyllableCache cache;
    for (const std::size_t end : cache.ends_of(index, word))
        syllable_end(end);
}

} // namespace tessary::layout::inline_
