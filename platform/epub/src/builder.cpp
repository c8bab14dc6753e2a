/*
 * Collects metadata, resources and pages in memory and renders them into one EPUB archive on
 * request. The three public add methods build an Item and pass it to add(), which checks it and
 * appends it to m_items; the position there later gives the manifest id, "item-1" for the first,
 * which the spine and the cover entry repeat. generate() changes nothing in the builder: it
 * renders the package document, the navigation document and the NCX table from the same items and
 * hands them to the ZIP writer. Both tables take their nesting from contents_tree(), so they
 * agree. Text is stored unescaped and escaped while rendering, and m_error, once filled, stops
 * further additions and generation.
 */
#include "platform/epub/builder.hpp"

#include "platform/xml/text.hpp"
#include "platform/zip/writer.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <random>

namespace platform::epub {

namespace {

// set_metadata() accepts these keys, and package_document() reads each by name through meta(). A
// key added here is stored but has no effect until code there writes it out.
constexpr std::array<std::string_view, 6> metadata_keys = {"title", "author", "lang", "generator", "description",
                                                           "subject"};
// Names the builder writes itself.
constexpr std::array<std::string_view, 4> reserved_names = {"content.opf", "nav.xhtml", "toc.ncx", "stylesheet.css"};

// The path must match the name under which generate() stores the package document; a reading
// system finds the book through it.
constexpr std::string_view container_xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<container version="1.0" xmlns="urn:oasis:names:tc:opendocument:xmlns:container">
  <rootfiles>
    <rootfile full-path="OEBPS/content.opf" media-type="application/oebps-package+xml"/>
  </rootfiles>
</container>
)";

// Names of files inside the package: plain relative paths of letters, digits, ".", "_"
// and "-", so that they need no escaping in any reference and cannot leave "OEBPS/".
bool valid_name(std::string_view name)
{
    if (name.empty() || name.size() > 255)
        return false;
    std::size_t start = 0;
    // The bound includes the size itself so that a trailing slash is seen. For "img/" the second
    // round starts at 4, finds an empty part and refuses the name; with a plain "less than" the
    // loop would end before it.
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        const std::string_view part = name.substr(start, end - start);
        // An empty part comes from a leading, doubled or trailing slash. Refusing a leading dot
        // rules out "." and ".." as well as hidden names such as ".a".
        if (part.empty() || part.front() == '.')
            return false;
        for (const char c : part) {
            const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.'
                || c == '_' || c == '-';
            if (!ok)
                return false;
        }
        start = end + 1;
    }
    return true;
}

bool valid_media_type(std::string_view type)
{
    // Needs text on both sides of the slash. Capitals, spaces and parameters such as "; charset"
    // are refused, and the characters that remain can be written into an attribute without
    // escaping, as package_document() does.
    const std::size_t slash = type.find('/');
    if (slash == std::string_view::npos || slash == 0 || slash + 1 == type.size())
        return false;
    return std::all_of(type.begin(), type.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' || c == '+' || c == '.' || c == '-';
    });
}

std::string random_uuid()
{
    std::random_device device;
    std::array<unsigned char, 16> bytes;
    for (auto& b : bytes)
        b = static_cast<unsigned char>(device());
    // Keeps the low four bits and forces the high ones: 0xAB becomes 0x4B, so the third group
    // starts with "4". The next line fixes the top two bits of byte 8 in the same way.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40); // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80); // RFC 4122 variant
    std::string out;
    constexpr char hex[] = "0123456789abcdef";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Dashes before bytes 4, 6, 8 and 10 give the usual groups of 8, 4, 4, 4 and 12 digits.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            out += '-';
        out += hex[bytes[i] >> 4];
        out += hex[bytes[i] & 0x0F];
    }
    return out;
}

std::string utc_now()
{
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    // The formatted date takes 20 characters and a terminator, well within the buffer.
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

// A title as navigation text; an entry of the contents must have words to show.
std::string shown_title(std::string_view title)
{
    // The result is already escaped, so callers insert it as it is; escaping it again would show
    // entities to the reader. A title that is empty or all white space becomes "Untitled".
    const std::string cleaned = xml::escape(title);
    if (cleaned.find_first_not_of(" \t\n\r") == std::string::npos)
        return "Untitled";
    return cleaned;
}

} // namespace

std::string_view landmark_type(Reference reference)
{
    switch (reference) {
    case Reference::Cover:
        return "cover";
    case Reference::TitlePage:
        return "titlepage";
    case Reference::Acknowledgements:
        return "acknowledgements";
    case Reference::CopyrightPage:
        return "copyright-page";
    case Reference::Dedication:
        return "dedication";
    case Reference::Epigraph:
        return "epigraph";
    case Reference::Foreword:
        return "foreword";
    case Reference::Preface:
        return "preface";
    case Reference::BodyText:
        return "bodymatter";
    }
    // Reached just for a value outside the enumerators. The switch has no default, so a compiler
    // can warn when a new enumerator lacks its case.
    return "bodymatter";
}

Result<void> Builder::fail(std::string text)
{
    // An empty m_error means "no error yet", so the text passed in must not be empty. The error
    // returned is the stored one, which is the first failure even if this call brought another.
    if (m_error.empty())
        m_error = std::move(text);
    return std::unexpected(Error(m_error));
}

Result<void> Builder::set_metadata(std::string_view key, std::string_view value)
{
    if (!m_error.empty())
        return std::unexpected(Error(m_error));
    if (std::find(metadata_keys.begin(), metadata_keys.end(), key) == metadata_keys.end())
        return fail("unknown metadata key '" + std::string(key) + "'");
    for (const auto& [k, v] : m_metadata)
        if (k == key)
            return fail("metadata '" + std::string(key) + "' set twice");
    // The value is cleaned here but escaped later, on output. Setting an empty value still uses up
    // the key, so a second call fails, though meta() then answers as if it were unset.
    m_metadata.emplace_back(std::string(key), xml::clean_text(value));
    return {};
}

void Builder::set_identifier(std::string_view uuid) { m_identifier = xml::clean_text(uuid); }

void Builder::set_modified(std::string_view date) { m_modified = xml::clean_text(date); }

Result<void> Builder::set_stylesheet(std::string_view css)
{
    if (!m_error.empty())
        return std::unexpected(Error(m_error));
    // A later call replaces the sheet. Without any call the file is still written, empty, because
    // the manifest lists it.
    m_stylesheet = css;
    return {};
}

// The one way into m_items, so package_document() and generate() may rely on what it checks: names
// and media types that need no escaping, no two files of the same name and at most one cover
// image.
Result<void> Builder::add(Item item)
{
    if (!m_error.empty())
        return std::unexpected(Error(m_error));
    // Reserved names are compared as whole paths: "nav.xhtml" is refused, while "text/nav.xhtml"
    // passes. The message cleans the name because it may hold any bytes at this point; the
    // messages below use it raw, since it has passed.
    if (!valid_name(item.name)
        || std::find(reserved_names.begin(), reserved_names.end(), item.name) != reserved_names.end())
        return fail("invalid file name '" + xml::clean_text(item.name) + "'");
    if (!valid_media_type(item.media_type))
        return fail("invalid media type '" + xml::clean_text(item.media_type) + "' of " + item.name);
    for (const auto& other : m_items)
        if (other.name == item.name)
            return fail("file '" + item.name + "' added twice");
    if (item.cover_image)
        for (const auto& other : m_items)
            if (other.cover_image)
                return fail("a second cover image '" + item.name + "'");
    m_items.push_back(std::move(item));
    return {};
}

Result<void> Builder::add_cover_image(std::string_view name, std::string_view bytes, std::string_view media_type)
{
    // The item is not a page, so the image enters the manifest but not the spine or the contents.
    // A page showing it has to be added separately.
    return add({.name = std::string(name), .bytes = std::string(bytes), .media_type = std::string(media_type),
                .cover_image = true});
}

Result<void> Builder::add_resource(std::string_view name, std::string_view bytes, std::string_view media_type)
{
    return add({.name = std::string(name), .bytes = std::string(bytes), .media_type = std::string(media_type)});
}

Result<void> Builder::add_content(std::string_view name, std::string_view xhtml, std::string_view title,
                                  Reference reference, unsigned level)
{
    // Level 0 is raised to 1. The table writers use 0 to mean that no entry is open, so a real
    // entry must never have it.
    return add({.name = std::string(name),
                .bytes = std::string(xhtml),
                .media_type = "application/xhtml+xml",
                .page = true,
                .title = xml::clean_text(title),
                .reference = reference,
                .level = std::max(level, 1u)});
}

// Limits each level to one more than that of the page before: levels 1, 3, 3, 2 come out as 1, 2,
// 3, 2, and the first page is always at 1. The pointers refer into m_items, so the result must not
// outlive a change to that list.
std::vector<std::pair<const Builder::Item*, unsigned>> Builder::contents_tree() const
{
    std::vector<std::pair<const Item*, unsigned>> out;
    unsigned before = 0;
    for (const Item& item : m_items)
        if (item.page) {
            before = std::min(item.level, before + 1);
            out.emplace_back(&item, before);
        }
    return out;
}

std::string_view Builder::meta(std::string_view key) const
{
    // Binding by reference matters, because the returned view points into the stored string; a
    // copy would be gone on return. An unset key gives an empty view, which callers treat as
    // "leave out" or replace with a default.
    for (const auto& [k, v] : m_metadata)
        if (k == key)
            return v;
    return {};
}

std::string Builder::package_document(std::string_view identifier, std::string_view modified) const
{
    // Escaped once here and inserted as it stands in both places below. A missing or empty
    // language falls back to "en".
    const std::string lang = xml::escape(meta("lang").empty() ? "en" : meta("lang"));
    std::string opf = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" unique-identifier=\"pub-id\" "
                      "xml:lang=\""
        + lang + "\">\n  <metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n";
    opf += "    <dc:identifier id=\"pub-id\">urn:uuid:" + xml::escape(identifier) + "</dc:identifier>\n";
    opf += "    <dc:title>" + shown_title(meta("title")) + "</dc:title>\n";
    // The role entry refers to the creator's id, so the two are written or left out together.
    if (!meta("author").empty()) {
        opf += "    <dc:creator id=\"epub-creator-0\">" + xml::escape(meta("author")) + "</dc:creator>\n";
        opf += "    <meta refines=\"#epub-creator-0\" property=\"role\" scheme=\"marc:relators\">aut</meta>\n";
    }
    opf += "    <dc:language id=\"epub-lang-0\">" + lang + "</dc:language>\n";
    if (!meta("description").empty())
        opf += "    <dc:description>" + xml::escape(meta("description")) + "</dc:description>\n";
    if (!meta("subject").empty())
        opf += "    <dc:subject>" + xml::escape(meta("subject")) + "</dc:subject>\n";
    opf += "    <meta property=\"dcterms:modified\">" + xml::escape(modified) + "</meta>\n";
    if (!meta("generator").empty())
        opf += "    <meta name=\"generator\" content=\"" + xml::escape(meta("generator")) + "\"/>\n";
    // The older way of naming the cover, beside the manifest's "cover-image" property. It must
    // give the same id as the manifest, hence the same index plus one.
    for (std::size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].cover_image)
            opf += "    <meta name=\"cover\" content=\"item-" + std::to_string(i + 1) + "\"/>\n";
    opf += "  </metadata>\n  <manifest>\n";
    opf += "    <item id=\"nav\" href=\"nav.xhtml\" media-type=\"application/xhtml+xml\" properties=\"nav\"/>\n";
    opf += "    <item id=\"ncx\" href=\"toc.ncx\" media-type=\"application/x-dtbncx+xml\"/>\n";
    opf += "    <item id=\"css\" href=\"stylesheet.css\" media-type=\"text/css\"/>\n";
    bool any_page = false;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        const Item& item = m_items[i];
        any_page = any_page || item.page;
        // Name and media type go in unescaped, which holds because add() admits no character that
        // is special in XML.
        opf += "    <item id=\"item-" + std::to_string(i + 1) + "\" href=\"" + item.name + "\" media-type=\""
            + item.media_type + "\"" + (item.cover_image ? " properties=\"cover-image\"" : "") + "/>\n";
    }
    opf += "  </manifest>\n  <spine toc=\"ncx\">\n";
    // A publication needs one page in its reading order; a book without any shows its
    // contents page.
    if (!any_page)
        opf += "    <itemref idref=\"nav\"/>\n";
    // Uses the index in the whole list, resources included, so the ids match the manifest. With an
    // image first and a page second, the spine names "item-2".
    for (std::size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].page)
            opf += "    <itemref idref=\"item-" + std::to_string(i + 1) + "\"/>\n";
    opf += "  </spine>\n</package>\n";
    return opf;
}

std::string Builder::navigation_document() const
{
    const std::string lang = xml::escape(meta("lang").empty() ? "en" : meta("lang"));
    std::string nav = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE html>\n"
                      "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:epub=\"http://www.idpf.org/2007/ops\" "
                      "xml:lang=\""
        + lang + "\" lang=\"" + lang
        + "\">\n<head>\n  <meta charset=\"utf-8\"/>\n  <title>Contents</title>\n</head>\n<body>\n"
          "  <nav epub:type=\"toc\" id=\"toc\">\n    <h1>Contents</h1>\n    <ol>\n";
    // Each entry's item stays open until the next entry at its level or above; an entry
    // one level down opens a list inside it.
    const auto indent = [](unsigned level) { return std::string(4 * level + 2, ' '); };
    const auto list_indent = [](unsigned level) { return std::string(4 * level, ' '); };
    const auto tree = contents_tree();
    // The level of the entry last written, whose item is still unclosed; 0 before the first entry.
    unsigned open = 0;
    for (const auto& [item, level] : tree) {
        // One new list is enough, because contents_tree() never lets a level rise by more than
        // one.
        if (level > open && open > 0) {
            nav += "\n" + list_indent(level) + "<ol>\n";
        } else if (open > 0) {
            nav += "</li>\n";
            // Each level left behind closes its list and the item that held it. Going from level 3
            // to 1 first closes the entry itself, then two lists with their parent items, and the
            // new entry lands in the outermost list.
            for (unsigned depth = open; depth > level; --depth)
                nav += list_indent(depth) + "</ol>\n" + indent(depth - 1) + "</li>\n";
        }
        nav += indent(level) + "<li><a href=\"" + item->name + "\">" + shown_title(item->title) + "</a>";
        open = level;
    }
    if (open > 0) {
        nav += "</li>\n";
        // Stops at 1 because the outermost list is closed by the line after this block, which also
        // serves a book without pages.
        for (unsigned depth = open; depth > 1; --depth)
            nav += list_indent(depth) + "</ol>\n" + indent(depth - 1) + "</li>\n";
    } else {
        // A list must have at least one item, so a book without pages links to its own contents,
        // in line with the spine's fallback.
        nav += "      <li><a href=\"nav.xhtml#toc\">" + shown_title(meta("title")) + "</a></li>\n";
    }
    nav += "    </ol>\n  </nav>\n";
    std::vector<Reference> listed;
    std::string landmarks;
    for (const Item& item : m_items) {
        // Skips resources, and pages whose reference type already has its entry, so with ten body
        // pages the first alone is listed.
        if (!item.page || std::find(listed.begin(), listed.end(), item.reference) != listed.end())
            continue;
        listed.push_back(item.reference);
        landmarks += "      <li><a epub:type=\"" + std::string(landmark_type(item.reference)) + "\" href=\""
            + item.name + "\">" + shown_title(item.title) + "</a></li>\n";
    }
    // Without pages there are no landmarks, and the section is left out rather than written with
    // an empty list.
    if (!landmarks.empty())
        nav += "  <nav epub:type=\"landmarks\" id=\"landmarks\" hidden=\"hidden\">\n    <h2>Landmarks</h2>\n    <ol>\n"
            + landmarks + "    </ol>\n  </nav>\n";
    nav += "</body>\n</html>\n";
    return nav;
}

std::string Builder::ncx(std::string_view identifier) const
{
    const auto tree = contents_tree();
    unsigned depth = 0;
    for (const auto& entry : tree)
        depth = std::max(depth, entry.second);
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\" version=\"2005-1\">\n  <head>\n"
                      "    <meta name=\"dtb:uid\" content=\"urn:uuid:"
        + xml::escape(identifier)
        + "\"/>\n    <meta name=\"dtb:depth\" content=\"" + std::to_string(std::max(depth, 1u)) + "\"/>\n"
          "    <meta name=\"dtb:totalPageCount\" content=\"0\"/>\n"
          "    <meta name=\"dtb:maxPageNumber\" content=\"0\"/>\n  </head>\n"
          "  <docTitle><text>"
        + shown_title(meta("title")) + "</text></docTitle>\n  <navMap>\n";
    // A point holds the points of the levels below it that follow it.
    std::size_t order = 0;
    unsigned open = 0;
    for (const auto& [item, level] : tree) {
        // A point at the same level or above ends the open one. With 3 open and 2 next, points 3
        // and 2 are closed before the new 2 starts; a deeper point closes nothing and so stands
        // inside its parent.
        if (open > 0 && level <= open)
            for (unsigned d = open; d >= level; --d)
                out += std::string(2 + 2 * d, ' ') + "</navPoint>\n";
        // Counts from 1 in reading order across all levels, which also makes the point ids unique.
        ++order;
        const std::string n = std::to_string(order);
        out += std::string(2 + 2 * level, ' ') + "<navPoint id=\"navpoint-" + n + "\" playOrder=\"" + n
            + "\"><navLabel><text>" + shown_title(item->title) + "</text></navLabel><content src=\"" + item->name
            + "\"/>\n";
        open = level;
    }
    // Closes what the last entry left open, deepest first. The unsigned counter stops at 0 without
    // wrapping, and nothing is written when there were no pages.
    for (unsigned d = open; d >= 1; --d)
        out += std::string(2 + 2 * d, ' ') + "</navPoint>\n";
    if (order == 0)
        out += "    <navPoint id=\"navpoint-1\" playOrder=\"1\"><navLabel><text>" + shown_title(meta("title"))
            + "</text></navLabel><content src=\"nav.xhtml\"/></navPoint>\n";
    out += "  </navMap>\n</ncx>\n";
    return out;
}

Result<std::string> Builder::generate() const
{
    if (!m_error.empty())
        return std::unexpected(Error(m_error));
    // Chosen once and passed to both documents, since the package and the NCX table must carry the
    // same identifier. When none was set, each call of generate() makes a new one, so two packages
    // from one builder differ.
    const std::string identifier = m_identifier ? *m_identifier : random_uuid();
    const std::string modified = m_modified ? *m_modified : utc_now();
    zip::Writer zip;
    // The container format wants "mimetype" first, stored, so that its bytes open the file.
    zip.add("mimetype", "application/epub+zip", zip::Compression::Stored);
    zip.add("META-INF/container.xml", container_xml);
    zip.add("OEBPS/content.opf", package_document(identifier, modified));
    zip.add("OEBPS/nav.xhtml", navigation_document());
    zip.add("OEBPS/toc.ncx", ncx(identifier));
    zip.add("OEBPS/stylesheet.css", m_stylesheet);
    // add() has refused repeated and reserved names, so no entry here can collide with the files
    // written above.
    for (const Item& item : m_items)
        zip.add("OEBPS/" + item.name, item.bytes);
    auto bytes = zip.finish();
    // Failures of the ZIP writer are picked up here, after the last entry, and passed on as this
    // module's own error type.
    if (!bytes)
        return std::unexpected(Error(bytes.error().text()));
    return std::move(*bytes);
}

} // namespace platform::epub
