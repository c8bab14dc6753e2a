// validate.cpp - what each standard asks of a document, and the check run at finish.
//
// The rules checked are those this writer can break: the parts of a document it writes
// from what it was given (metadata, attachments, link descriptions, fonts and the text
// they show, colours, opacity, nesting and sizes). Rules about structures it does not
// write (a structure tree) fail as missing, so that no file merely claims conformance.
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

} // namespace

std::vector<ValidationError> validate(const DocumentState& doc, Standard standard, std::size_t object_count)
{
    using K = ValidationError::Kind;
    const StandardTraits t = traits(standard);
    std::vector<ValidationError> out;

    const Metadata empty;
    const Metadata& m = doc.metadata ? *doc.metadata : empty;
    // The implementation limits of ISO 19005-1 6.1.12 and ISO 19005-2/-3 6.1.13.
    if (t.limits) {
        constexpr std::size_t max_string = 32767;
        bool long_string = false;
        auto check = [&](const std::optional<std::string>& text) {
            long_string = long_string || (text && text->size() > max_string);
        };
        check(m.title);
        check(m.description);
        check(m.creator);
        check(m.identifier);
        std::string joined;
        for (const auto& a : m.authors)
            joined += a + ", ";
        long_string = long_string || joined.size() > max_string + 2;
        joined.clear();
        for (const auto& k : m.keywords)
            joined += k + ", ";
        long_string = long_string || joined.size() > max_string + 2;
        for (const auto& a : doc.attachments)
            long_string = long_string || a.name.size() > max_string || (a.description && a.description->size() > max_string);
        for (const auto& d : doc.destinations)
            long_string = long_string || d.name.size() > max_string;
        if (long_string)
            add(out, K::PdfStringTooLong);
        // Subset fonts are named by a six-letter tag, "+" and the font's own name.
        if (std::ranges::any_of(doc.fonts, [](const FontUse& f) { return f.font.record().postscript_name.size() + 7 > 127; }))
            add(out, K::PdfNameTooLong);
        if (object_count > 8388607)
            add(out, K::IndirectObjectLimit);
        if (doc.max_nesting > 28)
            add(out, K::GraphicsNestingTooDeep);
    }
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
        // ISO 19005-2 6.2.11.8: no text may show the missing glyph.
        if (t.archival && t.part >= 2) {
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
                if (forbidden(c) || (private_use(c) && standard != S::PdfUa1)) {
                    ValidationError e;
                    e.kind = forbidden(c) ? K::ForbiddenCodepoint : K::PrivateUseCodepoint;
                    e.codepoint = c;
                    e.location = where(glyph);
                    out.push_back(std::move(e));
                }
            }
        }
    }
    if (t.tagged && !m.language)
        add(out, K::LanguageMissing);
    if (standard == S::PdfUa1 && !m.title)
        add(out, K::TitleMissing);
    // ISO 19005-1 6.4: no transparency at all.
    if (t.part == 1)
        for (const std::uint64_t location : doc.transparency)
            add(out, K::TransparencyUsed, located(location));
    // ISO 19005-1 6.2.4, -2 and -3 6.2.8, -4 6.2.8: images are never interpolated.
    if (t.archival)
        for (const std::uint64_t location : doc.smooth_images)
            add(out, K::SmoothImageScaling, located(location));
    // ISO 14289-1 7.18.1: every annotation has a description.
    if (standard == S::PdfUa1)
        for (const auto& page : doc.pages)
            for (const auto& link : page.links)
                if (!link.alt)
                    add(out, K::AnnotationAltTextMissing, located(link.location));
    // PDF/A-1 and PDF/A-2 allow no embedded files; PDF/A-3 and PDF/A-4 want each with its
    // media type and modification date (ISO 19005-3 6.8).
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
        if (!t.archival)
            continue;
        if (!a.modification_date)
            issue(ValidationError::FileIssue::DateMissing);
        if (!a.mime_type)
            issue(ValidationError::FileIssue::MimeTypeMissing);
    }
    if (t.tagged && !doc.structure_written)
        add(out, K::TagsMissing);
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
