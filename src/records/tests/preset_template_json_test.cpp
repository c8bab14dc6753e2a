// Export presets and book templates read from their JSON texts and written back.
#include "folvane/records/book_template.hpp"
#include "folvane/records/export_preset.hpp"
#include "folvane/records/json_codec.hpp"
#include "folvane/records/layout_settings.hpp"

#include <gtest/gtest.h>

namespace folvane::records {
namespace {

// A complete preset object; each case below changes or appends one member.
const Json kPreset = Json::parse(R"({"id":"p","name":"P","format":"pdf","trim_width":5.0,"trim_height":8.0,
    "margin_top":0.75,"margin_bottom":0.75,"margin_inside":0.75,"margin_outside":0.5,"gutter":0.13,
    "font_family":"F","font_size":11,"line_height":1.3,"first_line_indent":0.2,"paragraph_spacing":0,
    "header_style":"italic","header_rule":true,"numbering_position":"footer-center","chapter_drop":2.0,
    "recto_chapter_start":false,"typography":"fiction"})");

// Gives the text of kPreset with one member set: a key it already has is overwritten, a new one
// such as "version" is added. The kind of the value survives in the text, so 12.0 reaches the
// reader as a fractional number and 5 as a whole one.
std::string with(const char* key, const Json& value)
{
    // Works on a copy, since kPreset is the shared starting point of the other cases.
    Json j = kPreset;
    j[key] = value;
    return j.dump();
}

// Makes a member truly absent, which the reader treats differently from a null: a missing
// recto_chapter_start reads, while a null header_rule, made through with(), is refused.
std::string without(const char* key)
{
    Json j = kPreset;
    j.erase(key);
    return j.dump();
}

TEST(ExportPresetJson, ReaderCases)
{
    // The duplicate-key row edits the text itself: replace(0, 1, ...) swaps the opening brace for
    // {"id":"p", so "id" stands there twice, which a Json object could not hold. The size row uses
    // 4294967296, one more than the largest unsigned 32-bit number. In the depth row 128 nested
    // arrays sit inside the preset object, which makes 129 levels.
    const struct {
        const char* name;
        std::string text;
        const char* error; // nullptr: reads
    } cases[] = {
        {"complete", kPreset.dump(), nullptr},
        {"recto left out", without("recto_chapter_start"), nullptr},
        {"whole number for a float", with("trim_width", 5), nullptr},
        {"extra key holding an object", with("version", Json::parse(R"({"a":[1,{"b":null}]})")), nullptr},
        {"trailing spaces and line breaks", kPreset.dump() + " \r\n\t\n", nullptr},
        {"12.0 for a 32-bit size", with("font_size", 12.0),
         R"(invalid type for field "font_size": expected an unsigned 32-bit integer, found a fractional number)"},
        {"negative size", with("paragraph_spacing", -1),
         R"(invalid value for field "paragraph_spacing": -1, expected an unsigned 32-bit integer)"},
        {"size past 32 bits", with("font_size", 4294967296ull),
         R"(invalid value for field "font_size": 4294967296, expected an unsigned 32-bit integer)"},
        {"null boolean", with("header_rule", nullptr),
         R"(invalid type for field "header_rule": expected a boolean, found null)"},
        {"text for a float", with("gutter", "0.1"), R"(invalid type for field "gutter": expected a number, found a string)"},
        {"typography missing", without("typography"), R"(missing field "typography")"},
        {"same key twice, equal values", kPreset.dump().replace(0, 1, R"({"id":"p",)"), R"(duplicate field "id")"},
        {"a second value", kPreset.dump() + " {}", "expected end of input"},
        {"a string", R"("preset")", "invalid type: expected struct ExportPreset, found a string"},
        {"20 elements", R"(["p","P","pdf",5,8,0,0,0,0,0,"F",11,1.3,0.2,0,"i",true,"n",2.0,true])",
         "invalid length 20, expected struct ExportPreset with 21 elements"},
        {"22 elements", R"(["p","P","pdf",5,8,0,0,0,0,0,"F",11,1.3,0.2,0,"i",true,"n",2.0,true,"f",1])",
         "invalid length 22, expected fewer elements in array"},
        {"129 levels deep", with("x", Json::parse(std::string(128, '[') + std::string(128, ']'))),
         "nested deeper than 128"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto preset = read_export_preset(c.text);
        if (!c.error) {
            // The streamed part is evaluated only when the check fails, so error() is not called
            // on a preset that was read.
            EXPECT_TRUE(preset.has_value()) << preset.error();
            continue;
        }
        // Must be an ASSERT: the next line calls error(), which needs a result without a value. A
        // wrongly accepted text therefore ends the whole test, not just its row.
        ASSERT_FALSE(preset.has_value());
        // Looks for the expected words anywhere in the message, so the reader may put more text
        // around them.
        EXPECT_NE(preset.error().find(c.error), std::string::npos) << preset.error();
    }
    // kPreset holds false here, so true can come only from the default for a missing key.
    EXPECT_TRUE(read_export_preset(without("recto_chapter_start"))->recto_chapter_start);
    EXPECT_EQ(read_export_preset(with("trim_width", 5))->trim_width, 5.0);
    // 127 arrays inside the preset object make exactly 128 levels, the deepest that is accepted.
    // Together with the 129-level row this pins the limit from both sides.
    EXPECT_TRUE(read_export_preset(with("x", Json::parse(std::string(127, '[') + std::string(127, ']')))));
}

TEST(ExportPresetJson, PositionalFormMayLeaveNothingOffButTheDefault)
{
    // 21 values read; the array keeps field order.
    const auto preset = read_export_preset(R"(["p","P","pdf",5,8,0,0,0,0,0,"F",11,1.3,0.2,0,"i",true,"n",2,false,"f"])");
    ASSERT_TRUE(preset.has_value()) << preset.error();
    // typography is the last of the 21 elements, so finding "f" in it shows that no earlier
    // element was skipped or read twice.
    EXPECT_EQ(preset->typography, "f");
    // The array says false while the default is true, so the element itself was read.
    EXPECT_FALSE(preset->recto_chapter_start);
}

TEST(ExportPresetJson, WritesCompactlyAndReadsBackEqual)
{
    // Starts from a preset without recto_chapter_start, yet the text expected below contains
    // "recto_chapter_start":true: a default filled in while reading is written out like any other
    // value.
    auto preset = read_export_preset(without("recto_chapter_start"));
    ASSERT_TRUE(preset.has_value());
    const std::string text = write_json(*preset);
    // Exact text comparison, so member order, the absence of spaces and the number forms all
    // count: a whole float keeps its fraction as 5.0, while font_size is written as 11.
    EXPECT_EQ(text, R"({"id":"p","name":"P","format":"pdf","trim_width":5.0,"trim_height":8.0,"margin_top":0.75,)"
                    R"("margin_bottom":0.75,"margin_inside":0.75,"margin_outside":0.5,"gutter":0.13,)"
                    R"("font_family":"F","font_size":11,"line_height":1.3,"first_line_indent":0.2,)"
                    R"("paragraph_spacing":0,"header_style":"italic","header_rule":true,)"
                    R"("numbering_position":"footer-center","chapter_drop":2.0,"recto_chapter_start":true,)"
                    R"("typography":"fiction"})");
    EXPECT_EQ(read_export_preset(text), preset);
    // Changed only after the round trip above, which needs the preset as it was read. JSON has no
    // form for infinity, hence the null.
    preset->chapter_drop = std::numeric_limits<double>::infinity();
    EXPECT_NE(write_json(*preset).find(R"("chapter_drop":null)"), std::string::npos) << "not finite: null";
}

// A template text with one part whose nodes change per case.
std::string template_with(const std::string& nodes)
{
    // The nodes are pasted in as raw text, so a case can pass "null" or [7] in place of a proper
    // list. The text begins with the opening brace, which the extra-key case replaces to put a
    // member in front.
    return R"({"id":"t","name":"T","category":"C","description":"D","masterContext":"M","structure":)" + nodes + "}";
}

TEST(BookTemplateJson, ReaderCases)
{
    // The rows separate absent from null: guide may be either, while children may be left out but
    // not be null. In array form a node may drop its fourth element, children, but not its third,
    // guide, so three elements read and two are refused. An error inside a node is reported with
    // the outer field first, as in the null children row.
    const struct {
        const char* name;
        std::string text;
        const char* error;
    } cases[] = {
        {"no guide key, no children key", template_with(R"([{"type":"part","title":"P"}])"), nullptr},
        {"null guide", template_with(R"([{"type":"section","title":"S","guide":null,"children":[]}])"), nullptr},
        {"any node type", template_with(R"([{"type":"interlude","title":"I"}])"), nullptr},
        {"node as an array without children", template_with(R"([["section","S",null]])"), nullptr},
        {"extra key", template_with("[]").replace(0, 1, R"({"version":2,)"), nullptr},
        {"null children", template_with(R"([{"type":"part","title":"P","children":null}])"),
         R"(field "structure": invalid type for field "children": expected a sequence, found null)"},
        {"node array of two", template_with(R"([["section","S"]])"),
         "invalid length 2, expected struct TemplateNode with 4 elements"},
        {"node neither object nor array", template_with(R"([7])"),
         "invalid type: expected struct TemplateNode, found an integer"},
        {"masterContext missing",
         R"({"id":"t","name":"T","category":"C","description":"D","structure":[]})", R"(missing field "masterContext")"},
        {"keys match exactly",
         R"({"id":"t","name":"T","category":"C","description":"D","master_context":"M","structure":[]})",
         R"(missing field "masterContext")"},
        {"null structure", template_with("null"), R"(invalid type for field "structure": expected a sequence)"},
        {"template array of five", R"(["t","T","C","D","M"])",
         "invalid length 5, expected struct BookTemplate with 6 elements"},
        {"trailing characters", template_with("[]") + " x", "expected end of input"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto t = read_book_template(c.text);
        if (!c.error) {
            EXPECT_TRUE(t.has_value()) << t.error();
            continue;
        }
        // Stops before error() is called on a template that was read after all.
        ASSERT_FALSE(t.has_value());
        EXPECT_NE(t.error().find(c.error), std::string::npos) << t.error();
    }
}

TEST(BookTemplateJson, AbsentGuideAndChildrenAreWrittenOut)
{
    // The outer node is an object without guide, and its child is an array of three without
    // children, so one text covers both node forms and both omissions.
    const auto t = read_book_template(template_with(R"([{"type":"part","title":"P","children":[["section","S","g"]]}])"));
    ASSERT_TRUE(t.has_value()) << t.error();
    // Guards the [0] accesses that follow.
    ASSERT_EQ(t->structure.size(), 1u);
    EXPECT_FALSE(t->structure[0].guide.has_value());
    EXPECT_EQ(t->structure[0].children[0].guide, "g");
    const std::string text = write_json(*t);
    // The child came in as an array but goes out as an object with "children":[], and the missing
    // guide of the outer node becomes null. Writing thus settles on one form, whichever form was
    // read.
    EXPECT_EQ(text, R"({"id":"t","name":"T","category":"C","description":"D","masterContext":"M","structure":)"
                    R"([{"type":"part","title":"P","guide":null,"children":[{"type":"section","title":"S",)"
                    R"("guide":"g","children":[]}]}]})");
    EXPECT_EQ(read_book_template(text), t);
    // A node written on its own gives the same text as it does inside the template.
    EXPECT_EQ(template_node_to_json(t->structure[0].children[0]).dump(),
              R"({"type":"section","title":"S","guide":"g","children":[]})");
}

TEST(LayoutSettings, Defaults)
{
    LayoutSettings a = default_layout_settings();
    const LayoutSettings b = default_layout_settings();
    EXPECT_EQ(a, b);
    // The heading font is absent by default, which is not the same as an empty name.
    EXPECT_EQ(a.heading_font, std::nullopt);
    EXPECT_TRUE(a.scene_break_custom.empty());
    EXPECT_EQ(a.font_size, 12u);
    EXPECT_EQ(a.paragraph_spacing, 0u);
    EXPECT_TRUE(a.header_rule && a.recto_chapter_start);
    EXPECT_EQ(a.font_family, "Crimson Pro");
    EXPECT_EQ(a.scene_break_style, "asterisks");
    EXPECT_EQ(a.structure, "part_chapter_section");
    EXPECT_EQ(a.toc_depth, "chapters");
    // Changes one copy to show that neither the other copy nor a later call to
    // default_layout_settings sees the change.
    a.font_family = "Other";
    EXPECT_EQ(b.font_family, "Crimson Pro");
    EXPECT_EQ(default_layout_settings().font_family, "Crimson Pro");
    // Shared with the "kdp-5.5x8.5" preset but for the font.
    EXPECT_EQ(std::tie(b.trim_width, b.trim_height, b.margin_outside, b.gutter, b.line_height, b.chapter_drop),
              std::make_tuple(5.5, 8.5, 0.6, 0.13, 1.3, 2.0));
}

} // namespace
} // namespace folvane::records
