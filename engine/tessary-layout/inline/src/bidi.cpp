// bidi.cpp - resolving the levels of a paragraph with the Unicode library, and the visual
// order of a range of it.
#include "tessary/layout/inline/bidi.hpp"

#include "tessary/diag/internal_error.hpp"

#include <unicode/ubidi.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <memory>

namespace tessary::layout::inline_ {

namespace {

struct BidiCloser {
    void operator()(UBiDi* bidi) const noexcept { ubidi_close(bidi); }
};

// The class of every character, repeated over its bytes.
std::vector<BidiClass> byte_classes(std::string_view text)
{
    std::vector<BidiClass> out(text.size(), BidiClass::ON);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    std::int32_t at = 0;
    while (at < length) {
        const std::int32_t start = at;
        UChar32 c = 0;
        U8_NEXT(bytes, at, length, c);
        const auto cls = static_cast<BidiClass>(u_charDirection(c < 0 ? 0xFFFD : c));
        std::fill(out.begin() + start, out.begin() + at, cls);
    }
    return out;
}

// Rule L1 resets these to the paragraph level when they run up to a segment or line end.
bool resets_at_end(BidiClass c) noexcept
{
    switch (c) {
    case BidiClass::WS:
    case BidiClass::FSI:
    case BidiClass::LRI:
    case BidiClass::RLI:
    case BidiClass::PDI:
    case BidiClass::BN:
    case BidiClass::LRE:
    case BidiClass::RLE:
    case BidiClass::LRO:
    case BidiClass::RLO:
    case BidiClass::PDF:
        return true;
    default:
        return false;
    }
}

// Whether a character of the class may take an odd level in a left-to-right paragraph:
// the right-to-left letters, the embeddings and isolates that may turn right to left, and
// the Arabic numbers (which count as right to left for the neutrals between them). A text
// of none of them resolves to even levels only.
bool may_run_right_to_left(UCharDirection c) noexcept
{
    switch (c) {
    case U_RIGHT_TO_LEFT:
    case U_RIGHT_TO_LEFT_ARABIC:
    case U_ARABIC_NUMBER:
    case U_RIGHT_TO_LEFT_EMBEDDING:
    case U_RIGHT_TO_LEFT_OVERRIDE:
    case U_RIGHT_TO_LEFT_ISOLATE:
    case U_FIRST_STRONG_ISOLATE:
        return true;
    default:
        return false;
    }
}

bool all_left_to_right(std::string_view text) noexcept
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    for (std::int32_t at = 0; at < length;) {
        if (bytes[at] < 0x80) {  // no ASCII character is of those classes
            ++at;
            continue;
        }
        UChar32 c = 0;
        U8_NEXT(bytes, at, length, c);
        if (may_run_right_to_left(u_charDirection(c < 0 ? 0xFFFD : c)))
            return false;
    }
    return true;
}

} // namespace

const BidiParagraph& BidiInfo::paragraph_at(std::size_t byte) const noexcept
{
    for (const BidiParagraph& p : paragraphs)
        if (byte < p.end)
            return p;
    return paragraphs.back();
}

std::expected<std::optional<BidiInfo>, diag::HintedString> resolve_bidi(std::string_view text, const Utf16Text& units,
                                                                          Direction dir)
{
    const std::uint8_t base = dir == Direction::Rtl || dir == Direction::Btt ? 1 : 0;
    // No character below U+0590 is of a class that may run right to left.
    if (text.empty() || (base == 0 && (units.all_below(U'\u0590') || all_left_to_right(text))))
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UBiDi, BidiCloser> bidi(ubidi_open());
    if (!bidi)
        return std::unexpected(diag::internal_error("the bidirectional resolver cannot be made"));
    const std::u16string_view u = units.units();
    ubidi_setPara(bidi.get(), u.data(), static_cast<std::int32_t>(u.size()), base, nullptr, &status);
    const UBiDiLevel* unit_levels = U_SUCCESS(status) ? ubidi_getLevels(bidi.get(), &status) : nullptr;
    if (U_FAILURE(status) || unit_levels == nullptr)
        return std::unexpected(diag::internal_error("the bidirectional levels of a paragraph cannot be resolved"));

    BidiInfo info;
    info.levels.resize(text.size());
    bool uniform = true;
    for (std::size_t byte = 0; byte < text.size(); ++byte) {
        info.levels[byte] = unit_levels[units.unit_at(byte)];
        uniform = uniform && (info.levels[byte] & 1) == base;
    }
    if (uniform)
        return std::nullopt;

    info.classes = byte_classes(text);
    const std::int32_t count = ubidi_countParagraphs(bidi.get());
    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t start = 0, limit = 0;
        UBiDiLevel level = 0;
        ubidi_getParagraphByIndex(bidi.get(), i, &start, &limit, &level, &status);
        if (U_FAILURE(status))
            return std::unexpected(diag::internal_error("the bidirectional paragraphs cannot be read"));
        info.paragraphs.push_back({units.byte_at(static_cast<std::size_t>(start)),
                                   units.byte_at(static_cast<std::size_t>(limit)), level});
    }
    return info;
}

std::vector<VisualRun> visual_runs(const BidiInfo& info, std::string_view text, std::size_t start, std::size_t end)
{
    std::vector<VisualRun> runs;
    if (start >= end)
        return runs;
    const std::uint8_t base = info.paragraph_at(start).level;
    std::vector<std::uint8_t> levels(info.levels.begin() + static_cast<std::ptrdiff_t>(start),
                                     info.levels.begin() + static_cast<std::ptrdiff_t>(end));
    // L1: segment and paragraph separators, and the whitespace before them or the line end.
    bool trailing = true;
    for (std::size_t i = end - start; i-- > 0;) {
        const BidiClass c = info.classes[start + i];
        if (c == BidiClass::S || c == BidiClass::B) {
            levels[i] = base;
            trailing = true;
        } else if (trailing && resets_at_end(c)) {
            levels[i] = base;
        } else {
            trailing = false;
        }
    }
    // Runs of one level in logical order, cut at character starts only.
    auto char_start = [&](std::size_t i) { return (static_cast<unsigned char>(text[start + i]) & 0xC0) != 0x80; };
    for (std::size_t i = 0; i < levels.size(); ++i)
        if (runs.empty() || (char_start(i) && levels[i] != runs.back().level))
            runs.push_back({start + i, start + i + 1, levels[i]});
        else
            runs.back().end = start + i + 1;
    // L2: from the highest level down to the lowest odd one, reverse every sequence of runs
    // at that level or higher.
    std::uint8_t highest = 0, lowest_odd = 255;
    for (const VisualRun& r : runs) {
        highest = std::max(highest, r.level);
        if (r.level & 1)
            lowest_odd = std::min(lowest_odd, r.level);
    }
    for (int level = highest; level >= lowest_odd && level > 0; --level)
        for (std::size_t i = 0; i < runs.size();) {
            if (runs[i].level < level) {
                ++i;
                continue;
            }
            std::size_t j = i;
            while (j < runs.size() && runs[j].level >= level)
                ++j;
            std::reverse(runs.begin() + static_cast<std::ptrdiff_t>(i), runs.begin() + static_cast<std::ptrdiff_t>(j));
            i = j;
        }
    return runs;
}

} // namespace tessary::layout::inline_
