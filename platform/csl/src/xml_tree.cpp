// xml_tree.cpp - expat into XmlNode, with the guards of every XML reader of the project:
// no document type declaration, no external entity, bounded size and depth.
#include "xml_tree.hpp"

#include "limits.hpp"

#ifndef XML_DTD
#define XML_DTD
#endif
#include <expat.h>

#include <memory>
#include <optional>

namespace platform::csl::detail {

namespace {

struct ParserDeleter {
    void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};

std::string local(const XML_Char* name)
{
    std::string_view text(name);
    auto cut = text.rfind(':');
    return std::string(cut == std::string_view::npos ? text : text.substr(cut + 1));
}

struct Builder {
    XML_Parser parser;
    std::size_t node_limit;
    std::size_t nodes = 0;
    std::vector<XmlNode> stack;
    std::optional<XmlNode> root;
    std::optional<Error> failure;

    void stop(std::string message)
    {
        if (!failure)
            failure = Error{std::move(message), XML_GetCurrentLineNumber(parser),
                            XML_GetCurrentColumnNumber(parser) + 1};
        XML_StopParser(parser, XML_FALSE);
    }

    static void on_start(void* self, const XML_Char* name, const XML_Char** attrs)
    {
        auto& b = *static_cast<Builder*>(self);
        if (b.failure)
            return;
        if (++b.nodes > b.node_limit)
            return b.stop("too many elements");
        if (b.stack.size() >= max_xml_depth)
            return b.stop("elements nested too deeply");
        XmlNode node;
        node.tag = local(name);
        node.line = XML_GetCurrentLineNumber(b.parser);
        node.column = XML_GetCurrentColumnNumber(b.parser) + 1;
        for (std::size_t i = 0; attrs[i] != nullptr; i += 2)
            node.attrs.emplace_back(local(attrs[i]), attrs[i + 1]);
        b.stack.push_back(std::move(node));
    }

    static void on_end(void* self, const XML_Char*)
    {
        auto& b = *static_cast<Builder*>(self);
        if (b.failure)
            return;
        XmlNode node = std::move(b.stack.back());
        b.stack.pop_back();
        if (b.stack.empty())
            b.root = std::move(node);
        else
            b.stack.back().children.push_back(std::move(node));
    }

    static void on_text(void* self, const XML_Char* text, int len)
    {
        auto& b = *static_cast<Builder*>(self);
        if (!b.failure && !b.stack.empty())
            b.stack.back().text.append(text, static_cast<std::size_t>(len));
    }

    static void on_doctype(void* self, const XML_Char*, const XML_Char*, const XML_Char*, int)
    {
        static_cast<Builder*>(self)->stop("document type declarations are not allowed");
    }

    static int on_external(XML_Parser, const XML_Char*, const XML_Char*, const XML_Char*, const XML_Char*)
    {
        return XML_STATUS_ERROR;
    }
};

} // namespace

std::expected<XmlNode, Error> parse_xml(std::string_view bytes)
{
    std::unique_ptr<XML_ParserStruct, ParserDeleter> parser(XML_ParserCreate("UTF-8"));
    if (!parser)
        return std::unexpected(Error{"out of memory"});
    Builder b{parser.get(), max_xml_nodes, 0, {}, {}, {}};
    XML_SetUserData(parser.get(), &b);
    XML_SetElementHandler(parser.get(), &Builder::on_start, &Builder::on_end);
    XML_SetCharacterDataHandler(parser.get(), &Builder::on_text);
    XML_SetStartDoctypeDeclHandler(parser.get(), &Builder::on_doctype);
    XML_SetExternalEntityRefHandler(parser.get(), &Builder::on_external);
    XML_SetParamEntityParsing(parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);
    XML_SetBillionLaughsAttackProtectionMaximumAmplification(parser.get(), entity_amplification);
    XML_SetBillionLaughsAttackProtectionActivationThreshold(parser.get(), entity_expansion_threshold);
    if (bytes.size() > max_xml_bytes)
        return std::unexpected(Error{"document too large"});
    auto status = XML_Parse(parser.get(), bytes.data(), static_cast<int>(bytes.size()), XML_TRUE);
    if (b.failure)
        return std::unexpected(*b.failure);
    if (status != XML_STATUS_OK)
        return std::unexpected(Error{XML_ErrorString(XML_GetErrorCode(parser.get())),
                                     XML_GetCurrentLineNumber(parser.get()),
                                     XML_GetCurrentColumnNumber(parser.get()) + 1});
    if (!b.root)
        return std::unexpected(Error{"no root element"});
    return std::move(*b.root);
}

} // namespace platform::csl::detail
