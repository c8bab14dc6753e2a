// validate.cpp - what each standard asks of a document, and the check run at finish.
//
// The rules checked are those this writer can break: the parts of a document it writes
// from what it was given (metadata, attachments, link and structure descriptions, fonts
// and the text they show, colours, opacity, nesting and the sizes of its objects), and
// what the drawings of our own it copies hold. Pages of PDF files, whose objects are
// not checked, fail every standard, so that no file merely claims conformance.
#include "validate.hpp"

#include "writer_state.hpp"

#include <hb.h>

#include <algorithm>

namespace platform::pdf {

namespace detail {

namespace {

using S = Standard;

bool any_of(Standard s, std::initializer_list<Standard> list) { return std::ranges::find(list, s) != list.end(); }

} // namespace

StandardTraits traits(Standard s) noexcept
{
    StandardTraits t;
    t.archival = s != S::PdfUa1;
    switch (s) {
    case S::PdfA1a:
    case S::PdfA1b:
        t.part = 1;
        break;
    case S::PdfA2a:
    case S::PdfA2b:
    case S::PdfA2u:
        t.part = 2;
        break;
    case S::PdfA3a:
    case S::PdfA3b:
    case S::PdfA3u:
        t.part = 3;
        break;
    case S::PdfA4:
    case S::PdfA4f:
    case S::PdfA4e:
        t.part = 4;
        break;
    case S::PdfUa1:
        t.part = 0;
        break;
    }
    t.level = any_of(s, {S::PdfA1a, S::PdfA2a, S::PdfA3a})   ? "A"
              : any_of(s, {S::PdfA1b, S::PdfA2b, S::PdfA3b}) ? "B"
              : any_of(s, {S::PdfA2u, S::PdfA3u})            ? "U"
              : s == S::PdfA4f                               ? "F"
              : s == S::PdfA4e                               ? "E"
                                                             : "";
    t.tagged = any_of(s, {S::PdfA1a, S::PdfA2a, S::PdfA3a, S::PdfUa1});
    t.unicode = any_of(s, {S::PdfA1a, S::PdfA2a, S::PdfA2u, S::PdfA3a, S::PdfA3u, S::PdfA4, S::PdfA4f, S::PdfA4e,
                           S::PdfUa1});
    t.files_allowed = t.part >= 3 || s == S::PdfUa1;
    t.limits = t.part >= 1 && t.part <= 3;
    return t;
}

namespace {

void add(std::vector<ValidationError>& out, ValidationError::Kind kind, std::optional<std::uint64_t> location = {})
{
    ValidationError e;
    e.kind = kind;
    e.location = location;
    out.push_back(std::move(e));
}

std::optional<std::uint64_t> located(std::uint64_t location)
{
    return location == 0 ? std::nullopt : std::optional<std::uint64_t>(location);
}

bool license_restricted(hb_face_t* face)
{
    hb_blob_t* table = hb_face_reference_table(face, HB_TAG('O', 'S', '/', '2'));
    unsigned length = 0;
    const char* data = hb_blob_get_data(table, &length);
    bool restricted = false;
    if (data != nullptr && length >= 10) {
        const unsigned fs_type = (static_cast<unsigned char>(data[8]) << 8) | static_cast<unsigned char>(data[9]);
        restricted = (fs_type & 0x000F) == 0x0002;
    }
    hb_blob_destroy(table);
    return restricted;
}

// The code points of UTF-8 text; bytes that are not UTF-8 count as U+FFFD.
std::vector<char32_t> code_points(std::string_view text)
{
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
        if (length == 0 || i + length > text.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k)
            c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        out.push_back(c);
        i += length;
    }
    return out;
}

bool private_use(char32_t c) { return (c >= 0xE000 && c <= 0xF8FF) || c >= 0xF0000; }
bool forbidden(char32_t c) { return c == 0 || c == 0xFEFF || c == 0xFFFE; }

// The structure elements written, in reading order: those the roots reach, each once.
std::vector<const StructElement*> written_elements(const StructTree& tree)
{
    std::vector<const StructElement*> out;
    std::vector<bool> reached(tree.elements.size(), false);
    std::vector<std::uint32_t> work;
    for (const std::uint32_t root : tree.roots)
        if (root < tree.elements.size())
            reached[root] = true;
    for (auto it = tree.roots.rbegin(); it != tree.roots.rend(); ++it)
        if (*it < tree.elements.size())
            work.push_back(*it);
    while (!work.empty()) {
        const StructElement& e = tree.elements[work.back()];
        work.pop_back();
        out.push_back(&e);
        for (auto it = e.children.rbegin(); it != e.children.rend(); ++it)
            if (const auto* index = std::get_if<std::uint32_t>(&*it);
                index != nullptr && *index < tree.elements.size() && !reached[*index]) {
                reached[*index] = true;
                work.push_back(*index);
            }
    }
    return out;
}

// Whether an outline item, or one under it, is on a page the document does not have.
bool outline_reaches_past(const std::vector<OutlineItem>& items, std::size_t pages)
{
    std::vector<const std::vector<OutlineItem>*> work{&items};
    while (!work.empty()) {
        const auto* list = work.back();
        work.pop_back();
        for (const OutlineItem& item : *list) {
            if (item.page >= pages)
                return true;
            work.push_back(&item.children);
        }
    }
    return false;
}

bool empty_text(const std::optional<std::string>& text) { return !text || text->empty(); }

} // namespace

std::vector<ValidationError> validate(const DocumentState& doc, Standard standard, std::size_t object_count)
{
    using K = ValidationError::Kind;
    const StandardTraits t = traits(standard);
    const bool ua1 = standard == S::PdfUa1;
    std::vector<ValidationError> out;

    const Metadata empty;
    const Metadata& m = doc.metadata ? *doc.metadata : empty;
    // The implementation limits of ISO 19005-1 6.1.12 (those of PDF 1.4) and ISO 19005-2/-3
    // 6.1.13, over every object written and every content stream drawn.
    if (t.limits) {
        SyntaxExtremes e = doc.content_extremes;
        for (const auto& object : doc.objects)
            if (object)
                scan_syntax(object->body, e);
        if (e.string_bytes > 32767)
            add(out, K::PdfStringTooLong);
        if (e.name_bytes > 127)
            add(out, K::PdfNameTooLong);
        if (t.part == 1) {
            if (e.array_items > 8191)
                add(out, K::PdfArrayTooLong);
            if (e.dict_entries > 4095)
                add(out, K::PdfDictionaryTooLarge);
            if (e.real > 32767)
                add(out, K::PdfFloatTooLarge);
        }
        if (object_count > 8388607)
            add(out, K::IndirectObjectLimit);
        if (doc.max_nesting > 28)
            add(out, K::GraphicsNestingTooDeep);
    }
    // No PostScript calculator functions in an archive: they are programs to run.
    if (t.archival)
        for (const std::uint64_t location : doc.postscript_functions)
            add(out, K::PostScriptFunction, located(location));
    if (t.archival && doc.cmyk_used)
        add(out, K::CmykWithoutProfile);
    for (const FontUse& use : doc.fonts) {
        auto where = [&use](std::uint16_t glyph) {
            const auto& locations = use.glyph_location;
            return glyph < locations.size() && locations[glyph] ? located(*locations[glyph]) : std::nullopt;
        };
        if (t.archival && license_restricted(use.font.record().face)) {
            ValidationError e;
            e.kind = K::FontLicenseRestricted;
            e.font = use.font;
            out.push_back(std::move(e));
        }
        // ISO 19005-2 6.2.11.8 and ISO 14289-1 7.21.8: no text may show the missing glyph.
        if ((t.archival && t.part >= 2) || ua1) {
            if (const auto notdef = use.glyph_text.find(0); notdef != use.glyph_text.end()) {
                ValidationError e;
                e.kind = K::TextNotDisplayable;
                e.font = use.font;
                e.text = notdef->second;
                e.location = where(0);
                out.push_back(std::move(e));
            }
        }
        // Levels A and U, part 4 and ISO 14289-1 7.21.7: every glyph maps to Unicode text.
        if (!t.unicode)
            continue;
        for (const auto& [glyph, text] : use.glyph_text) {
            if (text.empty()) {
                add(out, K::GlyphWithoutCodepoint, where(glyph));
                continue;
            }
            for (const char32_t c : code_points(text)) {
                if (forbidden(c) || (private_use(c) && !ua1)) {
                    ValidationError e;
                    e.kind = forbidden(c) ? K::ForbiddenCodepoint : K::PrivateUseCodepoint;
                    e.codepoint = c;
                    e.location = where(glyph);
                    out.push_back(std::move(e));
                }
            }
        }
    }
    // The text of a drawing of our own is mapped by its font's text map, or not at all.
    if (t.unicode)
        for (const std::uint64_t location : doc.unmapped_fonts)
            add(out, K::GlyphWithoutCodepoint, located(location));
    if (t.tagged && !m.language)
        add(out, K::LanguageMissing);
    if (ua1 && !m.title)
        add(out, K::TitleMissing);
    // ISO 14289-1 7.3 and 7.7: figures and formulas carry an alternative description.
    const std::vector<const StructElement*> elements =
        ua1 && doc.structure ? written_elements(*doc.structure) : std::vector<const StructElement*>{};
    for (const StructElement* e : elements)
        if ((e->type == StructType::Figure || e->type == StructType::Formula) && empty_text(e->alt) &&
            empty_text(e->actual_text))
            add(out, K::AltTextMissing, located(e->location));
    // The writer names each heading by its title; one without is the caller's fault.
    if (std::ranges::any_of(elements, [](const StructElement* e) { return e->type == StructType::H && empty_text(e->title); }))
        add(out, K::HeadingTitleMissing);
    // An outline that leads to pages the document does not have is not the document's.
    if (ua1 && outline_reaches_past(doc.outline, doc.pages.size()))
        add(out, K::OutlineMissing);
    // ISO 14289-1 7.18.1: every annotation has a description.
    if (ua1)
        for (const auto& page : doc.pages)
            for (const auto& link : page.links)
                if (!link.alt)
                    add(out, K::AnnotationAltTextMissing, located(link.location));
    // PDF/A-4 dates what it archives: its document information keeps the date alone.
    if (t.part == 4 && !m.date)
        add(out, K::DateMissing);
    // ISO 19005-1 6.4: no transparency at all.
    if (t.part == 1)
        for (const std::uint64_t location : doc.transparency)
            add(out, K::TransparencyUsed, located(location));
    // ISO 19005-1 6.2.4, -2 and -3 6.2.8, -4 6.2.8: images are never interpolated.
    if (t.archival)
        for (const std::uint64_t location : doc.smooth_images)
            add(out, K::SmoothImageScaling, located(location));
    // PDF/A-1 and PDF/A-2 allow no embedded files; PDF/A-3 and PDF/A-4 want each with its
    // media type and modification date (ISO 19005-3 6.8); an accessible document
    // describes each file (ISO 14289-1 7.11), since the description is all a reader hears.
    for (const Attachment& a : doc.attachments) {
        auto issue = [&](ValidationError::FileIssue kind) {
            ValidationError e;
            e.kind = K::EmbeddedFileIssue;
            e.file_issue = kind;
            e.location = located(a.location);
            out.push_back(std::move(e));
        };
        if (!t.files_allowed) {
            issue(ValidationError::FileIssue::NotAllowed);
            continue;
        }
        if (ua1 && empty_text(a.description))
            issue(ValidationError::FileIssue::DescriptionMissing);
        if (!t.archival)
            continue;
        if (!a.modification_date)
            issue(ValidationError::FileIssue::DateMissing);
        if (!a.mime_type)
            issue(ValidationError::FileIssue::MimeTypeMissing);
    }
    if (t.tagged && !doc.structure_written)
        add(out, K::TagsMissing);
    // A page of a PDF file brings objects that are not checked here; PDF/A-1 also asks of
    // font subsets the list of their glyphs, which a drawing's renderer leaves out.
    for (const std::uint64_t location : doc.pdf_files_drawn)
        add(out, K::PdfImageEmbedded, located(location));
    if (t.part == 1)
        for (const std::uint64_t location : doc.unlisted_subsets)
            add(out, K::PdfImageEmbedded, located(location));
    return out;
}

} // namespace detail

Version effective_version(const Settings& settings) noexcept
{
    if (!settings.standard)
        return settings.version;
    const detail::StandardTraits t = detail::traits(*settings.standard);
    if (t.part == 1)
        return Version::Pdf14;
    if (t.part == 4)
        return Version::Pdf20;
    return settings.version == Version::Pdf20 ? Version::Pdf17 : settings.version;
}

} // namespace platform::pdf
