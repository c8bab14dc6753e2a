// book_pages.cpp - the pages of a book's EPUB: chapters with their headings, part pages,
// front matter by its subtype, and the front and back covers.
// A cover that cannot be read, typed or added leaves the book without it; the export
// goes on.
#include "folvane/utils/epub_export/book_pages.hpp"

#include "folvane/utils/tessary_converter/content_markup.hpp"
#include "folvane/utils/tessary_converter/image_type.hpp"
#include "folvane/utils/unicode_space.hpp"
#include "folvane/utils/json_events.hpp"

#include <nlohmann/json.hpp>

namespace folvane::utils::epub_export {

namespace {

using platform::epub::Reference;

// Blank means empty after Unicode spaces are trimmed, so a title of nothing but such spaces counts
// as no title and gets no heading.
bool is_blank(std::string_view text) { return trim_unicode_space(text).empty(); }

// The stored content as a document tree; stored HTML (the front matter the editor
// writes) is read into one.
std::optional<Json> stored_document(const records::ExportNode& node)
{
    // Nothing comes back for a node without content, for content of spaces alone and for the
    // stored word "null"; front_matter_xhtml then uses its fallback text and part_page_xhtml adds
    // nothing below the title.
    if (!node.content)
        return std::nullopt;
    const std::string_view trimmed = trim_unicode_space(*node.content);
    if (trimmed.empty() || trimmed == "null")
        return std::nullopt;
    // JSON is tried first, and text the parser rejects is read as HTML. The view points into
    // node.content, so the node must stay unchanged until this is done.
    auto parsed = parse_json(trimmed); // bounded as it is read
    if (!parsed)
        return tessary_converter::html_to_document(trimmed);
    // The parsed tree is an lvalue inside its wrapper; without the move the whole tree would be
    // copied.
    return std::move(*parsed);
}

// The fixed parts in which the two covers differ, so that add_cover can serve both. The strings go
// into the page as they stand, without escaping, so they must be constants that are already valid
// markup.
struct CoverNames {
    const char* file;        // "cover" or "backcover"
    const char* page;        // "cover.xhtml"
    const char* title;       // in the contents
    const char* body;        // the body element
    const char* alt;
    Reference reference;
    bool cover_image;        // marked as the package's cover image
};

constexpr CoverNames front_cover{"cover", "cover.xhtml", "Cover", "<body epub:type=\"cover\">", "Cover",
                                 Reference::Cover, true};
// The back cover goes in as an ordinary resource, because an EPUB package marks at most one image
// as its cover image.
constexpr CoverNames back_cover{"backcover", "backcover.xhtml", "Back Cover", "<body epub:type=\"backcover\">",
                                "Back cover", Reference::BodyText, false};

// Each step runs only when the one before it succeeded, and a failure returns without a word to
// the caller. The image goes in before the page that shows it, so an image the builder refuses
// never leaves a page pointing at nothing.
void add_cover(platform::epub::Builder& builder, const std::optional<std::string>& path, std::string_view language,
               const ReadableFolders& folders, const CoverNames& names)
{
    if (!path || path->empty())
        return;
    auto file = PickedFile::open(*path, folders);
    if (!file)
        return;
    auto bytes = file->read_all();
    if (!bytes)
        return;
    // The kind comes from the bytes and not from the path: a JPEG stored as "photo.png" becomes
    // "cover.jpg" with the type "image/jpeg".
    const auto kind = image_kind(*bytes);
    if (!kind)
        return;
    const std::string image = std::string(names.file) + "." + kind->extension;
    const auto added = names.cover_image ? builder.add_cover_image(image, *bytes, kind->media_type)
                                         : builder.add_resource(image, *bytes, kind->media_type);
    if (!added)
        return;
    // The page carries its own small style block and is built here instead of by xhtml_page, since
    // it needs its own body element. The language is the one value passed in from outside that
    // lands in the markup as text, hence the escaping inside the attribute.
    std::string page = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE html>\n"
                       "<html xmlns=\"http://www.w3.org/1999/xhtml\"\n"
                       "      xmlns:epub=\"http://www.idpf.org/2007/ops\"\n"
                       "      xml:lang=\""
        + escape_xml(language) + "\">\n<head>\n  <meta charset=\"utf-8\"/>\n  <title>" + names.title
        + "</title>\n  <style type=\"text/css\">body{margin:0;padding:0;} figure{margin:0;padding:0;} "
          "img{max-width:100%;display:block;}</style>\n</head>\n"
        + names.body + "\n  <figure>\n    <img src=\"" + image + "\" alt=\"" + names.alt
        + "\"/>\n  </figure>\n</body>\n</html>";
    // A cover page the builder refuses leaves the image without its page; the export goes on.
    (void)builder.add_content(names.page, page, names.title, names.reference);
}

} // namespace

// Builds the page in two steps: the stored content becomes body, then the subtype and the title
// decide what goes around it. A node without content still gets a page, holding just its heading
// when it has a title.
std::string book_chapter_xhtml(const records::ExportNode& node, std::string_view epub_type, std::string_view language,
                               XhtmlContext& context)
{
    const bool page_break = node.subtype == "page_break";
    const bool illustration = node.subtype == "illustration";
    const bool titled = !is_blank(node.title);
    std::string body;
    if (node.content) {
        const std::string_view trimmed = trim_unicode_space(*node.content);
        if (!trimmed.empty() && trimmed != "null") {
            std::optional<Json> document;
            // Only text that opens with a brace is tried as a document tree. Other text, and a
            // brace that does not begin valid JSON, goes to stored_html_to_xhtml, so a chapter
            // whose text is "12" is written as text and not taken for a JSON number.
            if (trimmed.starts_with('{')) {
                if (auto parsed = parse_json(trimmed)) // bounded as it is read
                    document = std::move(*parsed);
            }
            if (document) {
                // With the title "One" and a document of a level-1 heading followed by a
                // paragraph, the heading is erased and the page reads h1 "One", then the
                // paragraph; keeping it would show two headings. The heading's text is not
                // compared with the title, and only the first block is looked at. Page breaks,
                // illustrations and untitled nodes keep theirs, as no heading is written for them.
                if (titled && !page_break && !illustration && document->is_object()) {
                    auto content = document->find("content");
                    if (content != document->end() && content->is_array() && !content->empty()
                        && is_heading_level1(content->front()))
                        content->erase(content->begin());
                }
                body = children_to_xhtml(*document, context);
            } else {
                body = stored_html_to_xhtml(trimmed, context);
            }
        }
    }
    std::string page_body;
    if (illustration)
        page_body = "<div style=\"text-align: center;\">" + body + "</div>";
    else if (page_break || !titled)
        page_body = std::move(body);
    else
        page_body = "<h1>" + escape_xml(node.title) + "</h1>" + body;
    return xhtml_page(node.title, page_body, epub_type, language);
}

// A blank title still gives the empty part-page block, so the page exists and the part's chapters
// have a parent in the contents.
std::string part_page_xhtml(const records::ExportNode& part, std::string_view language, XhtmlContext& context)
{
    const std::string_view title = part.title;
    std::string body = is_blank(title)
        ? std::string("<div class=\"part-page\"></div>")
        : "<div class=\"part-page\">\n  <h1 epub:type=\"part\">" + escape_xml(title) + "</h1>\n</div>";
    // The part's own text follows its title.
    if (const auto document = stored_document(part))
        body += "\n" + children_to_xhtml(*document, context);
    return xhtml_page(title, body, "bodymatter part", language);
}

// Returns the page together with its reference, which the caller hands to the builder. A subtype
// without a branch of its own gets a level-2 heading with the node's title above its content, and
// its reference stays BodyText unless one is set below.
FrontMatterPage front_matter_xhtml(const records::ExportNode& node, std::string_view book_title,
                                   std::string_view author, std::string_view subtype, std::string_view epub_type,
                                   std::string_view language, XhtmlContext& context)
{
    const std::string t = escape_xml(node.title);
    const std::string b = escape_xml(book_title);
    const std::string a = escape_xml(author);
    // The fallback is ready-made markup and goes in unescaped, so callers build it from the values
    // already escaped above. It is used only when stored_document returns nothing.
    const auto document_body = [&](std::string fallback) {
        const auto document = stored_document(node);
        return document ? children_to_xhtml(*document, context) : fallback;
    };
    std::string body;
    Reference reference = Reference::BodyText;
    // The title and half-title pages are made from the book's title and author alone; the node's
    // stored content is not read for them.
    if (subtype == "title_page") {
        body = "<div class=\"titlepage\">\n  <h1>" + b + "</h1>\n  <p>" + a + "</p>\n</div>";
        reference = Reference::TitlePage;
    } else if (subtype == "half_title") {
        body = "<div class=\"halftitle\">\n  <h1>" + b + "</h1>\n</div>";
        reference = Reference::TitlePage;
    } else if (subtype == "copyright") {
        body = "<div class=\"copyright\" style=\"margin-top: 70%;\">"
            + document_body("<p>Copyright &#169; " + a + "</p><p>All rights reserved.</p>") + "</div>";
        reference = Reference::CopyrightPage;
    } else if (subtype == "dedication") {
        body = "<div class=\"dedication\" style=\"text-align:center; margin-top: 30%;\">"
            + document_body("<p style=\"font-style: italic;\">" + t + "</p>") + "</div>";
        reference = Reference::Dedication;
    } else if (subtype == "epigraph") {
        body = "<div class=\"epigraph\" style=\"margin-top: 40%; text-align: right;\">" + document_body("")
            + "</div>";
        reference = Reference::Epigraph;
    } else {
        body = "<h2>" + t + "</h2>" + section_content_to_xhtml(node, context);
        if (subtype == "preface")
            reference = Reference::Preface;
        else if (subtype == "foreword")
            reference = Reference::Foreword;
        else if (subtype == "acknowledgements")
            reference = Reference::Acknowledgements;
    }
    return {xhtml_page(node.title, body, epub_type, language), reference};
}

// Gives the epub:type value for the page. The first word places the page in the front matter and
// the second, where there is one, says which kind it is; a subtype not in the table gets the first
// word alone. The returned view points at a string literal, so it stays valid after the local
// table is gone.
std::string_view epub_type_for_subtype(std::string_view subtype)
{
    constexpr std::pair<std::string_view, std::string_view> types[] = {
        {"half_title", "frontmatter halftitlepage"},
        {"title_page", "frontmatter titlepage"},
        {"copyright", "frontmatter copyright-page"},
        {"dedication", "frontmatter dedication"},
        {"epigraph", "frontmatter epigraph"},
        {"toc", "frontmatter toc"},
        {"foreword", "frontmatter foreword"},
        {"preface", "frontmatter preface"},
        {"prologue", "frontmatter preface"},
        {"introduction", "frontmatter introduction"},
        {"acknowledgements", "frontmatter acknowledgments"},
    };
    for (const auto& [name, type] : types)
        if (name == subtype)
            return type;
    return "frontmatter";
}

std::optional<ImageKind> image_kind(std::string_view bytes)
{
    const auto extension = tessary_converter::image_file_extension(bytes);
    if (!extension)
        return std::nullopt;
    const std::string ext(*extension);
    // These two need their own lines because their media types differ from their extensions; for
    // the others the extension is the second half, as in "png" and "image/png".
    if (ext == "jpg")
        return ImageKind{ext, "image/jpeg"};
    if (ext == "svg")
        return ImageKind{ext, "image/svg+xml"};
    return ImageKind{ext, "image/" + ext};
}

void add_epub_cover(platform::epub::Builder& builder, const std::optional<std::string>& path,
                    std::string_view language, const ReadableFolders& folders)
{
    add_cover(builder, path, language, folders, front_cover);
}

void add_back_cover(platform::epub::Builder& builder, const std::optional<std::string>& path,
                    std::string_view language, const ReadableFolders& folders)
{
    add_cover(builder, path, language, folders, back_cover);
}

} // namespace folvane::utils::epub_export
