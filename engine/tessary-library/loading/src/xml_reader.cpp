// xml_reader.cpp - XML documents into element records, through expat and our own tree builder.
//
// External entities are never loaded, expansion of internal entities is bounded by the
// parser's amplification guard, and the number of nodes is capped, so a small hostile
// document cannot grow into gigabytes.
#include "tessary/loading/formats.hpp"

#include "tessary/loading/xml_error.hpp"

// The library is built with DTD support; the header declares the guards only when told.
#ifndef XML_DTD
#define XML_DTD
#endif
#include <expat.h>

#include <algorithm>

#include <memory>
#include <vector>

namespace tessary::loading {

namespace {

// Turns XML text into an array of top-level nodes by feeding it to expat and building the tree in
// expat's callbacks. A start tag pushes a frame, an end tag pops it, makes a record of it and
// appends that to the enclosing frame, or to the root array when none is open. Character data
// waits in a buffer that the other node callbacks flush first, which keeps siblings in document
// order. Once a failure is recorded, flushing reports false and the callbacks add no further
// nodes. Errors from the builder or from expat end up as one DataError with a line and column.
constexpr char ns_separator = '\x01';
// Entity expansion beyond this many bytes must stay within the amplification factor.
constexpr unsigned long long expansion_threshold = 1ull << 20;

// Lets a unique_ptr own the parser, so that it is freed on every way out of xml_decode, exceptions
// included.
struct ParserDeleter {
    void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};

// An element whose end tag has not come yet: what its start tag gave, and the children finished so
// far.
struct XmlReaderFrame {
    Str tag;
    Dictionary attrs;
    Array children;
};

// A namespace-aware expat parser reports a name as URI, separator, local name; the part after the
// last separator is kept, so "urn:a\x01b" gives "b". A name in no namespace has no separator and
// comes back whole. The view points into expat's string, so callers copy it within the callback.
std::string_view local_name(const XML_Char* name)
{
    std::string_view text(name);
    auto cut = text.rfind(ns_separator);
    return cut == std::string_view::npos ? text : text.substr(cut + 1);
}

Value element_record(Str tag, Dictionary attrs, Array children)
{
    Dictionary record;
    record.insert(Str("tag"), Value(std::move(tag)));
    record.insert(Str("attrs"), Value(std::move(attrs)));
    record.insert(Str("children"), Value(std::move(children)));
    return Value(std::move(record));
}

// Expat calls the static handlers with the builder as user data. The builder borrows the parser to
// stop it and must outlive the parsing.
class TreeBuilder {
public:
    TreeBuilder(XML_Parser parser, std::size_t node_limit) : m_parser(parser), m_node_limit(node_limit) {}

    static void on_start(void* self, const XML_Char* name, const XML_Char** attrs)
    {
        auto& b = *static_cast<TreeBuilder*>(self);
        // Pending text belongs to the parent, so it is flushed before the new frame is pushed: in
        // "<a>x<b/></a>" the "x" becomes a child of a, ahead of b.
        if (!b.flush_text() || !b.count())
            return;
        XmlReaderFrame frame{Str(local_name(name)), {}, {}};
        // Expat passes names and values alternately and ends the list with a null name.
        for (std::size_t i = 0; attrs[i] != nullptr; i += 2)
            frame.attrs.insert(Str(local_name(attrs[i])), Value(Str(attrs[i + 1])));
        b.m_stack.push_back(std::move(frame));
    }

    static void on_end(void* self, const XML_Char*)
    {
        auto& b = *static_cast<TreeBuilder*>(self);
        // The flush comes before the pop, so that trailing text lands in this element and not in
        // its parent. It also guards the pop: after a stop inside on_start, expat may still report
        // the end of an empty element, for which no frame was pushed.
        if (!b.flush_text())
            return;
        XmlReaderFrame frame = std::move(b.m_stack.back());
        b.m_stack.pop_back();
        b.append(element_record(std::move(frame.tag), std::move(frame.attrs), std::move(frame.children)));
    }

    // Expat may split one run of text over several calls, at line breaks or entities for example,
    // so pieces are joined here and become a node at the next flush. The text has no terminating
    // null, hence the length.
    static void on_text(void* self, const XML_Char* text, int len)
    {
        static_cast<TreeBuilder*>(self)->m_text.append(text, static_cast<std::size_t>(len));
    }

    // Comments and processing instructions are records with an empty tag.
    static void on_other(TreeBuilder& b)
    {
        // The flush makes a comment split the text around it: "a<!--c-->b" gives three nodes, the
        // text "a", the empty-tag record and the text "b".
        if (b.flush_text() && b.count())
            b.append(element_record(Str(), {}, {}));
    }
    static void on_comment(void* self, const XML_Char*) { on_other(*static_cast<TreeBuilder*>(self)); }
    static void on_instruction(void* self, const XML_Char*, const XML_Char*) { on_other(*static_cast<TreeBuilder*>(self)); }

    // Expat skips an undeclared entity instead of failing when a part of the DTD that it did not
    // read might declare it. Stopping here gives the same kind of error as
    // XML_ERROR_UNDEFINED_ENTITY does.
    static void on_skipped(void* self, const XML_Char* name, int)
    {
        auto& b = *static_cast<TreeBuilder*>(self);
        b.stop({XmlReaderError::Kind::UnknownEntity, name, {}});
    }

    // External entities are refused, never fetched.
    static int on_external(XML_Parser, const XML_Char*, const XML_Char*, const XML_Char*, const XML_Char*)
    {
        // This status makes XML_Parse fail, and the error then takes the default branch of
        // xml_reader_error.
        return XML_STATUS_ERROR;
    }

    [[nodiscard]] const std::optional<XmlReaderError>& failure() const { return m_failure; }
    [[nodiscard]] const std::vector<XmlReaderFrame>& stack() const { return m_stack; }
    [[nodiscard]] Array take_root() { return std::move(m_root); }

private:
    // Keeps the first cause when several are reported. XML_FALSE makes the stop final, and expat's
    // own code then says just that parsing was aborted, so the real reason has to be kept here.
    void stop(XmlReaderError cause)
    {
        if (!m_failure)
            m_failure = std::move(cause);
        XML_StopParser(m_parser, XML_FALSE);
    }

    // Charges one node for each element, text run, comment or instruction; attributes are free.
    // The limit itself is allowed: with a limit of 3 the fourth node fails.
    bool count()
    {
        if (++m_nodes > m_node_limit) {
            stop({XmlReaderError::Kind::Other, "node limit exceeded", {}});
            return false;
        }
        return true;
    }

    // Turns the buffered text into one node. False means that parsing has failed, now or earlier,
    // and that the caller must leave the tree alone.
    bool flush_text()
    {
        if (m_failure)
            return false;
        if (m_text.empty())
            return true;
        if (!count())
            return false;
        std::string text = std::move(m_text);
        // A moved-from string has an unspecified value, so it is cleared before more text is
        // appended.
        m_text.clear();
        append(Value(Str(text)));
        return true;
    }

    void append(Value node)
    {
        if (m_stack.empty())
            m_root.push(std::move(node));
        else
            m_stack.back().children.push(std::move(node));
    }

    XML_Parser m_parser;
    std::vector<XmlReaderFrame> m_stack;
    Array m_root;
    std::string m_text;
    std::size_t m_nodes = 0;
    std::size_t m_node_limit;
    std::optional<XmlReaderError> m_failure;
};

// Tells where a name ends in raw text by its delimiters; it does not check that the name is valid
// XML. The ';' is there for entity references.
bool name_char(char c)
{
    return c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '>' && c != '/' && c != '=' && c != ';' && c != '<';
}

// The name that starts at `from` in the text.
std::string name_at(std::string_view text, std::size_t from)
{
    // `from` may equal the text's size, which gives an empty name; a larger value would make
    // substr throw.
    std::size_t end = from;
    while (end < text.size() && name_char(text[end]))
        ++end;
    return std::string(text.substr(from, end - from));
}

// The first attribute name that repeats in the start tag around `at`.
std::string repeated_attribute(std::string_view text, std::size_t at)
{
    std::size_t open = text.rfind('<', std::min(at, text.size() - 1));
    if (open == std::string_view::npos)
        return {};
    std::size_t close = text.find('>', open);
    std::string_view tag = text.substr(open, close == std::string_view::npos ? std::string_view::npos : close - open);
    std::vector<std::string> seen;
    // Starts behind '<' and the element name. For `<a x="1" x="2">` the scan begins at 2, reads
    // "x" at 3, jumps over the quoted value to 8, reads "x" again at 9 and returns it.
    std::size_t i = 1 + name_at(tag, 1).size();
    while (i < tag.size()) {
        while (i < tag.size() && !name_char(tag[i]))
            ++i;
        std::string name = name_at(tag, i);
        if (name.empty())
            break;
        for (const auto& s : seen)
            if (s == name)
                return name;
        seen.push_back(name);
        i += name.size();
        while (i < tag.size() && tag[i] != '"' && tag[i] != '\'')
            ++i;
        if (i >= tag.size())
            break;
        // The value ends at the same kind of quote that opened it, so an apostrophe inside double
        // quotes does not end it.
        char quote = tag[i];
        std::size_t end = tag.find(quote, i + 1);
        if (end == std::string_view::npos)
            break;
        i = end + 1;
    }
    return {};
}

// The reader's error, without its place.
XmlReaderError cause_of(XML_Error code, std::string_view text, std::size_t at, const TreeBuilder& builder)
{
    // The innermost open element tells a mismatched or missing end tag from a document without a
    // root.
    std::optional<std::string> open;
    if (!builder.stack().empty())
        open = builder.stack().back().tag.str();
    return xml_reader_error(code, text, at, open);
}

} // namespace

// Expat gives a code and a byte offset but not the names involved, so they are read again from the
// text around `at`. A name that cannot be found is left empty.
XmlReaderError xml_reader_error(int code, std::string_view text, std::size_t at,
                                const std::optional<std::string>& open_element)
{
    using Kind = XmlReaderError::Kind;
    switch (static_cast<XML_Error>(code)) {
    case XML_ERROR_TAG_MISMATCH: {
        // Searching backwards finds the end tag even when `at` lies inside it. For "<a></b>" the
        // found name is "b" and the expected one "a".
        std::size_t open = text.rfind("</", at);
        std::string found = open == std::string_view::npos ? std::string() : name_at(text, open + 2);
        return {Kind::TagMismatch, found, open_element.value_or(std::string())};
    }
    case XML_ERROR_UNDEFINED_ENTITY: {
        std::size_t amp = text.find('&', at);
        return {Kind::UnknownEntity, amp == std::string_view::npos ? std::string() : name_at(text, amp + 1), {}};
    }
    case XML_ERROR_DUPLICATE_ATTRIBUTE:
        return {Kind::DuplicateAttribute, repeated_attribute(text, at), {}};
    case XML_ERROR_NO_ELEMENTS:
        // Expat says the same when the data ends inside the root element.
        if (open_element)
            return {Kind::Other, "unclosed element '" + *open_element + "'", {}};
        return {Kind::NoRootElement, {}, {}};
    default:
        // For Kind::Other the name field carries the whole message, which cause_text returns
        // unchanged.
        return {Kind::Other, XML_ErrorString(static_cast<XML_Error>(code)), {}};
    }
}

std::expected<Value, DataError> xml_decode(std::string_view text, std::size_t node_limit)
{
    std::unique_ptr<XML_ParserStruct, ParserDeleter> parser(XML_ParserCreateNS(nullptr, ns_separator));
    if (!parser)
        throw std::bad_alloc();
    XML_Parser p = parser.get();
    TreeBuilder builder(p, node_limit);
    XML_SetUserData(p, &builder);
    XML_SetElementHandler(p, &TreeBuilder::on_start, &TreeBuilder::on_end);
    XML_SetCharacterDataHandler(p, &TreeBuilder::on_text);
    XML_SetCommentHandler(p, &TreeBuilder::on_comment);
    XML_SetProcessingInstructionHandler(p, &TreeBuilder::on_instruction);
    XML_SetSkippedEntityHandler(p, &TreeBuilder::on_skipped);
    XML_SetExternalEntityRefHandler(p, &TreeBuilder::on_external);
    XML_SetParamEntityParsing(p, XML_PARAM_ENTITY_PARSING_NEVER);
    // Sets just the threshold; the amplification factor stays at expat's default.
    XML_SetBillionLaughsAttackProtectionActivationThreshold(p, expansion_threshold);

    XML_Status status = XML_STATUS_OK;
    // Expat takes an int length: large texts go in pieces.
    constexpr std::size_t piece = std::size_t{1} << 30;
    std::size_t fed = 0;
    // The body runs at least once, so an empty text still reaches expat as a final piece and is
    // reported as having no root.
    do {
        std::size_t n = std::min(piece, text.size() - fed);
        bool last = fed + n == text.size();
        // The final flag goes with the last piece alone, since it makes expat treat the end of the
        // data as the end of the document. A text of 2^30 + 5 bytes goes in as 2^30 bytes, then 5.
        status = XML_Parse(p, text.data() + fed, static_cast<int>(n), last ? XML_TRUE : XML_FALSE);
        fed += n;
    } while (status == XML_STATUS_OK && fed < text.size());

    if (status == XML_STATUS_OK && !builder.failure())
        return Value(builder.take_root());
    // Expat returns -1 when it has no position, which becomes the start of the text.
    auto at = static_cast<std::size_t>(std::max<XML_Index>(0, XML_GetCurrentByteIndex(p)));
    // The builder's failure comes first, because expat's code after a stop does not tell the
    // reason.
    XmlReaderError error = builder.failure() ? *builder.failure() : cause_of(XML_GetErrorCode(p), text, at, builder);
    LineCol lc = line_col_of_offset(text, at);
    // XmlReaderError counts from 1 and xml_parse_error subtracts that again.
    error.line = std::uint64_t{lc.line} + 1;
    error.column = std::uint64_t{lc.column} + 1;
    return std::unexpected(xml_parse_error("XML", error));
}

} // namespace tessary::loading
