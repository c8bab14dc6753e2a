// svg_prepass.cpp - the checks an SVG document passes before it is rendered, and the
// document written out again with its linked images inlined.
//
// Design notes:
//  - gzip data is inflated with a cap on its output; the text must be UTF-8.
//  - expat reads the document without namespace processing, so names and namespace
//    declarations are written back as they were. Internal entities are expanded under
//    the XML reader's amplification guard; external entities are never loaded.
//  - Every element is counted, with its nesting depth, its id and the target of a
//    `use`, so that what the renderer would instance is counted before it is drawn: a
//    reference cycle or an expansion past the element limit is refused.
//  - An `<image>` keeps only a raster data URL: a link is resolved by the caller and
//    inlined; both must decode within the raster limits. Other data URLs are dropped.
#include "tessary/utils/base64.hpp"
#include "tessary/image/svg.hpp"

#include "tessary/loading/xml_error.hpp"
#include "tessary/visualize/image/raster.hpp"

#ifndef XML_DTD
#define XML_DTD
#endif
#include <expat.h>
#include <zlib.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <unordered_map>

namespace tessary::visualize {

namespace {

constexpr std::string_view parse_failure = "failed to parse SVG";
// Entity expansion beyond this many bytes must stay within the amplification factor,
// as for the XML data loader.
constexpr unsigned long long expansion_threshold = 1ULL << 20;

loading::DataError svg_error(std::string_view reason)
{
    return loading::DataError::make(loading::DataErrorPos::none(), parse_failure, reason);
}

loading::DataError too_large() { return svg_error("file is too large"); }

// --- gzip ---

std::expected<std::string, loading::DataError> inflate_gzip(std::span<const std::uint8_t> data)
{
    z_stream stream{};
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        return std::unexpected(svg_error("file is not compressed correctly"));
    std::string out;
    std::size_t fed = 0;
    int status = Z_OK;
    char buffer[1 << 16];
    while (status != Z_STREAM_END) {
        if (stream.avail_in == 0 && fed < data.size()) {
            const std::size_t n = std::min<std::size_t>(data.size() - fed, 1U << 30);
            stream.next_in = const_cast<Bytef*>(data.data() + fed);
            stream.avail_in = static_cast<uInt>(n);
            fed += n;
        }
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END)
            break;
        out.append(buffer, sizeof buffer - stream.avail_out);
        if (out.size() > svg_max_bytes) {
            inflateEnd(&stream);
            return std::unexpected(too_large());
        }
        if (status == Z_OK && stream.avail_in == 0 && fed == data.size() && stream.avail_out != 0)
            break;
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END)
        return std::unexpected(svg_error("file is not compressed correctly"));
    return out;
}

std::string_view mime_of(EncodedRasterFormat format)
{
    switch (format) {
    case EncodedRasterFormat::Png: return "image/png";
    case EncodedRasterFormat::Jpg: return "image/jpeg";
    case EncodedRasterFormat::Gif: return "image/gif";
    case EncodedRasterFormat::Webp: return "image/webp";
    }
    return "image/png";
}

std::optional<EncodedRasterFormat> format_of_mime(std::string_view mime)
{
    if (mime == "image/png")
        return EncodedRasterFormat::Png;
    if (mime == "image/jpeg" || mime == "image/jpg")
        return EncodedRasterFormat::Jpg;
    if (mime == "image/gif")
        return EncodedRasterFormat::Gif;
    if (mime == "image/webp")
        return EncodedRasterFormat::Webp;
    return std::nullopt;
}

std::string lower(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// A data URL of a raster image: its bytes and format; none for any other data URL.
std::optional<SvgLinkedImage> raster_data_url(std::string_view url)
{
    const std::size_t comma = url.find(',');
    if (comma == std::string_view::npos)
        return std::nullopt;
    const std::string header = lower(url.substr(5, comma - 5));
    const std::size_t semicolon = header.find(';');
    const std::string mime = header.substr(0, semicolon);
    const auto format = format_of_mime(mime);
    if (!format || header.find(";base64") == std::string::npos)
        return std::nullopt;
    auto bytes = utils::base64_decode(url.substr(comma + 1));
    if (!bytes)
        return std::nullopt;
    return SvgLinkedImage{foundations::Bytes::from_vector(std::move(*bytes)), *format};
}

// --- the pass ---

void escape_into(std::string& out, std::string_view text, bool attribute)
{
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"':
            if (attribute)
                out += "&quot;";
            else
                out += c;
            break;
        case '\n':
            if (attribute)
                out += "&#10;";
            else
                out += c;
            break;
        case '\r': out += "&#13;"; break;
        case '\t':
            if (attribute)
                out += "&#9;";
            else
                out += c;
            break;
        default: out += c;
        }
    }
}

std::string_view local_part(std::string_view name)
{
    const std::size_t colon = name.rfind(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

bool is_href(std::string_view name) { return name == "href" || name == "xlink:href"; }

struct Element {
    std::uint32_t parent;  // the root's is itself
    std::optional<std::string> use_target;  // the id a `use` refers to
};

struct ParserDeleter {
    void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};

class Writer {
public:
    Writer(XML_Parser parser, const SvgLinkResolver& resolve) : m_parser(parser), m_resolve(resolve) {}

    static void on_start(void* self, const XML_Char* name, const XML_Char** attrs)
    {
        static_cast<Writer*>(self)->start(name, attrs);
    }
    static void on_end(void* self, const XML_Char* name) { static_cast<Writer*>(self)->end(name); }
    static void on_text(void* self, const XML_Char* text, int len)
    {
        auto& w = *static_cast<Writer*>(self);
        if (w.m_failure)
            return;
        escape_into(w.m_out, std::string_view(text, static_cast<std::size_t>(len)), false);
        w.check_size();
    }
    static int on_external(XML_Parser, const XML_Char*, const XML_Char*, const XML_Char*, const XML_Char*)
    {
        // Declared external entities stay unread; their references expand to nothing.
        return XML_STATUS_OK;
    }

    [[nodiscard]] const std::optional<loading::DataError>& failure() const noexcept { return m_failure; }
    [[nodiscard]] std::optional<std::string> open_element() const
    {
        if (m_open.empty())
            return std::nullopt;
        return m_open.back();
    }
    [[nodiscard]] bool has_filters() const noexcept { return m_filters; }
    [[nodiscard]] std::string take_text() { return std::move(m_out); }

    // Whether the elements with what their `use` references instance stay in bounds.
    [[nodiscard]] bool expansion_within_limit() const;

private:
    void stop(loading::DataError error)
    {
        if (!m_failure)
            m_failure = std::move(error);
        XML_StopParser(m_parser, XML_FALSE);
    }

    void check_size()
    {
        if (m_out.size() > svg_max_bytes)
            stop(too_large());
    }

    void start(const XML_Char* name, const XML_Char** attrs)
    {
        if (m_failure)
            return;
        if (m_elements.size() >= svg_max_elements || m_open.size() >= svg_max_depth)
            return stop(too_large());
        const std::string_view tag(name);
        const std::string_view local = local_part(tag);
        const std::uint32_t index = static_cast<std::uint32_t>(m_elements.size());
        m_elements.push_back({m_stack.empty() ? index : m_stack.back(), std::nullopt});
        m_stack.push_back(index);
        m_open.emplace_back(tag);
        if (local == "filter")
            m_filters = true;

        m_out += '<';
        m_out += tag;
        for (std::size_t i = 0; attrs[i] != nullptr; i += 2) {
            const std::string_view key(attrs[i]);
            std::string value(attrs[i + 1]);
            if (key == "id")
                m_ids.emplace(value, index);
            if (local == "use" && is_href(key) && value.starts_with("#"))
                m_elements.back().use_target = value.substr(1);
            if (local == "image" && is_href(key)) {
                auto inlined = inline_image(value);
                if (m_failure)
                    return;
                if (!inlined)
                    continue;
                value = std::move(*inlined);
            }
            m_out += ' ';
            m_out += key;
            m_out += "=\"";
            escape_into(m_out, value, true);
            m_out += '"';
        }
        m_out += '>';
        check_size();
    }

    void end(const XML_Char* name)
    {
        if (m_failure)
            return;
        m_out += "</";
        m_out += name;
        m_out += '>';
        m_stack.pop_back();
        m_open.pop_back();
    }

    // The reference an image keeps: a data URL of the same or the linked raster data,
    // checked against the raster limits; none to drop it.
    std::optional<std::string> inline_image(const std::string& href)
    {
        std::optional<SvgLinkedImage> image;
        if (href.starts_with("data:")) {
            image = raster_data_url(href);
            if (!image)
                return std::nullopt;
        } else {
            auto linked = m_resolve(href);
            if (!linked) {
                stop(link_error(href, linked.error()));
                return std::nullopt;
            }
            image = std::move(*linked);
        }
        // The limits hold for what the bytes are; the reference keeps the kind it was given
        // (a file's extension decides it), which the renderer may read otherwise.
        const EncodedRasterFormat actual = detect_raster_format(image->data.view()).value_or(image->format);
        auto decoded = load_raster_image(image->data, actual, std::nullopt);
        if (!decoded) {
            stop(link_error(href, decoded.error()));
            return std::nullopt;
        }
        return "data:" + std::string(mime_of(image->format)) + ";base64," + utils::base64_encode(image->data.view());
    }

    static loading::DataError link_error(const std::string& href, std::string_view reason)
    {
        return loading::DataError::make(loading::DataErrorPos::none(), "failed to load linked image " + href + " in SVG",
                                        reason);
    }

    XML_Parser m_parser;
    const SvgLinkResolver& m_resolve;
    std::string m_out;
    std::vector<Element> m_elements;
    std::vector<std::uint32_t> m_stack;
    std::vector<std::string> m_open;
    std::unordered_map<std::string, std::uint32_t> m_ids;
    bool m_filters = false;
    std::optional<loading::DataError> m_failure;
};

// Every element counts once, and a `use` once more for each element its target brings
// along (recursively). Computed without recursion; a reference back into a `use` being
// counted is a cycle, which would instance without end.
bool Writer::expansion_within_limit() const
{
    const std::size_t n = m_elements.size();
    std::vector<std::vector<std::uint32_t>> edges(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        if (m_elements[i].parent != i)
            edges[m_elements[i].parent].push_back(i);
        if (const auto& target = m_elements[i].use_target) {
            auto found = m_ids.find(*target);
            if (found != m_ids.end())
                edges[i].push_back(found->second);
        }
    }
    enum class State : std::uint8_t { New, Open, Done };
    std::vector<State> state(n, State::New);
    std::vector<std::uint64_t> total(n, 0);
    const std::uint64_t cap = svg_max_elements + 1;
    struct Visit {
        std::uint32_t node;
        std::size_t next;
    };
    for (std::uint32_t root = 0; root < n; ++root) {
        if (state[root] != State::New)
            continue;
        std::vector<Visit> stack{{root, 0}};
        state[root] = State::Open;
        while (!stack.empty()) {
            Visit& top = stack.back();
            if (top.next < edges[top.node].size()) {
                const std::uint32_t child = edges[top.node][top.next++];
                if (state[child] == State::Open)
                    return false;
                if (state[child] == State::New) {
                    state[child] = State::Open;
                    stack.push_back({child, 0});
                }
                continue;
            }
            std::uint64_t sum = 1;
            for (std::uint32_t child : edges[top.node])
                sum = std::min(cap, sum + total[child]);
            total[top.node] = sum;
            state[top.node] = State::Done;
            stack.pop_back();
        }
    }
    return n == 0 || total[0] <= svg_max_elements;
}

} // namespace

std::expected<PreparedSvg, loading::DataError> prepare_svg(std::span<const std::uint8_t> data,
                                                          const SvgLinkResolver& resolve)
{
    std::string inflated;
    std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
    if (data.size() >= 2 && data[0] == 0x1F && data[1] == 0x8B) {
        inflated = TESSARY_TRY(inflate_gzip(data));
        text = inflated;
    }
    if (foundations::validate_utf8({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}))
        return std::unexpected(svg_error("file is not valid utf-8"));

    std::unique_ptr<XML_ParserStruct, ParserDeleter> parser(XML_ParserCreate("UTF-8"));
    if (!parser)
        throw std::bad_alloc();
    XML_Parser p = parser.get();
    Writer writer(p, resolve);
    XML_SetUserData(p, &writer);
    XML_SetElementHandler(p, &Writer::on_start, &Writer::on_end);
    XML_SetCharacterDataHandler(p, &Writer::on_text);
    XML_SetExternalEntityRefHandler(p, &Writer::on_external);
    XML_SetParamEntityParsing(p, XML_PARAM_ENTITY_PARSING_NEVER);
    XML_SetBillionLaughsAttackProtectionActivationThreshold(p, expansion_threshold);

    XML_Status status = XML_STATUS_OK;
    // Expat takes an int length: large texts go in pieces.
    constexpr std::size_t piece = std::size_t{1} << 30;
    std::size_t fed = 0;
    do {
        const std::size_t n = std::min(piece, text.size() - fed);
        const bool last = fed + n == text.size();
        status = XML_Parse(p, text.data() + fed, static_cast<int>(n), last ? XML_TRUE : XML_FALSE);
        fed += n;
    } while (status == XML_STATUS_OK && fed < text.size());

    if (writer.failure())
        return std::unexpected(*writer.failure());
    if (status != XML_STATUS_OK) {
        const auto at = static_cast<std::size_t>(std::max<XML_Index>(0, XML_GetCurrentByteIndex(p)));
        loading::XmlReaderError error = loading::xml_reader_error(XML_GetErrorCode(p), text, at, writer.open_element());
        const loading::LineCol lc = loading::line_col_of_offset(text, at);
        error.line = std::uint64_t{lc.line} + 1;
        error.column = std::uint64_t{lc.column} + 1;
        loading::DataError failure = loading::xml_parse_error("SVG", error);
        // A position inside decompressed data means nothing in the file as stored.
        if (!inflated.empty())
            failure.pos = loading::DataErrorPos::none();
        return std::unexpected(std::move(failure));
    }
    if (!writer.expansion_within_limit())
        return std::unexpected(too_large());
    return PreparedSvg{writer.take_text(), writer.has_filters()};
}

} // namespace tessary::visualize
