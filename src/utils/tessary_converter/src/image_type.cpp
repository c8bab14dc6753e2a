// image_type.cpp - an image's file extension told from its first bytes: PNG, JPEG, GIF,
// WebP or SVG (an XML prologue looked through up to a bound).
#include "folvane/utils/tessary_converter/image_type.hpp"

namespace folvane::utils::tessary_converter {

namespace {

// SVG roots usually follow within the first few hundred bytes; a prologue longer than
// this is not looked through.
constexpr std::size_t svg_prologue_limit = 4096;

bool is_xml_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool looks_like_svg(std::string_view bytes)
{
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    bytes = bytes.substr(0, svg_prologue_limit);
    std::size_t i = 0;
    while (true) {
        while (i < bytes.size() && is_xml_space(bytes[i]))
            ++i;
        const std::string_view rest = bytes.substr(i);
        if (rest.starts_with("<svg"))
            return rest.size() > 4 && (is_xml_space(rest[4]) || rest[4] == '>' || rest[4] == '/');
        // Skip a declaration, a processing instruction, a comment or a document type.
        std::string_view close;
        if (rest.starts_with("<?"))
            close = "?>";
        else if (rest.starts_with("<!--"))
            close = "-->";
        else if (rest.starts_with("<!DOCTYPE") || rest.starts_with("<!doctype"))
            close = ">";
        else
            return false;
        const std::size_t end = rest.find(close, 2);
        if (end == std::string_view::npos)
            return false;
        i += end + close.size();
    }
}

} // namespace

std::optional<std::string_view> image_file_extension(std::string_view bytes)
{
    if (bytes.starts_with("\x89PNG\r\n\x1A\n"))
        return "png";
    if (bytes.starts_with("\xFF\xD8\xFF"))
        return "jpg";
    if (bytes.starts_with("GIF87a") || bytes.starts_with("GIF89a"))
        return "gif";
    if (bytes.size() >= 12 && bytes.starts_with("RIFF") && bytes.substr(8, 4) == "WEBP")
        return "webp";
    if (looks_like_svg(bytes))
        return "svg";
    return std::nullopt;
}

} // namespace folvane::utils::tessary_converter
