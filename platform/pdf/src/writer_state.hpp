// writer_state.hpp - the private state of a document, its surfaces and its fonts.
//
// Design notes:
//  1. Object numbers are handed out in the order objects are first needed, which is
//     the order of the drawing calls: the same calls give the same numbers.
//  2. Fonts, colour spaces and graphics states are document-wide and written once;
//     each content stream (a page's or a tiling cell's) names what it uses in its own
//     resource dictionary. Resource names are derived from object numbers or font
//     indices, so they never clash.
//  3. A font's embedded objects are made at finish, when every glyph it drew is known.
#pragma once

#include "platform/pdf/document.hpp"
#include "platform/pdf/image.hpp"
#include "platform/pdf/structure.hpp"

#include "platform/memo/sip_hasher.hpp"

#include "syntax_extremes.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct hb_face_t;

namespace platform::pdf {

enum class OutlineFormat : std::uint8_t { TrueType, Cff };

struct Font::Record {
    FontData data;
    std::uint32_t index = 0;
    hb_face_t* face = nullptr;  // owned
    OutlineFormat format = OutlineFormat::TrueType;
    std::string postscript_name;
    double units_per_em = 1000;
    double ascender = 0, descender = 0, cap_height = 0, italic_angle = 0;
    double bbox[4] = {0, 0, 0, 0};
    std::vector<std::uint16_t> advances;  // font units, per glyph
    // Per glyph, what drawing reads of it (its shown word is detail::glyph_id_word).
    using DrawnGlyph = detail::DrawnGlyph;
    std::vector<DrawnGlyph> drawn;
    std::uint32_t glyph_count = 0;

    Record() = default;
    Record(const Record&) = delete;
    Record& operator=(const Record&) = delete;
    ~Record();
};

namespace detail {

// "00" to "FF" as the two bytes of each, first byte lowest.
inline constexpr std::array<std::uint16_t, 256> hex_pairs = [] {
    constexpr char digits[] = "0123456789ABCDEF";
    std::array<std::uint16_t, 256> out{};
    for (std::size_t b = 0; b < out.size(); ++b)
        out[b] = static_cast<std::uint16_t>(static_cast<unsigned char>(digits[b >> 4]) |
                                            static_cast<unsigned char>(digits[b & 0xF]) << 8);
    return out;
}();

// "<XXXX> " for the glyph id as the first seven bytes of a word in memory order (the
// eighth is a zero, which a writer overwrites next).
[[nodiscard]] constexpr std::uint64_t glyph_id_word(std::uint16_t id) noexcept
{
    static_assert(std::endian::native == std::endian::little);
    return std::uint64_t{'<'} | std::uint64_t{hex_pairs[id >> 8]} << 8 | std::uint64_t{hex_pairs[id & 0xff]} << 24 |
           std::uint64_t{'>'} << 40 | std::uint64_t{' '} << 48;
}

// The profiles the writer embeds for grey and sRGB colours, made at build time
// (tools/icc-profiles): as they are, and deflated as deflate() deflates them.
extern const unsigned char grey_profile_bytes[];
extern const std::size_t grey_profile_size;
extern const unsigned char srgb_profile_bytes[];
extern const std::size_t srgb_profile_size;
extern const unsigned char grey_profile_deflated_bytes[];
extern const std::size_t grey_profile_deflated_size;
extern const unsigned char srgb_profile_deflated_bytes[];
extern const std::size_t srgb_profile_deflated_size;

struct IccProfile {
    const unsigned char* bytes;
    const std::size_t& size;
    const unsigned char* deflated_bytes;
    const std::size_t& deflated_size;
    [[nodiscard]] std::string_view raw() const noexcept { return {reinterpret_cast<const char*>(bytes), size}; }
    [[nodiscard]] std::string_view deflated() const noexcept
    {
        return {reinterpret_cast<const char*>(deflated_bytes), deflated_size};
    }
};
inline constexpr IccProfile grey_profile{grey_profile_bytes, grey_profile_size, grey_profile_deflated_bytes,
                                         grey_profile_deflated_size};
inline constexpr IccProfile srgb_profile{srgb_profile_bytes, srgb_profile_size, srgb_profile_deflated_bytes,
                                         srgb_profile_deflated_size};

// A replayed page's content as the replay left it: its marked-content operators, each run
// of them ending where the recorded drawing goes on (at a content point, and last where
// the rest of the drawing goes). Put together only when it is deflated, on all the cores.
struct ReplayedContent {
    std::shared_ptr<const PageRecording> recording;
    std::string marks;
    std::vector<std::size_t> cuts;  // into marks, one a content point and one at the end
};
// The content: the drawing with the operators in between.
[[nodiscard]] std::string replayed_content(const ReplayedContent& content);

// How hard deflate works: Balanced for what is written once and kept (fonts, page
// contents), Fast for what every export writes anew (object and cross-reference streams).
enum class DeflateLevel : std::uint8_t { Balanced, Fast };

struct Object {
    std::string body;                  // a dictionary or any other object; a stream's dictionary
    std::optional<std::string> data;   // a stream's bytes, already encoded
    // A page's content stream, kept as it was drawn until finish deflates it together
    // with the others (then body is its dictionary and data its encoded bytes).
    bool deflate_pending = false;
    // What finds the deflated content of a pending stream again; none: its hash.
    std::optional<memo::Hash128> content_key;
    // A pending replayed page's content, in place of data.
    std::optional<ReplayedContent> replayed;
};

struct Resources {
    std::map<std::string, std::uint32_t> fonts, ext_gstates, patterns, color_spaces, xobjects;
};

// What a document has drawn with one font.
struct FontUse {
    Font font;
    std::uint32_t ref = 0;
    std::map<std::uint16_t, std::string> glyph_text;  // each glyph's first text; "" when none
    // By glyph id, for drawing, which looks every glyph up (all three at least as long as
    // the font's glyph count, size_glyph_knowledge): its text as glyph_text holds it,
    // whether it was drawn already and what it stands for then (glyph_drawn), and where
    // it was first drawn (0: unknown). known_text and known change together, through
    // set_glyph_known.
    std::vector<std::string> known_text;
    std::vector<std::uint16_t> known;
    std::vector<std::optional<std::uint64_t>> glyph_location;
};

// What FontUse::known holds of a glyph drawn already: glyph_one_byte with the byte when
// its known text is that one byte (a drawing of it standing for that byte need not look
// at the text), else glyph_drawn; 0 for a glyph not drawn yet.
inline constexpr std::uint16_t glyph_drawn = 1;

[[nodiscard]] inline std::uint16_t glyph_known_code(std::string_view text) noexcept
{
    return text.size() == 1 ? static_cast<std::uint16_t>(glyph_one_byte | static_cast<unsigned char>(text[0]))
                            : glyph_drawn;
}

// Makes the by-id vectors of the use `count` long.
inline void size_glyph_knowledge(FontUse& use, std::size_t count)
{
    use.known.resize(count);
    use.known_text.resize(count);
    use.glyph_location.resize(count);
}

// Says whether the glyph (below the vectors' size) was drawn, and its known text.
inline void set_glyph_known(FontUse& use, std::size_t id, bool known, std::string text)
{
    use.known_text[id] = std::move(text);
    use.known[id] = known ? glyph_known_code(use.known_text[id]) : 0;
}

// An image drawn somewhere in the document, and its object.
struct ImageUse {
    Image image;
    std::uint32_t ref = 0;
};

// What has been copied from one source PDF file: its objects (by number and generation)
// and its pages (by index) as forms, each to our object number.
struct PdfSourceCopy {
    std::map<std::pair<int, int>, std::uint32_t> objects;
    std::map<std::uint64_t, std::uint32_t> pages;
    // What the objects copied so far hold that the standards care about.
    struct Findings {
        bool transparency = false;  // opacities, soft masks, blend modes, transparency groups
        bool smooth_images = false;
        bool cmyk = false;
        bool postscript = false;
        bool unmapped_font = false;   // a font without a text map
        bool unlisted_subset = false;  // a subset without its CharSet or CIDSet
        SyntaxExtremes extremes;       // of the copied content streams
    } findings;
};

struct StreamRecord {
    std::string content;
    Resources resources;
};

} // namespace detail

// What a glyph's use in a document knows of it: whether it was drawn, the text it stands
// for (as drawing looks it up, and as the text map will write it) and where it was first
// drawn.
struct GlyphKnowledge {
    bool known = false;
    std::string known_text;
    std::optional<std::string> text;
    std::optional<std::uint64_t> location;
    friend bool operator==(const GlyphKnowledge&, const GlyphKnowledge&) = default;
};

struct PageRecording {
    // The page's content without its marked-content operators, and where each content
    // point fell in it.
    std::string drawn;
    memo::Hash128 drawn_hash;  // of the drawing and its content points
    std::vector<std::size_t> points;
    detail::Resources resources;
    std::string resources_dict;  // of `resources`, written where the page is recorded
    // The fonts drawn with: the face (its bytes, kept alive here, and index) at its slot
    // in the document's fonts, which names it in the drawing, and the object `resources`
    // gives it. A replay names the font's object in the document it replays in, which is
    // most often the same.
    struct FontSlot {
        std::shared_ptr<const void> owner;
        const std::uint8_t* bytes = nullptr;
        std::size_t size = 0;
        std::uint32_t face = 0;
        std::size_t index = 0;
        std::uint32_t ref = 0;
    };
    std::vector<FontSlot> fonts;
    // Each glyph the page looked up: what the document knew of it before.
    struct GlyphChange {
        std::size_t font = 0;
        std::uint16_t id = 0;
        GlyphKnowledge before;
    };
    std::vector<GlyphChange> glyphs;
    // What the document knew after the page of those glyphs whose knowledge the page
    // changed, by their index in glyphs, in order; every other one is known after as
    // before. A book's pages draw few glyphs that the pages before them did not.
    std::vector<std::pair<std::uint32_t, GlyphKnowledge>> changed;
    // What the document knew of glyphs[i] after the page.
    [[nodiscard]] const GlyphKnowledge& after(std::size_t i) const noexcept
    {
        const auto found = std::ranges::lower_bound(changed, i, {}, &decltype(changed)::value_type::first);
        return found != changed.end() && found->first == i ? found->second : glyphs[i].before;
    }
    // The glyphs looked up, as glyph_key gives them, sorted.
    std::vector<std::uint64_t> glyph_keys;
    std::vector<std::uint32_t> glyph_order;  // for each of glyph_keys, its glyph's index in glyphs
    std::optional<std::uint32_t> grey_space, srgb_space;  // the colour spaces named
    bool cmyk = false;
    std::size_t nesting = 0;  // the deepest state nesting
};

// What a replay changes of what is known of the glyphs of its recording: by index in
// the recording's glyphs.
struct GlyphUpdates : std::vector<std::pair<std::size_t, GlyphKnowledge>> {};

// A page being recorded: the recording so far, the marked-content operators to leave out
// of it, and whether the page did anything a replay could not repeat (made an object,
// drew an image, set an opacity).
struct PageRecorder {
    PageRecording recording;
    bool replayable = true;
    std::vector<std::pair<std::size_t, std::size_t>> marks;  // [start, end) in the content
    std::size_t marks_length = 0;
    std::vector<std::size_t> point_marks;  // at each content point, the marks' length so far
    std::vector<std::vector<bool>> noted;  // by font index, by glyph: before-state taken
    std::size_t objects = 0, streams = 0, images = 0, pdf_sources = 0, transparency = 0;
};

// A glyph of the font at `font` in the document's fonts, as one number.
[[nodiscard]] constexpr std::uint64_t glyph_key(std::size_t font, std::uint16_t id) noexcept
{
    return (static_cast<std::uint64_t>(font) << 16) | id;
}

struct DocumentState {
    Settings settings;
    std::vector<std::optional<detail::Object>> objects;  // object n at index n - 1
    std::uint32_t catalog_ref = 0;
    std::uint32_t pages_ref = 0;
    struct PageRecord {
        std::uint32_t ref = 0;
        PageSettings settings;
        bool finished = false;
        std::string body;  // the page dictionary without its closing ">>", once finished
        std::vector<LinkAnnotation> links;
        std::uint32_t mcid_count = 0;  // the tagged sections drawn on the page
    };
    std::vector<PageRecord> pages;
    std::vector<NamedDestination> destinations;
    std::optional<Metadata> metadata;
    std::vector<OutlineItem> outline;
    std::vector<Attachment> attachments;
    std::optional<StructTree> structure;
    bool structure_written = false;  // set at finish, for the validation
    // What the validation needs to know of the drawing: the sources of drawings with
    // opacity (0: none, each once), whether CMYK was used, the deepest state nesting.
    std::vector<std::uint64_t> transparency;
    bool cmyk_used = false;
    std::size_t max_nesting = 0;
    // Under a standard with implementation limits: the largest objects of the content
    // streams drawn (page contents, tiling cells, the drawings' forms), measured as they
    // are made; object bodies are measured at finish.
    bool measure_syntax = false;
    detail::SyntaxExtremes content_extremes;
    void measure(std::string_view content)
    {
        if (measure_syntax)
            detail::scan_syntax(content, content_extremes);
    }
    // Where pages of PDF files were drawn, which no standard is checked for here, and
    // where drawings of our own were drawn that hold what a standard forbids and the
    // checks of the writer's own drawing do not see: PostScript functions, fonts without
    // a text map, and font subsets without the list of their glyphs that PDF/A-1 asks of
    // them (0: no location; each location once).
    std::vector<std::uint64_t> pdf_files_drawn;
    std::vector<std::uint64_t> postscript_functions;
    std::vector<std::uint64_t> unmapped_fonts;
    std::vector<std::uint64_t> unlisted_subsets;
    std::vector<detail::FontUse> fonts;
    std::unordered_map<const Font::Record*, std::size_t> font_index;
    // The font used last and its index: runs one after another most often share a font.
    const Font::Record* last_font = nullptr;
    std::size_t last_font_index = 0;
    std::optional<std::uint32_t> grey_space, srgb_space;
    std::optional<std::uint32_t> srgb_profile;  // the profile stream of srgb_space
    std::map<std::string, std::uint32_t> ext_gstates;  // by their dictionary
    std::vector<detail::StreamRecord> streams;          // tiling cells, drawn into patterns
    // Images in the order first drawn, one per identity; where smooth ones were drawn.
    std::vector<detail::ImageUse> images;
    std::unordered_map<memo::Hash128, std::size_t, memo::Hash128Hasher> image_index;
    std::vector<std::uint64_t> smooth_images;
    std::unordered_map<memo::Hash128, detail::PdfSourceCopy, memo::Hash128Hasher> pdf_sources;
    // The first page drawn from a file newer than the written version, and where.
    std::optional<std::pair<Version, std::uint64_t>> embedded_too_new;
    // The page being recorded, while one is.
    PageRecorder* recorder = nullptr;
    // Room made at once for a page's content: a little more than the page drawn last
    // took, so that a page's content is seldom moved as it grows.
    std::size_t content_room = 0;
    // Of a draft: the document it draws for, which it reads and never changes. Its fonts
    // and colour spaces are the draft's from the start; what is known of a glyph is taken
    // from there the first time the draft's page looks the glyph up.
    const DocumentState* base = nullptr;

    [[nodiscard]] std::uint32_t alloc();
    void set(std::uint32_t id, detail::Object object);
    [[nodiscard]] std::uint32_t add(detail::Object object);
    // A stream object: the dictionary's entries (without << >>) and the raw data, deflated
    // when the settings compress.
    [[nodiscard]] detail::Object stream(std::string entries, std::string_view data, bool compress,
                                        detail::DeflateLevel level = detail::DeflateLevel::Balanced) const;
    // A stream object over data already encoded (deflated, when `deflated`).
    [[nodiscard]] static detail::Object encoded_stream(std::string entries, std::string encoded, bool deflated);
    [[nodiscard]] std::size_t font_use(const Font& font);
    [[nodiscard]] std::uint32_t grey_space_ref();
    [[nodiscard]] std::uint32_t srgb_space_ref();
    [[nodiscard]] std::uint32_t ext_gstate_ref(const std::string& dictionary);
    // The index of the image's entry in `images`, made (with its object number) when new.
    [[nodiscard]] std::size_t image_use(const Image& image);
    void use_cmyk() noexcept;
    // What the document knows of glyph `id` of font `index`.
    [[nodiscard]] GlyphKnowledge glyph_knowledge(std::size_t index, std::uint16_t id) const;
    // Whether that is `knowledge`, read in place.
    [[nodiscard]] bool glyph_known_as(std::size_t index, std::uint16_t id, const GlyphKnowledge& knowledge) const;
    // Takes what the document knows of the glyph into the page being recorded, the first
    // time the page looks it up.
    void note_glyph(std::size_t index, std::uint16_t id);
    // The glyphs of font `index` the page being recorded looked up so far, by id, at least
    // as many as the font has: a page looks most of its glyphs up many times.
    [[nodiscard]] const std::vector<bool>& noted_glyphs(std::size_t index);
    // Each glyph whose knowledge changed, as glyph_key gives it, in order (a glyph may be
    // there more than once). A snapshot's starts after the `learnt_before` entries of the
    // document it was taken of.
    std::vector<std::uint64_t> learnt;
    std::size_t learnt_before = 0;
    const DocumentState* snapshot_of = nullptr;  // the document a snapshot was taken of
    void learn(std::size_t index, std::uint16_t id) { learnt.push_back(glyph_key(index, id)); }
    // Cannot be replayed: the page being recorded did what a replay would not repeat.
    void not_replayable() noexcept
    {
        if (recorder != nullptr)
            recorder->replayable = false;
    }
};

struct SurfaceState {
    std::string content;
    detail::Resources resources;
    // The stack of current transforms (page space to the space drawn in), one per push.
    Transform ctm;
    std::vector<Transform> saved;
    std::optional<Fill> fill;
    std::optional<Stroke> stroke;
    // The operators that last set a solid colour for filling ([0]) and for stroking ([1]),
    // the colour and its space's object (0: none yet): a page sets the same few again
    // and again, each named in its resources the first time.
    struct SolidPaint {
        Color color;
        std::uint32_t space = 0;
        std::string ops;
    };
    SolidPaint solid[2];
    // By index in the document's fonts, whether the resources name the font yet.
    std::vector<bool> fonts_named;
    std::uint64_t location = 0;
    std::optional<std::size_t> page;  // none for a tiling cell
    std::size_t marked_depth = 0;     // open marked-content sections
    // A page being recorded; or a page replayed from a recording, whose content holds the
    // marked-content operators alone, cut where each of the `replay_point` content points
    // met so far falls.
    std::unique_ptr<PageRecorder> recorder;
    std::shared_ptr<const PageRecording> replay;
    std::size_t replay_point = 0;
    std::vector<std::size_t> replay_cuts;
    // A surface of Document::start_marks: it draws nothing and belongs to no document, and
    // its content is its page's marked-content operators, cut as a replayed page's is. It
    // numbers its tagged sections itself.
    bool marks_only = false;
    std::uint32_t mcid_count = 0;
    // A page drawing now with the sections of such a surface (Surface::take_marks): their
    // operators, cut at the content points, and the next point the drawing meets. The run
    // after each point is written as the drawing meets it.
    struct TakenMarks {
        std::string marks;
        std::vector<std::size_t> cuts;
        std::size_t point = 0;
    };
    std::unique_ptr<TakenMarks> taken;

    // Whether drawing calls draw: a replayed page's come from its recording.
    [[nodiscard]] bool draws_nothing() const noexcept { return replay != nullptr || marks_only; }
};

namespace detail {
void deflate(std::string_view data, std::string& out, DeflateLevel level = DeflateLevel::Balanced);
// "<< /Font << ... >> ... >>": the resources a stream names.
// The dictionary of the resources, with `fonts` in place of their fonts when given.
[[nodiscard]] std::string resources_dict(const Resources& resources,
                                         const std::map<std::string, std::uint32_t>* fonts = nullptr);
// The name a drawing gives the font at `index` in the document's fonts.
[[nodiscard]] std::string font_resource_name(std::size_t index);
// What embedding a font drawn with writes, made apart from the document so that fonts
// are made at the same time: the subset's file, the widths and the text map, or the
// error of a font that cannot be embedded.
struct PreparedFont {
    std::string base_font;
    Object file, cmap;
    std::string widths;
    std::optional<WriterError> error;
};
[[nodiscard]] PreparedFont prepare_font(const DocumentState& document, const FontUse& use);
// Writes the prepared font's objects (at finish).
void embed_font(DocumentState& document, const FontUse& use, PreparedFont prepared);
// Writes the objects of every image drawn (at finish).
void write_images(DocumentState& document);
}

} // namespace platform::pdf
