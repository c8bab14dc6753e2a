// css_color_names.cpp - the table of CSS colour names with their hex values, found by
// binary search; keep it sorted by name.
#include "css_color_names.hpp"

#include <algorithm>
#include <array>

namespace folvane::utils::tessary_converter {

namespace {

// Resolves a lower-case colour name to its six hex digits by exact byte comparison. Folding case
// is left to the caller; css_color_to_markup lowers the text before it asks. The table is a
// constant whose views point at string literals, so a result stays valid for the whole run and
// lookups share no changing state. The array's size is fixed: one entry too many does not compile,
// while one too few leaves an empty name at the end, which sorts before the real names and breaks
// the order the search relies on.
struct NamedColor {
    // The sort key, in lower case and compared byte by byte. Two spellings of one colour, such as
    // "gray" and "grey", need an entry each.
    std::string_view name;
    // Six lower-case digits without a leading "#", which rgb_call puts in front. Values may
    // repeat: "aqua" and "cyan" both hold 00ffff.
    std::string_view hex;
};

// Sorted by name, for the binary search.
constexpr std::array<NamedColor, 148> named_colors = {{
    {"aliceblue", "f0f8ff"}, {"antiquewhite", "faebd7"}, {"aqua", "00ffff"}, {"aquamarine", "7fffd4"},
    {"azure", "f0ffff"}, {"beige", "f5f5dc"}, {"bisque", "ffe4c4"}, {"black", "000000"},
    {"blanchedalmond", "ffebcd"}, {"blue", "0000ff"}, {"blueviolet", "8a2be2"}, {"brown", "a52a2a"},
    {"burlywood", "deb887"}, {"cadetblue", "5f9ea0"}, {"chartreuse", "7fff00"}, {"chocolate", "d2691e"},
    {"coral", "ff7f50"}, {"cornflowerblue", "6495ed"}, {"cornsilk", "fff8dc"}, {"crimson", "dc143c"},
    {"cyan", "00ffff"}, {"darkblue", "00008b"}, {"darkcyan", "008b8b"}, {"darkgoldenrod", "b8860b"},
    {"darkgray", "a9a9a9"}, {"darkgreen", "006400"}, {"darkgrey", "a9a9a9"}, {"darkkhaki", "bdb76b"},
    {"darkmagenta", "8b008b"}, {"darkolivegreen", "556b2f"}, {"darkorange", "ff8c00"},
    {"darkorchid", "9932cc"}, {"darkred", "8b0000"}, {"darksalmon", "e9967a"}, {"darkseagreen", "8fbc8f"},
    {"darkslateblue", "483d8b"}, {"darkslategray", "2f4f4f"}, {"darkslategrey", "2f4f4f"},
    {"darkturquoise", "00ced1"}, {"darkviolet", "9400d3"}, {"deeppink", "ff1493"}, {"deepskyblue", "00bfff"},
    {"dimgray", "696969"}, {"dimgrey", "696969"}, {"dodgerblue", "1e90ff"}, {"firebrick", "b22222"},
    {"floralwhite", "fffaf0"}, {"forestgreen", "228b22"}, {"fuchsia", "ff00ff"}, {"gainsboro", "dcdcdc"},
    {"ghostwhite", "f8f8ff"}, {"gold", "ffd700"}, {"goldenrod", "daa520"}, {"gray", "808080"},
    {"green", "008000"}, {"greenyellow", "adff2f"}, {"grey", "808080"}, {"honeydew", "f0fff0"},
    {"hotpink", "ff69b4"}, {"indianred", "cd5c5c"}, {"indigo", "4b0082"}, {"ivory", "fffff0"},
    {"khaki", "f0e68c"}, {"lavender", "e6e6fa"}, {"lavenderblush", "fff0f5"}, {"lawngreen", "7cfc00"},
    {"lemonchiffon", "fffacd"}, {"lightblue", "add8e6"}, {"lightcoral", "f08080"}, {"lightcyan", "e0ffff"},
    {"lightgoldenrodyellow", "fafad2"}, {"lightgray", "d3d3d3"}, {"lightgreen", "90ee90"},
    {"lightgrey", "d3d3d3"}, {"lightpink", "ffb6c1"}, {"lightsalmon", "ffa07a"}, {"lightseagreen", "20b2aa"},
    {"lightskyblue", "87cefa"}, {"lightslategray", "778899"}, {"lightslategrey", "778899"},
    {"lightsteelblue", "b0c4de"}, {"lightyellow", "ffffe0"}, {"lime", "00ff00"}, {"limegreen", "32cd32"},
    {"linen", "faf0e6"}, {"magenta", "ff00ff"}, {"maroon", "800000"}, {"mediumaquamarine", "66cdaa"},
    {"mediumblue", "0000cd"}, {"mediumorchid", "ba55d3"}, {"mediumpurple", "9370db"},
    {"mediumseagreen", "3cb371"}, {"mediumslateblue", "7b68ee"}, {"mediumspringgreen", "00fa9a"},
    {"mediumturquoise", "48d1cc"}, {"mediumvioletred", "c71585"}, {"midnightblue", "191970"},
    {"mintcream", "f5fffa"}, {"mistyrose", "ffe4e1"}, {"moccasin", "ffe4b5"}, {"navajowhite", "ffdead"},
    {"navy", "000080"}, {"oldlace", "fdf5e6"}, {"olive", "808000"}, {"olivedrab", "6b8e23"},
    {"orange", "ffa500"}, {"orangered", "ff4500"}, {"orchid", "da70d6"}, {"palegoldenrod", "eee8aa"},
    {"palegreen", "98fb98"}, {"paleturquoise", "afeeee"}, {"palevioletred", "db7093"},
    {"papayawhip", "ffefd5"}, {"peachpuff", "ffdab9"}, {"peru", "cd853f"}, {"pink", "ffc0cb"},
    {"plum", "dda0dd"}, {"powderblue", "b0e0e6"}, {"purple", "800080"}, {"rebeccapurple", "663399"},
    {"red", "ff0000"}, {"rosybrown", "bc8f8f"}, {"royalblue", "4169e1"}, {"saddlebrown", "8b4513"},
    {"salmon", "fa8072"}, {"sandybrown", "f4a460"}, {"seagreen", "2e8b57"}, {"seashell", "fff5ee"},
    {"sienna", "a0522d"}, {"silver", "c0c0c0"}, {"skyblue", "87ceeb"}, {"slateblue", "6a5acd"},
    {"slategray", "708090"}, {"slategrey", "708090"}, {"snow", "fffafa"}, {"springgreen", "00ff7f"},
    {"steelblue", "4682b4"}, {"tan", "d2b48c"}, {"teal", "008080"}, {"thistle", "d8bfd8"},
    {"tomato", "ff6347"}, {"turquoise", "40e0d0"}, {"violet", "ee82ee"}, {"wheat", "f5deb3"},
    {"white", "ffffff"}, {"whitesmoke", "f5f5f5"}, {"yellow", "ffff00"}, {"yellowgreen", "9acd32"},
}};

} // namespace

// Gives an empty optional for a name not in the table, the empty string included: that one lands
// on "aliceblue" and fails the comparison of names.
std::optional<std::string_view> css_color_name_hex(std::string_view lower_name)
{
    // Finds the first entry whose name is not less than the one sought, in at most eight
    // comparisons for 148 entries. "red" lands on itself, "reddish" on "rosybrown".
    const auto found = std::lower_bound(named_colors.begin(), named_colors.end(), lower_name,
                                        [](const NamedColor& color, std::string_view name) { return color.name < name; });
    // The test for the end must come first, since there is no entry to read there: "zinc" sorts
    // after "yellowgreen" and gives the end. The second test turns away a mere neighbour, as with
    // "reddish".
    if (found == named_colors.end() || found->name != lower_name)
        return std::nullopt;
    // The view refers to the table and not to the argument, so it outlives the caller's string.
    return found->hex;
}

} // namespace folvane::utils::tessary_converter
