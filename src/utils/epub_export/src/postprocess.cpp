// postprocess.cpp - the finished EPUB archive copied entry by entry, with the language
// ids of its package document given their own prefix.
#include "folvane/utils/epub_export/postprocess.hpp"

#include "folvane/utils/utf8.hpp"
#include "platform/zip/archive.hpp"
#include "platform/zip/writer.hpp"

namespace folvane::utils::epub_export {

namespace {

// Each search resumes behind the text just written, so a replacement that contains the sought text
// is not matched again. `from` must not be empty, since an empty string is found at every
// position.
std::string replaced(std::string text, std::string_view from, std::string_view to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

} // namespace

std::expected<std::string, std::string> postprocess_epub(std::string_view bytes)
{
    auto archive = platform::zip::Archive::open(std::string(bytes));
    if (!archive)
        return std::unexpected("EPUB post-process: failed to read generated zip: " + archive.error().text());
    platform::zip::Writer writer;
    for (std::size_t i = 0; i < archive->names().size(); ++i) {
        const std::string& name = archive->names()[i];
        auto compression = archive->compression(i);
        if (!compression)
            return std::unexpected("EPUB post-process: failed to read entry " + std::to_string(i) + ": "
                                   + compression.error().text());
        auto content = archive->read(i);
        if (!content)
            return std::unexpected("EPUB post-process: failed to read '" + name + "': " + content.error().text());
        // The element name is part of the sought text, so ids with the same prefix on other
        // elements keep theirs: a language id "epub-creator-1" becomes "epub-lang-1". A package
        // document that is not valid UTF-8 is copied unchanged.
        if (name == "OEBPS/content.opf" && is_valid_utf8(*content))
            *content = replaced(std::move(*content), "dc:language id=\"epub-creator-", "dc:language id=\"epub-lang-");
        // Order and compression are carried over because EPUB requires the "mimetype" entry to
        // come first and to be stored uncompressed.
        writer.add(name, *content, *compression);
    }
    auto out = writer.finish();
    if (!out)
        return std::unexpected("EPUB post-process: failed to finalize zip: " + out.error().text());
    return std::move(*out);
}

} // namespace folvane::utils::epub_export
