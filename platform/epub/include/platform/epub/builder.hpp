// builder.hpp - an EPUB 3 publication assembled in memory.
//
// The builder keeps the metadata, the stylesheet, the images and other resources and
// the content pages, and writes them as one package: "mimetype" first and stored, the
// container file, the package document (metadata with a modification date, manifest,
// spine in the order the pages were added), the navigation document (the contents, an
// entry per page at the page's level, nested under the page before it of the level above,
// and the landmarks, the first page of each reference type), and an NCX table of the same
// tree for older reading systems. Every file sits in "OEBPS/" under the name
// it was given. The first error is sticky: later calls do nothing and generate() fails
// with it.
//
// Success means the package is complete and well formed as far as the builder wrote it;
// the pages and the stylesheet are the caller's and are stored as given.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::epub {

class Error {
public:
    explicit Error(std::string text)
        : m_text(std::move(text))
    {
    }
    [[nodiscard]] const std::string& text() const { return m_text; }

private:
    std::string m_text;
};

template <class T>
using Result = std::expected<T, Error>;

// What a page is, for the landmarks of the navigation document.
enum class Reference : std::uint8_t {
    Cover,
    TitlePage,
    Acknowledgements,
    CopyrightPage,
    Dedication,
    Epigraph,
    Foreword,
    Preface,
    BodyText,
};

// The landmark type written for a reference: "cover", "titlepage", "bodymatter" ...
[[nodiscard]] std::string_view landmark_type(Reference reference);

class Builder {
public:
    // Keys: "title", "author", "lang", "generator", "description", "subject"; each once.
    [[nodiscard]] Result<void> set_metadata(std::string_view key, std::string_view value);
    // A UUID as text; the package identifier becomes "urn:uuid:" and it. Without one a
    // random identifier is made.
    void set_identifier(std::string_view uuid);
    // The modification date as "YYYY-MM-DDThh:mm:ssZ"; the time of generate() when unset.
    void set_modified(std::string_view date);
    [[nodiscard]] Result<void> set_stylesheet(std::string_view css);
    [[nodiscard]] Result<void> add_cover_image(std::string_view name, std::string_view bytes,
                                               std::string_view media_type);
    [[nodiscard]] Result<void> add_resource(std::string_view name, std::string_view bytes,
                                            std::string_view media_type);
    // `level` 1 is a top-level entry of the contents; a page of level n + 1 stands under
    // the page of level n before it. A level deeper than one below the page before is
    // taken as one below it, so that no entry floats without its parent.
    [[nodiscard]] Result<void> add_content(std::string_view name, std::string_view xhtml, std::string_view title,
                                           Reference reference, unsigned level = 1);

    // The whole package as the bytes of a ZIP archive.
    [[nodiscard]] Result<std::string> generate() const;

private:
    struct Item {
        std::string name;
        std::string bytes;
        std::string media_type;
        bool cover_image = false;
        // content pages only
        bool page = false;
        std::string title;
        Reference reference = Reference::BodyText;
        unsigned level = 1;
    };
    // The contents' pages in order with their levels, each at most one below the one before.
    [[nodiscard]] std::vector<std::pair<const Item*, unsigned>> contents_tree() const;

    [[nodiscard]] Result<void> add(Item item);
    [[nodiscard]] Result<void> fail(std::string text);
    [[nodiscard]] std::string package_document(std::string_view identifier, std::string_view modified) const;
    [[nodiscard]] std::string navigation_document() const;
    [[nodiscard]] std::string ncx(std::string_view identifier) const;
    [[nodiscard]] std::string_view meta(std::string_view key) const;

    std::vector<std::pair<std::string, std::string>> m_metadata;
    std::optional<std::string> m_identifier;
    std::optional<std::string> m_modified;
    std::string m_stylesheet;
    std::vector<Item> m_items; // resources and pages, in the order added
    std::string m_error;
};

} // namespace platform::epub
