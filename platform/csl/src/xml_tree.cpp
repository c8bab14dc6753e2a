// xml_tree.cpp - expat into XmlNode, with the guards of every XML reader of the project:
// no document type declaration, no external entity, bounded size and depth.
#include "xml_tree.hpp"

#include "limits.hpp"

#ifndef XML_DTD
#define XML_DTD
#endif
#include <expat.h>

#include <iterator>
#include <memory>
#include <optional>

namespace platform::csl::detail {

namespace {

// Lets the unique_ptr in read_xml free the parser on each return path, early errors included.
struct ParserDeleter {
    void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};

} // namespace

// Cuts after the last colon, so "cs:style" gives "style" and a name without a colon comes back
// whole. The view points into `name` and is good only as long as that storage is; TreeEvents
// copies it into strings at once.
std::string_view local_name(const char* name)
{
    std::string_view text(name);
    auto cut = text.rfind(':');
    return cut == std::string_view::npos ? text : text.substr(cut + 1);
}

std::optional<Error> read_xml(std::string_view bytes, XmlEvents& events)
{
    // Checked before a parser exists, and before the length is narrowed to int for XML_Parse.
    if (bytes.size() > max_xml_bytes)
        return Error{"document too large"};
    std::unique_ptr<XML_ParserStruct, ParserDeleter> parser(XML_ParserCreate("UTF-8"));
    if (!parser)
        return Error{"out of memory"};
    // The user data behind the expat callbacks. It turns them into XmlEvents calls, keeping the
    // element count and depth, and goes quiet once `failure` is set.
    struct Reader {
        XML_Parser parser;
        XmlEvents& events;
        std::size_t nodes = 0;
        std::size_t depth = 0;
        std::optional<Error> failure;

        void stop(std::string message)
        {
            // Only the first failure is kept, with the parser's place at that moment. Expat counts
            // columns from 0, hence the + 1.
            if (!failure)
                failure = Error{std::move(message), XML_GetCurrentLineNumber(parser),
                                XML_GetCurrentColumnNumber(parser) + 1};
            XML_StopParser(parser, XML_FALSE);
        }
        static void on_start(void* self, const XML_Char* name, const XML_Char** attrs)
        {
            auto& r = *static_cast<Reader*>(self);
            // Expat may still deliver a callback or so after XML_StopParser, so the handlers check
            // `failure` themselves; this keeps the promise that `events` gets nothing after a
            // fault.
            if (r.failure)
                return;
            if (++r.nodes > max_xml_nodes)
                return r.stop("too many elements");
            // `depth` counts the elements already open, so max_xml_depth of them may be open
            // together and the next one fails.
            if (r.depth >= max_xml_depth)
                return r.stop("elements nested too deeply");
            // The old depth is passed and then raised: the root gets 0, its child 1. on_end lowers
            // it first, so an element's end carries the same number as its start.
            r.events.start(name, attrs, r.depth++, XML_GetCurrentLineNumber(r.parser),
                           XML_GetCurrentColumnNumber(r.parser) + 1);
        }
        static void on_end(void* self, const XML_Char*)
        {
            auto& r = *static_cast<Reader*>(self);
            if (!r.failure)
                r.events.end(--r.depth);
        }
        static void on_text(void* self, const XML_Char* text, int len)
        {
            auto& r = *static_cast<Reader*>(self);
            // The innermost open element is at depth - 1; the test for 0 keeps that unsigned
            // subtraction from wrapping.
            if (!r.failure && r.depth > 0)
                r.events.text(r.depth - 1, std::string_view(text, static_cast<std::size_t>(len)));
        }
        static void on_doctype(void* self, const XML_Char*, const XML_Char*, const XML_Char*, int)
        {
            static_cast<Reader*>(self)->stop("document type declarations are not allowed");
        }
        static int on_external(XML_Parser, const XML_Char*, const XML_Char*, const XML_Char*, const XML_Char*)
        {
            // This status is 0, which makes expat fail the parse at the reference instead of
            // skipping it.
            return XML_STATUS_ERROR;
        }
    };
    Reader reader{parser.get(), events};
    // Expat keeps this address, so `reader` has to stay in place until XML_Parse returns.
    XML_SetUserData(parser.get(), &reader);
    XML_SetElementHandler(parser.get(), &Reader::on_start, &Reader::on_end);
    XML_SetCharacterDataHandler(parser.get(), &Reader::on_text);
    XML_SetStartDoctypeDeclHandler(parser.get(), &Reader::on_doctype);
    XML_SetExternalEntityRefHandler(parser.get(), &Reader::on_external);
    XML_SetParamEntityParsing(parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);
    XML_SetBillionLaughsAttackProtectionMaximumAmplification(parser.get(), entity_amplification);
    XML_SetBillionLaughsAttackProtectionActivationThreshold(parser.get(), entity_expansion_threshold);
    // The whole document goes in as one final piece, so an element left open at the end is an
    // error.
    auto status = XML_Parse(parser.get(), bytes.data(), static_cast<int>(bytes.size()), XML_TRUE);
    // Asked before the status, because a stopped parse also reports an error, and expat's general
    // "aborted" text would hide the real reason.
    if (reader.failure)
        return reader.failure;
    if (status != XML_STATUS_OK)
        return Error{XML_ErrorString(XML_GetErrorCode(parser.get())), XML_GetCurrentLineNumber(parser.get()),
                     XML_GetCurrentColumnNumber(parser.get()) + 1};
    return std::nullopt;
}

namespace {

// The tree, built where it stays: the elements open at each depth are the last of that
// depth's row, and an element's children, gathered in the row below it, are moved into it
// at its end at once. The rows keep their room from one element to the next, so an
// element costs one allocation for its children, not one for each time they outgrow it.
struct TreeEvents final : XmlEvents {
    // For <a><b/><c/></a>, row 0 holds a while row 1 gathers b and c; the end of a moves both into
    // it and leaves row 1 empty.
    std::vector<std::vector<XmlNode>> rows;

    void start(const char* name, const char* const* attrs, std::size_t depth, std::size_t line,
               std::size_t column) override
    {
        // Depth grows by one at a time, so one new row is always enough. It is added before `node`
        // is taken, as growing `rows` may move the rows.
        if (rows.size() <= depth)
            rows.emplace_back();
        XmlNode& node = rows[depth].emplace_back();
        node.tag = local_name(name);
        node.line = line;
        node.column = column;
        std::size_t count = 0;
        // Names and values alternate up to the null: two attributes give a count of 4 and room for
        // 2 pairs.
        while (attrs[count] != nullptr)
            count += 2;
        node.attrs.reserve(count / 2);
        for (std::size_t i = 0; i < count; i += 2)
            node.attrs.emplace_back(local_name(attrs[i]), attrs[i + 1]);
    }
    void end(std::size_t depth) override
    {
        // A leaf: no row below was ever made, or it is empty.
        if (depth + 1 >= rows.size() || rows[depth + 1].empty())
            return;
        auto& children = rows[depth + 1];
        auto& into = rows[depth].back().children;
        into.reserve(children.size());
        std::move(children.begin(), children.end(), std::back_inserter(into));
        // The moved-from nodes must go, or the next element at this depth would take them as its
        // own children.
        children.clear();
    }
    // Appends, since expat may hand over one run of text in pieces. Text around a child is joined
    // too: x<b/>y gives "xy".
    void text(std::size_t depth, std::string_view chars) override { rows[depth].back().text.append(chars); }
};

} // namespace

std::expected<XmlNode, Error> parse_xml(std::string_view bytes)
{
    TreeEvents events;
    if (auto failure = read_xml(bytes, events))
        return std::unexpected(std::move(*failure));
    if (events.rows.empty() || events.rows[0].empty())
        return std::unexpected(Error{"no root element"});
    // end() moves only children, so the root is still in row 0.
    return std::move(events.rows[0].front());
}

} // namespace platform::csl::detail
