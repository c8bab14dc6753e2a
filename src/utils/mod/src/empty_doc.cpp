// The test reads the text once, as a stream of JSON events, and keeps only the few facts
// it decides on; no tree is built and no string is copied but the keys and the node
// types it compares, so a long document costs one pass over its bytes. It answers
// exactly as reading the whole tree would, duplicate keys included (a later value of a
// key replaces an earlier one, as in a parsed tree).
#include "folvane/utils/empty_doc.hpp"

#include "folvane/utils/json_events.hpp"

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


} // namespace

bool is_empty_doc_json(std::string_view text)
{
    // What does not open an object is no document (and most saved texts are HTML).
    const auto start = text.find_first_not_of(" \t\n\r");
    if (start == std::string_view::npos || text[start] != '{')
        return false;
    EmptyDocSax sax;
    return read_json(text, sax).has_value() && sax.empty_document();
}

} // namespace folvane::utils
