// font.cpp - loading a face for drawing, and embedding what a document drew with it.
//
// Embedding writes a Type0 font with Identity-H encoding over a CID font whose CIDs are
// the face's glyph ids: the subset keeps every glyph at its id (glyphs not drawn are left
// empty), so content streams write glyph ids as they are. TrueType outlines are embedded
// as a TrueType subset (CIDToGIDMap Identity), CFF outlines as the subset's bare CFF
// table, whose glyphs are indexed by CID. Each drawn glyph's text goes into the
// ToUnicode map; the widths array gives the advances the viewer uses for selection.
#include "writer_state.hpp"

#include "pdf_syntax.hpp"

#include "platform/memo/keyed_store.hpp"
#include "platform/memo/sip_hasher.hpp"

#include <hb-ot.h>
#include <hb-subset.h>
#include <hb.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace platform::pdf {

namespace {

constexpr hb_tag_t tag(const char (&name)[5]) { return HB_TAG(name[0], name[1], name[2], name[3]); }

struct BlobDeleter {
    void operator()(hb_blob_t* blob) const noexcept { hb_blob_destroy(blob); }
};
using BlobPtr = std::unique_ptr<hb_blob_t, BlobDeleter>;
struct FaceDeleter {
    void operator()(hb_face_t* face) const noexcept { hb_face_destroy(face); }
};
using FacePtr = std::unique_ptr<hb_face_t, FaceDeleter>;

bool has_table(hb_face_t* face, hb_tag_t table)
{
    const BlobPtr blob(hb_face_reference_table(face, table));
    return hb_blob_get_length(blob.get()) > 0;
}

std::string name_of(hb_face_t* face, hb_ot_name_id_t id)
{
    unsigned int size = 0;
    size = hb_ot_name_get_utf8(face, id, HB_LANGUAGE_INVALID, &size, nullptr);
    std::string text(size + 1, '\0');
    unsigned int length = size + 1;
    hb_ot_name_get_utf8(face, id, HB_LANGUAGE_INVALID, &length, text.data());
    text.resize(length);
    return text;
}

// A PostScript name keeps to the printable ASCII letters that need no escape in a name.
std::string clean_postscript_name(std::string name)
{
    std::erase_if(name, [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b < 0x21 || b > 0x7e || std::string_view("()<>[]{}/%#").find(c) != std::string_view::npos;
    });
    return name.empty() ? std::string("Font") : name;
}

} // namespace

Font::Record::~Record()
{
    if (face != nullptr)
        hb_face_destroy(face);
}

std::expected<Font, std::string> Font::load(FontData data, std::uint32_t index)
{
    if (data.bytes.empty())
        return std::unexpected("the font file is empty");
    hb_blob_t* blob = hb_blob_create_or_fail(reinterpret_cast<const char*>(data.bytes.data()),
                                             static_cast<unsigned int>(data.bytes.size()), HB_MEMORY_MODE_READONLY,
                                             nullptr, nullptr);
    if (blob == nullptr)
        return std::unexpected("the font file is too large");
    auto record = std::make_shared<Record>();
    record->data = std::move(data);
    record->index = index;
    record->face = hb_face_create(blob, index);
    hb_blob_destroy(blob);
    hb_face_t* face = record->face;
    record->glyph_count = hb_face_get_glyph_count(face);
    if (record->glyph_count == 0 || hb_face_get_upem(face) == 0)
        return std::unexpected("the font holds no glyphs");
    if (has_table(face, tag("glyf")) && has_table(face, tag("loca")))
        record->format = OutlineFormat::TrueType;
    else if (has_table(face, tag("CFF ")))
        record->format = OutlineFormat::Cff;
    else
        return std::unexpected("the font has neither TrueType nor CFF outlines");

    record->units_per_em = hb_face_get_upem(face);
    record->postscript_name = clean_postscript_name(name_of(face, HB_OT_NAME_ID_POSTSCRIPT_NAME));
    hb_font_t* font = hb_font_create(face);
    hb_position_t value = 0;
    record->ascender = hb_ot_metrics_get_position(font, HB_OT_METRICS_TAG_HORIZONTAL_ASCENDER, &value) ? value : 0;
    record->descender = hb_ot_metrics_get_position(font, HB_OT_METRICS_TAG_HORIZONTAL_DESCENDER, &value) ? value : 0;
    record->cap_height = hb_ot_metrics_get_position(font, HB_OT_METRICS_TAG_CAP_HEIGHT, &value)
                             ? value
                             : record->ascender;
    record->italic_angle = hb_style_get_value(font, HB_STYLE_TAG_SLANT_ANGLE);
    record->advances.resize(record->glyph_count);
    record->drawn.resize(record->glyph_count);
    {
        // Asked for all at once: one call walks the metrics table, where a call a glyph
        // looks it up again for each.
        std::vector<hb_codepoint_t> ids(record->glyph_count);
        std::vector<hb_position_t> advances(record->glyph_count);
        for (std::uint32_t g = 0; g < record->glyph_count; ++g)
            ids[g] = g;
        hb_font_get_glyph_h_advances(font, record->glyph_count, ids.data(), sizeof(hb_codepoint_t), advances.data(),
                                     sizeof(hb_position_t));
        for (std::uint32_t g = 0; g < record->glyph_count; ++g) {
            record->advances[g] = static_cast<std::uint16_t>(std::clamp(advances[g], 0, 65535));
            record->drawn[g] = {detail::glyph_id_word(static_cast<std::uint16_t>(g)),
                                static_cast<float>(record->advances[g] / record->units_per_em)};
        }
    }
    // The font's box: the union of the glyphs' extents (the head table's box, as fonts
    // store it, is what these add up to).
    bool any = false;
    for (std::uint32_t g = 0; g < record->glyph_count; ++g) {
        hb_glyph_extents_t e;
        if (!hb_font_get_glyph_extents(font, g, &e) || e.width == 0)
            continue;
        const double x0 = e.x_bearing, x1 = e.x_bearing + e.width, y1 = e.y_bearing, y0 = e.y_bearing + e.height;
        if (!any) {
            record->bbox[0] = x0, record->bbox[1] = y0, record->bbox[2] = x1, record->bbox[3] = y1;
            any = true;
        }
        record->bbox[0] = std::min(record->bbox[0], x0);
        record->bbox[1] = std::min(record->bbox[1], y0);
        record->bbox[2] = std::max(record->bbox[2], x1);
        record->bbox[3] = std::max(record->bbox[3], y1);
    }
    hb_font_destroy(font);
    return Font(std::move(record));
}

namespace detail {

namespace {

// Six capital letters from the glyph set: the same glyphs give the same tag.
std::string subset_tag(const FontUse& use)
{
    std::uint64_t h = 1469598103934665603ULL;  // FNV-1a over the glyph ids and the face
    auto feed = [&h](std::uint64_t v) {
        for (int i = 0; i < 8; ++i) {
            h ^= (v >> (8 * i)) & 0xff;
            h *= 1099511628211ULL;
        }
    };
    feed(use.font.record().index);
    feed(use.font.record().data.bytes.size());
    for (const auto& [glyph, text] : use.glyph_text)
        feed(glyph);
    std::string out;
    for (int i = 0; i < 6; ++i) {
        out += static_cast<char>('A' + h % 26);
        h /= 26;
    }
    return out;
}

[[nodiscard]] std::expected<std::string, std::string> subset(const FontUse& use)
{
    const Font::Record& font = use.font.record();
    hb_subset_input_t* input = hb_subset_input_create_or_fail();
    if (input == nullptr)
        return std::unexpected("out of memory");
    hb_set_t* glyphs = hb_subset_input_glyph_set(input);
    hb_set_add(glyphs, 0);
    for (const auto& [glyph, text] : use.glyph_text)
        hb_set_add(glyphs, glyph);
    hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_RETAIN_GIDS | HB_SUBSET_FLAGS_NO_HINTING |
                                         HB_SUBSET_FLAGS_DESUBROUTINIZE);
    hb_set_t* drop = hb_subset_input_set(input, HB_SUBSET_SETS_DROP_TABLE_TAG);
    for (const hb_tag_t t : {tag("GSUB"), tag("GPOS"), tag("GDEF"), tag("kern"), tag("BASE"), tag("JSTF"),
                             tag("MATH"), tag("DSIG")})
        hb_set_add(drop, t);
    const FacePtr result(hb_subset_or_fail(font.face, input));
    hb_subset_input_destroy(input);
    if (!result)
        return std::unexpected("the font could not be subset");
    const BlobPtr blob(font.format == OutlineFormat::Cff ? hb_face_reference_table(result.get(), tag("CFF "))
                                                         : hb_face_reference_blob(result.get()));
    unsigned int length = 0;
    const char* bytes = hb_blob_get_data(blob.get(), &length);
    if (length == 0)
        return std::unexpected("the subset holds no outlines");
    return std::string(bytes, length);
}

double to_thousandths(double units, const Font::Record& font) { return units * 1000.0 / font.units_per_em; }

std::string widths(const FontUse& use)
{
    const Font::Record& font = use.font.record();
    std::string out = "[";
    std::optional<std::uint16_t> run_end;
    for (const auto& [glyph, text] : use.glyph_text) {
        if (run_end && *run_end + 1 == glyph) {
            out += ' ';
        } else {
            if (run_end)
                out += "] ";
            write_int(out, glyph);
            out += " [";
        }
        const double advance = glyph < font.advances.size() ? font.advances[glyph] : 0;
        write_number(out, std::round(to_thousandths(advance, font)));
        run_end = glyph;
    }
    if (run_end)
        out += ']';
    out += ']';
    return out;
}

std::string to_unicode(const FontUse& use)
{
    std::string out = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    std::vector<std::pair<std::uint16_t, std::string>> entries;
    for (const auto& [glyph, text] : use.glyph_text)
        if (!text.empty())
            entries.emplace_back(glyph, utf16be(text));
    // Each byte as two upper-case hex digits, written in place.
    auto put_hex = [&out](unsigned char byte) {
        const std::uint16_t pair = detail::hex_pairs[byte];
        out += static_cast<char>(pair & 0xff);
        out += static_cast<char>(pair >> 8);
    };
    for (std::size_t i = 0; i < entries.size(); i += 100) {
        const std::size_t n = std::min<std::size_t>(100, entries.size() - i);
        detail::write_int(out, static_cast<std::int64_t>(n));
        out += " beginbfchar\n";
        for (std::size_t k = i; k < i + n; ++k) {
            out += '<';
            put_hex(static_cast<unsigned char>(entries[k].first >> 8));
            put_hex(static_cast<unsigned char>(entries[k].first & 0xff));
            out += "> <";
            for (const char c : entries[k].second)
                put_hex(static_cast<unsigned char>(c));
            out += ">\n";
        }
        out += "endbfchar\n";
    }
    out += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return out;
}

} // namespace

namespace {

// A font prepared for one document, kept for the next of the process: after an edit of a
// few words each font draws the glyphs it drew before, and subsetting and deflating it
// again is the longest part of finishing a re-export. The font's bytes are kept alive with
// it, so that no other font can come to the address its key names.
struct KeptFont {
    std::shared_ptr<const void> owner;
    PreparedFont prepared;
};

memo::KeyedStore<KeptFont>& kept_fonts()
{
    static auto& store = *new memo::KeyedStore<KeptFont>();
    return store;
}

// The face (its bytes where they are, and its index), the glyphs with their texts, and
// whether streams are deflated: all that prepare_font reads.
memo::Hash128 prepared_font_key(const DocumentState& document, const FontUse& use)
{
    const Font::Record& font = use.font.record();
    memo::SipHasher h;
    h.write_str("prepared font");
    h.write_u64(reinterpret_cast<std::uintptr_t>(font.data.bytes.data()));
    h.write_u64(font.data.bytes.size());
    h.write_u64(font.index);
    h.write_u8(document.settings.compress ? 1 : 0);
    for (const auto& [glyph, text] : use.glyph_text) {
        h.write_u64(glyph);
        h.write_str(text);
    }
    return h.finish128();
}

} // namespace

PreparedFont prepare_font(const DocumentState& document, const FontUse& use)
{
    const Font::Record& font = use.font.record();
    const bool keepable = font.data.owner != nullptr;
    const memo::Hash128 key = keepable ? prepared_font_key(document, use) : memo::Hash128{};
    if (keepable)
        if (const auto kept = kept_fonts().find(key))
            return kept->prepared;
    PreparedFont out;
    auto program = subset(use);
    if (!program) {
        out.error = WriterError{WriterError::Kind::Font, use.font, std::move(program).error()};
        return out;
    }
    const bool cff = font.format == OutlineFormat::Cff;
    out.base_font = subset_tag(use) + "+" + font.postscript_name;
    out.file = document.stream(cff ? "/Subtype /CIDFontType0C" : fmt::format("/Length1 {}", program->size()), *program,
                               true);
    out.widths = widths(use);
    out.cmap = document.stream("", to_unicode(use), true);
    if (keepable)
        kept_fonts().keep(key, std::make_shared<const KeptFont>(KeptFont{font.data.owner, out}));
    return out;
}

void embed_font(DocumentState& document, const FontUse& use, PreparedFont prepared)
{
    const Font::Record& font = use.font.record();
    const bool cff = font.format == OutlineFormat::Cff;
    const std::string& base_font = prepared.base_font;
    const std::uint32_t file = document.add(std::move(prepared.file));

    std::string descriptor = "<< /Type /FontDescriptor /FontName ";
    write_name(descriptor, base_font);
    // Flags: symbolic (bit 3), and italic (bit 7) for a slanted face.
    descriptor += fmt::format(" /Flags {} /FontBBox [", 4 + (font.italic_angle != 0 ? 64 : 0));
    for (int i = 0; i < 4; ++i) {
        if (i > 0)
            descriptor += ' ';
        write_number(descriptor, std::round(to_thousandths(font.bbox[i], font)));
    }
    descriptor += "] /ItalicAngle ";
    write_number(descriptor, std::isfinite(font.italic_angle) ? font.italic_angle : 0);
    descriptor += " /Ascent ";
    write_number(descriptor, std::round(to_thousandths(font.ascender, font)));
    descriptor += " /Descent ";
    write_number(descriptor, std::round(to_thousandths(font.descender, font)));
    descriptor += " /CapHeight ";
    write_number(descriptor, std::round(to_thousandths(font.cap_height, font)));
    descriptor += cff ? " /StemV 80 /FontFile3 " : " /StemV 80 /FontFile2 ";
    write_ref(descriptor, file);
    descriptor += " >>";
    const std::uint32_t descriptor_ref = document.add({descriptor, std::nullopt});

    std::string cid_font = cff ? "<< /Type /Font /Subtype /CIDFontType0 /BaseFont "
                               : "<< /Type /Font /Subtype /CIDFontType2 /BaseFont ";
    write_name(cid_font, base_font);
    cid_font += " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor ";
    write_ref(cid_font, descriptor_ref);
    cid_font += " /DW 0 /W " + prepared.widths;
    if (!cff)
        cid_font += " /CIDToGIDMap /Identity";
    cid_font += " >>";
    const std::uint32_t cid_ref = document.add({cid_font, std::nullopt});

    const std::uint32_t cmap = document.add(std::move(prepared.cmap));

    std::string type0 = "<< /Type /Font /Subtype /Type0 /BaseFont ";
    write_name(type0, base_font);
    type0 += " /Encoding /Identity-H /DescendantFonts [";
    write_ref(type0, cid_ref);
    type0 += "] /ToUnicode ";
    write_ref(type0, cmap);
    type0 += " >>";
    document.set(use.ref, {type0, std::nullopt});
}

} // namespace detail

} // namespace platform::pdf
