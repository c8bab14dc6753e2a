// metadata.cpp - the document information dictionary and the XMP packet of a document.
//
// Both say the same: viewers read the one, archives the other, and the two must agree.
#include "platform/pdf/metadata.hpp"

#include "metadata_writer.hpp"
#include "pdf_syntax.hpp"

#include <fmt/format.h>

namespace platform::pdf {

namespace detail {

// Renders one Metadata value twice: as the entries of the information dictionary and as an XMP
// packet. Each form has its own date writer and its own escaping: dictionary text goes through
// write_text_string, packet text through xml_text. Absent fields are left out of both, and
// info_dict returns none when nothing was written. A field added to one form needs its counterpart
// in the other where one exists, as with the authors, which both carry.
std::string pdf_date(const Date& date)
{
    std::string out = fmt::format("D:{:04}", date.year);
    const std::optional<std::uint8_t> parts[] = {date.month, date.day, date.hour, date.minute, date.second};
    std::size_t known = 0;
    for (const auto& part : parts) {
        // Parts are told apart by position alone, so writing stops at the first gap. Year 2024 and
        // month 3 without a day give "D:202403", even if an hour is known.
        if (!part)
            break;
        fmt::format_to(std::back_inserter(out), "{:02}", *part);
        ++known;
    }
    // Four known parts reach the hour; an offset means nothing on a bare date. Two hours ahead is
    // written as +02'00'.
    if (known >= 4 && date.offset) {
        const auto& o = *date.offset;
        if (o.hours == 0 && o.minutes == 0)
            out += 'Z';
        else
            fmt::format_to(std::back_inserter(out), "{}{:02}'{:02}'", o.hours < 0 ? '-' : '+',
                           o.hours < 0 ? -o.hours : o.hours, o.minutes);
    }
    return out;
}

// Cuts the date off at the finest part that is known, in the ISO 8601 style of XMP: "2024",
// "2024-03", or "2024-03-05T14:07+02:00".
std::string xmp_date(const Date& date)
{
    std::string out = fmt::format("{:04}", date.year);
    if (!date.month)
        return out;
    fmt::format_to(std::back_inserter(out), "-{:02}", *date.month);
    if (!date.day)
        return out;
    fmt::format_to(std::back_inserter(out), "-{:02}", *date.day);
    // The XMP form has no hour without minutes, so the time needs both.
    if (!date.hour || !date.minute)
        return out;
    fmt::format_to(std::back_inserter(out), "T{:02}:{:02}", *date.hour, *date.minute);
    if (date.second)
        fmt::format_to(std::back_inserter(out), ":{:02}", *date.second);
    if (date.offset) {
        const auto& o = *date.offset;
        if (o.hours == 0 && o.minutes == 0)
            out += 'Z';
        else
            fmt::format_to(std::back_inserter(out), "{}{:02}:{:02}", o.hours < 0 ? '-' : '+',
                           o.hours < 0 ? -o.hours : o.hours, o.minutes);
    }
    return out;
}

// Escapes text for element content and quoted attributes. It decodes each character to judge it,
// and drops malformed bytes and characters XML cannot hold rather than failing.
std::string xml_text(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        std::size_t length = 0;
        char32_t c = 0;
        if (lead < 0x80) {
            length = 1;
            c = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            c = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            c = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            c = lead & 0x07;
        }
        // A stray continuation byte leaves the length at 0 and is refused here. The size test
        // comes first, so the loop does not read past the end of a cut-off sequence.
        bool valid = length > 0 && i + length <= utf8.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            const auto b = static_cast<unsigned char>(utf8[i + k]);
            valid = (b & 0xC0) == 0x80;
            c = (c << 6) | (b & 0x3F);
        }
        // Overlong forms, surrogates and values beyond Unicode are not UTF-8.
        static constexpr char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        // The table is indexed by length. C0 AF decodes to 2F, which is below the 80 that two
        // bytes must reach, so it is refused as overlong.
        valid = valid && c >= least[length] && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
        if (!valid) {
            // Skips one byte, not the whole claimed length, so good text after a broken sequence
            // survives: E2 82 41 loses two bytes and keeps the "A".
            ++i;
            continue;
        }
        // The characters XML 1.0 permits. Others, such as U+0000 or U+FFFE, are left out because
        // even a character reference may not name them.
        const bool allowed = c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
                             (c >= 0xE000 && c <= 0xFFFD) || c >= 0x10000;
        if (allowed) {
            switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                out.append(utf8.substr(i, length));
            }
        }
        i += length;
    }
    return out;
}

namespace {

std::string joined(const std::vector<std::string>& items)
{
    std::string out;
    for (const auto& item : items) {
        if (!out.empty())
            out += ", ";
        out += item;
    }
    return out;
}

// The key goes in as it stands, so it must already be a valid PDF name; only the text is encoded.
void text_entry(std::string& out, const char* key, const std::string& text)
{
    fmt::format_to(std::back_inserter(out), " /{} ", key);
    write_text_string(out, text);
}

// Writes a language alternative, the form XMP gives to titles and descriptions, with the text as
// its default entry.
void alt(std::string& out, const char* property, const std::string& text)
{
    fmt::format_to(std::back_inserter(out),
                   "   <{0}><rdf:Alt><rdf:li xml:lang=\"x-default\">{1}</rdf:li></rdf:Alt></{0}>\n", property,
                   xml_text(text));
}

// The kind is the RDF container: "Seq" where order matters, as for authors, and "Bag" where it
// does not. Property and kind are not escaped, so they must be plain XML names.
void list(std::string& out, const char* property, const char* kind, const std::vector<std::string>& items)
{
    fmt::format_to(std::back_inserter(out), "   <{}><rdf:{}>", property, kind);
    for (const auto& item : items)
        fmt::format_to(std::back_inserter(out), "<rdf:li>{}</rdf:li>", xml_text(item));
    fmt::format_to(std::back_inserter(out), "</rdf:{}></{}>\n", kind, property);
}

void simple(std::string& out, const char* property, const std::string& text)
{
    fmt::format_to(std::back_inserter(out), "   <{0}>{1}</{0}>\n", property, xml_text(text));
}

} // namespace

std::optional<std::string> info_dict(const Metadata& m)
{
    std::string out = "<<";
    if (m.title)
        text_entry(out, "Title", *m.title);
    if (!m.authors.empty())
        text_entry(out, "Author", joined(m.authors));
    if (m.description)
        text_entry(out, "Subject", *m.description);
    if (!m.keywords.empty())
        text_entry(out, "Keywords", joined(m.keywords));
    if (m.creator)
        text_entry(out, "Creator", *m.creator);
    if (m.date) {
        // The one known date serves as both creation and modification date, as in the packet.
        text_entry(out, "CreationDate", pdf_date(*m.date));
        text_entry(out, "ModDate", pdf_date(*m.date));
    }
    // Two characters mean only the opening "<<" is there. Metadata with just a language or an
    // identifier ends here too, as neither has an entry above.
    if (out.size() == 2)
        return std::nullopt;
    out += " >>";
    return out;
}

std::string xmp_packet(const Metadata& m, const std::optional<Conformance>& conformance)
{
    // The begin attribute holds the UTF-8 byte order mark, which tells a scanner the packet's
    // encoding. The prefixes used below are declared here; a property with a new prefix needs its
    // namespace added, or the XML is not well formed.
    std::string out =
        "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
        " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
        "  <rdf:Description rdf:about=\"\"\n"
        "    xmlns:dc=\"http://purl.org/dc/elements/1.1/\"\n"
        "    xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\"\n"
        "    xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\"\n"
        "    xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\"\n"
        "    xmlns:pdfuaid=\"http://www.aiim.org/pdfua/ns/id/\">\n";
    simple(out, "dc:format", "application/pdf");
    if (m.title)
        alt(out, "dc:title", *m.title);
    if (m.description)
        alt(out, "dc:description", *m.description);
    if (!m.authors.empty())
        list(out, "dc:creator", "Seq", m.authors);
    if (!m.keywords.empty()) {
        // Keywords appear twice: one by one for dc:subject, and as a joined string that matches
        // the dictionary's Keywords entry.
        list(out, "dc:subject", "Bag", m.keywords);
        simple(out, "pdf:Keywords", joined(m.keywords));
    }
    if (m.language)
        list(out, "dc:language", "Bag", {*m.language});
    if (m.identifier)
        simple(out, "dc:identifier", *m.identifier);
    if (m.creator)
        simple(out, "xmp:CreatorTool", *m.creator);
    if (m.date) {
        simple(out, "xmp:CreateDate", xmp_date(*m.date));
        simple(out, "xmp:ModifyDate", xmp_date(*m.date));
    }
    // Part 0 stands for no archival claim. The accessibility part is tested on its own below, so a
    // document can state both.
    if (conformance && conformance->part > 0) {
        simple(out, "pdfaid:part", std::to_string(conformance->part));
        if (!conformance->level.empty())
            simple(out, "pdfaid:conformance", conformance->level);
        if (conformance->revision)
            simple(out, "pdfaid:rev", std::to_string(*conformance->revision));
    }
    if (conformance && conformance->accessibility_part > 0)
        simple(out, "pdfuaid:part", std::to_string(conformance->accessibility_part));
    out += "  </rdf:Description>\n </rdf:RDF>\n</x:xmpmeta>\n<?xpacket end=\"w\"?>";
    return out;
}

} // namespace detail

} // namespace platform::pdf
