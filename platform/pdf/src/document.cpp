// document.cpp - pages, shared objects, and finishing a document into the bytes of a file.
//
// Finishing embeds the fonts, writes the page tree, the page labels and the named
// destinations, and then the file: from PDF 1.5 on, every object that is not a stream
// goes into compressed object streams and the cross-reference table is a stream too;
// PDF 1.4 gets the classic table. The identifier is a hash of the file's body.
#include "writer_state.hpp"

#include "attachment_writer.hpp"
#include "metadata_writer.hpp"
#include "pdf_syntax.hpp"
#include "structure_writer.hpp"
#include "validate.hpp"

#include "platform/base/assert.hpp"
#include "platform/memo/keyed_store.hpp"
#include "platform/memo/sip_hasher.hpp"
#include "platform/runtime/data_parallel_pool.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <span>
#include <stdexcept>
#include <vector>

namespace platform::pdf {

namespace detail {

std::string replayed_content(const ReplayedContent& content)
{
    const PageRecording& recording = *content.recording;
    std::string out;
    out.reserve(recording.drawn.size() + content.marks.size());
    std::size_t drawn = 0, marks = 0;
    for (std::size_t i = 0; i < content.cuts.size(); ++i) {
        out.append(content.marks, marks, content.cuts[i] - marks);
        marks = content.cuts[i];
        const std::size_t until = i < recording.points.size() ? recording.points[i] : recording.drawn.size();
        out.append(recording.drawn, drawn, until - drawn);
        drawn = until;
    }
    out.append(content.marks, marks);
    return out;
}

std::string font_resource_name(std::size_t index)
{
    char name[24] = {'F'};
    return std::string(name, write_number_digits(name + 1, index));
}

std::string resources_dict(const Resources& resources, const std::map<std::string, std::uint32_t>* fonts)
{
    std::string out;
    out.reserve(160);
    out += "<<";
    auto section = [&out](const char* key, const std::map<std::string, std::uint32_t>& entries) {
        if (entries.empty())
            return;
        out += fmt::format(" /{} <<", key);
        for (const auto& [name, ref] : entries) {
            out += ' ';
            write_name(out, name);
            out += ' ';
            write_ref(out, ref);
        }
        out += " >>";
    };
    section("Font", fonts != nullptr ? *fonts : resources.fonts);
    section("ExtGState", resources.ext_gstates);
    section("Pattern", resources.patterns);
    section("ColorSpace", resources.color_spaces);
    section("XObject", resources.xobjects);
    out += " >>";
    return out;
}
} // namespace detail

std::optional<PageSettings> PageSettings::make(float width, float height)
{
    if (!(std::isfinite(width) && std::isfinite(height) && width > 0 && height > 0))
        return std::nullopt;
    return PageSettings{width, height, std::nullopt};
}

// --- shared objects ---

std::uint32_t DocumentState::alloc()
{
    objects.emplace_back();
    return static_cast<std::uint32_t>(objects.size());
}

void DocumentState::set(std::uint32_t id, detail::Object object)
{
    FOLVANE_ASSERT(id >= 1 && id <= objects.size(), "an object is written under a number handed out");
    FOLVANE_ASSERT(!objects[id - 1], "each object of a document is written once");
    objects.at(id - 1) = std::move(object);
}

std::uint32_t DocumentState::add(detail::Object object)
{
    const std::uint32_t id = alloc();
    set(id, std::move(object));
    return id;
}

detail::Object DocumentState::stream(std::string entries, std::string_view data, bool compress,
                                     detail::DeflateLevel level) const
{
    std::string encoded;
    const bool deflated = compress && settings.compress;
    if (deflated)
        detail::deflate(data, encoded, level);
    else
        encoded = data;
    return encoded_stream(std::move(entries), std::move(encoded), deflated);
}

detail::Object DocumentState::encoded_stream(std::string entries, std::string encoded, bool deflated)
{
    std::string dict = entries.empty() ? "<<" : "<< " + entries;
    if (deflated)
        dict += " /Filter /FlateDecode";
    dict += fmt::format(" /Length {} >>", encoded.size());
    return {std::move(dict), std::move(encoded)};
}

std::size_t DocumentState::font_use(const Font& font)
{
    std::size_t index = last_font_index;
    if (&font.record() != last_font) {
        const auto [it, inserted] = font_index.try_emplace(&font.record(), fonts.size());
        if (inserted)
            fonts.push_back({font, alloc(), {}});
        index = it->second;
        last_font = &font.record();
        last_font_index = index;
    }
    if (recorder != nullptr) {
        auto& slots = recorder->recording.fonts;
        if (std::ranges::find(slots, index, &PageRecording::FontSlot::index) == slots.end()) {
            const FontData& data = font.record().data;
            slots.push_back({data.owner, data.bytes.data(), data.bytes.size(), font.record().index, index,
                             fonts[index].ref});
        }
    }
    return index;
}

void DocumentState::use_cmyk() noexcept
{
    cmyk_used = true;
    if (recorder != nullptr)
        recorder->recording.cmyk = true;
}

GlyphKnowledge DocumentState::glyph_knowledge(std::size_t index, std::uint16_t id) const
{
    const detail::FontUse& use = fonts[index];
    GlyphKnowledge out;
    out.known = id < use.known.size() && use.known[id] != 0;
    if (id < use.known_text.size())
        out.known_text = use.known_text[id];
    if (const auto found = use.glyph_text.find(id); found != use.glyph_text.end())
        out.text = found->second;
    if (id < use.glyph_location.size())
        out.location = use.glyph_location[id];
    return out;
}

bool DocumentState::glyph_known_as(std::size_t index, std::uint16_t id, const GlyphKnowledge& knowledge) const
{
    const detail::FontUse& use = fonts[index];
    if ((id < use.known.size() && use.known[id] != 0) != knowledge.known)
        return false;
    if ((id < use.known_text.size() ? std::string_view(use.known_text[id]) : std::string_view()) != knowledge.known_text)
        return false;
    const auto text = use.glyph_text.find(id);
    if ((text != use.glyph_text.end()) != knowledge.text.has_value() || (knowledge.text && text->second != *knowledge.text))
        return false;
    const std::optional<std::uint64_t> location = id < use.glyph_location.size() ? use.glyph_location[id] : std::nullopt;
    return location == knowledge.location;
}

namespace {
// Whether what is known of a glyph can change no more: a glyph drawn standing for text
// keeps that text, and drawing reads of it no more than that.
bool settled(const GlyphKnowledge& known) noexcept { return known.known && !known.known_text.empty(); }

void apply_glyph_knowledge(detail::FontUse& use, std::uint16_t id, const GlyphKnowledge& knowledge)
{
    const std::size_t count = std::max<std::size_t>(use.font.record().glyph_count, id + 1U);
    if (use.known.size() < count)
        detail::size_glyph_knowledge(use, count);
    detail::set_glyph_known(use, id, knowledge.known, knowledge.known_text);
    if (knowledge.text)
        use.glyph_text.insert_or_assign(id, *knowledge.text);
    else
        use.glyph_text.erase(id);
    use.glyph_location[id] = knowledge.location;
}
} // namespace

const std::vector<bool>& DocumentState::noted_glyphs(std::size_t index)
{
    FOLVANE_ASSERT(recorder != nullptr, "glyphs are noted on a page being recorded");
    if (recorder->noted.size() <= index)
        recorder->noted.resize(index + 1);
    std::vector<bool>& noted = recorder->noted[index];
    if (noted.size() < fonts[index].font.record().glyph_count)
        noted.resize(fonts[index].font.record().glyph_count);
    return noted;
}

void DocumentState::note_glyph(std::size_t index, std::uint16_t id)
{
    if (recorder == nullptr)
        return;
    if (recorder->noted.size() <= index)
        recorder->noted.resize(index + 1);
    std::vector<bool>& noted = recorder->noted[index];
    if (noted.size() <= id)
        noted.resize(std::max<std::size_t>(id + 1, fonts[index].font.record().glyph_count));
    if (noted[id])
        return;
    noted[id] = true;
    if (base != nullptr && index < base->fonts.size()) {
        // A draft's drawing reads and changes its own copy of what its document knows.
        GlyphKnowledge known = base->glyph_knowledge(index, id);
        detail::FontUse& use = fonts[index];
        if (settled(known)) {
            if (use.known.size() <= id)
                detail::size_glyph_knowledge(use, std::max<std::size_t>(id + 1U, use.font.record().glyph_count));
            detail::set_glyph_known(use, id, true, known.known_text);
        } else {
            apply_glyph_knowledge(use, id, known);
        }
        recorder->recording.glyphs.push_back({index, id, std::move(known)});
        return;
    }
    recorder->recording.glyphs.push_back({index, id, glyph_knowledge(index, id)});
}

namespace {
std::uint32_t icc_space(DocumentState& doc, const detail::IccProfile& bytes, int components,
                        std::optional<std::uint32_t>* profile_ref = nullptr)
{
    // Deflated already, as doc.stream would deflate it.
    std::string entries = fmt::format("/N {} /Alternate /{}", components, components == 1 ? "DeviceGray" : "DeviceRGB");
    const std::uint32_t profile =
        doc.add(doc.settings.compress ? DocumentState::encoded_stream(std::move(entries), std::string(bytes.deflated()), true)
                                      : DocumentState::encoded_stream(std::move(entries), std::string(bytes.raw()), false));
    if (profile_ref != nullptr)
        *profile_ref = profile;
    std::string array = "[/ICCBased ";
    detail::write_ref(array, profile);
    array += "]";
    return doc.add({array, std::nullopt});
}
} // namespace

std::uint32_t DocumentState::grey_space_ref()
{
    if (!grey_space) {
        not_replayable();
        grey_space = icc_space(*this, detail::grey_profile, 1);
    }
    if (recorder != nullptr)
        recorder->recording.grey_space = grey_space;
    return *grey_space;
}

std::uint32_t DocumentState::srgb_space_ref()
{
    if (!srgb_space) {
        not_replayable();
        srgb_space = icc_space(*this, detail::srgb_profile, 3, &srgb_profile);
    }
    if (recorder != nullptr)
        recorder->recording.srgb_space = srgb_space;
    return *srgb_space;
}

std::uint32_t DocumentState::ext_gstate_ref(const std::string& dictionary)
{
    not_replayable();
    const auto found = ext_gstates.find(dictionary);
    if (found != ext_gstates.end())
        return found->second;
    const std::uint32_t ref = add({dictionary, std::nullopt});
    ext_gstates.emplace(dictionary, ref);
    return ref;
}

// --- the document ---

Document::Document(Settings settings) : m_state(std::make_unique<DocumentState>())
{
    m_state->settings = std::move(settings);
    m_state->measure_syntax = m_state->settings.standard && detail::traits(*m_state->settings.standard).limits;
    m_state->catalog_ref = m_state->alloc();
    m_state->pages_ref = m_state->alloc();
}
Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;
Document::~Document() = default;

Surface Document::start_page(const PageSettings& settings)
{
    if (m_state->base != nullptr)
        throw std::logic_error("a draft draws recorded pages only");
    return new_page(settings);
}

Surface Document::new_page(const PageSettings& settings)
{
    m_state->pages.push_back({m_state->alloc(), settings, false});
    auto state = std::make_unique<SurfaceState>();
    state->page = m_state->pages.size() - 1;
    // Into the layout's y-down space from the page's top-left corner.
    state->ctm = Transform{1, 0, 0, -1, 0, settings.height};
    state->content.reserve(m_state->content_room);
    state->content = "1 0 0 -1 0 ";
    detail::write_number(state->content, settings.height);
    state->content += " cm\n";
    return Surface(*this, std::move(state));
}

Surface Document::start_recorded_page(const PageSettings& settings)
{
    Surface surface = new_page(settings);
    DocumentState& doc = *m_state;
    auto recorder = std::make_unique<PageRecorder>();
    recorder->objects = doc.objects.size();
    recorder->streams = doc.streams.size();
    recorder->images = doc.images.size();
    recorder->pdf_sources = doc.pdf_sources.size();
    recorder->transparency = doc.transparency.size();
    doc.recorder = recorder.get();
    surface.m_state->recorder = std::move(recorder);
    return surface;
}

Surface Document::start_marks(std::size_t page, std::size_t points)
{
    auto state = std::make_unique<SurfaceState>();
    state->page = page;
    state->marks_only = true;
    // About one operator between each two content points: room for them at once, as a
    // tagged page has some hundred.
    state->replay_cuts.reserve(points + 1);
    state->content.reserve(points * 16);
    return Surface(std::move(state));
}

Document Document::draft() const
{
    Document draft(m_state->settings);
    DocumentState& state = *draft.m_state;
    state.base = m_state.get();
    state.font_index = m_state->font_index;
    state.fonts.reserve(m_state->fonts.size());
    for (const detail::FontUse& use : m_state->fonts)
        state.fonts.push_back({use.font, use.ref, {}});
    state.grey_space = m_state->grey_space;
    state.srgb_space = m_state->srgb_space;
    state.content_room = m_state->content_room;
    return draft;
}

Document Document::snapshot() const
{
    Document copy(m_state->settings);
    DocumentState& state = *copy.m_state;
    state.fonts = m_state->fonts;
    state.font_index = m_state->font_index;
    state.grey_space = m_state->grey_space;
    state.srgb_space = m_state->srgb_space;
    state.learnt_before = m_state->learnt_before + m_state->learnt.size();
    state.snapshot_of = m_state.get();
    state.content_room = m_state->content_room;
    return copy;
}

Document Document::snapshot(Document&& earlier) const
{
    const DocumentState& doc = *m_state;
    DocumentState* kept = earlier.m_state.get();
    // A snapshot learns nothing of its own: what it knows is what this document knew
    // when it was taken, and learnt[] says what changed since.
    if (kept == nullptr || kept->snapshot_of != &doc || !kept->learnt.empty() || kept->learnt_before < doc.learnt_before
        || kept->learnt_before > doc.learnt_before + doc.learnt.size() || kept->fonts.size() > doc.fonts.size())
        return snapshot();
    for (std::size_t i = kept->learnt_before - doc.learnt_before; i < doc.learnt.size(); ++i) {
        const std::uint64_t key = doc.learnt[i];
        const auto index = static_cast<std::size_t>(key >> 16);
        const auto id = static_cast<std::uint16_t>(key & 0xffff);
        if (index >= kept->fonts.size())
            continue;  // copied whole below
        const detail::FontUse& from = doc.fonts[index];
        detail::FontUse& to = kept->fonts[index];
        if (to.known.size() < from.known.size())
            detail::size_glyph_knowledge(to, from.known.size());
        if (id < from.known.size()) {
            to.known[id] = from.known[id];  // with its text, as it stands there
            to.known_text[id] = from.known_text[id];
            to.glyph_location[id] = from.glyph_location[id];
        }
        if (const auto text = from.glyph_text.find(id); text != from.glyph_text.end())
            to.glyph_text.insert_or_assign(id, text->second);
        else
            to.glyph_text.erase(id);
    }
    for (std::size_t index = kept->fonts.size(); index < doc.fonts.size(); ++index)
        kept->fonts.push_back(doc.fonts[index]);
    kept->font_index = doc.font_index;
    kept->last_font = nullptr;
    kept->grey_space = doc.grey_space;
    kept->srgb_space = doc.srgb_space;
    kept->learnt_before = doc.learnt_before + doc.learnt.size();
    kept->content_room = doc.content_room;
    return std::move(earlier);
}

std::size_t Document::shared_resource_count() const noexcept
{
    return m_state->fonts.size() + (m_state->grey_space ? 1 : 0) + (m_state->srgb_space ? 1 : 0);
}

void Document::bring_in_font(const Font& font)
{
    if (m_state->recorder != nullptr)
        throw std::logic_error("a font is brought in between pages");
    (void)m_state->font_use(font);
}

namespace {

// Whether a drawing that looked the glyph up when the document knew `change.before` of it
// and left `after` draws the same where the document knows `now`. A glyph's first
// text on its own is what it stands for from then on; a drawing names its own text where
// it differs. So the drawing stays the same as long as the text the glyph stands for when
// it is drawn on its own stays the same: the one known before, else the one the drawing
// gave it, if any. A glyph known before must be known now, or where it was first drawn
// would be unknown.
bool glyph_draws_same(const GlyphKnowledge& now, const PageRecording::GlyphChange& change, const GlyphKnowledge& after)
{
    if (now == change.before)
        return true;
    if (change.before.known && !now.known)
        return false;
    const std::string_view before = change.before.text ? std::string_view(*change.before.text) : std::string_view();
    const std::string_view known = now.text ? std::string_view(*now.text) : std::string_view();
    if (!before.empty())
        return known == before;
    const std::string_view given = after.text ? std::string_view(*after.text) : std::string_view();
    return known.empty() || given.empty() || known == given;
}

// What the document knows of the glyph after a drawing that draws the same there
// (glyph_draws_same): what the drawing left, if the glyph was unknown; else what was
// known, with the text the drawing gave the glyph when it stood for none.
GlyphKnowledge glyph_after(const GlyphKnowledge& now, const PageRecording::GlyphChange& change,
                           const GlyphKnowledge& after)
{
    if (!now.known || now == change.before)
        return after;
    GlyphKnowledge out = now;
    if (out.text.value_or(std::string()).empty() && after.text && !after.text->empty()) {
        out.text = after.text;
        out.known_text = *after.text;
    }
    return out;
}

// Whether the drawing of the recording reads the same in the document as it did where it
// was recorded: the same fonts at the same slots (their objects may be others: a font
// that an edit brings in on an earlier page takes an earlier number) and the same colour
// spaces.
bool replay_reads_same(const DocumentState& doc, const PageRecording& recording)
{
    for (const PageRecording::FontSlot& slot : recording.fonts) {
        if (slot.index >= doc.fonts.size())
            return false;
        const detail::FontUse& use = doc.fonts[slot.index];
        const Font::Record& record = use.font.record();
        if (record.data.bytes.data() != slot.bytes || record.data.bytes.size() != slot.size
            || record.index != slot.face)
            return false;
    }
    if ((recording.grey_space && doc.grey_space != recording.grey_space)
        || (recording.srgb_space && doc.srgb_space != recording.srgb_space))
        return false;
    return true;
}

// The recording of the page that ends: none when it did what a replay cannot repeat.
std::shared_ptr<const PageRecording> finish_recording(DocumentState& doc, SurfaceState& s)
{
    doc.recorder = nullptr;
    std::unique_ptr<PageRecorder> recorder = std::move(s.recorder);
    // The page itself and its content stream are the only objects it may make.
    if (!recorder->replayable || doc.objects.size() != recorder->objects || doc.streams.size() != recorder->streams
        || doc.images.size() != recorder->images || doc.pdf_sources.size() != recorder->pdf_sources
        || doc.transparency.size() != recorder->transparency || doc.embedded_too_new)
        return nullptr;
    PageRecording& recording = recorder->recording;
    if (doc.base != nullptr && recorder->marks.empty()) {
        recording.drawn = std::move(s.content);  // a draft's page is its recording alone
    } else {
        recording.drawn.reserve(s.content.size() - recorder->marks_length);
        std::size_t from = 0;
        for (const auto& [start, end] : recorder->marks) {
            recording.drawn.append(s.content, from, start - from);
            from = end;
        }
        recording.drawn.append(s.content, from);
    }
    memo::SipHasher drawn_hash;
    drawn_hash.write_str(recording.drawn);
    for (const std::size_t point : recording.points)
        drawn_hash.write_u64(point);
    recording.drawn_hash = drawn_hash.finish128();
    recording.resources = s.resources;
    recording.resources_dict = detail::resources_dict(recording.resources);
    std::vector<std::pair<std::uint64_t, std::uint32_t>> keys;
    keys.reserve(recording.glyphs.size());
    for (std::size_t i = 0; i < recording.glyphs.size(); ++i) {
        const PageRecording::GlyphChange& change = recording.glyphs[i];
        if (!settled(change.before))
            if (GlyphKnowledge after = doc.glyph_knowledge(change.font, change.id); after != change.before)
                recording.changed.emplace_back(static_cast<std::uint32_t>(i), std::move(after));
        keys.emplace_back(glyph_key(change.font, change.id), static_cast<std::uint32_t>(i));
    }
    std::ranges::sort(keys);
    recording.glyph_keys.reserve(keys.size());
    recording.glyph_order.reserve(keys.size());
    for (const auto& [key, index] : keys) {
        recording.glyph_keys.push_back(key);
        recording.glyph_order.push_back(index);
    }
    // Kept for the exports after this one, a recording holds no room it grew into.
    recording.drawn.shrink_to_fit();
    recording.points.shrink_to_fit();
    recording.glyphs.shrink_to_fit();
    recording.changed.shrink_to_fit();
    return std::make_shared<const PageRecording>(std::move(recording));
}

} // namespace

namespace {

// Whether the recording's drawing reads the same in the document (replay_reads_same) and
// each glyph it looked up draws the same there (glyph_draws_same). What the document
// knows of those glyphs goes to `known`, when given: nothing for a glyph known as it was
// where the page was recorded, which is the usual case and is checked without a copy.
bool replay_holds(const DocumentState& doc, const PageRecording& recording,
                  std::vector<std::optional<GlyphKnowledge>>* known)
{
    if (!replay_reads_same(doc, recording))
        return false;
    if (known)
        known->reserve(recording.glyphs.size());
    for (std::size_t i = 0; i < recording.glyphs.size(); ++i) {
        const PageRecording::GlyphChange& change = recording.glyphs[i];
        if (change.font >= doc.fonts.size())
            return false;
        if (doc.glyph_known_as(change.font, change.id, change.before)) {
            if (known)
                known->emplace_back();
            continue;
        }
        GlyphKnowledge now = doc.glyph_knowledge(change.font, change.id);
        if (!glyph_draws_same(now, change, recording.after(i)))
            return false;
        if (known)
            known->push_back(std::move(now));
    }
    return true;
}

// What replaying the recording changes of what is known of its glyphs, given what
// replay_holds found known of them.
GlyphUpdates glyph_updates(const PageRecording& recording, const std::vector<std::optional<GlyphKnowledge>>& known)
{
    GlyphUpdates out;
    for (std::size_t i = 0; i < known.size(); ++i) {
        const PageRecording::GlyphChange& change = recording.glyphs[i];
        if (!known[i]) {
            // Known as before the recorded drawing: what that drawing left is known after.
            if (const GlyphKnowledge& after = recording.after(i); after != change.before)
                out.push_back({i, after});
        } else if (GlyphKnowledge after = glyph_after(*known[i], change, recording.after(i)); after != *known[i]) {
            out.push_back({i, std::move(after)});
        }
    }
    return out;
}

void apply_updates(DocumentState& doc, const PageRecording& recording, const GlyphUpdates& updates)
{
    for (const auto& [i, knowledge] : updates) {
        const PageRecording::GlyphChange& change = recording.glyphs[i];
        apply_glyph_knowledge(doc.fonts[change.font], change.id, knowledge);
        doc.learn(change.font, change.id);
    }
}

// The recording's glyphs (by index in its glyphs) that the document learnt of since a
// check made in it, or in a snapshot of it, in order: what is known of every other glyph
// is what the check found. None when the check cannot be brought up to date: it did not
// hold, or was made in another document, or the drawing no longer reads the same.
std::optional<std::vector<std::size_t>> learnt_since(const DocumentState& doc, const PageRecording& recording,
                                                     const ReplayCheck& checked)
{
    if (!checked.holds || checked.learnt < doc.learnt_before ||
        checked.learnt > doc.learnt_before + doc.learnt.size() || !replay_reads_same(doc, recording))
        return std::nullopt;
    std::vector<std::size_t> out;
    for (std::size_t i = checked.learnt - doc.learnt_before; i < doc.learnt.size(); ++i) {
        const auto found = std::ranges::lower_bound(recording.glyph_keys, doc.learnt[i]);
        if (found != recording.glyph_keys.end() && *found == doc.learnt[i])
            out.push_back(recording.glyph_order[static_cast<std::size_t>(found - recording.glyph_keys.begin())]);
    }
    std::ranges::sort(out);
    const auto [first, last] = std::ranges::unique(out);
    out.erase(first, last);
    return out;
}

// What replaying the recording changes of what is known of its glyphs, from what the
// check found and the glyphs learnt of since looked at again, as replay_holds and
// glyph_updates would for each; none when one of those no longer draws the same.
std::optional<GlyphUpdates> updates_since(const DocumentState& doc, const PageRecording& recording,
                                          const ReplayCheck& checked, std::span<const std::size_t> learnt)
{
    GlyphUpdates out;
    if (checked.updates)
        for (const auto& update : *checked.updates)
            if (!std::ranges::binary_search(learnt, update.first))
                out.push_back(update);
    for (const std::size_t i : learnt) {
        const PageRecording::GlyphChange& change = recording.glyphs[i];
        const GlyphKnowledge& recorded_after = recording.after(i);
        if (doc.glyph_known_as(change.font, change.id, change.before)) {
            if (recorded_after != change.before)
                out.push_back({i, recorded_after});
            continue;
        }
        const GlyphKnowledge now = doc.glyph_knowledge(change.font, change.id);
        if (!glyph_draws_same(now, change, recorded_after))
            return std::nullopt;
        if (GlyphKnowledge after = glyph_after(now, change, recorded_after); after != now)
            out.push_back({i, std::move(after)});
    }
    std::ranges::sort(out, {}, &GlyphUpdates::value_type::first);
    return out;
}

} // namespace

ReplayCheck Document::check_replay(const PageRecording& recording) const
{
    const DocumentState& doc = *m_state;
    ReplayCheck out;
    out.learnt = doc.learnt_before + doc.learnt.size();
    std::vector<std::optional<GlyphKnowledge>> known;
    out.holds = replay_holds(doc, recording, &known);
    if (out.holds)
        if (GlyphUpdates updates = glyph_updates(recording, known); !updates.empty())
            out.updates = std::make_shared<const GlyphUpdates>(std::move(updates));
    return out;
}

std::optional<Surface> Document::start_replayed_page(const PageSettings& settings,
                                                     std::shared_ptr<const PageRecording> recording,
                                                     const ReplayCheck& checked)
{
    const std::optional<std::vector<std::size_t>> learnt =
        recording ? learnt_since(*m_state, *recording, checked) : std::nullopt;
    if (!learnt)
        return start_replayed_page(settings, std::move(recording));
    if (learnt->empty()) {
        if (checked.updates)
            apply_updates(*m_state, *recording, *checked.updates);
        return replayed_surface(settings, std::move(recording));
    }
    const std::optional<GlyphUpdates> updates = updates_since(*m_state, *recording, checked, *learnt);
    if (!updates)
        return std::nullopt;
    apply_updates(*m_state, *recording, *updates);
    return replayed_surface(settings, std::move(recording));
}

std::optional<Surface> Document::start_replayed_page(const PageSettings& settings,
                                                     std::shared_ptr<const PageRecording> recording)
{
    DocumentState& doc = *m_state;
    // What is known here of each glyph the drawing looked up must draw it the same.
    std::vector<std::optional<GlyphKnowledge>> known;
    if (!recording || !replay_holds(doc, *recording, &known))
        return std::nullopt;
    apply_updates(doc, *recording, glyph_updates(*recording, known));
    return replayed_surface(settings, std::move(recording));
}

Surface Document::replayed_surface(const PageSettings& settings, std::shared_ptr<const PageRecording> recording)
{
    DocumentState& doc = *m_state;
    m_state->pages.push_back({m_state->alloc(), settings, false});
    auto state = std::make_unique<SurfaceState>();
    state->page = m_state->pages.size() - 1;
    if (recording->cmyk)
        doc.cmyk_used = true;
    doc.max_nesting = std::max(doc.max_nesting, recording->nesting);
    state->replay_cuts.reserve(recording->points.size() + 1);
    state->replay = std::move(recording);
    return Surface(*this, std::move(state));
}

namespace {

memo::KeyedStore<std::string>& deflated_page_contents();

// A recorded or replayed page's marked-content operators, one after the other, and how
// much of them comes before each content point: with the drawing and its points, they
// make the page's content, and with the drawing's hash they name it (page_content_key).
memo::Hash128 marks_hash(std::span<const std::string_view> marks, std::span<const std::size_t> before_points)
{
    memo::SipHasher hasher;
    for (const std::string_view part : marks)
        hasher.write(part);
    hasher.write_u64(before_points.size());
    for (const std::size_t length : before_points)
        hasher.write_u64(length);
    return hasher.finish128();
}

memo::Hash128 recorded_marks_hash(const SurfaceState& s)
{
    std::vector<std::string_view> marks;
    marks.reserve(s.recorder->marks.size());
    for (const auto& [start, end] : s.recorder->marks)
        marks.push_back(std::string_view(s.content).substr(start, end - start));
    return marks_hash(marks, s.recorder->point_marks);
}

// A replayed page's own content is its marks alone; the last cut is the end.
memo::Hash128 replayed_marks_hash(const detail::ReplayedContent& content)
{
    const std::string_view marks = content.marks;
    return marks_hash(std::span(&marks, 1), std::span(content.cuts).first(content.cuts.size() - 1));
}

memo::Hash128 page_content_key(const PageRecording& recording, const memo::Hash128& marks)
{
    memo::SipHasher key;
    key.write_str("page content");
    key.write_u64(recording.drawn_hash.low);
    key.write_u64(recording.drawn_hash.high);
    key.write_u64(marks.low);
    key.write_u64(marks.high);
    return key.finish128();
}

} // namespace

std::shared_ptr<const PageRecording> Document::finish_page(Surface&& surface)
{
    SurfaceState& s = *surface.m_state;
    if (!s.page || *s.page >= m_state->pages.size())
        return nullptr;
    DocumentState& doc = *m_state;
    std::shared_ptr<const PageRecording> recording;
    std::optional<memo::Hash128> content_key;
    memo::Hash128 marks;
    const bool replayed = s.replay != nullptr;
    bool fonts_moved = false;
    if (replayed) {
        if (s.replay_point != s.replay->points.size())
            throw std::logic_error("a replayed page met other content points than its recording");
        s.replay_cuts.push_back(s.content.size());  // the rest of the drawing goes here
        // The recording's resources, with the fonts' objects in this document where they
        // are others.
        fonts_moved = std::ranges::any_of(
            s.replay->fonts, [&](const PageRecording::FontSlot& slot) { return doc.fonts[slot.index].ref != slot.ref; });
        if (fonts_moved) {
            s.resources.fonts = s.replay->resources.fonts;
            for (const PageRecording::FontSlot& slot : s.replay->fonts)
                s.resources.fonts[detail::font_resource_name(slot.index)] = doc.fonts[slot.index].ref;
        }
        while (surface.end_marked()) {
        }
        recording = std::move(s.replay);
    } else {
        if (s.taken && s.taken->point != s.taken->cuts.size())
            throw std::logic_error("a page met fewer content points than the sections it took");
        while (!s.saved.empty())
            surface.pop();
        while (surface.end_marked()) {
        }
        doc.content_room = s.content.size() + s.content.size() / 8;
        if (s.recorder && doc.base == nullptr)
            marks = recorded_marks_hash(s);
        if (s.recorder)
            recording = finish_recording(doc, s);
        if (doc.base != nullptr)
            return recording;  // a draft's page is its recording alone
    }
    // A recorded page's content is its drawing with the marked sections where they are:
    // named so, a replayed page finds its deflated form without hashing it again.
    if (recording && !replayed)
        content_key = page_content_key(*recording, marks);
    auto& page = doc.pages[*s.page];
    // Deflated at finish, with the other pages' contents on all the cores, unless found
    // deflated here; a replayed page's is put together there too.
    std::optional<detail::ReplayedContent> replay;
    if (replayed)
        replay = detail::ReplayedContent{recording, std::move(s.content), std::move(s.replay_cuts)};
    if (doc.measure_syntax)
        doc.measure(replay ? detail::replayed_content(*replay) : s.content);
    std::uint32_t contents = 0;
    // After an edit most pages draw what they drew the time before: their contents are
    // found deflated here, while the structure is still walked for the pages after this.
    if (doc.settings.compress && replay)
        content_key = page_content_key(*recording, replayed_marks_hash(*replay));
    std::shared_ptr<const std::string> deflated;
    if (doc.settings.compress && content_key)
        deflated = deflated_page_contents().find(*content_key);
    if (!doc.settings.compress)
        contents = doc.add(doc.stream("", replay ? detail::replayed_content(*replay) : s.content, false));
    else if (deflated)
        contents = doc.add(DocumentState::encoded_stream("", *deflated, true));
    else if (replay)
        contents = doc.add(detail::Object{{}, std::nullopt, true, content_key, std::move(replay)});
    else
        contents = doc.add(detail::Object{{}, std::move(s.content), true, content_key});
    std::string body;
    body.reserve(256);
    body += "<< /Type /Page /Parent ";
    detail::write_ref(body, doc.pages_ref);
    body += " /MediaBox [0 0 ";
    detail::write_number(body, page.settings.width);
    body += ' ';
    detail::write_number(body, page.settings.height);
    body += "] /Resources ";
    if (fonts_moved)
        body += detail::resources_dict(recording->resources, &s.resources.fonts);
    else if (recording)
        body += recording->resources_dict;  // a replayed page's, or the one just recorded
    else
        body += detail::resources_dict(s.resources);
    body += " /Contents ";
    detail::write_ref(body, contents);
    page.body = std::move(body);
    page.finished = true;
    return recording;
}

std::size_t Document::page_count() const noexcept { return m_state->pages.size(); }

void Document::add_link(std::size_t page, LinkAnnotation link)
{
    if (page < m_state->pages.size() && !link.rects.empty())
        m_state->pages[page].links.push_back(std::move(link));
}

std::size_t Document::link_count(std::size_t page) const noexcept
{
    return page < m_state->pages.size() ? m_state->pages[page].links.size() : 0;
}

void Document::set_metadata(Metadata metadata) { m_state->metadata = std::move(metadata); }

void Document::set_structure(StructTree tree) { m_state->structure = std::move(tree); }

void Document::set_outline(std::vector<OutlineItem> roots) { m_state->outline = std::move(roots); }

void Document::set_named_destinations(std::vector<NamedDestination> destinations)
{
    m_state->destinations = std::move(destinations);
}

namespace {

std::string label_entry(const PageLabel& label)
{
    static constexpr const char* styles[] = {"D", "r", "R", "a", "A"};
    std::string out = "<<";
    if (label.style)
        out += fmt::format(" /S /{}", styles[static_cast<int>(*label.style)]);
    if (label.prefix) {
        out += " /P ";
        detail::write_text_string(out, *label.prefix);
    }
    if (label.start && *label.start >= 1)
        out += fmt::format(" /St {}", *label.start);
    out += " >>";
    return out;
}

// The page label number tree. A page without a label of its own gets an empty one (no
// style, no prefix): viewers show no number for it, and it never inherits the label range
// of a page before it.
std::optional<std::string> page_labels(const DocumentState& doc)
{
    const bool any = std::ranges::any_of(doc.pages, [](const auto& p) { return p.settings.label.has_value(); });
    if (!any)
        return std::nullopt;
    std::string out = "<< /Nums [";
    std::optional<PageLabel> running;  // the range in force, with the start of page i
    for (std::size_t i = 0; i < doc.pages.size(); ++i) {
        const auto& own = doc.pages[i].settings.label;
        PageLabel label = own.value_or(PageLabel{});
        // A page that continues the range in force needs no entry of its own.
        const bool continues = running && running->style == label.style && running->prefix == label.prefix &&
                               (!label.style || running->start.value_or(1) == label.start.value_or(1));
        if (!continues) {
            out += fmt::format(" {} ", i);
            out += label_entry(label);
        }
        running = label;
        if (running->style)
            running->start = running->start.value_or(1) + 1;
    }
    out += " ] >>";
    return out;
}

std::optional<std::string> destinations(const DocumentState& doc)
{
    std::vector<const NamedDestination*> sorted;
    for (const auto& d : doc.destinations)
        if (d.page < doc.pages.size())
            sorted.push_back(&d);
    // Name trees are sorted by the names' bytes; of two equal names the first given is kept.
    std::ranges::stable_sort(sorted, [](const auto* a, const auto* b) { return a->name < b->name; });
    std::string out = "<< /Names [";
    std::optional<std::string_view> last;
    std::size_t count = 0;
    for (const auto* d : sorted) {
        if (last && *last == d->name)
            continue;
        last = d->name;
        const auto& page = doc.pages[d->page];
        const float x = std::isfinite(d->point.x) ? d->point.x : 0;
        const float y = std::isfinite(d->point.y) ? d->point.y : 0;
        out += ' ';
        detail::write_literal_string(out, d->name);
        out += " [";
        detail::write_ref(out, page.ref);
        out += " /XYZ ";
        detail::write_number(out, x);
        out += ' ';
        detail::write_number(out, page.settings.height - y);
        out += " null]";
        ++count;
    }
    out += " ] >>";
    if (count == 0)
        return std::nullopt;
    return out;
}

// The outline's objects, made with an explicit stack so that no depth of nesting can
// exhaust the call stack; gives the reference of the outline dictionary.
std::optional<std::uint32_t> write_outline(DocumentState& doc)
{
    struct Node {
        const OutlineItem* item = nullptr;
        std::uint32_t ref = 0, parent = 0, prev = 0, next = 0, first = 0, last = 0;
        std::size_t children = 0;
    };
    std::vector<Node> nodes;
    const std::uint32_t root = doc.alloc();
    std::size_t root_children = 0;
    std::uint32_t root_first = 0, root_last = 0;
    // Sibling lists still to number: the list, its parent's reference and node index.
    struct Pending {
        const std::vector<OutlineItem>* list;
        std::uint32_t parent;
        std::optional<std::size_t> parent_node;
    };
    std::vector<Pending> work{{&doc.outline, root, std::nullopt}};
    while (!work.empty()) {
        const Pending pending = work.back();
        work.pop_back();
        std::optional<std::size_t> previous;
        for (const OutlineItem& item : *pending.list) {
            if (item.page >= doc.pages.size())
                continue;
            const std::size_t index = nodes.size();
            nodes.push_back({&item, doc.alloc(), pending.parent});
            if (previous) {
                nodes[index].prev = nodes[*previous].ref;
                nodes[*previous].next = nodes[index].ref;
            }
            std::uint32_t& first = pending.parent_node ? nodes[*pending.parent_node].first : root_first;
            std::uint32_t& last = pending.parent_node ? nodes[*pending.parent_node].last : root_last;
            if (first == 0)
                first = nodes[index].ref;
            last = nodes[index].ref;
            ++(pending.parent_node ? nodes[*pending.parent_node].children : root_children);
            previous = index;
            if (!item.children.empty())
                work.push_back({&item.children, nodes[index].ref, index});
        }
    }
    if (nodes.empty()) {
        doc.set(root, {"null", std::nullopt});
        return std::nullopt;
    }
    for (const Node& node : nodes) {
        std::string body = "<< /Title ";
        detail::write_text_string(body, node.item->title);
        body += " /Parent ";
        detail::write_ref(body, node.parent);
        auto link = [&body](std::string_view key, std::uint32_t ref) {
            if (ref == 0)
                return;
            body += key;
            detail::write_ref(body, ref);
        };
        link(" /Prev ", node.prev);
        link(" /Next ", node.next);
        link(" /First ", node.first);
        link(" /Last ", node.last);
        if (node.children > 0) {
            body += " /Count -";
            detail::write_int(body, static_cast<std::int64_t>(node.children));
        }
        const auto& page = doc.pages[node.item->page];
        const float x = std::isfinite(node.item->point.x) ? node.item->point.x : 0;
        const float y = std::isfinite(node.item->point.y) ? node.item->point.y : 0;
        body += " /Dest [";
        detail::write_ref(body, page.ref);
        body += " /XYZ ";
        detail::write_number(body, x);
        body += ' ';
        detail::write_number(body, page.settings.height - y);
        body += " null] >>";
        doc.set(node.ref, {std::move(body), std::nullopt});
    }
    std::string outlines = "<< /Type /Outlines /First ";
    detail::write_ref(outlines, root_first);
    outlines += " /Last ";
    detail::write_ref(outlines, root_last);
    outlines += fmt::format(" /Count {} >>", root_children);
    doc.set(root, {std::move(outlines), std::nullopt});
    return root;
}

void write_point_dest(std::string& out, const DocumentState& doc, const PointTarget& target)
{
    const auto& page = doc.pages[target.page];
    const float x = std::isfinite(target.point.x) ? target.point.x : 0;
    const float y = std::isfinite(target.point.y) ? target.point.y : 0;
    out += '[';
    detail::write_ref(out, page.ref);
    out += " /XYZ ";
    detail::write_number(out, x);
    out += ' ';
    detail::write_number(out, page.settings.height - y);
    out += " null]";
}

// The annotation dictionary, or none when it cannot be written (no finite rectangle, a
// page that does not exist).
std::optional<std::string> link_annotation(const DocumentState& doc, float page_height, const LinkAnnotation& link)
{
    std::vector<Rect> rects;
    for (const Rect& r : link.rects)
        if (Rect::from_ltrb(r.x0, r.y0, r.x1, r.y1))
            rects.push_back(r);
    if (rects.empty())
        return std::nullopt;
    if (const auto* point = std::get_if<PointTarget>(&link.target); point && point->page >= doc.pages.size())
        return std::nullopt;
    Rect bounds = rects[0];
    for (const Rect& r : rects) {
        bounds.x0 = std::min(bounds.x0, r.x0);
        bounds.y0 = std::min(bounds.y0, r.y0);
        bounds.x1 = std::max(bounds.x1, r.x1);
        bounds.y1 = std::max(bounds.y1, r.y1);
    }
    std::string out = "<< /Type /Annot /Subtype /Link /Rect [";
    const float corners[] = {bounds.x0, page_height - bounds.y1, bounds.x1, page_height - bounds.y0};
    for (std::size_t i = 0; i < 4; ++i) {
        out += i > 0 ? " " : "";
        detail::write_number(out, corners[i]);
    }
    out += "]";
    if (rects.size() > 1) {
        // Each rectangle's corners counterclockwise from the bottom left.
        out += " /QuadPoints [";
        for (const Rect& r : rects) {
            const float bottom = page_height - r.y1, top = page_height - r.y0;
            const float points[] = {r.x0, bottom, r.x1, bottom, r.x1, top, r.x0, top};
            for (const float v : points) {
                out += ' ';
                detail::write_number(out, v);
            }
        }
        out += " ]";
    }
    out += " /Border [0 0 0] /F 4";
    if (link.alt) {
        out += " /Contents ";
        detail::write_text_string(out, *link.alt);
    }
    if (const auto* uri = std::get_if<UriTarget>(&link.target)) {
        out += " /A << /Type /Action /S /URI /URI ";
        detail::write_literal_string(out, detail::uri_seven_bit(uri->uri));
        out += " >>";
    } else if (const auto* point = std::get_if<PointTarget>(&link.target)) {
        out += " /Dest ";
        write_point_dest(out, doc, *point);
    } else {
        out += " /Dest ";
        detail::write_literal_string(out, std::get<NamedTarget>(link.target).name);
    }
    out += " >>";
    return out;
}

const char* version_text(Version v)
{
    static constexpr const char* texts[] = {"1.4", "1.5", "1.6", "1.7", "2.0"};
    return texts[static_cast<int>(v)];
}

std::string id_hex(platform::memo::Hash128 h)
{
    return fmt::format("<{:016X}{:016X}>", h.low, h.high);
}

// The file as it is written, in the form it is handed out.
using FileBytes = std::vector<std::uint8_t>;

// The room of the last file handed back, for the next file to be written into: a fresh
// megabyte comes in from the system page by page, each page a fault.
struct SpareBytes {
    std::mutex lock;
    FileBytes bytes;
};

SpareBytes& spare_bytes()
{
    static SpareBytes spare;
    return spare;
}

// Files larger than this give their room back to the system as they go.
constexpr std::size_t spare_bytes_most = std::size_t{16} << 20;

FileBytes take_spare_bytes()
{
    SpareBytes& spare = spare_bytes();
    const std::lock_guard lock(spare.lock);
    return std::exchange(spare.bytes, {});
}

void append(FileBytes& out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }

void write_object(FileBytes& out, std::uint32_t id, const detail::Object& object)
{
    char head[24];
    char* at = detail::write_number_digits(head, id);
    std::memcpy(at, " 0 obj\n", 7);
    append(out, std::string_view(head, static_cast<std::size_t>(at + 7 - head)));
    append(out, object.body);
    if (object.data) {
        append(out, "\nstream\n");
        append(out, *object.data);
        append(out, "\nendstream");
    }
    append(out, "\nendobj\n");
}

// The deflated forms of pages' drawn contents. Exports follow one another in one process
// (the program's window), and after an edit most pages draw the very bytes they drew the
// time before: those are deflated once, found again by the content's hash (or, for a
// recorded or replayed page, by its drawing's and its marked sections'). Entries that
// the last few compilations did not use are evicted with the engine's caches.
memo::KeyedStore<std::string>& deflated_page_contents()
{
    static auto& store = *new memo::KeyedStore<std::string>();
    return store;
}

// The deflated forms of object streams, found again by what they pack. An edit that
// changes no structure element, link or outline entry, nor the numbers of the objects,
// leaves most of the structure tree's streams as they were; evicted as the pages' are.
memo::KeyedStore<std::string>& deflated_object_streams()
{
    static auto& store = *new memo::KeyedStore<std::string>();
    return store;
}

// An object stream of `count` objects whose packed form is `packed`, its first object
// at `first`: deflated, or found deflated from a document before.
detail::Object object_stream(const DocumentState& doc, std::size_t count, std::size_t first, const std::string& packed)
{
    std::string entries = fmt::format("/Type /ObjStm /N {} /First {}", count, first);
    if (!doc.settings.compress || !doc.settings.keep_page_contents)
        return doc.stream(std::move(entries), packed, true, detail::DeflateLevel::Fast);
    memo::KeyedStore<std::string>& store = deflated_object_streams();
    const memo::Hash128 key = memo::hash128(packed);
    std::shared_ptr<const std::string> encoded = store.find(key);
    if (!encoded) {
        auto made = std::make_shared<std::string>();
        detail::deflate(packed, *made, detail::DeflateLevel::Fast);
        encoded = std::move(made);
        store.keep(key, encoded);
    }
    return DocumentState::encoded_stream(std::move(entries), *encoded, true);
}

std::string_view drawn_bytes(const detail::Object& content)
{
    return content.data ? std::string_view(*content.data) : std::string_view();
}

std::string deflate_page_content(const detail::Object& content)
{
    std::string encoded;
    if (content.replayed)
        detail::deflate(detail::replayed_content(*content.replayed), encoded);
    else
        detail::deflate(drawn_bytes(content), encoded);
    return encoded;
}

// Deflates the page contents finish_page kept, several at once: each is deflated on its
// own, so the bytes are those one thread would write. Those of recorded and replayed pages
// were looked for already, as the pages were finished; each is kept for the documents
// after this one, if the settings keep any.
void deflate_pending_streams(DocumentState& doc)
{
    std::vector<detail::Object*> pending;
    for (auto& object : doc.objects)
        if (object && object->deflate_pending)
            pending.push_back(&*object);
    memo::KeyedStore<std::string>& store = deflated_page_contents();
    runtime::shared_data_parallel_pool().for_each(pending.size(), [&](std::size_t i) {
        detail::Object& object = *pending[i];
        if (!doc.settings.keep_page_contents) {
            object = DocumentState::encoded_stream("", deflate_page_content(object), true);
            return;
        }
        const memo::Hash128 key = object.content_key ? *object.content_key : memo::hash128(drawn_bytes(object));
        std::shared_ptr<const std::string> encoded = object.content_key ? nullptr : store.find(key);
        if (!encoded) {
            encoded = std::make_shared<const std::string>(deflate_page_content(object));
            store.keep(key, encoded);
        }
        object = DocumentState::encoded_stream("", *encoded, true);
    });
}

} // namespace

void Document::deflate_finished_pages() { deflate_pending_streams(*m_state); }

std::expected<std::vector<std::uint8_t>, WriterError> Document::finish() &&
{
    DocumentState& doc = *m_state;
    if (doc.embedded_too_new) {
        WriterError error;
        error.kind = WriterError::Kind::EmbeddedPdf;
        error.message = "the version of the PDF is too high";
        error.embedded_version = doc.embedded_too_new->first;
        error.location = doc.embedded_too_new->second;
        return std::unexpected(std::move(error));
    }
    for (std::size_t i = 0; i < doc.pages.size(); ++i)
        if (!doc.pages[i].finished) {
            std::string body = "<< /Type /Page /Parent ";
            detail::write_ref(body, doc.pages_ref);
            body += fmt::format(" /MediaBox [0 0 {} {}] /Resources << >> >>", doc.pages[i].settings.width,
                                doc.pages[i].settings.height);
            doc.set(doc.pages[i].ref, {body, std::nullopt});
        }
    std::optional<detail::StructurePlan> structure = detail::plan_structure(doc);
    for (std::size_t page_index = 0; page_index < doc.pages.size(); ++page_index) {
        auto& page = doc.pages[page_index];
        if (!page.finished)
            continue;
        std::string annots;
        for (std::size_t link_index = 0; link_index < page.links.size(); ++link_index) {
            auto dict = link_annotation(doc, page.settings.height, page.links[link_index]);
            if (!dict)
                continue;
            const auto page32 = static_cast<std::uint32_t>(page_index);
            const auto link32 = static_cast<std::uint32_t>(link_index);
            const auto key = structure ? detail::structure_parent_key(*structure, page32, link32) : std::nullopt;
            if (key) {
                dict->resize(dict->size() - 2);  // before the closing ">>"
                *dict += fmt::format("/StructParent {} >>", *key);
            }
            const std::uint32_t ref = doc.add({std::move(*dict), std::nullopt});
            if (key)
                structure->annotation_refs.emplace(std::pair{page32, link32}, ref);
            annots += annots.empty() ? "" : " ";
            detail::write_ref(annots, ref);
        }
        std::string body = std::move(page.body);
        if (structure && structure->page_keys[page_index])
            body += fmt::format(" /StructParents {}", *structure->page_keys[page_index]);
        if (!annots.empty())
            body += " /Annots [" + annots + "]";
        // Tagged documents visit annotations in the order of the structure.
        if (structure && !annots.empty())
            body += " /Tabs /S";
        body += " >>";
        doc.set(page.ref, {std::move(body), std::nullopt});
    }
    // The fonts are subset at the same time, and written in order.
    std::vector<detail::PreparedFont> fonts = runtime::shared_data_parallel_pool().map(
        std::span(doc.fonts), [&doc](const detail::FontUse& use) { return detail::prepare_font(doc, use); });
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        if (fonts[i].error)
            return std::unexpected(std::move(*fonts[i].error));
        detail::embed_font(doc, doc.fonts[i], std::move(fonts[i]));
    }
    detail::write_images(doc);

    std::string pages = "<< /Type /Pages /Kids [";
    for (std::size_t i = 0; i < doc.pages.size(); ++i) {
        pages += i > 0 ? " " : "";
        detail::write_ref(pages, doc.pages[i].ref);
    }
    pages += fmt::format("] /Count {} >>", doc.pages.size());
    doc.set(doc.pages_ref, {pages, std::nullopt});

    std::string catalog = "<< /Type /Catalog /Pages ";
    detail::write_ref(catalog, doc.pages_ref);
    if (auto labels = page_labels(doc))
        catalog += " /PageLabels " + *labels;
    const std::optional<detail::StandardTraits> standard =
        doc.settings.standard ? std::optional(detail::traits(*doc.settings.standard)) : std::nullopt;
    std::string embedded;
    const std::vector<std::uint32_t> file_specs = detail::write_attachments(doc, embedded);
    const auto dests = destinations(doc);
    if (dests || !embedded.empty()) {
        catalog += " /Names <<";
        if (dests)
            catalog += " /Dests " + *dests;
        if (!embedded.empty())
            catalog += " /EmbeddedFiles " + embedded;
        catalog += " >>";
    }
    if ((doc.settings.associated_files || (standard && standard->archival && standard->files_allowed)) &&
        !file_specs.empty()) {
        catalog += " /AF [";
        for (std::size_t i = 0; i < file_specs.size(); ++i) {
            catalog += i > 0 ? " " : "";
            detail::write_ref(catalog, file_specs[i]);
        }
        catalog += "]";
    }
    if (structure) {
        catalog += " /StructTreeRoot ";
        detail::write_ref(catalog, detail::write_structure(doc, *structure));
        catalog += " /MarkInfo << /Marked true >>";
        doc.structure_written = true;
    }
    if (!doc.outline.empty())
        if (auto outline = write_outline(doc)) {
            catalog += " /Outlines ";
            detail::write_ref(catalog, *outline);
        }
    std::optional<detail::Conformance> conformance;
    if (standard) {
        conformance = detail::Conformance{standard->part, standard->level,
                                          standard->part == 4 ? std::optional(2020) : std::nullopt,
                                          standard->archival ? 0 : 1};
        if (!doc.metadata)
            doc.metadata = Metadata{};
    }
    if (standard && standard->archival) {
        (void)doc.srgb_space_ref();
        std::string intent = "[<< /Type /OutputIntent /S /GTS_PDFA1 /OutputConditionIdentifier (sRGB IEC61966-2.1) "
                             "/Info (sRGB IEC61966-2.1) /DestOutputProfile ";
        detail::write_ref(intent, *doc.srgb_profile);
        intent += " >>]";
        catalog += " /OutputIntents " + intent;
    }
    std::optional<std::uint32_t> info_ref;
    if (doc.metadata) {
        const Metadata& m = *doc.metadata;
        if (m.language) {
            catalog += " /Lang ";
            detail::write_text_string(catalog, *m.language);
        }
        // Accessible documents show their title, not their file name, in a viewer's title bar.
        std::string preferences;
        if (standard && !standard->archival && m.title)
            preferences += " /DisplayDocTitle true";
        if (m.right_to_left)
            preferences += " /Direction /R2L";
        if (!preferences.empty())
            catalog += " /ViewerPreferences <<" + preferences + " >>";
        // The packet stays unfiltered, so that tools that do not parse PDF can find it.
        const std::uint32_t packet =
            doc.add(doc.stream("/Type /Metadata /Subtype /XML", detail::xmp_packet(m, conformance), false));
        catalog += " /Metadata ";
        detail::write_ref(catalog, packet);
        // The archival part for PDF 2.0 keeps only the modification date there.
        Metadata info_part = m;
        if (standard && standard->part == 4)
            info_part = Metadata{.date = m.date};
        if (auto info = detail::info_dict(info_part))
            info_ref = doc.add({std::move(*info), std::nullopt});
    }
    catalog += " >>";
    doc.set(doc.catalog_ref, {catalog, std::nullopt});

    deflate_pending_streams(doc);

    // The file: header, then the objects.
    const Version version = effective_version(doc.settings);
    if (doc.settings.standard) {
        auto errors = detail::validate(doc, *doc.settings.standard, doc.objects.size());
        if (!errors.empty())
            return std::unexpected(WriterError{WriterError::Kind::Validation, std::nullopt, {}, std::move(errors)});
    }
    const std::string header = fmt::format("%PDF-{}\n%\xE2\xE3\xCF\xD3\n", version_text(version));
    const std::size_t count = doc.objects.size();
    // The file holds every stream as it is and every other object at most once more, in an
    // object stream: room for that is made once.
    std::size_t room = header.size() + 64 * (count + 1);
    for (const auto& o : doc.objects)
        if (o)
            room += o->body.size() + (o->data ? o->data->size() : 0);
    FileBytes out = take_spare_bytes();
    out.reserve(room);
    append(out, header);
    // Where each object is: an offset in the file, or an object stream and an index in it.
    struct Entry {
        std::uint8_t type = 0;
        std::uint64_t field = 0;
        std::uint32_t index = 0;
    };
    std::vector<Entry> entries(count + 1);
    auto object = [&](std::uint32_t id) -> const detail::Object& {
        const auto& o = doc.objects[id - 1];
        FOLVANE_ASSERT(o.has_value(), "every object number handed out is written before the file");
        static const detail::Object null_object{"null", std::nullopt};
        return o ? *o : null_object;
    };

    const bool classic = version == Version::Pdf14;
    std::vector<std::uint32_t> packed;
    for (std::uint32_t id = 1; id <= count; ++id) {
        const auto& o = object(id);
        if (!classic && !o.data) {
            packed.push_back(id);
            continue;
        }
        entries[id] = {1, out.size(), 0};
        write_object(out, id, o);
    }
    std::uint32_t next = static_cast<std::uint32_t>(count) + 1;
    std::vector<Entry> stream_entries;  // object streams and the cross-reference stream
    // The object streams are deflated at the same time, and written in order.
    constexpr std::size_t per_stream = 100;
    std::vector<std::size_t> firsts;
    for (std::size_t first = 0; first < packed.size(); first += per_stream)
        firsts.push_back(first);
    const std::vector<detail::Object> object_streams =
        runtime::shared_data_parallel_pool().map(std::span(firsts), [&](std::size_t first) {
            const std::size_t n = std::min(per_stream, packed.size() - first);
            std::string head, bodies;
            for (std::size_t k = 0; k < n; ++k) {
                const std::uint32_t id = packed[first + k];
                // "id offset " for each object, its offset within the bodies.
                char entry[48];
                char* at = detail::write_number_digits(entry, id);
                *at++ = ' ';
                at = detail::write_number_digits(at, bodies.size());
                *at++ = ' ';
                head.append(entry, at);
                bodies += object(id).body;
                bodies += '\n';
            }
            const std::size_t head_size = head.size();
            head += bodies;
            return object_stream(doc, n, head_size, head);
        });
    for (const detail::Object& stream : object_streams) {
        const std::size_t first = static_cast<std::size_t>(next - count - 1) * per_stream;
        for (std::size_t k = first; k < std::min(first + per_stream, packed.size()); ++k)
            entries[packed[k]] = {2, next, static_cast<std::uint32_t>(k - first)};
        stream_entries.push_back({1, out.size(), 0});
        write_object(out, next, stream);
        ++next;
    }

    const platform::memo::Hash128 content =
        platform::memo::hash128_in_parts(std::string_view(reinterpret_cast<const char*>(out.data()), out.size()));
    const std::string id = "[" +
                           (doc.settings.identifier ? id_hex(platform::memo::hash128(*doc.settings.identifier))
                                                    : id_hex(content)) +
                           " " + id_hex(content) + "]";

    FOLVANE_ASSERT(std::ranges::all_of(entries.begin() + 1, entries.end(), [](const Entry& e) { return e.type != 0; }),
                   "the cross-reference table places every object");
    const std::string info_entry = info_ref ? fmt::format(" /Info {} 0 R", *info_ref) : std::string();
    if (classic) {
        const std::size_t xref = out.size();
        fmt::format_to(std::back_inserter(out), "xref\n0 {}\n0000000000 65535 f \n", count + 1);
        for (std::uint32_t i = 1; i <= count; ++i)
            fmt::format_to(std::back_inserter(out), "{:010} 00000 n \n", entries[i].field);
        fmt::format_to(std::back_inserter(out), "trailer\n<< /Size {} /Root {} 0 R{} /ID {} >>\nstartxref\n{}\n%%EOF\n",
                       count + 1, doc.catalog_ref, info_entry, id, xref);
        return out;
    }

    const std::uint32_t xref_id = next;
    stream_entries.push_back({1, out.size(), 0});
    entries.insert(entries.end(), stream_entries.begin(), stream_entries.end());
    std::string table;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry e = i == 0 ? Entry{0, 0, 0xffff} : entries[i];
        table += static_cast<char>(e.type);
        for (int shift = 24; shift >= 0; shift -= 8)
            table += static_cast<char>((e.field >> shift) & 0xff);
        table += static_cast<char>((e.index >> 8) & 0xff);
        table += static_cast<char>(e.index & 0xff);
    }
    const auto xref = doc.stream(
        fmt::format("/Type /XRef /Size {} /W [1 4 2] /Root {} 0 R{} /ID {}", entries.size(), doc.catalog_ref,
                    info_entry, id),
        table, true, detail::DeflateLevel::Fast);
    const std::size_t xref_offset = out.size();
    write_object(out, xref_id, xref);
    fmt::format_to(std::back_inserter(out), "startxref\n{}\n%%EOF\n", xref_offset);
    return out;
}

void recycle_file_bytes(std::vector<std::uint8_t> bytes) noexcept
{
    if (bytes.capacity() > spare_bytes_most)
        return;
    bytes.clear();
    SpareBytes& spare = spare_bytes();
    const std::lock_guard lock(spare.lock);
    if (bytes.capacity() > spare.bytes.capacity())
        spare.bytes.swap(bytes);
}

} // namespace platform::pdf
