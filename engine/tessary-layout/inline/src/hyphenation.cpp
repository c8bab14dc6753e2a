// hyphenation.cpp - the pattern table, loading each pattern set once, and splitting words.
//
// Notes: the pattern files are encoded as their first line says, UTF-8 or an 8-bit
// character set. Words are lowered one code point at a time (so the character count stays)
// and encoded to the set's encoding; for 8-bit sets a table from code point to byte is
// built once at load. libhyphen marks, per character, whether a hyphen may follow it; a
// point with a replacement (non-standard hyphenation such as "ck" to "k-k") is not used,
// since a syllable here is always a slice of the word.
#include "tessary/layout/inline/hyphenation.hpp"

#include <hyphen.h>
#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tessary::layout::inline_ {

namespace {

constexpr std::string_view pattern_folder = "/usr/share/hyphen";

// Packages of Debian 12. Estonian, Finnish, Georgian, Kurdish, Latin, Sanskrit, Albanian,
// Turkmen and Turkish have none: those codes hyphenate no word.
constexpr std::array<HyphenationPatternSet, 50> pattern_sets{{
    {"af", "hyphen-af", "hyph_af_ZA.dic"},    {"as", "hyphen-as", "hyph_as_IN.dic"},
    {"be", "hyphen-be", "hyph_be_BY.dic"},    {"bg", "hyphen-bg", "hyph_bg_BG.dic"},
    {"bn", "hyphen-bn", "hyph_bn_IN.dic"},    {"ca", "hyphen-ca", "hyph_ca_ES.dic"},
    {"cs", "hyphen-cs", "hyph_cs_CZ.dic"},    {"da", "hyphen-da", "hyph_da_DK.dic"},
    {"de", "hyphen-de", "hyph_de_DE.dic"},    {"el", "hyphen-el", "hyph_el_GR.dic"},
    {"en", "hyphen-en-us", "hyph_en_US.dic"}, {"es", "hyphen-es", "hyph_es_ES.dic"},
    {"et", "", ""},                           {"fi", "", ""},
    {"fr", "hyphen-fr", "hyph_fr_FR.dic"},    {"gl", "hyphen-gl", "hyph_gl_ES.dic"},
    {"gu", "hyphen-gu", "hyph_gu_IN.dic"},    {"hi", "hyphen-hi", "hyph_hi_IN.dic"},
    {"hr", "hyphen-hr", "hyph_hr_HR.dic"},    {"hu", "hyphen-hu", "hyph_hu_HU.dic"},
    {"is", "hyphen-is", "hyph_is_IS.dic"},    {"it", "hyphen-it", "hyph_it_IT.dic"},
    {"ka", "", ""},                           {"kn", "hyphen-kn", "hyph_kn_IN.dic"},
    {"ku", "", ""},                           {"la", "", ""},
    {"lt", "hyphen-lt", "hyph_lt_LT.dic"},    {"ml", "hyphen-ml", "hyph_ml_IN.dic"},
    {"mn", "hyphen-mn", "hyph_mn_MN.dic"},    {"mr", "hyphen-mr", "hyph_mr_IN.dic"},
    {"nb", "hyphen-no", "hyph_nb_NO.dic"},    {"nl", "hyphen-nl", "hyph_nl_NL.dic"},
    {"nn", "hyphen-no", "hyph_nb_NO.dic"},    {"no", "hyphen-no", "hyph_nb_NO.dic"},
    {"or", "hyphen-or", "hyph_or_IN.dic"},    {"pa", "hyphen-pa", "hyph_pa_IN.dic"},
    {"pl", "hyphen-pl", "hyph_pl_PL.dic"},    {"pt", "hyphen-pt-pt", "hyph_pt_PT.dic"},
    {"ru", "hyphen-ru", "hyph_ru_RU.dic"},    {"sa", "", ""},
    {"sk", "hyphen-sk", "hyph_sk_SK.dic"},    {"sl", "hyphen-sl", "hyph_sl_SI.dic"},
    {"sq", "", ""},                           {"sr", "hyphen-sr", "hyph_sr_RS.dic"},
    {"sv", "hyphen-sv", "hyph_sv_SE.dic"},    {"ta", "hyphen-ta", "hyph_ta_IN.dic"},
    {"te", "hyphen-te", "hyph_te_IN.dic"},    {"tk", "", ""},
    {"tr", "", ""},                           {"uk", "hyphen-uk", "hyph_uk_UA.dic"},
}};

struct DictionaryFree {
    void operator()(HyphenDict* dict) const noexcept { hnj_hyphen_free(dict); }
};

// One loaded pattern set; read-only once `load` has run.
struct Patterns {
    std::unique_ptr<HyphenDict, DictionaryFree> dict;
    bool utf8 = false;
    std::vector<std::pair<char32_t, unsigned char>> bytes;  // 8-bit sets: sorted by code point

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

Patterns load(const HyphenationPatternSet& set)
{
    Patterns patterns;
    patterns.dict.reset(hnj_hyphen_load(hyphenation_pattern_path(set).c_str()));
    if (!patterns.dict)
        return patterns;
    patterns.utf8 = patterns.dict->utf8 != 0;
    if (!patterns.utf8) {
        std::string_view charset(patterns.dict->cset);
        while (!charset.empty() && (charset.back() == '\r' || charset.back() == '\n' || charset.back() == ' '))
            charset.remove_suffix(1);
        patterns.bytes = decode_upper_half(charset);
    }
    return patterns;
}

const Patterns& patterns_of(std::size_t index)
{
    static std::array<std::once_flag, pattern_sets.size()> once;
    static std::array<Patterns, pattern_sets.size()> loaded;
    std::call_once(once[index], [index] { loaded[index] = load(pattern_sets[index]); });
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
    return pattern_sets;
}

std::string hyphenation_pattern_path(const HyphenationPatternSet& set)
{
    return std::string(pattern_folder) + "/" + std::string(set.file);
}

std::optional<HyphenationLang> hyphenation_lang(text::Lang lang) noexcept
{
    if (lang.len() != 2)
        return std::nullopt;
    auto it = std::lower_bound(pattern_sets.begin(), pattern_sets.end(), lang.as_str(),
                               [](const HyphenationPatternSet& set, std::string_view code) { return set.code < code; });
    if (it == pattern_sets.end() || it->code != lang.as_str() || it->package.empty())
        return std::nullopt;
    return HyphenationLang(static_cast<std::uint8_t>(it - pattern_sets.begin()));
}

namespace {

// The byte offsets in `word` where its syllables end, its last one aside.
std::vector<std::size_t> word_syllable_ends(std::size_t index, std::string_view word)
{
    std::vector<std::size_t> ends;
    const Patterns& patterns = patterns_of(index);
    if (!patterns.dict || word.empty())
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
    if (hnj_hyphen_hyphenate3(patterns.dict.get(), encoded.data(), static_cast<int>(encoded.size()), hyphens.data(),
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

void hyphenate_word(HyphenationLang lang, std::string_view word, FunctionRef<void(std::size_t)> syllable_end)
{
    const std::size_t index = static_cast<std::size_t>(&lang.set() - pattern_sets.data());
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
