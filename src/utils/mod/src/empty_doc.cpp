// The test reads the text as a stream of JSON events and keeps only the few facts it
// decides on; no tree is built, so a long document costs one pass of the lexer and
// nothing else. It answers exactly as reading the whole tree would, duplicate keys
// included (a later value of a key replaces an earlier one, as in a parsed tree).
#include "folvane/utils/empty_doc.hpp"

#include <nlohmann/json.hpp>

#include <vector>

namespace folvane::utils {

namespace {

using nlohmann::json;

enum class Role {
    Doc,          // the outermost object
    DocContent,   // the array under the document's latest "content"
    First,        // the first node of that array, when it is an object
    FirstContent, // the array under that node's latest "content"
    Other,
};

enum class Content { Missing, NotArray, Empty, Filled };

class EmptyDocSax {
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

    // --- the parser's events ---
    bool null() { return scalar(nullptr); }
    bool boolean(bool) { return scalar(nullptr); }
    bool number_integer(json::number_integer_t) { return scalar(nullptr); }
    bool number_unsigned(json::number_unsigned_t) { return scalar(nullptr); }
    bool number_float(json::number_float_t, const json::string_t&) { return scalar(nullptr); }
    bool string(json::string_t& value) { return scalar(&value); }
    bool binary(json::binary_t&) { return scalar(nullptr); }
    bool key(json::string_t& name)
    {
        m_keys.back() = name;
        return true;
    }
    bool start_object(std::size_t) { return open(false); }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(true); }
    bool end_array() { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

private:
    enum class Kind { Scalar, Object, Array };

    // A value arrives where the innermost container and its current key say; the
    // role of the value when it is a container.
    Role arrive(Kind kind, const json::string_t* text)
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

    bool scalar(const json::string_t* text)
    {
        (void)arrive(Kind::Scalar, text);
        return true;
    }
    bool open(bool array)
    {
        m_roles.push_back(arrive(array ? Kind::Array : Kind::Object, nullptr));
        m_keys.emplace_back();
        return true;
    }
    bool close()
    {
        m_roles.pop_back();
        m_keys.pop_back();
        return true;
    }

    std::vector<Role> m_roles;
    std::vector<json::string_t> m_keys; // per open container: its current key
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
    return json::sax_parse(text, &sax) && sax.empty_document();
}

} // namespace folvane::utils
