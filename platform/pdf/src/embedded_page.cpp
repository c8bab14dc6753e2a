// embedded_page.cpp - pages of other PDF files drawn as form XObjects.
//
// Design notes:
//  1. Every object a page reaches is copied once per source document: a map from the
//     source's object numbers to ours is kept for the whole document, so pages of one
//     file share their fonts and images, and reference cycles end at the first object
//     met again. The copy runs over a work list, not by recursion through references.
//  2. Streams are copied with their filters, never decoded. Only a page whose contents
//     are an array of streams has them decoded and joined, since a form has one stream;
//     a part that cannot be decoded is left out.
//  3. A page of a file newer than the version written is not drawn: finishing fails
//     with the file's version and where the first such page was drawn. A drawing of
//     our own is not held to the version: its renderer writes what it writes.
//  5. A drawing's objects are looked through as they are copied (once per source) for
//     what the standards forbid or ask for, and what was found is noted, with the place
//     drawn, at each drawing of it, as the writer's own drawing notes what it does.
//  4. The form keeps the page's own coordinates (its crop box as the bounding box); the
//     drawing maps that box onto the item, turned by the page's rotation.
#include "writer_state.hpp"

#include "charset.hpp"
#include "pdf_syntax.hpp"
#include "validate.hpp"

#include "platform/pdf/page_tree.hpp"
#include "platform/pdf/reader_headers.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <optional>
#include <span>

namespace platform::pdf {

namespace {

using Findings = detail::PdfSourceCopy::Findings;

bool name_is(QPDFObjectHandle h, std::string_view name) { return h.isName() && h.getName() == name; }

// A subset's font name: six capital letters and "+" before the font's own.
bool subset_name(QPDFObjectHandle name)
{
    if (!name.isName())
        return false;
    const std::string n = name.getName();  // with its leading "/"
    return n.size() > 8 && n[7] == '+' && std::all_of(n.begin() + 1, n.begin() + 7, [](char c) {
        return c >= 'A' && c <= 'Z';
    });
}

// Whether a value names the device CMYK space: itself, or an item of a direct array or
// dictionary (a colour space's family, a resource dictionary's spaces). Indirect ones are
// looked at when they are copied.
bool names_device_cmyk(QPDFObjectHandle h, int depth = 0)
{
    if (name_is(h, "/DeviceCMYK"))
        return true;
    if (depth > 4 || (depth > 0 && h.isIndirect()))
        return false;
    if (h.isArray())
        for (QPDFObjectHandle& item : h.getArrayAsVector())
            if (names_device_cmyk(item, depth + 1))
                return true;
    if (h.isDictionary())
        for (auto& [key, value] : h.getDictAsMap())
            if (names_device_cmyk(value, depth + 1))
                return true;
    return false;
}

// What one copied object holds that a standard forbids or asks for; content streams are
// measured when the document measures its syntax.
void inspect(QPDFObjectHandle h, const DocumentState& doc, Findings& f)
{
    if (h.isArray() && names_device_cmyk(h))
        f.cmyk = true;
    QPDFObjectHandle dict = h.isStream() ? h.getDict() : h;
    if (!dict.isDictionary())
        return;
    auto get = [&](const char* key) { return dict.getKey(key); };
    for (const char* key : {"/ca", "/CA"})
        if (QPDFObjectHandle v = get(key); v.isNumber() && v.getNumericValue() < 1)
            f.transparency = true;
    if (QPDFObjectHandle mask = get("/SMask"); !mask.isNull() && !name_is(mask, "/None"))
        f.transparency = true;
    if (QPDFObjectHandle blend = get("/BM"); !blend.isNull() && !name_is(blend, "/Normal") && !name_is(blend, "/Compatible"))
        f.transparency = true;
    if (QPDFObjectHandle group = get("/Group"); group.isDictionary() && name_is(group.getKey("/S"), "/Transparency"))
        f.transparency = true;
    if (name_is(get("/Subtype"), "/Image")) {
        if (QPDFObjectHandle interpolate = get("/Interpolate"); interpolate.isBool() && interpolate.getBoolValue())
            f.smooth_images = true;
    }
    for (const char* key : {"/ColorSpace", "/CS", "/Alternate"})
        if (names_device_cmyk(get(key)))
            f.cmyk = true;
    if (QPDFObjectHandle type = get("/FunctionType"); type.isInteger() && type.getIntValue() == 4)
        f.postscript = true;
    if (name_is(get("/Type"), "/Font")) {
        const QPDFObjectHandle subtype = get("/Subtype");
        const bool simple_or_composite = name_is(subtype, "/Type1") || name_is(subtype, "/MMType1") ||
                                         name_is(subtype, "/TrueType") || name_is(subtype, "/Type3") ||
                                         name_is(subtype, "/Type0");
        if (simple_or_composite && !dict.hasKey("/ToUnicode"))
            f.unmapped_font = true;
        // PDF/A-1 asks a CIDFont subset for its CIDs (and a Type 1 subset for the names of
        // its glyphs, which the copy adds: missing_charset).
        const bool cid = name_is(subtype, "/CIDFontType0") || name_is(subtype, "/CIDFontType2");
        if (QPDFObjectHandle descriptor = get("/FontDescriptor");
            cid && descriptor.isDictionary() && subset_name(descriptor.getKey("/FontName")) &&
            !descriptor.hasKey("/CIDSet"))
            f.unlisted_subset = true;
    }
    if (doc.measure_syntax && h.isStream() && name_is(get("/Subtype"), "/Form")) {
        try {
            const auto data = h.getStreamData(qpdf_dl_generalized);
            detail::scan_syntax({reinterpret_cast<const char*>(data->getBuffer()), data->getSize()}, f.extremes);
        } catch (const std::exception&) {
            // A form that cannot be decoded is drawn as its bytes are; there is nothing to measure.
        }
    }
}

// A Type 1 subset's font descriptor without the CharSet PDF/A-1 asks of it: the CharSet
// of its compact program, or none (and the subset noted as unlisted) when there is none
// to read.
std::optional<std::string> missing_charset(QPDFObjectHandle descriptor, Findings& f)
{
    if (!name_is(descriptor.getKey("/Type"), "/FontDescriptor") || !subset_name(descriptor.getKey("/FontName")) ||
        descriptor.hasKey("/CharSet") || descriptor.hasKey("/FontFile2"))
        return std::nullopt;
    QPDFObjectHandle program = descriptor.getKey("/FontFile3");
    if (!program.isStream()) {
        f.unlisted_subset = f.unlisted_subset || descriptor.hasKey("/FontFile");
        return std::nullopt;
    }
    if (!name_is(program.getDict().getKey("/Subtype"), "/Type1C"))
        return std::nullopt;  // a CIDFont's program: its CIDSet is asked of the font
    std::optional<std::string> names;
    try {
        const auto data = program.getStreamData(qpdf_dl_generalized);
        names = detail::compact_font_charset({data->getBuffer(), data->getSize()});
    } catch (const std::exception&) {
        names.reset();
    }
    if (!names)
        f.unlisted_subset = true;
    return names;
}

struct Copier {
    DocumentState& doc;
    detail::PdfSourceCopy& copy;
    std::deque<QPDFObjectHandle> pending;
    bool inspecting = false;
    bool list_glyphs = false;  // adds the CharSet of Type 1 subsets (PDF/A-1)

    std::uint32_t ref_of(QPDFObjectHandle& h)
    {
        const auto key = std::pair{h.getObjectID(), h.getGeneration()};
        const auto found = copy.objects.find(key);
        if (found != copy.objects.end())
            return found->second;
        const std::uint32_t ref = doc.alloc();
        copy.objects.emplace(key, ref);
        pending.push_back(h);
        return ref;
    }

    void write(std::string& out, QPDFObjectHandle h)
    {
        if (h.isIndirect()) {
            detail::write_ref(out, ref_of(h));
            return;
        }
        if (inspecting && (h.isArray() || h.isDictionary()))
            inspect(h, doc, copy.findings);
        if (h.isArray()) {
            out += '[';
            bool first = true;
            for (QPDFObjectHandle& item : h.getArrayAsVector()) {
                out += first ? "" : " ";
                write(out, item);
                first = false;
            }
            out += ']';
            return;
        }
        if (h.isDictionary()) {
            write_dict(out, h, false);
            out += " >>";
            return;
        }
        if (h.isString()) {
            out += h.unparseBinary();
            return;
        }
        // Null, booleans, numbers, names and anything else qpdf writes as the file has it.
        out += h.unparse();
    }

    // "<<" and the entries, without the closing ">>".
    void write_dict(std::string& out, QPDFObjectHandle h, bool skip_length)
    {
        out += "<<";
        for (auto& [key, value] : h.getDictAsMap()) {
            if (value.isNull() || (skip_length && key == "/Length"))
                continue;
            out += ' ';
            out += QPDFObjectHandle::newName(key).unparse();
            out += ' ';
            write(out, value);
        }
        if (list_glyphs)
            if (const auto names = missing_charset(h, copy.findings)) {
                out += " /CharSet ";
                detail::write_literal_string(out, *names);
            }
    }

    void run()
    {
        while (!pending.empty()) {
            QPDFObjectHandle h = pending.front();
            pending.pop_front();
            const std::uint32_t ref = copy.objects.at({h.getObjectID(), h.getGeneration()});
            if (inspecting)
                inspect(h, doc, copy.findings);
            if (h.isStream()) {
                std::string dict;
                write_dict(dict, h.getDict(), true);
                std::string data;
                try {
                    const auto raw = h.getRawStreamData();
                    data.assign(reinterpret_cast<const char*>(raw->getBuffer()), raw->getSize());
                } catch (const std::exception&) {
                    data.clear();
                }
                dict += fmt::format(" /Length {} >>", data.size());
                doc.set(ref, {std::move(dict), std::move(data)});
                continue;
            }
            std::string body;
            if (h.isDictionary()) {
                write_dict(body, h, false);
                body += " >>";
            } else {
                QPDFObjectHandle direct = h;
                // An indirect object's own value, written as a direct one.
                if (direct.isArray()) {
                    body += '[';
                    bool first = true;
                    for (QPDFObjectHandle& item : direct.getArrayAsVector()) {
                        body += first ? "" : " ";
                        write(body, item);
                        first = false;
                    }
                    body += ']';
                } else if (direct.isString()) {
                    body += direct.unparseBinary();
                } else {
                    body += direct.unparse();
                }
            }
            doc.set(ref, {std::move(body), std::nullopt});
        }
    }
};

// The rectangle as four numbers, lower left and upper right; none when not usable.
std::optional<std::array<double, 4>> rect_of(QPDFObjectHandle box)
{
    if (!box.isRectangle())
        return std::nullopt;
    const QPDFObjectHandle::Rectangle r = box.getArrayAsRectangle();
    std::array<double, 4> out{std::min(r.llx, r.urx), std::min(r.lly, r.ury), std::max(r.llx, r.urx),
                              std::max(r.lly, r.ury)};
    for (const double v : out)
        if (!std::isfinite(v))
            return std::nullopt;
    if (out[2] - out[0] <= 0 || out[3] - out[1] <= 0)
        return std::nullopt;
    return out;
}

// The version the file's header states (an extension level counts as its base).
Version source_version(QPDF& source)
{
    const std::string v = source.getPDFVersion();
    if (v >= "2.0")
        return Version::Pdf20;
    if (v >= "1.7")
        return Version::Pdf17;
    if (v >= "1.6")
        return Version::Pdf16;
    if (v >= "1.5")
        return Version::Pdf15;
    return Version::Pdf14;
}

void note_once(std::vector<std::uint64_t>& where, std::uint64_t location)
{
    if (std::ranges::find(where, location) == where.end())
        where.push_back(location);
}

// What a drawing's objects hold, as if the writer had drawn it here.
void note_findings(DocumentState& doc, const Findings& f, std::uint64_t location)
{
    if (f.transparency)
        note_once(doc.transparency, location);
    if (f.smooth_images)
        note_once(doc.smooth_images, location);
    if (f.cmyk)
        doc.use_cmyk();
    if (f.postscript)
        note_once(doc.postscript_functions, location);
    if (f.unmapped_font)
        note_once(doc.unmapped_fonts, location);
    if (f.unlisted_subset)
        note_once(doc.unlisted_subsets, location);
    doc.content_extremes.merge(f.extremes);
}

} // namespace

bool Surface::draw_pdf_page(QPDF& source, memo::Hash128 key, std::uint64_t index, float width, float height,
                            EmbeddedPage origin)
{
    if (m_state->draws_nothing() || !(std::isfinite(width) && std::isfinite(height) && width > 0 && height > 0))
        return false;
    SurfaceState& s = *m_state;
    DocumentState& doc = m_document->state();
    doc.not_replayable();
    if (doc.base != nullptr)
        return false;  // a draft's page is drawn at its turn
    const bool drawing = origin == EmbeddedPage::Drawing;
    if (!drawing && doc.settings.standard && std::ranges::find(doc.pdf_files_drawn, s.location) == doc.pdf_files_drawn.end())
        doc.pdf_files_drawn.push_back(s.location);
    const Version version = source_version(source);
    if (!drawing && version > effective_version(doc.settings)) {
        if (!doc.embedded_too_new)
            doc.embedded_too_new = std::pair{version, s.location};
        return false;
    }
    detail::PdfSourceCopy& copy = doc.pdf_sources[key];
    std::uint32_t form = 0;
    std::array<double, 4> box{0, 0, 595.28, 841.89};
    int rotation = 0;
    const std::vector<QPDFObjectHandle>& all = source.getAllPages();
    if (index >= all.size())
        return false;
    QPDFObjectHandle page = all[index];
    const auto media = rect_of(inherited_page_entry(page, "/MediaBox"));
    const auto crop = rect_of(inherited_page_entry(page, "/CropBox"));
    if (media) {
        box = *media;
        if (crop)
            box = {std::max(box[0], (*crop)[0]), std::max(box[1], (*crop)[1]), std::min(box[2], (*crop)[2]),
                   std::min(box[3], (*crop)[3])};
        if (box[2] - box[0] <= 0 || box[3] - box[1] <= 0)
            box = *media;
    }
    if (QPDFObjectHandle rotate = inherited_page_entry(page, "/Rotate"); rotate.isInteger()) {
        const long long r = ((rotate.getIntValue() % 360) + 360) % 360;
        rotation = r % 90 == 0 ? static_cast<int>(r) : 0;
    }
    if (const auto found = copy.pages.find(index); found != copy.pages.end()) {
        form = found->second;
    } else {
        const bool part1 = doc.settings.standard && detail::traits(*doc.settings.standard).part == 1;
        Copier copier{doc, copy, {}, drawing, drawing && part1};
        std::string dict = fmt::format("/Type /XObject /Subtype /Form /FormType 1 /BBox [{} {} {} {}]", box[0],
                                       box[1], box[2], box[3]);
        if (QPDFObjectHandle resources = inherited_page_entry(page, "/Resources"); resources.isDictionary()) {
            dict += " /Resources ";
            copier.write(dict, resources);
        }
        copier.run();
        // A drawing's renderer groups every page for transparency: kept only when the
        // drawing has any, as the group changes nothing in an opaque one and PDF/A-1
        // forbids it.
        if (QPDFObjectHandle group = page.getKey("/Group");
            group.isDictionary() && (!drawing || copy.findings.transparency)) {
            dict += " /Group ";
            copier.write(dict, group);
        }
        std::string data;
        bool raw = false;
        QPDFObjectHandle contents = page.getKey("/Contents");
        if (contents.isStream()) {
            // One stream: copied with its filters.
            QPDFObjectHandle stream_dict = contents.getDict();
            for (const char* entry : {"/Filter", "/DecodeParms"})
                if (QPDFObjectHandle value = stream_dict.getKey(entry); !value.isNull()) {
                    dict += ' ';
                    dict += entry;
                    dict += ' ';
                    copier.write(dict, value);
                }
            try {
                const auto bytes = contents.getRawStreamData();
                data.assign(reinterpret_cast<const char*>(bytes->getBuffer()), bytes->getSize());
            } catch (const std::exception&) {
                data.clear();
            }
            raw = true;
        } else if (contents.isArray()) {
            for (QPDFObjectHandle& part : contents.getArrayAsVector()) {
                if (!part.isStream())
                    continue;
                try {
                    const auto bytes = part.getStreamData(qpdf_dl_generalized);
                    data.append(reinterpret_cast<const char*>(bytes->getBuffer()), bytes->getSize());
                    data += '\n';
                } catch (const std::exception&) {
                    continue;
                }
            }
        }
        if (drawing && doc.measure_syntax) {
            try {
                if (contents.isStream()) {
                    const auto decoded = contents.getStreamData(qpdf_dl_generalized);
                    detail::scan_syntax({reinterpret_cast<const char*>(decoded->getBuffer()), decoded->getSize()},
                                        copy.findings.extremes);
                } else {
                    detail::scan_syntax(data, copy.findings.extremes);
                }
            } catch (const std::exception&) {
                // Contents that cannot be decoded are drawn as their bytes are.
            }
        }
        form = doc.alloc();
        copy.pages.emplace(index, form);
        copier.run();
        if (raw)
            doc.set(form, {fmt::format("<< {} /Length {} >>", dict, data.size()), std::move(data)});
        else
            doc.set(form, doc.stream(std::move(dict), data, true));
    }

    if (drawing)
        note_findings(doc, copy.findings, s.location);

    const double bw = box[2] - box[0], bh = box[3] - box[1];
    const double w = width, h = height;
    // The box of the page onto the item (y down), turned clockwise by the rotation.
    double m[6];
    switch (rotation) {
    case 90: m[0] = 0, m[1] = h / bw, m[2] = w / bh, m[3] = 0, m[4] = -box[1] * w / bh, m[5] = -box[0] * h / bw; break;
    case 180: m[0] = -w / bw, m[1] = 0, m[2] = 0, m[3] = h / bh, m[4] = box[2] * w / bw, m[5] = -box[1] * h / bh; break;
    case 270: m[0] = 0, m[1] = -h / bw, m[2] = -w / bh, m[3] = 0, m[4] = box[3] * w / bh, m[5] = box[2] * h / bw; break;
    default: m[0] = w / bw, m[1] = 0, m[2] = 0, m[3] = -h / bh, m[4] = -box[0] * w / bw, m[5] = h + box[1] * h / bh; break;
    }
    const std::string name = fmt::format("Fm{}", form);
    s.resources.xobjects[name] = form;
    s.content += "q\n";
    for (const double v : m) {
        detail::write_number(s.content, v);
        s.content += ' ';
    }
    s.content += "cm\n";
    detail::write_name(s.content, name);
    s.content += " Do\nQ\n";
    return true;
}

} // namespace platform::pdf
