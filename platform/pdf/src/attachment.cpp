// attachment.cpp - media types, the file names readers save attachments under, and the
// embedded files of a document.
#include "platform/pdf/attachment.hpp"

#include "attachment_writer.hpp"
#include "pdf_syntax.hpp"
#include "writer_state.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace platform::pdf {

// Splits at the first slash and tests both sides with the same rule, so a second slash lands in
// the right-hand part and fails there. Parameters fail too: "text/plain; charset=utf-8" is refused
// for its ';', space and '='. Accepted text is kept as given, with no change of case.
std::optional<MimeType> MimeType::parse(std::string_view text)
{
    auto part_ok = [](std::string_view part) {
        return !part.empty() && std::ranges::all_of(part, [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' ||
                   c == '-' || c == '.';
        });
    };
    const auto slash = text.find('/');
    if (slash == std::string_view::npos)
        return std::nullopt;
    if (!part_ok(text.substr(0, slash)) || !part_ok(text.substr(slash + 1)))
        return std::nullopt;
    return MimeType(std::string(text));
}

// Both separators count on every platform: "C:\docs\a:b.txt" gives "ab.txt". A path that ends in a
// separator has an empty last part and gives "attachment".
std::string attachment_file_name(std::string_view path)
{
    const auto cut = path.find_last_of("/\\");
    std::string_view last = cut == std::string_view::npos ? path : path.substr(cut + 1);
    // "C:name" names a file relative to a drive's current folder.
    if (last.size() >= 2 && last[1] == ':' &&
        ((last[0] >= 'a' && last[0] <= 'z') || (last[0] >= 'A' && last[0] <= 'Z')))
        last.remove_prefix(2);
    std::string out;
    for (const char c : last) {
        // Where char is signed, the bytes of a non-ASCII UTF-8 character are negative and would
        // fail the 0x20 test; as unsigned they are kept.
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b != 0x7f && c != ':')
            out += c;
    }
    // Tested after the filter, since dropping characters can leave one of these: "..:" becomes
    // "..".
    if (out.empty() || out == "." || out == "..")
        return "attachment";
    return out;
}

namespace detail {

namespace {
const char* relationship_name(Relationship r)
{
    // Indexed by the enumerator's value, so the order here must follow that of Relationship.
    static constexpr const char* names[] = {"Source", "Data", "Alternative", "Supplement", "Unspecified"};
    return names[static_cast<int>(r)];
}
} // namespace

// Without attachments `names` is left untouched; Document::finish takes an empty string to mean no
// /EmbeddedFiles entry.
std::vector<std::uint32_t> write_attachments(DocumentState& doc, std::string& names)
{
    std::vector<std::uint32_t> filespecs;
    if (doc.attachments.empty())
        return filespecs;
    std::vector<std::pair<const std::string*, std::uint32_t>> entries;
    for (const Attachment& a : doc.attachments) {
        std::string entries_text = "/Type /EmbeddedFile";
        if (a.mime_type) {
            entries_text += " /Subtype ";
            write_name(entries_text, a.mime_type->text());
        }
        // The size before compression; the stream's /Length counts the bytes as stored.
        entries_text += fmt::format(" /Params << /Size {}", a.data.bytes.size());
        if (a.modification_date) {
            entries_text += " /ModDate ";
            write_literal_string(entries_text, pdf_date(*a.modification_date));
        }
        entries_text += " >>";
        const std::string_view bytes(reinterpret_cast<const char*>(a.data.bytes.data()), a.data.bytes.size());
        const std::uint32_t file = doc.add(doc.stream(entries_text, bytes, !a.store_uncompressed));

        // Only the file name shown is shortened. The name tree keeps the full name, so "a/x.txt"
        // and "b/x.txt" stay two entries.
        const std::string file_name = attachment_file_name(a.name);
        std::string filespec = "<< /Type /Filespec /F ";
        write_literal_string(filespec, file_name);
        filespec += " /UF ";
        write_text_string(filespec, file_name);
        filespec += " /EF << /F ";
        write_ref(filespec, file);
        filespec += " /UF ";
        write_ref(filespec, file);
        filespec += " >>";
        if (a.description) {
            filespec += " /Desc ";
            write_text_string(filespec, *a.description);
        }
        filespec += fmt::format(" /AFRelationship /{} >>", relationship_name(a.relationship));
        const std::uint32_t ref = doc.add({std::move(filespec), std::nullopt});
        filespecs.push_back(ref);
        entries.emplace_back(&a.name, ref);
    }
    // Only `entries` is sorted; `filespecs` keeps the embedding order, in which finish lists /AF.
    std::ranges::stable_sort(entries, [](const auto& x, const auto& y) { return *x.first < *y.first; });
    names = "<< /Names [";
    for (const auto& [name, ref] : entries) {
        names += ' ';
        write_text_string(names, *name);
        names += ' ';
        write_ref(names, ref);
    }
    names += " ] >>";
    return filespecs;
}

} // namespace detail

// Names are compared exactly, so "a.txt" and "A.txt" can both be embedded. This check keeps the
// name tree's keys unique.
bool Document::embed_file(Attachment attachment)
{
    auto& list = m_state->attachments;
    if (std::ranges::any_of(list, [&](const Attachment& a) { return a.name == attachment.name; }))
        return false;
    list.push_back(std::move(attachment));
    return true;
}

} // namespace platform::pdf
