// The test reads the text once, as a stream of JSON events, and keeps only the few facts
// it decides on; no tree is built and no string is copied but the keys and the node
// types it compares, so a long document costs one pass over its bytes. It answers
// exactly as reading the whole tree would, duplicate keys included (a later value of a
// key replaces an earlier one, as in a parsed tree).
#include "folvane/utils/empty_doc.hpp"

#include "folvane/utils/json_events.hpp"

#include <cstring>
#include <string>
#include <vector>

namespace folvane::utils {

namespace {

enum class Role {
    Doc,          // the outermost object
    DocContent,   // the array under the document's latest "content"
    First,        // the first node of that array, when it is an object
    FirstContent, // the array under that node's latest "content"
    Other,
};

enum class Content { Missing, NotArray, Empty, Filled };

class EmptyDocSax final : public JsonEvents {
public:
    [[nodiscard]] bool empty_document() const
    {
        if (!m_root_object || !m_doc_type)
            return false;
        if (m_doc_content != Content::Filled)
            return true; // missing, not an array, or empty
        if (m_nodes >= 2)
            return false;
        return m_first_object && m_first_paragraph && m_first_content != Content::Filled;
    }

    // --- the reader's events ---
    // A string's text is wanted where it is compared.
    [[nodiscard]] bool wants_text() const override
    {
        return !m_roles.empty() && (m_roles.back() == Role::Doc || m_roles.back() == Role::First)
            && m_keys.back() == "type";
    }
    void string(std::string* text) override { (void)arrive(Kind::Scalar, text); }
    void number(std::string_view) override { (void)arrive(Kind::Scalar, nullptr); }
    void literal(JsonLiteral) override { (void)arrive(Kind::Scalar, nullptr); }
    void key(std::string& name) override { m_keys.back().swap(name); }
    void open(bool array) override
    {
        m_roles.push_back(arrive(array ? Kind::Array : Kind::Object, nullptr));
        m_keys.emplace_back();
    }
    void close() override
    {
        m_roles.pop_back();
        m_keys.pop_back();
    }

private:
    enum class Kind { Scalar, Object, Array };

    // A value arrives where the innermost container and its current key say; the
    // role of the value when it is a container.
    Role arrive(Kind kind, const std::string* text)
    {
        if (m_roles.empty()) {
            m_root_object = kind == Kind::Object;
            return Role::Doc;
        }
        switch (m_roles.back()) {
        case Role::Doc:
            if (m_keys.back() == "type") {
                m_doc_type = text && *text == "doc";
            } else if (m_keys.back() == "content") {
                m_doc_content = kind == Kind::Array ? Content::Empty : Content::NotArray;
                m_nodes = 0;
                if (kind == Kind::Array)
                    return Role::DocContent;
            }
            return Role::Other;
        case Role::DocContent:
            m_doc_content = Content::Filled;
            if (++m_nodes == 1) {
                m_first_object = kind == Kind::Object;
                m_first_paragraph = false;
                m_first_content = Content::Missing;
                if (kind == Kind::Object)
                    return Role::First;
            }
            return Role::Other;
        case Role::First:
            if (m_keys.back() == "type") {
                m_first_paragraph = text && *text == "paragraph";
            } else if (m_keys.back() == "content") {
                m_first_content = kind == Kind::Array ? Content::Empty : Content::NotArray;
                if (kind == Kind::Array)
                    return Role::FirstContent;
            }
            return Role::Other;
        case Role::FirstContent:
            m_first_content = Content::Filled;
            return Role::Other;
        case Role::Other:
            return Role::Other;
        }
        return Role::Other;
    }

    std::vector<Role> m_roles;
    std::vector<std::string> m_keys; // per open container: its current key
    bool m_root_object = false;
    bool m_doc_type = false;
    Content m_doc_content = Content::Missing;
    std::size_t m_nodes = 0;
    bool m_first_object = false;
    bool m_first_paragraph = false;
    Content m_first_content = Content::Missing;
};


// Whether the text, read as the JSON it must be to be an empty document, is a document
// whose last "content" member is an array of two or more nodes: then it is no empty
// document, and neither is it when it is not JSON at all. One pass that finds only the
// strings, the nesting and the commas, so that a document the writer filled costs no
// reading of its events. False whenever it cannot tell (a member of the document whose
// key is written with escapes may be "content"): the whole reading then decides.
bool surely_filled(std::string_view text)
{
    const char* p = text.data();
    const char* const end = p + text.size();
    std::size_t depth = 0;
    bool key_next = false;      // in the document (depth 1), a key comes next
    bool content_next = false;  // the value of the document's "content" comes next
    bool first_next = false;    // the first node of that array comes next
    bool in_content = false;    // in that array
    bool filled = false;        // the document's latest "content" is an array of 2 or more
    std::size_t nodes = 0;
    while (p != end) {
        const char c = *p++;
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ':')
            continue;
        // A value begins where one is awaited.
        if (content_next) {
            content_next = false;
            in_content = c == '[';
            first_next = in_content;
            nodes = 0;
            filled = false;
        } else if (first_next) {
            first_next = false;
            if (c != ']')
                nodes = 1;
        }
        switch (c) {
        case '"': {
            const char* const from = p;
            bool escaped = false;
            for (;;) {
                const auto* quote = static_cast<const char*>(std::memchr(p, '"', static_cast<std::size_t>(end - p)));
                if (quote == nullptr)
                    return false;
                const auto* backslash = static_cast<const char*>(std::memchr(p, '\\', static_cast<std::size_t>(quote - p)));
                if (backslash == nullptr) {
                    p = quote + 1;
                    break;
                }
                escaped = true;
                p = backslash + 2;
                if (p > end)
                    return false;
            }
            if (key_next && depth == 1) {
                key_next = false;
                const std::string_view key(from, static_cast<std::size_t>(p - 1 - from));
                if (escaped)
                    return false;
                content_next = key == "content";
            }
            break;
        }
        case '{':
        case '[':
            if (++depth == 1)
                key_next = c == '{';
            break;
        case '}':
        case ']':
            if (depth == 2 && in_content) {
                in_content = false;
                filled = nodes >= 2;
            }
            if (depth-- == 0)
                return false;
            break;
        case ',':
            if (depth == 1)
                key_next = true;
            else if (depth == 2 && in_content)
                ++nodes;
            break;
        default:
            break;
        }
    }
    return filled;
}

} // namespace

bool is_empty_doc_json(std::string_view text)
{
    // What does not open an object is no document (and most saved texts are HTML).
    const auto start = text.find_first_not_of(" \t\n\r");
    if (start == std::string_view::npos || text[start] != '{')
        return false;
    if (surely_filled(text))
        return false;
    EmptyDocSax sax;
    return read_json(text, sax).has_value() && sax.empty_document();
}

} // namespace folvane::utils
