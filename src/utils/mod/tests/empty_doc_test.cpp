#include "folvane/utils/empty_doc.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using folvane::utils::is_empty_doc_json;

namespace {

// The answer of a parsed tree, as the test was first written: what the stream must match.
bool tree_answer(std::string_view text)
{
    const auto has_type = [](const nlohmann::json& node, std::string_view type) {
        if (!node.is_object())
            return false;
        auto it = node.find("type");
        return it != node.end() && it->is_string() && it->get_ref<const std::string&>() == type;
    };
    const auto lacks_content = [](const nlohmann::json& node) {
        auto it = node.find("content");
        return it == node.end() || !it->is_array() || it->empty();
    };
    auto doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !has_type(doc, "doc"))
        return false;
    if (lacks_content(doc))
        return true;
    const auto& content = doc["content"];
    return content.size() < 2 && has_type(content[0], "paragraph") && lacks_content(content[0]);
}

} // namespace

TEST(EmptyDoc, AnswersAsTheParsedTreeDoes)
{
    std::string long_doc = R"({"type":"doc","content":[)";
    for (int i = 0; i < 2000; ++i)
        long_doc += std::string(i ? "," : "") + R"({"type":"paragraph","content":[{"type":"text","text":"word"}]})";
    long_doc += "]}";
    const struct {
        std::string text;
        bool empty;
    } cases[] = {
        {R"({"type":"doc"})", true},
        {R"({"type":"doc","content":[]})", true},
        {R"({"type":"doc","content":"x"})", true}, // content not an array
        {R"({"type":"doc","content":{"type":"paragraph"}})", true},
        {R"({"type":"doc","content":[{"type":"paragraph"}]})", true},
        {R"({"type":"doc","content":[{"type":"paragraph","content":[]}]})", true},
        {R"({"type":"doc","content":[{"type":"paragraph","content":null,"attrs":{"content":[1]}}]})", true},
        {R"({"content":[{"content":[],"type":"paragraph"}],"type":"doc"})", true}, // any key order
        {" \n {\"type\" : \"doc\" , \"content\" : [ ] } \t", true},
        {R"({"\u0074ype":"doc"})", true}, // an escaped key is the same key
        // a later value of a key replaces an earlier one
        {R"({"type":"doc","content":[{"type":"paragraph"},{"type":"paragraph"}],"content":[]})", true},
        {R"({"type":"doc","content":[],"content":[{"type":"heading"}]})", false},
        {R"({"type":"book","type":"doc"})", true},
        {R"({"type":"doc","type":"book"})", false},
        {R"({"type":"doc","content":[{"type":"paragraph","content":[1],"content":[]}]})", true},
        {R"({"type":"doc","content":[{"type":"heading","type":"paragraph"}]})", true},
        // content
        {R"({"type":"doc","content":[{"type":"paragraph","content":[{"type":"text","text":"a"}]}]})", false},
        {R"({"type":"doc","content":[{"type":"heading"}]})", false},
        {R"({"type":"doc","content":[{"type":"paragraph"},{"type":"paragraph"}]})", false},
        {R"({"type":"doc","content":[7]})", false},
        {R"({"type":"doc","content":[[{"type":"paragraph"}]]})", false},
        {R"({"type":"doc","content":[{"type":"paragraph","content":{}}]})", true}, // not an array
        {long_doc, false},
        // not documents
        {R"({"type":"Doc"})", false},
        {R"({"type":["doc"]})", false},
        {R"([{"type":"doc"}])", false},
        {R"({"type":"doc"} {"type":"doc"})", false}, // a second value after the first
        {R"({"type":"doc","content":[])", false},    // cut off
        {"{\"type\":\"doc\",\"x\":\"\xff\"}", false}, // not UTF-8
        {"<p></p>", false},
        {"not json", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 80));
        EXPECT_EQ(tree_answer(c.text), c.empty);
        EXPECT_EQ(is_empty_doc_json(c.text), c.empty);
    }
}
