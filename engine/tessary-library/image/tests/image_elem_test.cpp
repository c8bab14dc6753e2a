// The image element called from scripts: its fields as built and read back, its casts
// and errors, its set rule, `image.decode`, the completion of its locale, and the loading
// of its data into an image (format by field, extension or content; raster, raw pixels
// and PDF pages with their errors; SVG text set from the files of the world's fonts).
#include "pdf_fixtures.hpp"
#include "raster_fixtures.hpp"
#include "script_cases.hpp"

#include "tessary/as_lib/world_host.hpp"
#include "tessary/foundations/elements/element.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/elements/element_styled.hpp"
#include "tessary/foundations/values/repr.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/kit/font_search.hpp"
#include "tessary/syntax/file_interner.hpp"
#include "tessary/image/image_elem.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <span>
#include <utility>
#include <vector>

#include <unistd.h>

// Pango loses a few kilobytes inside fontconfig whenever a font map over a private font
// set loads a face (a small program that only makes such a map, loads one font and frees
// everything shows the same); the leak checker of the sanitizer build reads this hook,
// other builds never call it.
extern "C" const char* __lsan_default_suppressions()
{
    // Each line is one suppression; the pattern after `leak:` is matched against the frames of the
    // allocating stack, module names included, so a library file with a version suffix matches
    // too.
    return "leak:libfontconfig.so\n";
}

namespace {

using namespace tessary;
using namespace tessary::visualize;
namespace fixtures = tessary::visualize::testing;
using fixtures::global_library;
using fixtures::script_routines;

using File = std::pair<std::string, std::string>;

// Built from the iterators, so zero bytes inside binary data are kept; a C string would end at the
// first one.
std::string text_of(const fixtures::ByteVec& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The fixture with its default options, which the loading tests below expect to decode as 2 by 2
// pixels.
std::string png() { return text_of(fixtures::make_png({})); }

// Evaluates `main` as /main.tsr over an in-memory world holding `files`. Exactly one of `module`
// and `errors` is assigned, so callers test `module` before reading a binding. The run sits behind
// a pointer because callers build engine contexts on its sink and world: moving the owner leaves
// both at the same address.
std::unique_ptr<eval::testing::EvalRun> run(std::string_view main, const std::vector<File>& files = {})
{
    auto r = std::make_unique<eval::testing::EvalRun>();
    r->world.add_file("/main.tsr", main);
    // The paths are absolute in the world, as in "/a.png", while the scripts name files relative
    // to the main file.
    for (const auto& [path, data] : files)
        r->world.add_file(path, std::string_view(data));
    // The main file was added just above, so the lookup is dereferenced without a check.
    auto source = r->world.source(eval::testing::file_at("/main.tsr"));
    diag::RecursionTrack route;
    // Warnings gather in the run's sink, which the loading steps of later tests also write to.
    auto result = eval::eval(script_routines(), r->world, global_library(), r->sink, route, *source);
    if (result)
        r->module = std::move(result).value();
    else
        r->errors = std::move(result).error();
    return r;
}

// The style lists of the set rules around the rest of the file, outermost first.
void collect_styles(const foundations::Content& content, std::vector<const foundations::Styles*>& out)
{
    // The list is pushed before the child is entered, which puts an outer rule ahead of the rules
    // nested in it.
    if (content.is(foundations::StyledElem::table)) {
        out.push_back(&foundations::styled_styles(content));
        collect_styles(foundations::styled_child(content), out);
        return;
    }
    // Anything that is neither styled nor a sequence ends the walk, and `out` keeps what was found
    // on the way.
    if (!content.is(foundations::SequenceElem::table))
        return;
    // Only the first styled child is followed, since a set rule wraps all that comes after it in
    // the file; siblings before it are outside the rule and add nothing.
    for (const foundations::Content& child : foundations::sequence_children(content))
        if (child.is(foundations::StyledElem::table))
            return collect_styles(child, out);
}

// Evaluates `main` (which binds the element to `b` and shows it after its set rules) and
// gives the binding with the style chain in effect where it is shown.
struct Loaded {
    // Keeps the sink, the world and the module alive for as long as the element and the chains are
    // used.
    std::unique_ptr<eval::testing::EvalRun> run;
    // The first chain is empty and the last has every rule applied. A deque, because push_back
    // leaves the earlier chains at their addresses while later ones are built on them.
    std::deque<foundations::StyleChain> chains;
    // Empty when the evaluation failed; the errors are then in `run`.
    std::optional<foundations::Content> element;
};

// The script must bind `b` to an element. It needs to show `b` only when set rules should apply,
// because the rules are found by walking the module's content.
Loaded evaluate(std::string_view main, const std::vector<File>& files)
{
    Loaded out{run(main, files), {}, std::nullopt};
    // Pushed before anything can fail, so that `chains.back()` is valid without set rules and
    // after errors too.
    out.chains.emplace_back();
    if (!out.run->module)
        return out;
    std::vector<const foundations::Styles*> lists;
    collect_styles(out.run->module->content(), lists);
    // Each chain extends the one before it. Two nested rules A and B give three chains: empty, A,
    // and A with B inside, the last being the one in effect at the element.
    for (const foundations::Styles* styles : lists)
        out.chains.push_back(out.chains.back().chain(*styles));
    // The binding is dereferenced unchecked, so a script without `b` may not reach this point.
    out.element = out.run->module->scope().get("b")->value.as_content();
    return out;
}

// "line:col" of a span in the main file; "path@start" of a byte range in a data file.
std::string where(const eval::testing::EvalRun& run, syntax::Span span)
{
    // A span with a byte range belongs to a data file. For /bad.svg below this gives
    // "/bad.svg@46": 40 bytes of opening tag, a line break, three of `<g>` and two of `</` come
    // before the closing name `svg`.
    if (const auto range = span.range(); range && span.file_id())
        return std::string(syntax::file_id_path(*span.file_id()).text()) + "@" + std::to_string(range->first);
    return run.place(span);
}

// The image's debug text, or the errors as "line:col: message" with their hints.
std::string load_outcome(std::string_view main, const std::vector<File>& files)
{
    // Errors of the evaluation and errors of the loading come back in the same form, so one table
    // of cases can expect either.
    Loaded l = evaluate(main, files);
    if (!l.element)
        return l.run->errors_text();
    diag::RecursionTrack route;
    // The loading shares the sink of the evaluation, which is how its warnings reach
    // `warnings_text` at the end.
    foundations::EngineContext engine{l.run->sink, route, &l.run->world};
    // The fields that the element itself lacks, such as a page from a set rule, are looked up in
    // the innermost chain.
    auto image = image_from_element(*l.element, engine, l.chains.back());
    if (!image) {
        std::string out;
        for (const auto& d : image.error()) {
            out += where(*l.run, d.span) + ": " + std::string(d.message.view()) + "\n";
            for (const auto& hint : d.hints)
                out += "  hint: " + std::string(hint.view()) + "\n";
        }
        return out;
    }
    // Nothing separates the two parts, so an expected text with a warning runs on as "scaling:
    // Auto)1:10: ...".
    return debug_image(*image) + l.run->warnings_text();
}

// Covers construction only: the element is built and its fields are printed, but no image is
// decoded.
TEST(ImageElement, BuildsAndReadsBackItsFields)
{
    // The profile is plain text on purpose: building the element needs the file to exist but does
    // not parse it.
    const std::vector<File> files{{"/a.png", png()}, {"/p.icc", "profile"}};
    struct Case {
        std::string_view source;
        std::string_view expected;
    };
    // A wrong format or a page on a PNG file is accepted here, because the data is not looked at
    // until the image is loaded. A plain ratio reads back as "50% + 0pt", as the field holds a
    // relative length. The last case shows that `fields()` lists just what was given, without
    // defaults.
    const Case cases[] = {
        // Sources read back as given, never as the loaded bytes.
        {"#let r = image(\"a.png\").source", "\"a.png\""},
        // A symbol is a path, like its text.
        {"#let r = image(sym.arrow).source", "1:16: file not found (searched at /→)\n"},
        {"#let r = image(bytes((1, 2))).source", "bytes(2)"},
        {"#let r = image(\"a.png\", icc: \"p.icc\").icc", "\"p.icc\""},
        {"#let r = image(\"a.png\", icc: auto).icc", "auto"},
        {"#let r = image(\"a.png\", format: \"jpg\").format", "\"jpg\""},
        {"#let r = image(\"a.png\", format: \"pdf\").format", "\"pdf\""},
        {"#let r = image(\"a.png\", format: (encoding: \"luma8\", width: 4, height: 4)).format",
         "(encoding: \"luma8\", width: 4, height: 4)"},
        {"#let r = image(\"a.png\", width: 50%).width", "50% + 0pt"},
        {"#let r = image(\"a.png\", height: 1fr).height", "1fr"},
        {"#let r = image(\"a.png\", alt: none).alt", "none"},
        {"#let r = image(\"a.png\", alt: \"A cat\").alt", "\"A cat\""},
        {"#let r = image(\"a.png\", page: 3).page", "3"},
        {"#let r = image(\"a.png\", fit: \"contain\").fit", "\"contain\""},
        {"#let r = image(\"a.png\", scaling: \"pixelated\").scaling", "\"pixelated\""},
        {"#let r = image(\"a.png\").fields().keys()", "(\"source\",)"},
    };
    for (const Case& c : cases) {
        auto r = run(c.source, files);
        // A failed evaluation is compared by its error text, which lets the table mix values and
        // errors.
        EXPECT_EQ(r->module ? r->binding_repr("r") : r->errors_text(), c.expected) << c.source;
    }
}

// These calls all fail during evaluation, before any image would be loaded.
TEST(ImageElement, RejectsWrongArguments)
{
    const std::vector<File> files{{"/a.png", png()}};
    struct Case {
        std::string_view source;
        std::string_view expected;
    };
    // Columns count from 1 and include the `#`. A bad value is reported at the value: in
    // `#image("a.png", page: 0)` the zero is at column 23. An unknown argument is reported at its
    // name, as `page` at column 20 of the `decode` call. A set rule takes no source, hence the
    // unexpected argument at column 12.
    const Case cases[] = {
        {"#image()", "1:2: missing argument: source\n"},
        {"#image(1)", "1:8: expected string or bytes, found integer\n"},
        {"#image(\"missing.png\")", "1:8: file not found (searched at /missing.png)\n"},
        {"#image(\"a.png\", page: 0)", "1:23: number must be positive\n"},
        {"#image(\"a.png\", page: -2)", "1:23: number must be positive\n"},
        {"#image(\"a.png\", page: 1.5)", "1:23: expected integer, found float\n"},
        {"#image(\"a.png\", fit: \"fill\")", "1:22: expected \"cover\", \"contain\", or \"stretch\"\n"},
        {"#image(\"a.png\", icc: \"none.icc\")", "1:22: file not found (searched at /none.icc)\n"},
        {"#set image(\"a.png\")", "1:12: unexpected argument\n"},
        {"#set image(page: 0)", "1:18: number must be positive\n"},
        {"#image.decode()", "1:2: missing argument: data\n"},
        {"#image.decode(\"x\", page: 2)", "1:20: unexpected argument: page\n"},
    };
    for (const Case& c : cases) {
        auto r = run(c.source, files);
        EXPECT_EQ(r->errors_text(), c.expected) << c.source;
    }
}

TEST(ImageElement, DecodeIsDeprecatedAndTakesStrings)
{
    // The string handed to `decode` has 41 ASCII characters, so it must read back as 41 bytes and
    // no longer as a string.
    auto r = run("#let r = image.decode(\"<svg xmlns='http://www.w3.org/2000/svg'/>\", alt: \"x\")\n"
                 "#let s = r.source\n#let f = r.fields().keys()");
    ASSERT_TRUE(r->module) << r->errors_text();
    EXPECT_EQ(r->binding_repr("s"), "bytes(41)");
    // The other named arguments pass through to the element, and those left out are not recorded
    // as fields.
    EXPECT_EQ(r->binding_repr("f"), "(\"source\", \"alt\")");
    // The warning is placed at `decode` in column 16, not at the start of the call in column 10.
    EXPECT_EQ(r->warnings_text(),
              "1:16: `image.decode` is deprecated, directly pass bytes to `image` instead\n"
              "  hint: it will be removed in Tessary 0.15.0\n");
}

TEST(ImageElement, CompletesItsLocaleFromTheText)
{
    struct Case {
        std::string_view rules;
        std::string_view expected;
    };
    // Without rules the text defaults apply. The region is given in lower case and must come out
    // as "AT".
    const Case cases[] = {
        {"", "Locale { lang: \"en\", region: None }"},
        {"#set text(lang: \"de\", region: \"at\")\n", "Locale { lang: \"de\", region: Some(\"AT\") }"},
    };
    // The capability is looked up on the element's table; a null result means the element does not
    // offer it, so it is checked before the calls below.
    const auto* completion = foundations::element_capability<foundations::FieldCompletion>(ImageElem::table);
    ASSERT_NE(completion, nullptr);
    for (const Case& c : cases) {
        // The element is shown with `#b` after the rule, otherwise the rule would not be part of
        // the collected chain. A single zero byte is enough as data, because completing the fields
        // does not decode it.
        Loaded l = evaluate(std::string(c.rules) + "#let b = image(bytes((0,)))\n#b", {});
        ASSERT_TRUE(l.element) << l.run->errors_text();
        diag::RecursionTrack route;
        foundations::EngineContext engine{l.run->sink, route, &l.run->world};
        // `complete` fills in the element it is given, so the locale is read from this same
        // variable afterwards.
        foundations::Content element = *l.element;
        ASSERT_TRUE(completion->complete(element, engine, l.chains.back()).has_value());
        std::string out;
        // The locale is dereferenced only after the assertion above has shown that the completion
        // succeeded.
        foundations::FieldTraits<ImageLocale>::debug(out, *foundations::content_fields<ImageElem>(element).locale);
        EXPECT_EQ(out, c.expected) << c.rules;
    }
    // These two are checked for presence only; the test does not call them.
    EXPECT_NE(foundations::element_capability<foundations::Locatable>(ImageElem::table), nullptr);
    EXPECT_NE(foundations::element_capability<foundations::FigureContent>(ImageElem::table), nullptr);
}

TEST(ImageElement, LoadsItsData)
{
    // The two pages differ in size, so the reported size tells which page was taken.
    const std::string two_pages = fixtures::make_pdf({"/MediaBox [0 0 200 100]", "/MediaBox [0 0 300 400]"});
    // The quarter turn makes the page of 200 by 100 show as 100 by 200.
    const std::string one_page = fixtures::make_pdf({"/MediaBox [0 0 200 100] /Rotate 90"});
    // The catalog entry lists no groups at all, and its presence alone has to bring the warning.
    const std::string layered = fixtures::make_pdf({"/MediaBox [0 0 10 10]"}, "/OCProperties << /OCGs [] >> ");
    // An empty user password lets readers open the file without asking, yet it is still refused as
    // encrypted.
    const std::string encrypted = fixtures::encrypt_with_qpdf(one_page, "");
    // An empty string is the fixture's sign that the tool did not run; without this check the case
    // would fail with a misleading message.
    ASSERT_FALSE(encrypted.empty()) << "the qpdf tool is missing (Debian package qpdf)";
    // The same PNG data appears under an upper-case extension and under no extension, which tells
    // the choice by extension from the choice by content. The profile is a real one here, unlike
    // in the test of the fields, since loading the image reads it.
    const std::vector<File> files{
        {"/cover.PNG", png()},
        {"/picture", png()},
        {"/a.png", png()},
        {"/two.pdf", two_pages},
        {"/one.pdf", one_page},
        {"/layers.pdf", layered},
        {"/locked.pdf", encrypted},
        {"/cut.pdf", two_pages.substr(0, 100)},
        {"/icons/p.icc", text_of(fixtures::make_srgb_profile())},
    };
    struct Case {
        std::string_view source;
        std::string_view expected;
    };
    // With `format: "jpg"` the decoder complains about 0x89 0x50, the first bytes of a PNG file,
    // which proves that the field wins over both the extension and the content. Raw pixels need
    // width times height times channels in bytes: `range(16)` gives the 16 that 4 by 4 pixels of
    // one channel take. Pages count from 1, so page 3 of two is the first that is missing, and the
    // hint switches between "page" and "pages".
    const Case cases[] = {
        // The format: the field, else the extension (in any case), else the content.
        {"#let b = image(\"cover.PNG\")",
         "Image(format: Raster(Exchange(Png)), width: 2, height: 2, alt: None, scaling: Auto)"},
        {"#let b = image(\"picture\", alt: \"A\", scaling: \"smooth\")",
         "Image(format: Raster(Exchange(Png)), width: 2, height: 2, alt: Some(\"A\"), scaling: Custom(Smooth))"},
        {"#let b = image(\"a.png\", format: \"jpg\")", "1:10: failed to decode image (Not a JPEG file: starts with 0x89 0x50)\n"},
        {"#let b = image(bytes((1, 2, 3)))", "1:10: unknown image format\n"},
        {"#let b = image(bytes(range(16)), format: (encoding: \"luma8\", width: 4, height: 4))",
         "Image(format: Raster(Pixel(Luma8, 4, 4)), width: 4, height: 4, alt: None, scaling: Auto)"},
        // The page of a PDF file, from the field or the set rule; a page given to a raster
        // image is ignored.
        {"#let b = image(\"two.pdf\", page: 2)",
         "Image(format: Vector(Pdf), width: 300, height: 400, alt: None, scaling: Auto)"},
        {"#set image(page: 2)\n#let b = image(\"two.pdf\")\n#b",
         "Image(format: Vector(Pdf), width: 300, height: 400, alt: None, scaling: Auto)"},
        {"#let b = image(\"one.pdf\")",
         "Image(format: Vector(Pdf), width: 100, height: 200, alt: None, scaling: Auto)"},
        {"#let b = image(\"a.png\", page: 5)",
         "Image(format: Raster(Exchange(Png)), width: 2, height: 2, alt: None, scaling: Auto)"},
        {"#let b = image(\"two.pdf\", page: 3)", "1:10: page 3 does not exist\n  hint: the document only has 2 pages\n"},
        {"#let b = image(\"one.pdf\", page: 2)", "1:10: page 2 does not exist\n  hint: the document only has 1 page\n"},
        {"#let b = image(\"locked.pdf\")",
         "1:10: the PDF is encrypted or password-protected\n  hint: such PDFs are currently not supported\n"
         "  hint: preprocess the PDF to remove the encryption\n"},
        {"#let b = image(\"cut.pdf\")", "1:10: the PDF could not be loaded\n  hint: perhaps the PDF file is malformed\n"},
        {"#let b = image(\"layers.pdf\")",
         "Image(format: Vector(Pdf), width: 10, height: 10, alt: None, scaling: Auto)"
         "1:10: PDF contains optional content groups\n  hint: the image might display incorrectly in PDF export\n"
         "  hint: preprocess the PDF to flatten or remove optional content groups\n"},
        // A profile given in a set rule is loaded against the file of the rule.
        {"#set image(icc: \"icons/p.icc\")\n#let b = image(\"a.png\")\n#b",
         "Image(format: Raster(Exchange(Png)), width: 2, height: 2, alt: None, scaling: Auto)"},
    };
    // Each case gets a new world and sink, so a warning from one cannot show up in the next.
    for (const Case& c : cases)
        EXPECT_EQ(load_outcome(c.source, files), c.expected) << c.source;
}

// A drawing of 20 by 10 with one linked image. The link is inserted as it is between single
// quotes, so it must not hold a quote or other characters that XML would need escaped.
std::string svg_linking(const std::string& href)
{
    return "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='10'><image href='" + href + "'/></svg>";
}

TEST(ImageElement, LoadsSvgDrawings)
{
    // The `.svgz` file holds plain text, so that extension must not force unpacking; it has no
    // width or height either, and takes 8 by 4 from its view box. The linked PDF has nothing but a
    // signature, which is enough to be recognised and refused.
    const std::vector<File> files{
        {"/d.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='10'><rect width='5' height='5'/></svg>"},
        {"/box.svgz", "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 8 4'/>"},
        {"/zero.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='0' height='10'/>"},
        {"/bad.svg", "<svg xmlns='http://www.w3.org/2000/svg'>\n<g></svg>"},
        {"/fo.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'><foreignObject/></svg>"},
        {"/pics/a.png", png()},
        {"/pics/blob.bin", "just bytes"},
        {"/pics/logo.svg", "<svg/>"},
        {"/pics/doc.pdf", "%PDF-1.7"},
        {"/pics/ok.svg", svg_linking("a.png")},
        {"/pics/abs.svg", svg_linking("file:///tmp/a.png")},
        {"/pics/ftp.svg", svg_linking("ftp://server/a.png")},
        {"/pics/scheme.svg", svg_linking("a+b.c-d://x")},
        {"/pics/spaced.svg", svg_linking("my file://x.png")},
        {"/pics/up.svg", svg_linking("../../up.png")},
        {"/pics/nested.svg", svg_linking("logo.svg")},
        {"/pics/pdf.svg", svg_linking("doc.pdf")},
        {"/pics/blob.svg", svg_linking("blob.bin")},
        {"/pics/two.svg", svg_linking("gone.png") + svg_linking("logo.svg")},
    };
    struct Case {
        std::string_view source;
        std::string_view expected;
    };
    // A syntax error is placed inside the drawing's own file, while errors about links are placed
    // at the `image` call in column 10. `a+b.c-d` is a valid URL scheme and is refused as such;
    // `my file` has a space, so that link is taken as a path and its double slash is folded into
    // one. From /pics, the first `..` of `../../up.png` reaches the root and the second would
    // leave it.
    const Case cases[] = {
        {"#let b = image(\"d.svg\", alt: \"D\")",
         "Image(format: Vector(Svg), width: 20, height: 10, alt: Some(\"D\"), scaling: Auto)"},
        {"#let b = image(\"box.svgz\")", "Image(format: Vector(Svg), width: 8, height: 4, alt: None, scaling: Auto)"},
        {"#let b = image(\"zero.svg\")", "1:10: failed to parse SVG (width, height, or viewbox is invalid)\n"},
        {"#let b = image(\"bad.svg\")", "/bad.svg@46: failed to parse SVG (found closing tag 'svg' instead of 'g')\n"},
        {"#let b = image(\"fo.svg\")",
         "Image(format: Vector(Svg), width: 4, height: 4, alt: None, scaling: Auto)"
         "1:10: image contains foreign object\n"
         "  hint: SVG images with foreign objects might render incorrectly in Tessary\n"},
        // Links resolve against the drawing's file, or against the file of the element
        // for bytes.
        {"#let b = image(\"pics/ok.svg\")",
         "Image(format: Vector(Svg), width: 20, height: 10, alt: None, scaling: Auto)"},
        {"#let b = image(bytes(\"<svg xmlns='http://www.w3.org/2000/svg' width='2' height='2'>"
         "<image href='pics/a.png'/></svg>\"))",
         "Image(format: Vector(Svg), width: 2, height: 2, alt: None, scaling: Auto)"},
        {"#let b = image(\"pics/abs.svg\")",
         "1:10: failed to load linked image file:///tmp/a.png in SVG (absolute paths are not allowed)\n"},
        {"#let b = image(\"pics/ftp.svg\")",
         "1:10: failed to load linked image ftp://server/a.png in SVG (URLs are not allowed)\n"},
        {"#let b = image(\"pics/scheme.svg\")",
         "1:10: failed to load linked image a+b.c-d://x in SVG (URLs are not allowed)\n"},
        {"#let b = image(\"pics/spaced.svg\")",
         "1:10: failed to load linked image my file://x.png in SVG (file not found, searched at /pics/my file:/x.png)\n"},
        {"#let b = image(\"pics/up.svg\")",
         "1:10: failed to load linked image ../../up.png in SVG (access denied)\n"
         "  hint: cannot read file outside of project root\n"
         "  hint: you can adjust the project root with the --root argument\n"},
        {"#let b = image(\"pics/nested.svg\")",
         "1:10: failed to load linked image logo.svg in SVG (SVG images are not supported yet)\n"},
        {"#let b = image(\"pics/pdf.svg\")",
         "1:10: failed to load linked image doc.pdf in SVG (PDF documents are not supported)\n"},
        {"#let b = image(\"pics/blob.svg\")",
         "1:10: failed to load linked image blob.bin in SVG (unknown image format)\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(load_outcome(c.source, files), c.expected) << c.source;
}

// Text in a named family keeps it; text in a missing family takes the document's first
// family (here the packaged face that stands in for the default).
TEST(ImageElement, SetsSvgTextInTheDocumentFamilies)
{
    // Neither text has a style besides its family, so each one shows in the output through the
    // font that was picked for it.
    const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='200' height='60'>"
                            "<text x='0' y='20' font-family='DejaVu Sans'>Named</text>"
                            "<text x='0' y='50' font-family='No Such Family'>Missing</text></svg>";
    Loaded l = evaluate("#let b = image(\"t.svg\")", {{"/t.svg", svg}});
    ASSERT_TRUE(l.element);
    diag::RecursionTrack route;
    foundations::EngineContext engine{l.run->sink, route, &l.run->world};
    // The loading goes through the run's own world here, without a book of font files.
    auto image = image_from_element(*l.element, engine, l.chains.back());
    ASSERT_TRUE(image.has_value());
    // The parsed drawing is kept as a page of a PDF document, so its fonts can be listed by an
    // outside tool from the document's bytes.
    const auto& page = std::get<ParsedSvg>(image->kind()).page();
    const std::string fonts = fixtures::pdffonts_of(page.document().data().view());
    // "name" is in the heading of the tool's table; when it is absent the tool did not run, and
    // the checks below would say nothing about the fonts.
    ASSERT_NE(fonts.find("name"), std::string::npos) << "pdffonts is missing (Debian package poppler-utils): " << fonts;
    // The trailing space ends the name, so a variant such as a bold face does not count. Searching
    // instead of comparing allows for the subset tag that embedded fonts carry before their name.
    EXPECT_NE(fonts.find("DejaVuSans "), std::string::npos) << fonts;
    EXPECT_NE(fonts.find("LinLibertine"), std::string::npos) << fonts;
}

// Font files copied into a folder of the test's own, searched into a book with one file
// slot per face; the folder goes with the value.
struct FontFolder {
    std::filesystem::path folder;
    // The book describes the faces, and the slots are the fonts read from the copied files.
    kit::FontSearch search;

    explicit FontFolder(const std::vector<std::string>& files)
    {
        // The process id keeps test programs running at the same time apart, and the counter does
        // so for folders made within one process, as in "image-book-77-1" and "image-book-77-2".
        static int made = 0;
        folder = std::filesystem::temp_directory_path() /
                 ("image-book-" + std::to_string(::getpid()) + "-" + std::to_string(++made));
        std::filesystem::create_directories(folder);
        // Only the file name is kept, so two files of the same name from different folders would
        // clash. A file that is missing makes the copy throw, which is why the test checks for the
        // fonts first.
        for (const std::string& file : files)
            std::filesystem::copy_file(file, folder / std::filesystem::path(file).filename());
        // Needed only during the search; the result is kept in the member and outlives it.
        kit::FontDatabase database;
        search = kit::search_fonts(database, std::span(&folder, 1), false);
    }
    // The destructor deletes the folder, so a copy would remove it while the other value still
    // uses it.
    FontFolder(const FontFolder&) = delete;
    FontFolder& operator=(const FontFolder&) = delete;
    ~FontFolder() { std::filesystem::remove_all(folder); }
};

// With a book read from font files, SVG text is set from those files only: the families
// the drawing names that the book has, and the document's families, which stand in for
// the rest; all the book's files when neither has a file. A book of faces without files
// leaves the text to the system's fonts. The drawing is rendered again for other files.
TEST(ImageElement, SetsSvgTextFromTheBooksFontFiles)
{
    const std::string garamond = "/usr/share/fonts/opentype/ebgaramond/EBGaramond12-Regular.otf";
    const std::string libertine = "/usr/share/fonts/opentype/linux-libertine/LinLibertine_R.otf";
    ASSERT_TRUE(std::filesystem::exists(garamond) && std::filesystem::exists(libertine))
        << "the fonts are missing (Debian packages fonts-ebgaramond and fonts-linuxlibertine)";
    // The family is named by a style sheet class here, by an attribute in the second text, and by
    // an inline style in the next drawing, so that all three ways of naming it are covered.
    const std::string both = "<svg xmlns='http://www.w3.org/2000/svg' width='200' height='60'>"
                             "<style>.g { font-family: \"EB Garamond\", serif; }</style>"
                             "<text x='0' y='20' class='g'>Named</text>"
                             "<text x='0' y='50' font-family='DejaVu Sans'>Missing</text></svg>";
    const std::string missing = "<svg xmlns='http://www.w3.org/2000/svg' width='200' height='30'>"
                                "<text x='0' y='20' style='font-family:DejaVu Sans'>Missing</text></svg>";
    struct Case {
        const char* name;
        std::vector<std::string> book;
        // When false, the host gets the book without any slots: it knows the faces but has no file
        // for them.
        bool file_slots;
        const char* main;
        // A reference to one of the strings above, which therefore have to outlive the table.
        const std::string& svg;
        std::vector<const char*> present;
        // "DejaVu" is asked for by both drawings and is installed, as the last case shows; its
        // absence elsewhere proves that the system's fonts were left out.
        std::vector<const char*> absent;
    };
    // The third and fourth cases use the same drawing and script over different files. Both run in
    // one process, so a result remembered by the drawing alone would show the wrong font in the
    // later one.
    const Case cases[] = {
        {"a named family of the book, and the default family for a missing one", {garamond, libertine}, true,
         "#let b = image(\"t.svg\")", both, {"EBGaramond12-Regular", "LinLibertine"}, {"DejaVu"}},
        {"the document's family stands in", {garamond, libertine}, true,
         "#set text(font: \"EB Garamond 12\")\n#let b = image(\"t.svg\")", missing, {"EBGaramond12-Regular"},
         {"LinLibertine", "DejaVu"}},
        {"no family with a file: all the book's files", {garamond}, true, "#let b = image(\"t.svg\")", missing,
         {"EBGaramond12-Regular"}, {"LinLibertine", "DejaVu"}},
        {"the same drawing over other files", {libertine}, true, "#let b = image(\"t.svg\")", missing,
         {"LinLibertine"}, {"EBGaramond", "DejaVu"}},
        {"faces without files: the system's fonts", {garamond}, false, "#let b = image(\"t.svg\")", missing,
         {"DejaVuSans "}, {"EBGaramond"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the host and the image, so it is destroyed after them and the files stay
        // in place while they are in use.
        const FontFolder fonts(c.book);
        // Both font files hold a single face, so the slots must match the files in number.
        ASSERT_EQ(fonts.search.slots.size(), c.book.size());
        Loaded l = evaluate(c.main, {{"/t.svg", c.svg}});
        ASSERT_TRUE(l.element) << l.run->errors_text();
        // The script was evaluated in the plain test world; only the loading sees this host, which
        // adds the book and slots of the folder to the same world. The host keeps referring to
        // `fonts` and to the run, and both live until the end of the loop body.
        const as_lib::WorldHost host(
            {&l.run->world, &global_library(), &fonts.search.book,
             c.file_slots ? std::span<const kit::LazyFont>(fonts.search.slots) : std::span<const kit::LazyFont>(),
             eval::testing::file_at("/main.tsr")},
            std::chrono::system_clock::now());
        diag::RecursionTrack route;
        foundations::EngineContext engine{l.run->sink, route, &host};
        // The chain brings in the document's families, such as the one from `#set text` in the
        // second case.
        auto image = image_from_element(*l.element, engine, l.chains.back());
        ASSERT_TRUE(image.has_value());
        const std::string used =
            fixtures::pdffonts_of(std::get<ParsedSvg>(image->kind()).page().document().data().view());
        ASSERT_NE(used.find("name"), std::string::npos) << "pdffonts is missing (Debian package poppler-utils): " << used;
        for (const char* font : c.present)
            EXPECT_NE(used.find(font), std::string::npos) << font << "\n" << used;
        for (const char* font : c.absent)
            EXPECT_EQ(used.find(font), std::string::npos) << font << "\n" << used;
    }
}

// The drawing is remembered only while the files its links read stay as they were.
TEST(ImageElement, ReadsSvgLinksAgainWhenTheyChange)
{
    Loaded l = evaluate("#let b = image(\"s.svg\")",
                        {{"/s.svg", svg_linking("p.png")}, {"/p.png", png()}});
    ASSERT_TRUE(l.element);
    diag::RecursionTrack route;
    foundations::EngineContext engine{l.run->sink, route, &l.run->world};
    EXPECT_TRUE(image_from_element(*l.element, engine, l.chains.back()).has_value());
    // Nothing has changed since the first load, so this one may use the remembered drawing and
    // must succeed as well.
    EXPECT_TRUE(image_from_element(*l.element, engine, l.chains.back()).has_value());
    // Replaces the linked file under its old path. The drawing's own bytes and the element stay
    // the same, so only a check of the linked file can notice the change.
    l.run->world.add_file("/p.png", std::string_view("not an image"));
    auto changed = image_from_element(*l.element, engine, l.chains.back());
    ASSERT_FALSE(changed.has_value());
    // The linked file is still read as PNG, and the decoder's message is wrapped into the message
    // about the link.
    EXPECT_EQ(std::string(changed.error()[0].message.view()),
              "failed to load linked image p.png in SVG (failed to decode image (Not a PNG file))");
}

TEST(ImageElement, SharesEqualImages)
{
    Loaded l = evaluate("#let b = image(\"a.png\")", {{"/a.png", png()}});
    ASSERT_TRUE(l.element);
    diag::RecursionTrack route;
    foundations::EngineContext engine{l.run->sink, route, &l.run->world};
    auto first = image_from_element(*l.element, engine, l.chains.back());
    auto second = image_from_element(*l.element, engine, l.chains.back());
    ASSERT_TRUE(first && second);
    // Equality alone would also hold for two separate decodings; the next check asks for the same
    // decoded record behind both.
    EXPECT_EQ(*first, *second);
    EXPECT_TRUE(std::get<DecodedRaster>(first->kind()).same_record(std::get<DecodedRaster>(second->kind())));

    // A frame item of the image hashes with the image and its size.
    layout::ImageItem item{*first, layout::Size{layout::AbsLength::pt(2), layout::AbsLength::pt(2)}};
    std::string debug;
    layout::FrameItemPayload<layout::ImageItem>::debug(debug, item);
    // Searching backwards from position 0 can match only at the start, so this tests a prefix and
    // leaves the rest of the text open.
    EXPECT_EQ(debug.rfind("ImageItem(Image(format: Raster(Exchange(Png))", 0), 0U) << debug;
}

} // namespace
