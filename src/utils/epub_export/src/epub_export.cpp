// epub_export.cpp - the EPUB of a whole book and of one document, from the builder's
// metadata and pages to the post-processed file written in one step.
// The book's contents list nests each page one level below its parent's page; a part
// that the structure hides has no page, and its chapters stand at the top level.
#include "folvane/utils/epub_export/epub_export.hpp"

#include "folvane/utils/epub_export/book_pages.hpp"
#include "folvane/utils/epub_export/postprocess.hpp"
#include "folvane/utils/epub_export/stylesheet.hpp"
#include "folvane/utils/file_writer.hpp"
#include "folvane/utils/slugify.hpp"
#include "folvane/utils/tessary_converter/json_access.hpp"
#include "folvane/utils/unicode_space.hpp"
#include "platform/epub/builder.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <unordered_map>

namespace folvane::utils::epub_export {

namespace {

using Failure = std::unexpected<std::string>;
using platform::epub::Reference;

// Accepts the plain form of 36 characters, hex digits in groups of 8, 4, 4, 4 and 12 with hyphens
// at 8, 13, 18 and 23, such as "123e4567-e89b-12d3-a456-426614174000". Either letter case passes,
// and the version digits are not checked. Braces or a "urn:uuid:" prefix change the length and
// fail at once.
bool is_uuid(std::string_view text)
{
    if (text.size() != 36)
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-')
                return false;
        } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) {
            return false;
        }
    }
    return true;
}

// The subtype as part of a file name: its slug in plain ASCII, "section" when nothing
// is left. Subtypes are database text and never reach a path as they are.
std::string subtype_file_part(std::string_view subtype)
{
    std::string slug = slugify(subtype);
    // This pass bounds the result whatever slugify keeps: just a to z, 0 to 9 and the hyphen
    // remain, so no slash or dot can reach the file name.
    slug.erase(std::remove_if(slug.begin(), slug.end(),
                              [](char c) { return !((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'); }),
               slug.end());
    return slug.empty() ? "section" : slug;
}

// Names the node's entry in the contents, which must not be blank. A title of its own wins even
// for an illustration or a page break. The substitutes are used for the entry only; the page
// itself is built from node.title.
std::string toc_title(const records::ExportNode& node)
{
    if (!trim_unicode_space(node.title).empty())
        return node.title;
    if (node.subtype == "illustration")
        return "illustration";
    if (node.subtype == "page_break")
        return "page break";
    return "(untitled)";
}

// Unlike a cover, an image the builder refuses fails the export, because a page already refers to
// its path. Call it after all pages are converted, when the list is complete.
[[nodiscard]] std::expected<void, std::string> add_images(platform::epub::Builder& builder, const std::vector<EpubImage>& images)
{
    for (const auto& image : images)
        if (auto added = builder.add_resource(image.path, image.data, image.media_type); !added)
            return Failure("EPUB add image '" + image.path + "': " + added.error().text());
    return {};
}

} // namespace

// Feeds the builder in reading order: metadata and stylesheet, front cover, node pages, back
// cover, then the collected images. Everything stays in memory until replace_file at the end, so
// each earlier return leaves the output path untouched.
std::expected<void, std::string> export_book_epub(std::span<const records::ExportNode> nodes,
                                                  std::string_view book_title, std::string_view author,
                                                  const std::string& output_path, const EpubBookInfo& info,
                                                  const EpubStyle& style, const ReadableFolders& folders)
{
    platform::epub::Builder builder;
    // One checked language serves the package metadata and every page, so the two cannot disagree.
    const std::string language = epub_language(info.language.empty() ? std::string_view("en") : info.language);
    const auto present = [](const std::optional<std::string>& v) { return v && !v->empty(); };
    const std::string generator = present(info.isbn) ? "Folvane (ISBN: " + *info.isbn + ")" : "Folvane";
    // An empty title or author is replaced, so neither value reaches the builder empty. The pairs
    // own their strings, which keeps the temporaries alive through the loop.
    for (const auto& [key, value] : {std::pair<std::string_view, std::string>{"title", book_title.empty()
                                                                                           ? "Folvane Export"
                                                                                           : std::string(book_title)},
                                     {"author", author.empty() ? "Unknown Author" : std::string(author)},
                                     {"lang", language},
                                     {"generator", generator}})
        if (auto set = builder.set_metadata(key, value); !set)
            return Failure("EPUB metadata: " + set.error().text());
    // Any other identifier is passed over without an error, and set_identifier is then not called.
    if (is_uuid(info.identifier))
        builder.set_identifier(info.identifier);
    if (present(info.description))
        if (auto set = builder.set_metadata("description", *info.description); !set)
            return Failure("EPUB metadata: " + set.error().text());
    if (present(info.subject))
        if (auto set = builder.set_metadata("subject", *info.subject); !set)
            return Failure("EPUB metadata: " + set.error().text());
    if (auto set = builder.set_stylesheet(book_stylesheet(style.body_font, style.heading_font, style.typography)); !set)
        return Failure("EPUB css: " + set.error().text());

    add_epub_cover(builder, info.cover_front_path, language, folders);

    // The context holds a reference to this list, so the list must outlive it. Sharing one list
    // across all nodes keeps the image numbers unique in the package.
    std::vector<EpubImage> images;
    XhtmlContext context{images, style.scene_break_style, style.scene_break_custom};
    // The level of each node's page in the contents: one below its parent's page, when
    // the parent has one (a part hidden by the structure has none).
    std::unordered_map<std::string_view, unsigned> levels;
    // Looks up the parent's level and records the node's own. With part P, chapter C under it and
    // section S under C, the levels are 1, 2 and 3; if P is hidden it has no entry, so C gets 1
    // and S gets 2. A parent must therefore come before its children in nodes. The map's keys are
    // views of the ids, valid as long as nodes is.
    const auto level_of = [&](const records::ExportNode& node) {
        const auto parent = node.parent_id ? levels.find(*node.parent_id) : levels.end();
        const unsigned level = parent == levels.end() ? 1 : parent->second + 1;
        levels.emplace(node.id, level);
        return level;
    };
    std::size_t k = 0;
    for (const auto& node : nodes) {
        // Counted before any node is skipped, so a number is the node's position in the input.
        // With a contents node first and a chapter second, the chapter is "chapter-2.xhtml"; gaps
        // are harmless, and no two files share a number.
        ++k;
        const std::string number = std::to_string(k);
        const std::string title = toc_title(node);
        std::string file;
        std::string xhtml;
        Reference reference = Reference::BodyText;
        std::string failure;
        if (node.zone == "body") {
            // Leaving before level_of is what lifts the part's chapters to the top level. Text
            // stored in the part itself is left out with it.
            if (node.type == "part" && info.structure == "chapter_section")
                continue;
            file = "chapter-" + number + ".xhtml";
            xhtml = node.type == "part" ? part_page_xhtml(node, language, context)
                                        : book_chapter_xhtml(node, "bodymatter chapter", language, context);
            failure = "EPUB add chapter '";
        } else if (node.zone == "back_matter") {
            file = "back-" + number + ".xhtml";
            xhtml = book_chapter_xhtml(node, "backmatter", language, context);
            failure = "EPUB add back matter '";
        } else if (node.zone == "front_matter") {
            // A node without a subtype becomes "front-section-4.xhtml" when it is fourth, with the
            // plain "frontmatter" type. The raw subtype chooses the page and its type; only the
            // file name uses the cleaned form.
            const std::string subtype = node.subtype.value_or("section");
            if (subtype == "toc")
                continue;
            file = "front-" + subtype_file_part(subtype) + "-" + number + ".xhtml";
            auto page = front_matter_xhtml(node, book_title, author, subtype, epub_type_for_subtype(subtype), language,
                                           context);
            xhtml = std::move(page.xhtml);
            reference = page.reference;
            failure = "EPUB add front matter '";
        } else {
            continue;
        }
        // level_of is called here, and nowhere else, so that only nodes handed to the builder as
        // pages are recorded as possible parents.
        if (auto added = builder.add_content(file, xhtml, title, reference, level_of(node)); !added)
            return Failure(failure + node.title + "': " + added.error().text());
    }

    add_back_cover(builder, info.cover_back_path, language, folders);
    if (auto added = add_images(builder, images); !added)
        return added;
    auto bytes = builder.generate();
    if (!bytes)
        return Failure("EPUB generate: " + bytes.error().text());
    auto processed = postprocess_epub(*bytes);
    if (!processed)
        return Failure(std::move(processed.error()));
    if (auto written = replace_file(output_path, *processed); !written)
        return Failure("Cannot create EPUB file: " + written.error());
    return {};
}

// Converts all blocks into pages first and creates the builder afterwards, so an empty document
// fails before any package work starts.
std::expected<void, std::string> export_epub(const Json& document, std::string_view book_title,
                                             std::string_view document_title, std::string_view author,
                                             const std::string& output_path, std::string_view scene_break_style,
                                             std::string_view scene_break_custom)
{
    const Json* content = tessary_converter::detail::root_content(document);
    if (!content)
        return Failure("AST root must have a 'content' array");

    // The chapter being gathered. No title means text that stands before any level-1 heading; a
    // heading with empty text still sets one, so the two cases stay apart.
    struct Chapter {
        std::optional<std::string> title;
        std::vector<std::string> fragments;
    };
    struct Page {
        std::string title;
        std::string xhtml;
    };
    std::vector<EpubImage> images;
    XhtmlContext context{images, scene_break_style, scene_break_custom};
    std::vector<Page> pages;
    Chapter current;
    // Turns the gathered fragments into a page and resets current for the next chapter. With
    // nothing gathered it does nothing, so a document that opens with a heading gets no empty page
    // before it. Untitled text takes the document's title, then the book's, then the fallback: a
    // paragraph before heading "One" in a document called "Draft" gives the pages "Draft" and
    // "One".
    const auto close = [&](std::string_view fallback) {
        if (!current.title && current.fragments.empty())
            return;
        std::string title = current.title ? *current.title
            : !document_title.empty()     ? std::string(document_title)
            : !book_title.empty()         ? std::string(book_title)
                                          : std::string(fallback);
        std::string body;
        for (std::size_t i = 0; i < current.fragments.size(); ++i)
            body += (i ? "\n" : "") + current.fragments[i];
        pages.push_back({title, xhtml_page(title, body, "", "en")});
        current = {};
    };
    for (const Json& block : *content) {
        if (is_heading_level1(block)) {
            // The earlier chapter must be closed before the new title is set, or its text would be
            // filed under this heading.
            close("Prologue");
            current.title = node_plain_text(block);
            // The heading stays in the page body as well as naming the page, since nothing else
            // writes it here.
            current.fragments.push_back(node_to_xhtml(block, context));
            continue;
        }
        current.fragments.push_back(node_to_xhtml(block, context));
    }
    // No heading follows the last chapter, so it is closed here. The fallback "Content" can apply
    // only when the document has no level-1 heading and both titles are empty.
    close("Content");
    // Every block adds a fragment, so there are no pages only when the content array is empty.
    if (pages.empty())
        return Failure("The document is empty \xE2\x80\x93 no content to export as EPUB.");

    platform::epub::Builder builder;
    // The language is fixed at "en" to match the one given to xhtml_page for each page above.
    for (const auto& [key, value] :
         {std::pair<std::string_view, std::string>{"title", book_title.empty() ? "Folvane Export"
                                                                               : std::string(book_title)},
          {"author", author.empty() ? "Unknown Author" : std::string(author)},
          {"lang", "en"}})
        if (auto set = builder.set_metadata(key, value); !set)
            return Failure("EPUB metadata error: " + set.error().text());
    if (auto set = builder.set_stylesheet(base_stylesheet()); !set)
        return Failure("EPUB stylesheet error: " + set.error().text());
    // Pages are numbered from 1 in document order, and no level is passed, as the chapters of a
    // single document are not nested.
    for (std::size_t j = 0; j < pages.size(); ++j)
        if (auto added = builder.add_content("chapter_" + std::to_string(j + 1) + ".xhtml", pages[j].xhtml,
                                             pages[j].title, Reference::BodyText);
            !added)
            return Failure("Failed to add chapter '" + pages[j].title + "': " + added.error().text());
    if (auto added = add_images(builder, images); !added)
        return added;
    auto bytes = builder.generate();
    if (!bytes)
        return Failure("Failed to write EPUB file: " + bytes.error().text());
    // The pass works on the finished archive, so it must follow generate and come before the file
    // is written.
    auto processed = postprocess_epub(*bytes);
    if (!processed)
        return Failure(std::move(processed.error()));
    if (auto written = replace_file(output_path, *processed); !written)
        return Failure("Failed to create EPUB output file: " + written.error());
    return {};
}

} // namespace folvane::utils::epub_export
