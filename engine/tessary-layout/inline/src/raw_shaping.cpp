// raw_shaping.cpp - the shaper's glyphs for a text, shaped whole or a word at a time.
//
// Notes on shaping a word at a time. A book repeats its words, and shaping one again costs
// as much as the first time; so where it gives the glyphs that shaping the whole text
// gives, text is cut before and after each run of spaces and each word's shape is kept
// per thread for the next texts. Two things decide it.
//
// The setting (font, script, language and features): the space must take part in no
// substitution or positioning that reaches across it. Of the lookups the shaper applies
// in the setting, those whose glyphs include the space (or a glyph the substitutions can
// make of it) must be context-free substitutions (single, multiple, alternate) or single
// and pair positionings; a class-based context lookup must not name the class the space
// falls in (class 0 included, which no list of glyphs shows); no lookup may skip base
// glyphs, and the space must be a base glyph, so that no lookup steps over it.
//
// The word: pair positionings with the space remain. The word is shaped alone and between
// two spaces; it is kept for shaping apart only when both give its glyphs alike, the
// spaces come out as a space alone does, and the shaper calls both cuts safe. Whatever
// pairs then form across a space change nothing, however the pairs before them fell. The
// shape between spaces is not needed where the setting's pair positionings, read once,
// pair neither of the word's end glyphs with the space, and its first character starts a
// cluster of its own.
#include "raw_shaping.hpp"

#include "word_hash.hpp"

#include "tessary/utils/internal_fault.hpp"

#include "platform/memo/hash128.hpp"

#include <hb-ot.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <bit>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

namespace tessary::layout::inline_ {

namespace {

struct BufferCloser {
    void operator()(hb_buffer_t* buffer) const noexcept { hb_buffer_destroy(buffer); }
};
using ShapingBuffer = std::unique_ptr<hb_buffer_t, BufferCloser>;

struct GlyphSetCloser {
    void operator()(hb_set_t* set) const noexcept { hb_set_destroy(set); }
};
using GlyphSet = std::unique_ptr<hb_set_t, GlyphSetCloser>;

// Shaper buffers kept per thread for the next run: a buffer keeps its allocations across
// runs, and a fallback run nested in another takes one of its own.
class ShapingBufferLease {
public:
    ShapingBufferLease()
    {
        std::vector<ShapingBuffer>& idle = idle_buffers();
        if (idle.empty()) {
            m_buffer.reset(hb_buffer_create());
        } else {
            m_buffer = std::move(idle.back());
            idle.pop_back();
        }
    }
    ShapingBufferLease(const ShapingBufferLease&) = delete;
    ShapingBufferLease& operator=(const ShapingBufferLease&) = delete;
    ~ShapingBufferLease()
    {
        // A reset buffer is as a created one, its memory aside; one grown by a very long
        // run is let go rather than kept for the thread's life.
        const bool keep = hb_buffer_get_length(m_buffer.get()) <= max_kept_glyphs;
        hb_buffer_reset(m_buffer.get());
        std::vector<ShapingBuffer>& idle = idle_buffers();
        if (keep && idle.size() < max_idle_buffers)
            idle.push_back(std::move(m_buffer));
    }

    [[nodiscard]] hb_buffer_t* get() const noexcept { return m_buffer.get(); }

private:
    static constexpr std::size_t max_idle_buffers = 4;
    static constexpr unsigned max_kept_glyphs = 1U << 16;
    static std::vector<ShapingBuffer>& idle_buffers()
    {
        thread_local std::vector<ShapingBuffer> idle;
        return idle;
    }
    ShapingBuffer m_buffer;
};

hb_direction_t hb_direction_of(Direction direction)
{
    if (direction != Direction::Ltr && direction != Direction::Rtl)
        throw utils::InternalFault("not implemented: vertical text layout");
    return direction == Direction::Rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR;
}

// Appends the glyphs of `text` shaped whole to `out`, their clusters moved by `base`. A
// script of HB_SCRIPT_INVALID is left for the shaper to guess from the text.
void shape_whole(hb_font_t* font, std::string_view text, hb_direction_t direction, hb_script_t script,
                 hb_language_t language, std::span<const text::ShapingFeature> features, std::uint32_t base,
                 RawGlyphs& out)
{
    const ShapingBufferLease buffer;
    hb_buffer_add_utf8(buffer.get(), text.data(), static_cast<int>(text.size()), 0, static_cast<int>(text.size()));
    hb_buffer_set_language(buffer.get(), language);
    hb_buffer_set_script(buffer.get(), script);
    hb_buffer_set_direction(buffer.get(), direction);
    hb_buffer_guess_segment_properties(buffer.get());
    hb_buffer_set_flags(buffer.get(), HB_BUFFER_FLAG_REMOVE_DEFAULT_IGNORABLES);
    static_assert(sizeof(text::ShapingFeature) == sizeof(hb_feature_t));
    // The shaper keeps its plans with the face the font owns, so a plan is never reused
    // for another font, even one loaded where a freed one was.
    hb_shape(font, buffer.get(), reinterpret_cast<const hb_feature_t*>(features.data()),
             static_cast<unsigned>(features.size()));
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer.get(), &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer.get(), &count);
    out.reserve(out.size() + count);
    for (unsigned i = 0; i < count; ++i)
        out.push_back(RawGlyph{infos[i].codepoint, base + infos[i].cluster, positions[i].x_advance,
                               positions[i].x_offset, positions[i].y_offset,
                               (hb_glyph_info_get_glyph_flags(&infos[i]) & HB_GLYPH_FLAG_UNSAFE_TO_BREAK) != 0});
}

// The script the shaper takes for a text whose buffer sets none: that of its first
// character of a script of its own.
hb_script_t guessed_script(std::string_view text)
{
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    for (std::int32_t at = 0; at < length;) {
        // ASCII letters are Latin, the other ASCII characters Common.
        if (const std::uint8_t lead = bytes[at]; lead < 0x80) {
            if (static_cast<std::uint8_t>((lead | 0x20) - 'a') < 26)
                return HB_SCRIPT_LATIN;
            ++at;
            continue;
        }
        UChar32 c = 0;
        U8_NEXT(bytes, at, length, c);
        const hb_script_t script = hb_unicode_script(unicode, c < 0 ? 0xFFFD : static_cast<hb_codepoint_t>(c));
        if (script != HB_SCRIPT_COMMON && script != HB_SCRIPT_INHERITED && script != HB_SCRIPT_UNKNOWN)
            return script;
    }
    return HB_SCRIPT_INVALID;
}

// --- reading the lookups of a layout table ---

// A table's bytes, read big-endian; every read past the end gives none.
class TableBytes {
public:
    TableBytes(hb_face_t* face, hb_tag_t tag) : m_blob(hb_face_reference_table(face, tag), &hb_blob_destroy)
    {
        unsigned length = 0;
        const char* data = hb_blob_get_data(m_blob.get(), &length);
        m_data = {reinterpret_cast<const std::uint8_t*>(data), length};
    }
    [[nodiscard]] bool empty() const noexcept { return m_data.empty(); }
    [[nodiscard]] std::optional<std::uint16_t> u16(std::size_t at) const noexcept
    {
        if (at + 2 > m_data.size())
            return std::nullopt;
        return static_cast<std::uint16_t>(m_data[at] << 8 | m_data[at + 1]);
    }
    [[nodiscard]] std::optional<std::uint32_t> u32(std::size_t at) const noexcept
    {
        const auto high = u16(at), low = u16(at + 2);
        if (!high || !low)
            return std::nullopt;
        return std::uint32_t{*high} << 16 | *low;
    }

private:
    std::unique_ptr<hb_blob_t, decltype(&hb_blob_destroy)> m_blob;
    std::span<const std::uint8_t> m_data;
};

constexpr std::uint16_t ignore_base_glyphs = 0x0002;

// The class of `glyph` in the class definition at `at` (0 when it lists none).
std::optional<std::uint16_t> class_of(const TableBytes& table, std::size_t at, std::uint32_t glyph)
{
    const auto format = table.u16(at);
    if (format == 1) {
        const auto start = table.u16(at + 2), count = table.u16(at + 4);
        if (!start || !count)
            return std::nullopt;
        if (glyph < *start || glyph >= std::uint32_t{*start} + *count)
            return std::uint16_t{0};
        return table.u16(at + 6 + 2 * (glyph - *start));
    }
    if (format == 2) {
        const auto count = table.u16(at + 2);
        if (!count)
            return std::nullopt;
        for (std::size_t r = 0; r < *count; ++r) {
            const std::size_t record = at + 4 + 6 * r;
            const auto first = table.u16(record), last = table.u16(record + 2);
            if (!first || !last)
                return std::nullopt;
            if (glyph >= *first && glyph <= *last)
                return table.u16(record + 4);
        }
        return std::uint16_t{0};
    }
    return std::nullopt;
}

// Whether a rule of the class-based context subtable at `at` (of a context lookup, or of a
// chained one) names a class that one of `glyphs` falls in: such a rule may match across
// the glyph. A subtable it cannot read counts as naming it.
bool class_context_names(const TableBytes& table, std::size_t at, bool chained, const std::vector<std::uint32_t>& glyphs)
{
    // The class definitions: input alone, or backtrack, input and lookahead.
    const int definitions = chained ? 3 : 1;
    std::array<std::vector<std::uint16_t>, 3> classes;  // the glyphs' classes, per definition
    for (int d = 0; d < definitions; ++d) {
        const auto offset = table.u16(at + 4 + 2 * static_cast<std::size_t>(d));
        if (!offset)
            return true;
        for (const std::uint32_t glyph : glyphs) {
            const auto c = *offset == 0 ? std::optional<std::uint16_t>(0) : class_of(table, at + *offset, glyph);
            if (!c)
                return true;
            classes[static_cast<std::size_t>(d)].push_back(*c);
        }
    }
    const std::size_t sets_at = at + 4 + 2 * static_cast<std::size_t>(definitions);
    const auto set_count = table.u16(sets_at);
    if (!set_count)
        return true;
    auto names = [&](std::size_t sequence, std::size_t length, int definition) -> std::optional<bool> {
        const auto& wanted = classes[static_cast<std::size_t>(definition)];
        for (std::size_t k = 0; k < length; ++k) {
            const auto c = table.u16(sequence + 2 * k);
            if (!c)
                return std::nullopt;
            if (std::ranges::find(wanted, *c) != wanted.end())
                return true;
        }
        return false;
    };
    for (std::size_t s = 0; s < *set_count; ++s) {
        const auto set_offset = table.u16(sets_at + 2 + 2 * s);
        if (!set_offset)
            return true;
        if (*set_offset == 0)
            continue;
        const std::size_t set = at + *set_offset;
        const auto rule_count = table.u16(set);
        if (!rule_count)
            return true;
        for (std::size_t r = 0; r < *rule_count; ++r) {
            const auto rule_offset = table.u16(set + 2 + 2 * r);
            if (!rule_offset)
                return true;
            std::size_t rule = set + *rule_offset;
            if (chained) {
                const auto backtrack = table.u16(rule);
                if (!backtrack)
                    return true;
                const auto named_before = names(rule + 2, *backtrack, 0);
                rule += 2 + 2 * std::size_t{*backtrack};
                const auto input = table.u16(rule);
                if (!named_before || !input || *input == 0)
                    return true;
                const auto named_input = names(rule + 2, *input - 1u, 1);
                rule += 2 + 2 * (std::size_t{*input} - 1);
                const auto lookahead = table.u16(rule);
                if (!named_input || !lookahead)
                    return true;
                const auto named_after = names(rule + 2, *lookahead, 2);
                if (!named_after || *named_before || *named_input || *named_after)
                    return true;
            } else {
                const auto input = table.u16(rule);
                if (!input || *input == 0)
                    return true;
                const auto named_input = names(rule + 4, *input - 1u, 0);
                if (!named_input || *named_input)
                    return true;
            }
        }
    }
    return false;
}

// A lookup's flag and its subtables, each with its type and place (an extension's: the
// real ones).
struct LookupSubtables {
    std::uint16_t flag = 0;
    std::vector<std::pair<std::uint16_t, std::size_t>> subtables;
};

// The lookup `index` of the table; none where it cannot be read.
std::optional<LookupSubtables> lookup_subtables(const TableBytes& table, bool positioning, unsigned index)
{
    const auto list_offset = table.u16(8);
    if (!list_offset)
        return std::nullopt;
    const std::size_t list = *list_offset;
    const auto count = table.u16(list);
    if (!count || index >= *count)
        return std::nullopt;
    const auto lookup_offset = table.u16(list + 2 + 2 * std::size_t{index});
    if (!lookup_offset)
        return std::nullopt;
    const std::size_t lookup = list + *lookup_offset;
    const auto type = table.u16(lookup), flag = table.u16(lookup + 2), subtables = table.u16(lookup + 4);
    if (!type || !flag || !subtables)
        return std::nullopt;
    LookupSubtables read{*flag, {}};
    for (std::size_t s = 0; s < *subtables; ++s) {
        const auto subtable_offset = table.u16(lookup + 6 + 2 * s);
        if (!subtable_offset)
            return std::nullopt;
        std::size_t subtable = lookup + *subtable_offset;
        std::uint16_t kind = *type;
        if (kind == (positioning ? 9 : 7)) {  // an extension: the real type and place
            const auto real = table.u16(subtable + 2);
            const auto offset = table.u32(subtable + 4);
            if (!real || !offset)
                return std::nullopt;
            kind = *real;
            subtable += *offset;
        }
        read.subtables.emplace_back(kind, subtable);
    }
    return read;
}

enum class LookupReach : std::uint8_t { Apart, Pairs, Across };

// How far the lookup `index` of the table reaches from one of `glyphs`: not at all (it
// does not read them, or only substitutes or moves them alone), to a neighbour in a pair
// positioning, or across them (anything else; also a lookup it cannot read).
LookupReach lookup_reach(const TableBytes& table, bool positioning, unsigned index, bool touches,
                         const std::vector<std::uint32_t>& glyphs)
{
    const auto lookup = lookup_subtables(table, positioning, index);
    if (!lookup || (lookup->flag & ignore_base_glyphs) != 0)
        return LookupReach::Across;
    LookupReach reach = LookupReach::Apart;
    for (const auto& [kind, subtable] : lookup->subtables) {
        const bool context = positioning ? kind == 7 || kind == 8 : kind == 5 || kind == 6;
        if (context && table.u16(subtable) == 2 &&
            class_context_names(table, subtable, kind == (positioning ? 8 : 6), glyphs))
            return LookupReach::Across;
        if (!touches)
            continue;
        const bool alone = positioning ? kind == 1 : kind == 1 || kind == 2 || kind == 3;
        if (positioning && kind == 2)
            reach = LookupReach::Pairs;
        else if (!alone)
            return LookupReach::Across;
    }
    return reach;
}

// --- the glyphs a pair positioning sets beside a space ---

// Which glyphs a pair positioning of the setting may pair with a space: `after` with a
// space before them, `before` with one after them (all of them where `every_after`). A
// pair read with no values still counts: a pair that moves the second glyph's place on
// keeps that glyph from starting the next pair.
struct SpacePartners {
    bool every_after = false;
    GlyphSet after{hb_set_create()};
    GlyphSet before{hb_set_create()};
};

constexpr std::uint32_t no_glyph = std::numeric_limits<std::uint32_t>::max();

// The glyphs of the coverage table at `at`, in the order of their coverage index (no_glyph
// where an index names none).
std::optional<std::vector<std::uint32_t>> covered_glyphs(const TableBytes& table, std::size_t at)
{
    const auto format = table.u16(at), count = table.u16(at + 2);
    if (!format || !count)
        return std::nullopt;
    std::vector<std::uint32_t> glyphs;
    if (*format == 1) {
        for (std::size_t i = 0; i < *count; ++i) {
            const auto glyph = table.u16(at + 4 + 2 * i);
            if (!glyph)
                return std::nullopt;
            glyphs.push_back(*glyph);
        }
        return glyphs;
    }
    if (*format != 2)
        return std::nullopt;
    for (std::size_t r = 0; r < *count; ++r) {
        const std::size_t record = at + 4 + 6 * r;
        const auto first = table.u16(record), last = table.u16(record + 2), index = table.u16(record + 4);
        if (!first || !last || !index || *last < *first)
            return std::nullopt;
        const std::size_t end = std::size_t{*index} + (*last - *first) + 1;
        if (glyphs.size() < end)
            glyphs.resize(end, no_glyph);
        for (std::uint32_t g = *first; g <= *last; ++g)
            glyphs[*index + (g - *first)] = g;
    }
    return glyphs;
}

// The class of every glyph below `glyph_count` in the class definition at `at` (offset
// `offset` from the subtable; none: every glyph in class 0). Ranges out of order are not
// read.
std::optional<std::vector<std::uint16_t>> glyph_classes(const TableBytes& table, std::size_t subtable,
                                                        std::uint16_t offset, std::size_t glyph_count)
{
    std::vector<std::uint16_t> classes(glyph_count, 0);
    if (offset == 0)
        return classes;
    const std::size_t at = subtable + offset;
    const auto format = table.u16(at);
    if (format == 1) {
        const auto start = table.u16(at + 2), count = table.u16(at + 4);
        if (!start || !count)
            return std::nullopt;
        for (std::size_t i = 0; i < *count; ++i) {
            const auto c = table.u16(at + 6 + 2 * i);
            if (!c)
                return std::nullopt;
            if (*start + i < glyph_count)
                classes[*start + i] = *c;
        }
        return classes;
    }
    if (format != 2)
        return std::nullopt;
    const auto count = table.u16(at + 2);
    if (!count)
        return std::nullopt;
    std::uint32_t next = 0;  // the first glyph the next range may start at
    for (std::size_t r = 0; r < *count; ++r) {
        const std::size_t record = at + 4 + 6 * r;
        const auto first = table.u16(record), last = table.u16(record + 2), c = table.u16(record + 4);
        if (!first || !last || !c || *first < next || *last < *first)
            return std::nullopt;
        for (std::uint32_t g = *first; g <= *last && g < glyph_count; ++g)
            classes[g] = *c;
        next = std::uint32_t{*last} + 1;
    }
    return classes;
}

// Whether the `size` bytes at `at` hold a value other than zero (none read: true).
bool any_value(const TableBytes& table, std::size_t at, std::size_t size)
{
    for (std::size_t i = 0; i < size; i += 2) {
        const auto v = table.u16(at + i);
        if (!v || *v != 0)
            return true;
    }
    return false;
}

// Adds the space's partners in the pair positioning subtable at `at`; false where it
// cannot be read.
bool add_space_partners(const TableBytes& table, std::size_t at, const hb_set_t* spaces, std::size_t glyph_count,
                        SpacePartners& partners)
{
    const auto format = table.u16(at), coverage = table.u16(at + 2), format1 = table.u16(at + 4),
               format2 = table.u16(at + 6);
    if (!format || !coverage || !format1 || !format2)
        return false;
    const auto covered = covered_glyphs(table, at + *coverage);
    if (!covered)
        return false;
    const std::size_t size1 = 2 * static_cast<std::size_t>(std::popcount(*format1));
    const std::size_t size2 = 2 * static_cast<std::size_t>(std::popcount(*format2));
    if (*format == 1) {
        const auto set_count = table.u16(at + 8);
        if (!set_count)
            return false;
        for (std::size_t i = 0; i < std::min<std::size_t>(*set_count, covered->size()); ++i) {
            const std::uint32_t first = (*covered)[i];
            const auto set_offset = table.u16(at + 10 + 2 * i);
            if (!set_offset)
                return false;
            if (first == no_glyph)
                continue;
            const bool first_space = hb_set_has(spaces, first);
            const std::size_t set = at + *set_offset;
            const auto pairs = table.u16(set);
            if (!pairs)
                return false;
            for (std::size_t p = 0; p < *pairs; ++p) {
                const auto second = table.u16(set + 2 + p * (2 + size1 + size2));
                if (!second)
                    return false;
                if (first_space)
                    hb_set_add(partners.after.get(), *second);
                if (hb_set_has(spaces, *second))
                    hb_set_add(partners.before.get(), first);
            }
        }
        return true;
    }
    if (*format != 2)
        return false;
    const auto offset1 = table.u16(at + 8), offset2 = table.u16(at + 10), count1 = table.u16(at + 12),
               count2 = table.u16(at + 14);
    if (!offset1 || !offset2 || !count1 || !count2)
        return false;
    const auto classes1 = glyph_classes(table, at, *offset1, glyph_count);
    const auto classes2 = glyph_classes(table, at, *offset2, glyph_count);
    if (!classes1 || !classes2)
        return false;
    const std::size_t record = size1 + size2;
    auto class_of_glyph = [](const std::vector<std::uint16_t>& classes, std::uint32_t g) -> std::uint16_t {
        return g < classes.size() ? classes[g] : 0;
    };
    auto moves = [&](std::size_t c1, std::size_t c2) {
        return c1 < *count1 && c2 < *count2 && any_value(table, at + 16 + (c1 * *count2 + c2) * record, record);
    };
    for (hb_codepoint_t s = HB_SET_VALUE_INVALID; hb_set_next(spaces, &s);) {
        const std::uint16_t space2 = class_of_glyph(*classes2, s);
        for (const std::uint32_t first : *covered)
            if (first != no_glyph && moves(class_of_glyph(*classes1, first), space2))
                hb_set_add(partners.before.get(), first);
        if (std::ranges::find(*covered, s) == covered->end())
            continue;
        // A covered space pairs with whatever follows; with a second value, that glyph is
        // passed over whatever the values.
        if (size2 != 0) {
            partners.every_after = true;
            continue;
        }
        const std::uint16_t space1 = class_of_glyph(*classes1, s);
        for (std::uint32_t g = 0; g < glyph_count; ++g)
            if (moves(space1, (*classes2)[g]))
                hb_set_add(partners.after.get(), g);
    }
    return true;
}

// The space's partners in the pair positionings the plan applies; none where the font
// positions or substitutes by tables other than these, or a lookup cannot be read.
std::optional<SpacePartners> space_partners(hb_face_t* face, hb_shape_plan_t* plan, const hb_set_t* spaces)
{
    for (const hb_tag_t other : {HB_TAG('k', 'e', 'r', 'n'), HB_TAG('k', 'e', 'r', 'x'), HB_TAG('m', 'o', 'r', 'x'),
                                 HB_TAG('m', 'o', 'r', 't'), HB_TAG('t', 'r', 'a', 'k')}) {
        const std::unique_ptr<hb_blob_t, decltype(&hb_blob_destroy)> blob(hb_face_reference_table(face, other),
                                                                          &hb_blob_destroy);
        if (hb_blob_get_length(blob.get()) != 0)
            return std::nullopt;
    }
    SpacePartners partners;
    const TableBytes table(face, HB_OT_TAG_GPOS);
    const GlyphSet lookups(hb_set_create());
    hb_ot_shape_plan_collect_lookups(plan, HB_OT_TAG_GPOS, lookups.get());
    if (hb_set_is_empty(lookups.get()))
        return partners;
    const std::size_t glyph_count = hb_face_get_glyph_count(face);
    for (hb_codepoint_t index = HB_SET_VALUE_INVALID; hb_set_next(lookups.get(), &index);) {
        const auto lookup = lookup_subtables(table, true, index);
        if (!lookup)
            return std::nullopt;
        for (const auto& [kind, subtable] : lookup->subtables)
            if (kind == 2 && !add_space_partners(table, subtable, spaces, glyph_count, partners))
                return std::nullopt;
    }
    return partners;
}

// What a setting's lookups show of its spaces: whether shaping cuts at spaces and a word's
// shapes alone and between spaces can be trusted (see the notes at the top), and then the
// glyphs the space pairs with, where they could be read, and whether the font classes its
// glyphs.
struct SpaceAnalysis {
    bool apart = false;
    std::optional<SpacePartners> partners;
    bool glyph_classes = false;
};

SpaceAnalysis analyse_spaces(const text::Font& font, hb_script_t script, hb_language_t language,
                             std::span<const text::ShapingFeature> features)
{
    SpaceAnalysis analysis;
    const auto space = font.glyph_of(U' ');
    if (!space)
        return analysis;
    hb_face_t* face = font.hb_face();
    const hb_ot_layout_glyph_class_t space_class = hb_ot_layout_get_glyph_class(face, *space);
    if (space_class != HB_OT_LAYOUT_GLYPH_CLASS_UNCLASSIFIED && space_class != HB_OT_LAYOUT_GLYPH_CLASS_BASE_GLYPH)
        return analysis;
    hb_segment_properties_t properties = HB_SEGMENT_PROPERTIES_DEFAULT;
    properties.direction = HB_DIRECTION_LTR;
    properties.script = script;
    properties.language = language;
    std::unique_ptr<hb_shape_plan_t, decltype(&hb_shape_plan_destroy)> plan(
        hb_shape_plan_create_cached(face, &properties, reinterpret_cast<const hb_feature_t*>(features.data()),
                                    static_cast<unsigned>(features.size()), nullptr),
        &hb_shape_plan_destroy);
    const GlyphSet substitutions(hb_set_create());
    hb_ot_shape_plan_collect_lookups(plan.get(), HB_OT_TAG_GSUB, substitutions.get());
    // The space and what the substitutions may make of it.
    const GlyphSet spaces(hb_set_create());
    hb_set_add(spaces.get(), *space);
    hb_ot_layout_lookups_substitute_closure(face, substitutions.get(), spaces.get());
    std::vector<std::uint32_t> space_glyphs;
    for (hb_codepoint_t g = HB_SET_VALUE_INVALID; hb_set_next(spaces.get(), &g);)
        space_glyphs.push_back(g);

    const GlyphSet touched(hb_set_create());
    for (const hb_tag_t tag : std::array<hb_tag_t, 2>{HB_OT_TAG_GSUB, HB_OT_TAG_GPOS}) {
        const bool positioning = tag == HB_OT_TAG_GPOS;
        const TableBytes table(face, tag);
        const GlyphSet lookups(hb_set_create());
        hb_ot_shape_plan_collect_lookups(plan.get(), tag, lookups.get());
        if (table.empty() && !hb_set_is_empty(lookups.get()))
            return analysis;
        for (hb_codepoint_t lookup = HB_SET_VALUE_INVALID; hb_set_next(lookups.get(), &lookup);) {
            hb_set_clear(touched.get());
            hb_ot_layout_lookup_collect_glyphs(face, tag, lookup, touched.get(), touched.get(), touched.get(),
                                               touched.get());
            hb_set_intersect(touched.get(), spaces.get());
            if (lookup_reach(table, positioning, lookup, !hb_set_is_empty(touched.get()), space_glyphs) ==
                LookupReach::Across)
                return analysis;
        }
    }
    analysis.apart = true;
    analysis.partners = space_partners(face, plan.get(), spaces.get());
    analysis.glyph_classes = hb_ot_layout_has_glyph_classes(face) != 0;
    return analysis;
}

// --- the kept shapes of words ---

// The glyphs a caller of kept_words made of a shape: none until first asked; then whether
// they were made, and they.
struct MadeGlyphs {
    std::optional<bool> made;
    WordGlyphs glyphs;
};

struct WordShape {
    RawGlyphs glyphs;  // shaped alone
    // Whether it shapes the same between spaces (may be cut out of a text): found when a
    // text of more words than one first meets it, as a word taken alone never asks.
    std::optional<bool> apart;
    MadeGlyphs made;
    // Those of the word and one space after it, as one piece (see kept_words).
    MadeGlyphs made_with_space;
};

struct Setting {
    platform::memo::Hash128 font;
    hb_script_t script = HB_SCRIPT_INVALID;
    hb_language_t language = nullptr;
    std::vector<text::ShapingFeature> features;
    bool apart = false;  // analyse_spaces
    std::optional<SpacePartners> partners;
    bool glyph_classes = false;
    RawGlyphs space;     // one space, shaped alone
    MadeGlyphs space_made;
    std::unordered_map<std::string, WordShape, WordHash, WordEqual> words;
};

// The settings met on this thread, each with its words' shapes.
class WordShapes {
public:
    static WordShapes& here()
    {
        thread_local WordShapes shapes;
        return shapes;
    }

    Setting& setting(const text::Font& font, hb_script_t script, hb_language_t language,
                     std::span<const text::ShapingFeature> features)
    {
        const platform::memo::Hash128 key = font.hash128();
        for (Setting& s : m_settings)
            if (s.font == key && s.script == script && s.language == language && std::ranges::equal(s.features, features))
                return s;
        Setting& s = m_settings.emplace_back();
        s.font = key;
        s.script = script;
        s.language = language;
        s.features.assign(features.begin(), features.end());
        SpaceAnalysis analysis = analyse_spaces(font, script, language, features);
        s.apart = analysis.apart;
        s.partners = std::move(analysis.partners);
        s.glyph_classes = analysis.glyph_classes;
        if (s.apart)
            shape_whole(font.hb_font(), " ", HB_DIRECTION_LTR, script, language, features, 0, s.space);
        return s;
    }

    // Counts `glyphs` more kept; past the bound every kept word is let go (the settings
    // stay: a caller may hold one).
    void note_kept(std::size_t glyphs)
    {
        m_kept += glyphs + 1;
        if (m_kept <= max_kept_glyphs)
            return;
        for (Setting& s : m_settings)
            s.words.clear();
        m_kept = 0;
        ++m_clearings;
    }

    // How many times the kept words were let go: a word's shape found before a change of
    // it is gone.
    [[nodiscard]] std::uint64_t clearings() const noexcept { return m_clearings; }

private:
    static constexpr std::size_t max_kept_glyphs = std::size_t{1} << 17;
    std::deque<Setting> m_settings;
    std::size_t m_kept = 0;
    std::uint64_t m_clearings = 0;
};

// Whether `framed` (a space, the word, a space) holds `alone` between two of `space`,
// with both cuts safe.
bool shapes_alike_framed(const RawGlyphs& framed, const RawGlyphs& alone, const RawGlyphs& space, std::size_t word_size)
{
    if (framed.size() != alone.size() + 2 * space.size())
        return false;
    for (std::size_t i = 0; i < space.size(); ++i) {
        RawGlyph lead = space[i];
        RawGlyph trail = space[i];
        trail.cluster += static_cast<std::uint32_t>(1 + word_size);
        if (framed[i] != lead || framed[space.size() + alone.size() + i] != trail)
            return false;
    }
    for (std::size_t i = 0; i < alone.size(); ++i) {
        RawGlyph g = alone[i];
        g.cluster += 1;
        if (framed[space.size() + i] != g)
            return false;
    }
    const bool first_safe = alone.empty() || !framed[space.size()].unsafe_to_break;
    const bool trail_safe = space.empty() || !framed[space.size() + alone.size()].unsafe_to_break;
    return first_safe && trail_safe;
}

// A word met for the first time in the setting, shaped alone and kept. Apart from the
// lookup, so that finding a kept word stays in its caller's loop.
[[gnu::noinline]] WordShape& new_word_shape(WordShapes& cache, Setting& setting, hb_font_t* font,
                                            std::string_view word)
{
    WordShape shape;
    shape_whole(font, word, HB_DIRECTION_LTR, setting.script, setting.language, setting.features, 0, shape.glyphs);
    cache.note_kept(shape.glyphs.size());
    return setting.words.emplace(std::string(word), std::move(shape)).first->second;
}

inline WordShape& word_shape(WordShapes& cache, Setting& setting, hb_font_t* font, std::string_view word)
{
    if (const auto found = setting.words.find(word); found != setting.words.end())
        return found->second;
    return new_word_shape(cache, setting, font, word);
}

// Whether no space before `word` joins its first character's cluster: the character is a
// letter, a digit, a punctuation mark or a symbol that starts a cluster of its own.
bool starts_own_cluster(std::string_view word)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(word.data());
    const auto length = static_cast<std::int32_t>(word.size());
    std::int32_t at = 0;
    UChar32 c = 0;
    U8_NEXT(bytes, at, length, c);
    if (c < 0)
        return false;
    const auto code = static_cast<hb_codepoint_t>(c);
    // Hangul jamo and fillers, and regional indicators, join or pair by rules of their own.
    const bool own_rules = (code >= 0x1100 && code <= 0x11FF) || (code >= 0x3130 && code <= 0x318F) ||
                           (code >= 0xA960 && code <= 0xA97F) || (code >= 0xD7B0 && code <= 0xD7FF) ||
                           (code >= 0xFFA0 && code <= 0xFFDF) || (code >= 0x1F1E6 && code <= 0x1F1FF);
    if (own_rules)
        return false;
    switch (hb_unicode_general_category(hb_unicode_funcs_get_default(), code)) {
    case HB_UNICODE_GENERAL_CATEGORY_UPPERCASE_LETTER:
    case HB_UNICODE_GENERAL_CATEGORY_LOWERCASE_LETTER:
    case HB_UNICODE_GENERAL_CATEGORY_TITLECASE_LETTER:
    case HB_UNICODE_GENERAL_CATEGORY_OTHER_LETTER:
    case HB_UNICODE_GENERAL_CATEGORY_DECIMAL_NUMBER:
    case HB_UNICODE_GENERAL_CATEGORY_LETTER_NUMBER:
    case HB_UNICODE_GENERAL_CATEGORY_OTHER_NUMBER:
    case HB_UNICODE_GENERAL_CATEGORY_CONNECT_PUNCTUATION:
    case HB_UNICODE_GENERAL_CATEGORY_DASH_PUNCTUATION:
    case HB_UNICODE_GENERAL_CATEGORY_OPEN_PUNCTUATION:
    case HB_UNICODE_GENERAL_CATEGORY_CLOSE_PUNCTUATION:
    case HB_UNICODE_GENERAL_CATEGORY_INITIAL_PUNCTUATION:
    case HB_UNICODE_GENERAL_CATEGORY_FINAL_PUNCTUATION:
    case HB_UNICODE_GENERAL_CATEGORY_OTHER_PUNCTUATION:
    case HB_UNICODE_GENERAL_CATEGORY_MATH_SYMBOL:
    case HB_UNICODE_GENERAL_CATEGORY_CURRENCY_SYMBOL:
    case HB_UNICODE_GENERAL_CATEGORY_OTHER_SYMBOL:
        return true;
    default:
        return false;
    }
}

// Whether the setting's lookups show that `word`, shaped alone into `glyphs`, shapes
// between two spaces as its glyphs between two of the space's: its first character starts
// a cluster, and no pair positioning sets its first glyph after a space or its last before
// one. Where the space has partners, the word's end glyphs must be of a class no lookup
// passes over (bases or unclassed, in a font that classes its glyphs), so that the space
// and they are what the pairs meet.
bool apart_by_lookups(const Setting& setting, hb_face_t* face, std::string_view word, const RawGlyphs& glyphs)
{
    if (!setting.partners || glyphs.empty() || !starts_own_cluster(word))
        return false;
    const SpacePartners& partners = *setting.partners;
    if (!partners.every_after && hb_set_is_empty(partners.after.get()) && hb_set_is_empty(partners.before.get()))
        return true;
    if (partners.every_after || !setting.glyph_classes)
        return false;
    auto passed_by_none = [face](std::uint32_t glyph) {
        const hb_ot_layout_glyph_class_t c = hb_ot_layout_get_glyph_class(face, glyph);
        return c == HB_OT_LAYOUT_GLYPH_CLASS_UNCLASSIFIED || c == HB_OT_LAYOUT_GLYPH_CLASS_BASE_GLYPH;
    };
    const std::uint32_t first = glyphs.front().codepoint, last = glyphs.back().codepoint;
    return passed_by_none(first) && passed_by_none(last) && !hb_set_has(partners.after.get(), first) &&
           !hb_set_has(partners.before.get(), last);
}

// Whether `word`, of `shape`, shapes the same between two spaces, shaped so once.
bool apart_when_framed(const Setting& setting, hb_font_t* font, std::string_view word, const RawGlyphs& glyphs)
{
    std::string framed_text;
    framed_text.reserve(word.size() + 2);
    framed_text.append(" ").append(word).append(" ");
    RawGlyphs framed;
    shape_whole(font, framed_text, HB_DIRECTION_LTR, setting.script, setting.language, setting.features, 0, framed);
    return shapes_alike_framed(framed, glyphs, setting.space, word.size());
}

// Whether `word`, of `shape`, may be cut out of a text in the setting (one that cuts at
// spaces): found the first time it is asked, from the setting's lookups where they tell,
// else by shaping it between two spaces.
bool shapes_apart(const Setting& setting, hb_font_t* font, std::string_view word, WordShape& shape)
{
    if (!shape.apart)
        shape.apart = apart_by_lookups(setting, hb_font_get_face(font), word, shape.glyphs) ||
                      apart_when_framed(setting, font, word, shape.glyphs);
    return *shape.apart;
}

// Appends the glyphs with their clusters moved on by `base`; copied as they are, then moved,
// so that no glyph is held apart on the way.
void append_moved(RawGlyphs& out, const RawGlyphs& glyphs, std::uint32_t base)
{
    for (const RawGlyph& g : glyphs) {
        out.push_back(g);
        out.back().cluster += base;
    }
}

} // namespace

RawGlyphs shape_raw_whole(const text::Font& font, std::string_view text, Direction direction, hb_script_t script,
                          hb_language_t language, std::span<const text::ShapingFeature> features)
{
    RawGlyphs out;
    shape_whole(font.hb_font(), text, hb_direction_of(direction), script, language, features, 0, out);
    return out;
}

bool shapes_word_by_word(const text::Font& font, hb_script_t script, hb_language_t language,
                         std::span<const text::ShapingFeature> features)
{
    return WordShapes::here().setting(font, script, language, features).apart;
}

namespace {

// The setting shape_raw shapes `text` a word at a time in, or none where it shapes the text
// whole for its direction, features, size or script.
Setting* word_setting(WordShapes& cache, const text::Font& font, std::string_view text, Direction direction,
                      hb_script_t script, hb_language_t language, std::span<const text::ShapingFeature> features)
{
    const bool global = std::ranges::all_of(features, [](const text::ShapingFeature& f) {
        return f.start == HB_FEATURE_GLOBAL_START && f.end == HB_FEATURE_GLOBAL_END;
    });
    if (direction != Direction::Ltr || !global || text.size() > std::numeric_limits<std::uint32_t>::max())
        return nullptr;
    // The words are shaped in the script the whole text would be.
    const hb_script_t whole_script = script != HB_SCRIPT_INVALID ? script : guessed_script(text);
    if (whole_script != HB_SCRIPT_LATIN && whole_script != HB_SCRIPT_GREEK && whole_script != HB_SCRIPT_CYRILLIC &&
        whole_script != HB_SCRIPT_INVALID)
        return nullptr;
    return &cache.setting(font, whole_script, language, features);
}

// shape_raw cuts a text of more words than one at its spaces where the setting is apart and
// no two spaces stand in a row: the walks below meet each space, and give up at the first
// such pair, whatever they shaped before it.
bool spaces_in_a_row(std::string_view text, std::size_t space) noexcept
{
    return space + 1 < text.size() && text[space + 1] == ' ';
}

// The end of the word that starts at byte `at`: the next space, else the text's end. Words
// are short, so the walk is a byte at a time.
std::size_t word_end(std::string_view text, std::size_t at) noexcept
{
    while (at < text.size() && text[at] != ' ')
        ++at;
    return at;
}

} // namespace

namespace {

// The setting a text holding `word` among other words is shaped in, where that text is cut
// at its spaces, and the word's glyphs alone.
Setting* cutting_setting(const text::Font& font, hb_script_t script, hb_language_t language,
                         std::span<const text::ShapingFeature> features, std::string_view word, RawGlyphs& glyphs)
{
    Setting* const setting = word_setting(WordShapes::here(), font, word, Direction::Ltr, script, language, features);
    if (setting == nullptr || !setting->apart)
        return nullptr;
    shape_whole(font.hb_font(), word, HB_DIRECTION_LTR, setting->script, setting->language, setting->features, 0,
                glyphs);
    return setting;
}

} // namespace

bool word_apart_by_lookups(const text::Font& font, hb_script_t script, hb_language_t language,
                           std::span<const text::ShapingFeature> features, std::string_view word)
{
    RawGlyphs glyphs;
    const Setting* const setting = cutting_setting(font, script, language, features, word, glyphs);
    return setting != nullptr && apart_by_lookups(*setting, font.hb_face(), word, glyphs);
}

bool word_apart_when_framed(const text::Font& font, hb_script_t script, hb_language_t language,
                            std::span<const text::ShapingFeature> features, std::string_view word)
{
    RawGlyphs glyphs;
    const Setting* const setting = cutting_setting(font, script, language, features, word, glyphs);
    return setting != nullptr && apart_when_framed(*setting, font.hb_font(), word, glyphs);
}

RawGlyphs shape_raw(const text::Font& font, std::string_view text, Direction direction, hb_script_t script,
                    hb_language_t language, std::span<const text::ShapingFeature> features)
{
    WordShapes& cache = WordShapes::here();
    Setting* const found = word_setting(cache, font, text, direction, script, language, features);
    if (found == nullptr)
        return shape_raw_whole(font, text, direction, script, language, features);
    Setting& setting = *found;
    if (text.find(' ') == std::string_view::npos)  // one word: its kept shape is the text's
        return word_shape(cache, setting, font.hb_font(), text).glyphs;
    if (!setting.apart)
        return shape_raw_whole(font, text, direction, script, language, features);

    hb_font_t* const shaper_font = font.hb_font();
    RawGlyphs out;
    out.reserve(text.size() + text.size() / 8);
    for (std::size_t at = 0; at < text.size();) {
        const auto base = static_cast<std::uint32_t>(at);
        if (text[at] == ' ') {
            if (spaces_in_a_row(text, at))
                return shape_raw_whole(font, text, direction, script, language, features);
            append_moved(out, setting.space, base);
            ++at;
            continue;
        }
        const std::size_t end = word_end(text, at);
        const std::string_view word = text.substr(at, end - at);
        WordShape& shape = word_shape(cache, setting, shaper_font, word);
        if (!shapes_apart(setting, shaper_font, word, shape))
            return shape_raw_whole(font, text, direction, script, language, features);
        append_moved(out, shape.glyphs, base);
        at = end;
    }
    return out;
}

bool kept_words(const text::Font& font, std::string_view text, Direction direction, hb_script_t script,
                hb_language_t language, std::span<const text::ShapingFeature> features, MakeWordGlyphs make,
                std::vector<KeptWord>& words)
{
    words.clear();
    WordShapes& cache = WordShapes::here();
    Setting* const found = word_setting(cache, font, text, direction, script, language, features);
    if (found == nullptr)
        return false;
    Setting& setting = *found;
    // A word's shape may let every kept shape go, those of the pieces before among them.
    const std::uint64_t clearings = cache.clearings();
    auto take = [&](std::string_view piece, const RawGlyphs& raw, MadeGlyphs& made, std::size_t at) {
        if (!made.made)
            made.made = make(piece, raw, made.glyphs);
        if (!*made.made || raw.empty() || raw.front().cluster != 0 || cache.clearings() != clearings) {
            words.clear();
            return false;
        }
        words.push_back({&made.glyphs, static_cast<std::uint32_t>(at)});
        return true;
    };
    if (text.find(' ') == std::string_view::npos) {
        WordShape& shape = word_shape(cache, setting, font.hb_font(), text);
        return take(text, shape.glyphs, shape.made, 0);
    }
    if (!setting.apart)
        return false;
    // A word and the one space after it are one piece: its glyphs are the word's, then the
    // space's moved on by the word's length, as two pieces would give them.
    RawGlyphs with_space;
    hb_font_t* const shaper_font = font.hb_font();
    for (std::size_t at = 0; at < text.size();) {
        if (text[at] == ' ') {
            if (spaces_in_a_row(text, at)) {
                words.clear();
                return false;
            }
            if (!take(text.substr(at, 1), setting.space, setting.space_made, at))
                return false;
            ++at;
            continue;
        }
        const std::size_t end = word_end(text, at);
        const std::string_view word = text.substr(at, end - at);
        WordShape& shape = word_shape(cache, setting, shaper_font, word);
        if (!shapes_apart(setting, shaper_font, word, shape)) {
            words.clear();
            return false;
        }
        if (end == text.size() || spaces_in_a_row(text, end)) {
            if (!take(word, shape.glyphs, shape.made, at))
                return false;
            at = end;
            continue;
        }
        if (!shape.made_with_space.made) {
            with_space = shape.glyphs;
            append_moved(with_space, setting.space, static_cast<std::uint32_t>(word.size()));
        }
        if (!take(text.substr(at, word.size() + 1), shape.made_with_space.made ? shape.glyphs : with_space,
                  shape.made_with_space, at))
            return false;
        at = end + 1;
    }
    return true;
}

} // namespace tessary::layout::inline_
