// Hex digits of bytes, the slug character pass and the HTML of a run of blocks.
#include "folvane/utils/hex_encode.hpp"
#include "folvane/utils/nodes_html.hpp"
#include "folvane/utils/slug_chars.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace folvane::utils {
namespace {

TEST(HexEncode, TwoLowerCaseDigitsPerByteAppended)
{
    const struct {
        std::vector<unsigned char> bytes;
        const char* hex;
    } cases[] = {
        {{}, "prefix:"},
        {{0x00}, "prefix:00"},
        {{0x0f, 0xa0}, "prefix:0fa0"},
        {{0xff, 0x10, 0x09}, "prefix:ff1009"},
    };
    for (const auto& c : cases) {
        std::string out = "prefix:";
        hex_encode(c.bytes, out);
        EXPECT_EQ(out, c.hex);
    }
}

TEST(SlugChars, OneCharacterPerCharacter)
{
    const struct {
        const char* text;
        const char* slug;
    } cases[] = {
        {"Chapter 1: \xc3\x9cnder", "chapter-1--\xc3\x9cnder"}, // Ü keeps its case
        {"A_b", "a-b"},
        {"\xc3\x87" "a", "\xc3\x87" "a"},                            // Ça
        {"  x  ", "--x--"},                                        // runs stay
        {"\xe2\x85\xa0\xc2\xbd\xd9\xa3", "\xe2\x85\xa0\xc2\xbd\xd9\xa3"}, // Ⅰ (Nl), ½ (No), ٣ (Nd)
        {"\xe6\x97\xa5\xe6\x9c\xac", "\xe6\x97\xa5\xe6\x9c\xac"},      // 日本: Alphabetic
        {"a\xe2\x80\x94" "b\xf0\x9f\x98\x80", "a-b-"},                 // em dash and emoji: one hyphen each
        {"tab\there", "tab-here"},
        {"bad\xff\xfe" "byte", "bad--byte"},                           // each ill-formed byte is one character
        {"", ""},
    };
    for (const auto& c : cases) {
        std::string out = ">";
        slug_chars(c.text, out);
        EXPECT_EQ(out, std::string(">") + c.slug) << c.text;
    }
}

TEST(AppendNodesHtml, ConcatenatesEscapedBlocks)
{
    const auto blocks = nlohmann::ordered_json::parse(R"([
        {"type":"heading","attrs":{"level":1},"content":[{"type":"text","text":"Tom & <Jerry>"}]},
        {"type":"image"},
        {"type":"paragraph","content":[{"type":"text","text":"x"}]}])");
    std::string out = "<body>\n";
    append_nodes_html(blocks.get_ref<const nlohmann::ordered_json::array_t&>(), out);
    EXPECT_EQ(out, "<body>\n<h1>Tom &amp; &lt;Jerry&gt;</h1>\n<p>x</p>\n");
    append_nodes_html({}, out);
    EXPECT_EQ(out, "<body>\n<h1>Tom &amp; &lt;Jerry&gt;</h1>\n<p>x</p>\n");
}

} // namespace
} // namespace folvane::utils
