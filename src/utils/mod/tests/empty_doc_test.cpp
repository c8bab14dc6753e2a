#include "folvane/utils/empty_doc.hpp"
#include "folvane/utils/json_events.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>

#include <cmath>
#include <string>
#include <vector>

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

struct Case {
    std::string text;
    bool empty;
};

// Documents and texts that are none, with the answer of the blank test.
std::vector<Case> cases()
{
    std::string long_doc = R"({"type":"doc","content":[)";
    for (int i = 0; i < 2000; ++i)
        long_doc += std::string(i ? "," : "") + R"({"type":"paragraph","content":[{"type":"text","text":"word"}]})";
    long_doc += "]}";
    return {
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
        // what a document of two nodes or more leaves to the last "content" and to the strings
        {long_doc.substr(0, long_doc.size() - 1) + R"(,"content":[]})", true},
        {long_doc.substr(0, long_doc.size() - 1) + R"(,"cont\u0065nt":[]})", true},
        {long_doc.substr(0, long_doc.size() - 1) + R"(,"content":"x"})", true},
        {long_doc.substr(0, long_doc.size() - 1) + R"(,"content":[{"type":"paragraph"}]})", true},
        {long_doc.substr(0, long_doc.size() - 1) + R"(,"content":[1,2],"x":1})", false},
        {R"({"type":"doc","attrs":{"content":[1,2]}})", true},
        {R"({"type":"doc","content":[{"type":"paragraph","x":"a,b],[\"c,d"}]})", true},
        {R"({"type":"doc","content":[{"type":"paragraph","x":[1,2,{"y":[3,4]}]}]})", true},
        {R"({"type":"doc","content":[{"type":"paragraph"},{"type":"paragraph"}]} x)", false},
        {R"({"type":"doc","content":[{"type":"paragraph"},{"type":"paragraph"}])", false},
        {R"({"type":"doc","content":[{"type":"paragraph"} , {"type":"paragraph"}]]})", false},
        {R"({"type":"doc","content":[{"type":"paragraph"},{"type":"paragraph"}],"s":"\q"})", false},
        // not documents
        {R"({"type":"Doc"})", false},
        {R"({"type":["doc"]})", false},
        {R"([{"type":"doc"}])", false},
        {R"({"type":"doc"} {"type":"doc"})", false}, // a second value after the first
        {R"({"type":"doc","content":[])", false},    // cut off
        {"{\"type\":\"doc\",\"x\":\"\xff\"}", false}, // not UTF-8
        // what the reader must refuse or accept exactly as the parser does
        {R"({"type":"doc","n":[0,-0,1.5,-2e3,1E+2,3e-400,12345678901234567890123]})", true},
        {R"({"type":"doc","n":1e400})", false}, // overflows a double
        {R"({"type":"doc","n":-1.5E309})", false},
        {R"({"type":"doc","n":0.0001e309})", true}, // 1e305
        {R"({"type":"doc","n":01})", false},
        {R"({"type":"doc","n":1.})", false},
        {R"({"type":"doc","n":.5})", false},
        {R"({"type":"doc","n":+1})", false},
        {R"({"type":"doc","n":1e})", false},
        {R"({"type":"doc","n":-})", false},
        {R"({"type":"doc","b":[true,false,null]})", true},
        {R"({"type":"doc","b":tru})", false},
        {R"({"type":"doc","b":nulls})", false},
        {R"({"type":"doc","s":"\"\\\/\b\f\n\r\t\u00e9\ud83d\ude00"})", true},
        {R"({"type":"doc","s":"\x"})", false}, // no such escape
        {R"({"type":"doc","s":"\u12"})", false},
        {R"({"type":"doc","s":"\ud83d"})", false}, // a high surrogate alone
        {R"({"type":"doc","s":"\ude00"})", false}, // a low surrogate alone
        {R"({"type":"\u0064oc"})", true},
        {R"({"type":"do\"c"})", false},
        {"{\"type\":\"doc\",\"s\":\"a\tb\"}", false}, // a control character in a string
        {"{\"type\":\"doc\",\"s\":\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\"}", true},
        {"{\"type\":\"doc\",\"s\":\"\xc0\xaf\"}", false},         // overlong
        {"{\"type\":\"doc\",\"s\":\"\xed\xa0\x80\"}", false},     // a surrogate in UTF-8
        {"{\"type\":\"doc\",\"s\":\"\xf4\x90\x80\x80\"}", false}, // beyond U+10FFFF
        {"{\"type\":\"doc\",\"s\":\"\xe2\x82\"}", false},         // a sequence cut short
        {"{\"type\":\"doc\",\"s\":\"\xe2\x82\xc0\"}", false},     // a third byte that continues nothing
        {"{\"type\":\"doc\",\"s\":\"\xf0\x9f\x98\x7f\"}", false}, // a fourth one below the continuations
        {R"({"type":"doc",})", false},
        {R"({"type":"doc","content":[,]})", false},
        {R"({"type":"doc","content":[1,]})", false},
        {R"({"type" "doc"})", false},
        {R"({type:"doc"})", false},
        {R"({"type":"doc"}/*c*/)", false},
        {std::string(R"({"type":"doc","x":)") + std::string(10000, '[') + std::string(10000, ']') + "}", true},
        {"<p></p>", false},
        {"not json", false},
        {"", false},
    };
}

// The same value, the same kinds of numbers included (== takes 1 and 1u as equal).
bool same_tree(const nlohmann::ordered_json& a, const nlohmann::ordered_json& b)
{
    if (a.type() != b.type() || a.size() != b.size())
        return false;
    if (a.is_object()) {
        auto x = a.begin();
        for (auto y = b.begin(); y != b.end(); ++x, ++y)
            if (x.key() != y.key() || !same_tree(*x, *y))
                return false;
        return true;
    }
    if (a.is_array()) {
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!same_tree(a[i], b[i]))
                return false;
        return true;
    }
    return a == b || (a.is_number_float() && std::isnan(a.get<double>()) && std::isnan(b.get<double>()));
}

} // namespace

TEST(EmptyDoc, AnswersAsTheParsedTreeDoes)
{
    for (const auto& c : cases()) {
        SCOPED_TRACE(c.text.substr(0, 80));
        EXPECT_EQ(tree_answer(c.text), c.empty);
        EXPECT_EQ(is_empty_doc_json(c.text), c.empty);
    }
}

TEST(ParseJson, BuildsTheTreeTheLibraryBuilds)
{
    const nlohmann::ordered_json document = {{"type", "doc"}, {"content", std::string(20000, 'w') + "\"\n\u00e9"}};
    std::vector<std::string> texts = {
        R"({"a":1,"b":-1,"c":18446744073709551615,"d":18446744073709551616,"e":-9223372036854775808,)"
        R"("f":-9223372036854775809,"g":1.5,"h":-0,"i":3e-400,"j":0.1,"k":1E2,"l":[true,false,null,{}],"a":2})",
        " [ 1 , \"x\" , [ ] ] ",
        R"("only a string")",
        "12",
        R"({"nodeId":"n","content":)" + nlohmann::ordered_json(document.dump()).dump() + "}",
        R"({"s":"\\","t":"\"","u":"\/","v":"\\\"\/\\"})",
        R"({"s":"\"})",
    };
    for (const auto& c : cases())
        texts.push_back(c.text);
    // Each kind of byte a string treats apart, at every place of a long run of plain ones
    // (which are read several at a time): refused, ending the string or taken as it is;
    // before more plain bytes, last in the string, and three times in a row.
    for (const std::string special :
         {"\t", "\x01", "\x1f", " ", "\x7f", "\"", "\\n", "\\", "\\\"", "\\\\", "\\/", "\xc3\xa9", "\xff", "\\b\\f\\r\\t",
          "\\u0000", "\\u00e9", "\\u20AC", "\\ud83d\\uDE00", "\\u0041\\\"", "\\uD83D"})
        for (std::size_t at = 0; at < 17; ++at) {
            const auto before = R"({"s":")" + std::string(at, 'a');
            texts.push_back(before + special + std::string(24, 'b') + R"("})");
            texts.push_back(before + special + R"("})");
            texts.push_back(before + special + special + special + R"(b"})");
        }
    for (const auto& text : texts) {
        SCOPED_TRACE(text.substr(0, 80));
        const auto library = nlohmann::ordered_json::parse(text, nullptr, false);
        const auto ours = folvane::utils::parse_json(text, std::numeric_limits<std::size_t>::max());
        ASSERT_EQ(ours.has_value(), !library.is_discarded());
        if (ours) {
            EXPECT_TRUE(same_tree(*ours, library)) << ours->dump();
        }
    }
}
