// Colours as scripts make them: the constructors and their messages, the methods,
// representations that evaluate back to the same colour, and the named colours.
#include "script_cases.hpp"

namespace {

using namespace tessary::visualize::testing;

// The second text of a row is either the representation of the resulting colour or an error with
// its line and column. The first character of a source counts as column 10, so a complaint about
// the whole call reads 1:10 and one about the first argument of rgb, four characters later, reads
// 1:14. Changing what the harness puts before the source shifts the columns in this file and in
// the gradient rows.
TEST(ColorScript, Constructors)
{
    // Short hex doubles its digits: #abc is aa, bb, cc, or 170, 187 and 204 of 255, hence 66.67%,
    // 73.33% and 80%. Components are positional only, so a named red still leaves red missing. In
    // oklab a ratio of 100% means 0.4, which turns 50% into 0.2 and -25% into -0.1, while plain
    // numbers pass through unclamped. Hues wrap, so 400deg becomes 40deg. Equality allows for
    // rounding to bytes, since 39.2% of 255 is 99.96 and matches 100, but colours of different
    // spaces are unequal even when both are black.
    expect_values({
        {"rgb(\"#fff\") == rgb(\"FFFFFF\")", "true"},
        {"rgb(\"#ffffff80\")", "rgb(\"#ffffff80\")"},
        {"rgb(\"#abc\").components()", "(66.67%, 73.33%, 80%, 100%)"},
        {"rgb(\"#12345\")", "1:14: color string has wrong length\n"},
        {"rgb(\"#ggg\")", "1:14: color string contains non-hexadecimal letters\n"},
        {"rgb(255, 0, 0, 128)", "rgb(\"#ff000080\")"},
        {"rgb(256, 0, 0)", "1:14: number must be between 0 and 255\n"},
        {"rgb(-1, 0, 0)", "1:14: number must be between 0 and 255\n"},
        {"rgb(101%, 0%, 0%)", "1:14: ratio must be between 0% and 100%\n"},
        {"rgb(1.5, 0, 0)", "1:14: expected integer or ratio, found float\n"},
        {"rgb(10, 20)", "1:10: missing argument: blue component\n"},
        {"rgb(red: 10, green: 20, blue: 30)", "1:10: missing argument: red component\n"},
        {"rgb(10, 20, 30, alpha: 50%)", "1:26: unexpected argument: alpha\n"},
        {"rgb(1, 2, 3, blue)", "1:14: unexpected argument\n"},
        {"cmyk(10%, 20%, 30%)", "1:10: missing argument: key/black component\n"},
        {"cmyk(10%, 20%, 30%, 40%, 50%)", "1:35: unexpected argument\n"},
        {"oklab(50%, 50%, -25%)", "oklab(50%, 0.2, -0.1)"},
        {"oklab(50%, 1.5, 0)", "oklab(50%, 1.5, 0)"},
        {"oklch(70%, 0.1, 400deg)", "oklch(70%, 0.1, 40deg)"},
        {"luma()", "luma(100%)"},
        {"luma(\"x\")", "luma(100%)"},
        {"luma(50%, 128)", "1:20: expected ratio, found integer\n"},
        {"cmyk(red)", "cmyk(0%, 74.51%, 78.82%, 0%)"},
        {"luma(red).components().len()", "2"},
        {"color.hsl(30deg, 50%, 50%, 50%)", "color.hsl(30deg, 50%, 50%, 50%)"},
        {"color.linear-rgb(255, 0, 0)", "color.linear-rgb(100%, 0%, 0%)"},
        {"rgb(100, 0, 0) == rgb(39.2%, 0%, 0%)", "true"},
        {"luma(0) == rgb(0, 0, 0)", "false"},
        // Floats beyond the 32-bit range are narrowed to infinity, never undefined.
        {"oklab(50%, 1e300, -1e300)", "oklab(50%, float.inf, -float.inf)"},
    });
}

// These rows hold three rules together: an operation may take a space to work in, some spaces
// refuse some operations with a message, and ratios outside 0% to 100% are clamped or reversed
// instead of refused. A negative darken is a lighten, and a negative opacify is a transparentize.
TEST(ColorScript, Operations)
{
    // Darkening rgb scales the components, so 40%, 60%, 80% at 50% gives 20%, 30%, 40%, printed as
    // 33, 4c, 66. Negating cmyk complements the three inks and keeps black. Mixing divides by the
    // sum of the weights, which must be positive and finite. Weights 2 and -1 sum to 1, so green
    // is 2 * 65 - 116 = 14, printed 0e, while red at 510 and blue at -109 are clamped to ff and
    // 00. Hues take the short way round, so 10deg and 350deg meet at 0deg. Alpha is averaged
    // separately and does not weight the other components.
    expect_values({
        {"rgb(40%, 60%, 80%).darken(50%)", "rgb(\"#334c66\")"},
        {"rgb(40%, 60%, 80%).darken(-50%) == rgb(40%, 60%, 80%).lighten(50%)", "true"},
        {"rgb(40%, 60%, 80%).lighten(0%) == rgb(40%, 60%, 80%)", "true"},
        {"rgb(40%, 60%, 80%).lighten(250%)", "rgb(\"#ffffff\")"},
        {"rgb(40%, 60%, 80%).lighten(1e300 * 1%)", "rgb(\"#ffffff\")"},
        {"color.mix((red, 1e300 * 1%), (blue, 1e300 * 1%))", "1:10: sum of weights must be positive\n"},
        {"color.hsl(30deg, 50%, 40%).darken(50%)", "color.hsl(30deg, 50%, 20%)"},
        {"cmyk(10%, 20%, 30%, 40%).lighten(100%)", "cmyk(0%, 0%, 0%, 0%)"},
        {"cmyk(10%, 20%, 30%, 40%).darken(100%)", "cmyk(100%, 100%, 100%, 100%)"},
        {"luma(50%).saturate(10%)", "1:10: cannot saturate grayscale color\n  hint: try converting your color to RGB first\n"},
        {"luma(50%).desaturate(10%)", "1:10: cannot desaturate grayscale color\n  hint: try converting your color to RGB first\n"},
        {"rgb(80%, 40%, 40%).saturate(50%).space() == rgb", "true"},
        {"color.hsl(180deg, 50%, 50%).negate(space: color.hsl)", "color.hsl(0deg, 50%, 50%)"},
        {"color.hsl(180deg, 50%, 50%).negate(space: color.hsl).components().first()", "0deg"},
        {"cmyk(10%, 20%, 30%, 40%).negate(space: cmyk)", "cmyk(90%, 80%, 70%, 40%)"},
        {"yellow.negate(space: rgb)", "rgb(\"#0023ff\")"},
        {"red.rotate(20deg).space() == rgb", "true"},
        {"red.rotate(20deg, space: rgb)", "1:10: this colorspace does not support hue rotation\n"},
        {"red.transparentize(50%)", "rgb(\"#ff413680\")"},
        {"red.transparentize(50%).opacify(100%)", "rgb(\"#ff4136\")"},
        {"red.opacify(-50%) == red.transparentize(50%)", "true"},
        {"cmyk(1%, 2%, 3%, 4%).opacify(10%)", "1:10: CMYK does not have an alpha component\n"},
        {"cmyk(1%, 2%, 3%, 4%).space() == cmyk", "true"},
        {"rgb(40%, 60%, 80%).components(alpha: false)", "(40%, 60%, 80%)"},
        {"cmyk(1%, 2%, 3%, 4%).components(alpha: false).len()", "4"},
        {"luma(20%).components(alpha: false)", "(20%,)"},
        {"red.to-hex()", "\"#ff4136\""},
        {"rgb(50%, 50%, 50%, 50%).to-hex()", "\"#80808080\""},
        {"color.mix(red, blue, white, space: color.hsl)", "1:10: cannot mix more than two colors in a hue-based space\n"},
        {"color.mix(color.hsv(10deg, 50%, 50%), color.hsv(350deg, 50%, 50%), space: color.hsv)",
         "color.hsv(0deg, 50%, 50%)"},
        {"color.mix((red, 0), (blue, 0))", "1:10: sum of weights must be positive\n"},
        {"color.mix()", "1:10: sum of weights must be positive\n"},
        {"color.mix((red, 2), (blue, -1), space: rgb)", "rgb(\"#ff0e00\")"},
        {"color.mix((red, 70%), (blue, 30%)).to-hex() == color.mix((red, 7), (blue, 3)).to-hex()", "true"},
        {"color.mix((red,))", "1:20: expected a color or color-weight pair\n"},
        {"color.mix((red, \"x\"))", "1:20: expected float or ratio, found string\n"},
        {"color.mix(1)", "1:20: expected color or array, found integer\n"},
        {"red.mix(blue).space() == oklab", "true"},
        {"color.mix((red, 1), (blue, float.nan))", "1:10: sum of weights must be positive\n"},
        {"color.mix((red, float.inf), (blue, 1))", "1:10: sum of weights must be positive\n"},
        {"color.mix(luma(20%, 20%), luma(40%, 60%), space: luma)", "luma(30%, 40%)"},
        {"red.negate(space: \"hsl\")",
         "1:28: expected `rgb`, `luma`, `cmyk`, `oklab`, `oklch`, `color.linear-rgb`, `color.hsl`, or `color.hsv`, "
         "found string\n"},
        {"red.negate(space: calc.abs)",
         "1:28: expected `rgb`, `luma`, `cmyk`, `oklab`, `oklch`, `color.linear-rgb`, `color.hsl`, or `color.hsv`\n"},
    });
}

// Printing rounds, so a colour and its text need not agree in the last digits. What must hold is
// that the text is valid script and that printing it once more changes nothing.
TEST(ColorScript, RepresentationsEvaluateBack)
{
    // Plain oklab numbers keep three decimals, so 0.12345 prints as 0.123 and -0.0001 as -0 with
    // its sign. Degrees keep two, which lets 359.996deg print as 360deg although the hue itself
    // lies below a full turn. A negative hue is wrapped before printing, so -90deg becomes 270deg.
    expect_values({
        {"luma(50%, 50%)", "luma(50%, 50%)"},
        {"rgb(100%, 0%, 0%, 50%)", "rgb(\"#ff000080\")"},
        {"oklab(50%, 0.12345, -0.0001)", "oklab(50%, 0.123, -0)"},
        {"oklch(50%, 0.1, -90deg)", "oklch(50%, 0.1, 270deg)"},
        {"oklch(50%, 0.1, 359.996deg)", "oklch(50%, 0.1, 360deg)"},
        {"red.rotate(20deg, space: oklch).space() == rgb", "true"},
        {"color.hsv(20deg, 30%, 40%)", "color.hsv(20deg, 30%, 40%)"},
        {"cmyk(10%, 20%, 30%, 0%)", "cmyk(10%, 20%, 30%, 0%)"},
    });
    // Each printed colour, evaluated again, is a colour of the same variant that prints the same.
    for (const char* source :
         {"oklab(61.3%, 0.1, -0.05, 40%)", "oklch(70%, 0.12, 40deg)", "luma(37%)", "color.linear-rgb(20%, 40%, 60%, 30%)",
          "cmyk(10%, 20%, 30%, 40%)", "color.hsl(330deg, 50%, 50%)", "color.hsv(5deg, 25%, 75%, 10%)", "eastern"}) {
        // The name eastern is among the sources because its text is not the name but an rgb call,
        // so named colours go through the same path as constructed ones.
        std::string once = value_outcome(source);
        // Texts are compared, not colours, since the first printing may already have dropped
        // digits.
        EXPECT_EQ(value_outcome(once), once) << source;
        // This asks the script itself for the space on both sides, so a representation that falls
        // back to another constructor is caught even where its text is stable.
        EXPECT_EQ(value_outcome("eval(repr(" + std::string(source) + ")).space() == " + std::string(source) + ".space()"),
                  "true")
            << source;
    }
}

// The neutral names are luma colours and the others shown here are rgb, which matters because
// comparing across spaces gives false. Replacing black by an rgb black would change its printed
// form, its component count and what saturate does with it.
TEST(ColorScript, NamedColoursAndScopes)
{
    // Gray is 170 of 255, or 66.67%, and silver is 221 of 255, or 86.67%. The constructors rgb and
    // color.rgb are the same value, but hsl exists only inside color, so the bare name is an
    // unknown variable.
    expect_values({
        {"(black, gray, white, silver)", "(luma(0%), luma(66.67%), luma(100%), luma(86.67%))"},
        {"(navy, eastern, lime)", "(rgb(\"#001f3f\"), rgb(\"#239dad\"), rgb(\"#01ff70\"))"},
        {"color.red == red", "true"},
        {"color.rgb == rgb", "true"},
        {"color.hsl(10deg, 10%, 10%).space() == color.hsl", "true"},
        {"type(red)", "color"},
        {"hsl", "1:10: unknown variable: hsl\n"},
    });
}

// A colour whose components are NaN prints, compares and converts without undefined steps.
TEST(ColorScript, NanComponents)
{
    // Converting NaN to an integer is undefined in C++, so it has to be replaced before a byte is
    // made from it; the hex digits expected here are 00. The component itself stays NaN and prints
    // as float.nan, which shows that the constructor does not replace it.
    expect_values({
        {"oklab(50%, float.nan, 0)", "oklab(50%, float.nan, 0)"},
        {"oklab(50%, float.nan, 0).to-hex()", "\"#000000\""},
        {"oklch(50%, float.nan, 0deg).components().at(1)", "float.nan"},
        {"cmyk(oklab(50%, float.nan, 0))", "cmyk(0%, 0%, 0%, 0%)"},
    });
}

} // namespace

namespace {

// The maps are plain arrays of colours inside a module, so the rows read them with the ordinary
// array methods. Turning the module into a dictionary lets a row look a map up by a computed name.
TEST(ColorMaps, ListsAndTheirTellingEntries)
{
    // The dedup row proves nine lengths at once, since a single 256 remains only when they all
    // agree. Rainbow is cyclic, so its first and last entries are equal, and turbo ends with the
    // same colour twice, at 254 and 255. A hex text of seven characters means the colour is
    // opaque, because alpha would add two digits. The last row also fixes the order of the keys.
    expect_values({
        {"color.map.viridis.len()", "9"},
        {"(\"spectral\", \"inferno\", \"magma\", \"plasma\").map(n => dictionary(color.map).at(n).len())",
         "(11, 11, 11, 11)"},
        {"(\"turbo\", \"cividis\", \"rainbow\", \"rocket\", \"mako\", \"vlag\", \"icefire\", \"flare\", \"crest\")"
         ".map(n => dictionary(color.map).at(n).len()).dedup()",
         "(256,)"},
        {"color.map.viridis.first() == rgb(\"440154\") and color.map.viridis.last() == rgb(\"fee825\")", "true"},
        {"color.map.rainbow.first() == color.map.rainbow.last()", "true"},
        {"(0, 64, 128, 192, 254, 255).map(i => color.map.turbo.at(i).to-hex()).join(\" \")",
         "\"#23171b #26bde1 #96fa50 #ff801d #900c00 #900c00\""},
        {"color.map.vlag.slice(127, 129).map(c => c.to-hex())", "(\"#faf5f5\", \"#faf5f4\")"},
        {"dictionary(color.map).values().all(l => l.all(c => c.space() == rgb and c.to-hex().len() == 7))", "true"},
        {"color.map.icefire.slice(127, 129).map(c => c.to-hex())", "(\"#1f1e1e\", \"#1f1e1e\")"},
        {"color.map.jet", "1:20: module `map` does not contain `jet`\n"},
        {"color.map.turbo.at(254) == color.map.turbo.at(255)", "true"},
        {"dictionary(color.map).keys()",
         "(\n  \"turbo\",\n  \"cividis\",\n  \"rainbow\",\n  \"spectral\",\n  \"viridis\",\n  \"inferno\",\n  \"magma\",\n"
         "  \"plasma\",\n  \"rocket\",\n  \"mako\",\n  \"vlag\",\n  \"icefire\",\n  \"flare\",\n  \"crest\",\n)"},
    });
}

// Each list: its length, its entries at 0, 64, 128, 192 and the last (the short lists in
// full), and how many neighbours repeat.
TEST(ColorMaps, EveryListsLengthEntriesAndRepeats)
{
    const struct {
        std::string_view name;
        int length;
        std::string_view entries;
        // Counts the positions whose colour equals the one just before, so a run of three equal
        // entries adds two.
        int repeats;
    } lists[] = {
        {"turbo", 256, "#23171b #26bde1 #96fa50 #ff801d #900c00", 2},
        {"cividis", 256, "#002051 #3d4d6e #807c75 #bcaf71 #fdea45", 1},
        {"rainbow", 256, "#7c4bbb #ff666a #adf05a #54cbc9 #7c4bbb", 0},
        {"spectral", 11, "#9e0142 #d53e4f #f46d43 #fdae61 #fee08b #ffffbf #e6f598 #abdda4 #66c2a5 #3288bd #5e4fa2", 0},
        {"viridis", 9, "#440154 #482777 #3f4a8a #31678e #26838f #1f9d8a #6cce5a #b6de2b #fee825", 0},
        {"inferno", 11, "#000004 #170b3a #420a68 #6b176e #932667 #bb3654 #dd513a #f3771a #fca50a #f6d644 #fcffa4", 0},
        {"magma", 11, "#000004 #140e37 #3b0f70 #641a80 #8c2981 #b63679 #de4968 #f66f5c #fe9f6d #fece91 #fcfdbf", 0},
        {"plasma", 11, "#0d0887 #42039d #6a00a8 #900da3 #b12a90 #cb4678 #e16462 #f1834b #fca636 #fccd25 #f0f921", 0},
        {"rocket", 256, "#03051a #611f53 #cb1b4f #f58860 #faebdd", 0},
        {"mako", 256, "#0b0405 #3e356b #357ba3 #4bc2ad #def5e5", 0},
        {"vlag", 256, "#2369bd #9baecb #faf5f4 #d39794 #a9373b", 3},
        {"icefire", 256, "#bde7db #4167c7 #1f1e1e #b93540 #ffd4ac", 1},
        {"flare", 256, "#edb081 #e5715e #c14168 #863071 #4b2362", 9},
        {"crest", 256, "#a5cd90 #61aa90 #33858d #1e5d86 #2c3172", 26},
    };
    for (const auto& l : lists) {
        const std::string list = "color.map." + std::string(l.name);
        // Only the lists of 256 are sampled, since index 255 would be out of range for the short
        // ones, which are spelled out in full.
        const std::string picked = l.length == 256 ? "(0, 64, 128, 192, 255).map(i => " + list + ".at(i))" : list;
        // One program returns length, entries and repeats as a single string, so a failure shows
        // all three side by side. The range starts at 1 because the filter reads the entry at i -
        // 1.
        const std::string summary = "{ let m = " + list + "; str(m.len()) + \" | \" + " + picked +
                                    ".map(c => c.to-hex()).join(\" \") + \" | \" + str(range(1, m.len()).filter(i => "
                                    "m.at(i) == m.at(i - 1)).len()) }";
        // The expected text is wrapped in quotes because a string result is printed as its
        // representation. For viridis it begins with 9, a bar and #440154, and ends with a bar and
        // 0.
        EXPECT_EQ(value_outcome(summary), "\"" + std::to_string(l.length) + " | " + std::string(l.entries) + " | " +
                                              std::to_string(l.repeats) + "\"")
            << l.name;
    }
}

} // namespace
