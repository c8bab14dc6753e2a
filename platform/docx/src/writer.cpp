/*
 * Turns a wml::Document into the bytes of a .docx package. write_package first lists the header
 * and footer parts, since the body's section properties must name their relationship ids, then
 * builds content types and relationships as text and the other XML parts as pugixml trees, and
 * packs them into a zip. The part builders share small helpers that append children in call order,
 * so the order of the statements is the order of elements in the file. Bookmark and drawing
 * counters travel through the body in a BodyWriter; header and footer paragraphs are written
 * without one.
 */
#include "platform/docx/writer.hpp"

#include "platform/xml/text.hpp"
#include "platform/zip/writer.hpp"

#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <sstream>

namespace platform::docx {

namespace {

using pugi::xml_node;

// The reader finds its prefix by this namespace, so a change here must keep to a value it accepts,
// or read_document rejects what is written.
constexpr const char* w_namespace = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr const char* r_namespace = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
// Ends in a slash because a type such as "styles" or "image" is appended to it directly.
constexpr const char* relationship_base = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

std::string number(std::int64_t value) { return std::to_string(value); }

// Fixes the type at int64, so callers can mix integer types; std::clamp deduces one type from its
// three arguments and would not compile on a mix. Requires low <= high.
std::int64_t clamp(std::int64_t value, std::int64_t low, std::int64_t high) { return std::clamp(value, low, high); }

// Accepts exactly six hex digits: "1F4E79" passes, "#1F4E79" (seven characters) and "auto" do not.
// run_properties drops a colour that fails, and the text keeps the one it inherits.
bool is_hex_colour(const std::string& colour)
{
    return colour.size() == 6 && std::all_of(colour.begin(), colour.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    });
}

// Appends without looking for an existing attribute, so setting one name twice on a node would
// write it twice, which is not well-formed XML. Attribute values from the model come through here
// to pass xml::clean_text; pugixml escapes markup characters when it saves.
void set(xml_node node, const char* name, const std::string& value)
{
    node.append_attribute(name).set_value(xml::clean_text(value).c_str());
}

xml_node child(xml_node parent, const char* name) { return parent.append_child(name); }

xml_node valued(xml_node parent, const char* name, const std::string& value)
{
    xml_node node = child(parent, name);
    set(node, "w:val", value);
    return node;
}

// format_raw adds no line breaks or indentation between elements. pugixml would write a
// declaration of its own if the tree had none; part_root supplies one, so that one is used, with
// its encoding and standalone marks.
std::string serialise(const pugi::xml_document& document)
{
    std::ostringstream out;
    document.save(out, "", pugi::format_raw, pugi::encoding_utf8);
    return out.str();
}

// A part's root element with the declaration and the namespaces every part here uses.
xml_node part_root(pugi::xml_document& document, const char* name)
{
    xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    declaration.append_attribute("standalone") = "yes";
    xml_node root = document.append_child(name);
    root.append_attribute("xmlns:w") = w_namespace;
    root.append_attribute("xmlns:r") = r_namespace;
    return root;
}

// w:eastAsia is not written, so East Asian characters keep the font they inherit.
void fonts(xml_node parent, const std::string& family)
{
    xml_node node = child(parent, "w:rFonts");
    set(node, "w:ascii", family);
    set(node, "w:hAnsi", family);
    set(node, "w:cs", family);
}

// The children follow the schema's sequence for w:rPr, so a new property has to go in at its place
// in that sequence, not simply at the end. Serves runs, paragraph marks and styles; the parent
// node decides which of them is formatted.
void run_properties(xml_node parent, const wml::RunProperties& p)
{
    xml_node rpr = child(parent, "w:rPr");
    if (p.style)
        valued(rpr, "w:rStyle", *p.style);
    if (p.fonts)
        fonts(rpr, *p.fonts);
    // Complex-script text looks at w:bCs and w:iCs instead of w:b and w:i, so the twins are set
    // together.
    if (p.bold) {
        child(rpr, "w:b");
        child(rpr, "w:bCs");
    }
    if (p.italic) {
        child(rpr, "w:i");
        child(rpr, "w:iCs");
    }
    if (p.caps)
        child(rpr, "w:caps");
    if (p.strike)
        child(rpr, "w:strike");
    if (p.color && is_hex_colour(*p.color))
        valued(rpr, "w:color", *p.color);
    if (p.size) {
        // w:sz counts half-points, so 24 means 12-point text; w:szCs is the same size for complex
        // scripts.
        const std::string size = number(clamp(*p.size, min_font_size, max_font_size));
        valued(rpr, "w:sz", size);
        valued(rpr, "w:szCs", size);
    }
    if (p.highlight)
        valued(rpr, "w:highlight", "yellow");
    if (p.underline)
        valued(rpr, "w:u", "single");
    // The element is added before its contents are known, because it has to come first in a run;
    // if nothing went in, it is taken out again.
    if (!rpr.first_child())
        parent.remove_child(rpr);
}

// What the body's runs need of the document: its pictures, and the ids of the drawings
// written so far.
struct PictureContext {
    // Null means that there is nothing to draw from, and drawing() then writes nothing.
    const std::vector<wml::Picture>* pictures = nullptr;
    // Incremented before use, so the first drawing gets id 1. It counts drawings, not pictures: a
    // picture shown twice gets two ids.
    int drawings = 0;
};

// Word processors show these kinds; a picture of any other is left out.
bool shown_kind(const wml::Picture& picture)
{
    // The same test guards the reference in the body, the relationship and the file in the zip, so
    // a picture of another kind is missing from all three together. The kind also serves as file
    // extension and as the subtype after "image/", which a kind added here must suit as well.
    return picture.kind == "png" || picture.kind == "jpeg" || picture.kind == "gif";
}

// Numbered by the place in the document's picture list, with gaps where a kind is not shown: for
// png, bmp, gif the parts are picture1.png and picture3.gif. picture_relationship counts the same
// way, which keeps names and ids paired.
std::string picture_part(std::size_t index, const wml::Picture& picture)
{
    return "picture" + std::to_string(index + 1) + "." + picture.kind;
}

std::string picture_relationship(std::size_t index) { return "rIdPicture" + std::to_string(index + 1); }

// A picture in the line, as word processors write one (the prefixes wp, a and pic are
// bound on the document's root, where readers look them up): its extent in EMU (635 to the
// twip), its description on the drawing and on the picture, and its bytes by relationship.
void drawing(xml_node parent, std::size_t index, PictureContext& context)
{
    // Tested before anything is appended, so a rejected picture leaves no empty w:drawing behind
    // and uses up no id.
    if (!context.pictures || index >= context.pictures->size() || !shown_kind((*context.pictures)[index]))
        return;
    const auto& picture = (*context.pictures)[index];
    // Clamped in twips, then converted: 1440 twips, if within the limit, become 1440 * 635 =
    // 914400 EMU, one inch. The lower bound of 1 keeps a zero or negative size from giving an
    // empty extent.
    const std::string cx = number(clamp(picture.width, 1, max_page_side) * 635);
    const std::string cy = number(clamp(picture.height, 1, max_page_side) * 635);
    const std::string id = number(++context.drawings);
    const std::string name = "Picture " + id;
    // The schema fixes the order inside wp:inline (extent, docPr, frame properties, graphic) and
    // inside pic:pic (nvPicPr, blipFill, spPr), so the blocks below cannot be swapped.
    xml_node inline_node = child(child(parent, "w:drawing"), "wp:inline");
    for (const char* distance : {"distT", "distB", "distL", "distR"})
        inline_node.append_attribute(distance) = "0";
    xml_node extent = child(inline_node, "wp:extent");
    set(extent, "cx", cx);
    set(extent, "cy", cy);
    xml_node properties = child(inline_node, "wp:docPr");
    set(properties, "id", id);
    set(properties, "name", name);
    set(properties, "descr", picture.description);
    xml_node locks = child(child(inline_node, "wp:cNvGraphicFramePr"), "a:graphicFrameLocks");
    locks.append_attribute("noChangeAspect") = "1";
    xml_node graphic = child(inline_node, "a:graphic");
    xml_node data = child(graphic, "a:graphicData");
    data.append_attribute("uri") = "http://schemas.openxmlformats.org/drawingml/2006/picture";
    xml_node pic = child(data, "pic:pic");
    xml_node names = child(pic, "pic:nvPicPr");
    xml_node own = child(names, "pic:cNvPr");
    set(own, "id", id);
    set(own, "name", picture_part(index, picture));
    set(own, "descr", picture.description);
    child(names, "pic:cNvPicPr");
    // r:embed names a relationship of the document part, under which write_package files the
    // picture's bytes. The a:fillRect without insets stretches the picture over the whole shape.
    xml_node fill = child(pic, "pic:blipFill");
    set(child(fill, "a:blip"), "r:embed", picture_relationship(index));
    child(child(fill, "a:stretch"), "a:fillRect");
    xml_node shape = child(pic, "pic:spPr");
    xml_node transform = child(shape, "a:xfrm");
    xml_node offset = child(transform, "a:off");
    set(offset, "x", "0");
    set(offset, "y", "0");
    // Repeats the cx and cy of wp:extent, so the picture's frame matches the space reserved for it
    // in the line.
    xml_node size = child(transform, "a:ext");
    set(size, "cx", cx);
    set(size, "cy", cy);
    xml_node geometry = child(shape, "a:prstGeom");
    set(geometry, "prst", "rect");
    child(geometry, "a:avLst");
}

// The items share one set of properties and are written in the order given. A field is spread over
// several items (begin, instruction, separate, result text, end), which the caller supplies
// complete and in that order.
void run(xml_node parent, const wml::Run& r, PictureContext* pictures = nullptr)
{
    xml_node node = child(parent, "w:r");
    run_properties(node, r.properties);
    using Kind = wml::RunItem::Kind;
    for (const auto& item : r.items) {
        switch (item.kind) {
        case Kind::Text: {
            // Leading and trailing spaces belong to the text: without xml:space they
            // would be dropped between two runs.
            xml_node t = child(node, "w:t");
            t.append_attribute("xml:space") = "preserve";
            t.text().set(xml::clean_text(item.text).c_str());
            break;
        }
        case Kind::PageBreak:
            child(node, "w:br").append_attribute("w:type") = "page";
            break;
        case Kind::LineBreak:
            child(node, "w:br").append_attribute("w:type") = "textWrapping";
            break;
        case Kind::FieldBegin:
            child(node, "w:fldChar").append_attribute("w:fldCharType") = "begin";
            break;
        case Kind::FieldSeparate:
            child(node, "w:fldChar").append_attribute("w:fldCharType") = "separate";
            break;
        case Kind::FieldEnd:
            child(node, "w:fldChar").append_attribute("w:fldCharType") = "end";
            break;
        case Kind::Tab:
            child(node, "w:tab");
            break;
        // A field code in w:t would be shown as ordinary text. The reader skips w:instrText, so
        // the code does not come back as text there either.
        case Kind::Instruction: {
            xml_node t = child(node, "w:instrText");
            t.append_attribute("xml:space") = "preserve";
            t.text().set(xml::clean_text(item.text).c_str());
            break;
        }
        case Kind::Picture:
            // r:embed is looked up in the relationships of the part that holds the run, and
            // write_package writes none for headers and footers.
            if (pictures) // headers and footers carry none
                drawing(node, item.picture, *pictures);
            break;
        }
    }
}

// The relationship ids that sections refer to: headers and footers apply to the whole document,
// while own replaces or extends them for single sections. It must be filled before the body is
// written.
struct HeaderFooterRefs {
    using Refs = std::vector<std::pair<std::string, std::string>>; // type, relationship id
    Refs headers;
    Refs footers;
    // The parts of sections with headers or footers of their own, in the order of the
    // sections.
    struct Own {
        // Compared by address in section_properties, so it must point at the very object passed
        // there later, not at an equal copy.
        const wml::SectionProperties* section;
        bool header;
        std::pair<std::string, std::string> part; // type, id
    };
    std::vector<Own> own;
};

// Starts from the document's references and lets the section's own take their place by type. With
// a document default header rId4 and an own default rId6, the section refers to rId6; an own
// "first" is added beside it. With null refs no references are written.
void section_properties(xml_node parent, const wml::SectionProperties& s, const HeaderFooterRefs* refs)
{
    xml_node sect = child(parent, "w:sectPr");
    if (refs) {
        // Copied because refs is shared between sections, and the replacements below hold for this
        // one alone.
        HeaderFooterRefs::Refs headers = refs->headers;
        HeaderFooterRefs::Refs footers = refs->footers;
        for (const auto& own : refs->own) {
            if (own.section != &s)
                continue;
            auto& list = own.header ? headers : footers;
            const auto same = std::ranges::find(list, own.part.first, &std::pair<std::string, std::string>::first);
            if (same != list.end())
                same->second = own.part.second;
            else
                list.push_back(own.part);
        }
        for (const auto& [type, id] : headers) {
            xml_node h = child(sect, "w:headerReference");
            set(h, "w:type", type);
            set(h, "r:id", id);
        }
        for (const auto& [type, id] : footers) {
            xml_node f = child(sect, "w:footerReference");
            set(f, "w:type", type);
            set(f, "r:id", id);
        }
    }
    if (s.type)
        valued(sect, "w:type", *s.type);
    xml_node size = child(sect, "w:pgSz");
    set(size, "w:w", number(clamp(s.size.width, min_page_side, max_page_side)));
    set(size, "w:h", number(clamp(s.size.height, min_page_side, max_page_side)));
    // The schema allows negative values for top and bottom but not for the other margins, hence
    // the two different lower bounds.
    xml_node margins = child(sect, "w:pgMar");
    set(margins, "w:top", number(clamp(s.margins.top, -max_page_side, max_page_side)));
    set(margins, "w:right", number(clamp(s.margins.right, 0, max_page_side)));
    set(margins, "w:bottom", number(clamp(s.margins.bottom, -max_page_side, max_page_side)));
    set(margins, "w:left", number(clamp(s.margins.left, 0, max_page_side)));
    set(margins, "w:header", number(clamp(s.margins.header, 0, max_page_side)));
    set(margins, "w:footer", number(clamp(s.margins.footer, 0, max_page_side)));
    set(margins, "w:gutter", number(clamp(s.margins.gutter, 0, max_page_side)));
    // Either setting is enough to write the element. A start of -3 becomes 0 and one of 40000
    // becomes 32767; without a start, numbering runs on from the section before.
    if (s.page_number_start || s.page_number_format) {
        xml_node numbers = child(sect, "w:pgNumType");
        if (s.page_number_format)
            set(numbers, "w:fmt", *s.page_number_format);
        if (s.page_number_start)
            set(numbers, "w:start", number(clamp(*s.page_number_start, 0, 32767)));
    }
    if (s.title_page)
        child(sect, "w:titlePg");
}

// A paragraph's properties in the order of the schema; `section` only in the body.
void paragraph_properties(xml_node ppr, const wml::ParagraphProperties& pp)
{
    if (pp.style)
        valued(ppr, "w:pStyle", *pp.style);
    if (pp.keep_next)
        child(ppr, "w:keepNext");
    if (pp.page_break_before)
        child(ppr, "w:pageBreakBefore");
    // List levels run from 0 to 8, so a level of 11 is written as 8. The id is that of a w:num in
    // the numbering part, not of the abstract numbering behind it.
    if (pp.numbering) {
        xml_node num = child(ppr, "w:numPr");
        valued(num, "w:ilvl", number(std::min<std::uint32_t>(pp.numbering->level, 8)));
        valued(num, "w:numId", number(pp.numbering->id));
    }
    // w:sz is in eighths of a point, so 4 draws a half-point line; w:space is the distance to the
    // text in points.
    if (pp.rule_below) {
        xml_node bottom = child(child(ppr, "w:pBdr"), "w:bottom");
        set(bottom, "w:val", "single");
        set(bottom, "w:sz", "4");
        set(bottom, "w:space", "1");
        set(bottom, "w:color", "auto");
    }
    // A right tab makes the text after it end at the position, and the dot leader fills the gap,
    // as in a line of a table of contents.
    if (pp.tab) {
        xml_node tab = child(child(ppr, "w:tabs"), "w:tab");
        set(tab, "w:val", "right");
        if (pp.tab->dots)
            set(tab, "w:leader", "dot");
        set(tab, "w:pos", number(clamp(pp.tab->position, 0, max_page_side)));
    }
    if (pp.no_hyphens)
        child(ppr, "w:suppressAutoHyphens");
    if (pp.line || pp.before || pp.after) {
        xml_node spacing = child(ppr, "w:spacing");
        if (pp.before)
            set(spacing, "w:before", number(clamp(*pp.before, 0, max_page_side)));
        if (pp.after)
            set(spacing, "w:after", number(clamp(*pp.after, 0, max_page_side)));
        if (pp.line) // in 240ths of a line: the rule "auto" the reader takes without it
            set(spacing, "w:line", number(clamp(*pp.line, min_line, max_line)));
    }
    if (pp.left || pp.hanging || pp.first_line) {
        xml_node ind = child(ppr, "w:ind");
        if (pp.left)
            set(ind, "w:left", number(clamp(*pp.left, -max_page_side, max_page_side)));
        // The two exclude each other: when both are given, hanging wins and first_line is not
        // written.
        if (pp.hanging)
            set(ind, "w:hanging", number(clamp(*pp.hanging, 0, max_page_side)));
        else if (pp.first_line)
            set(ind, "w:firstLine", number(clamp(*pp.first_line, 0, max_page_side)));
    }
    if (pp.justification)
        valued(ppr, "w:jc", *pp.justification);
    // 0 to 8 are outline levels and 9 stands for body text, so a larger value such as 12 ends up
    // as body text.
    if (pp.outline_level)
        valued(ppr, "w:outlineLvl", number(std::min<std::uint32_t>(*pp.outline_level, 9)));
    // Formats the paragraph mark. This has to stay last, since the schema puts w:rPr after the
    // other properties, followed by the w:sectPr that paragraph() appends.
    if (pp.mark)
        run_properties(ppr, *pp.mark);
}

// Bookmark ids are numbers unique in the document.
struct BodyWriter {
    const HeaderFooterRefs* refs = nullptr;
    // The id that the next bookmark takes. The ids do not repeat because the whole body is written
    // with one BodyWriter.
    int bookmarks = 0;
    PictureContext pictures;
};

// Without a writer, as for headers and footers, the bookmark and the pictures are left out, since
// their ids and relationships are kept for the document part.
void paragraph(xml_node parent, const wml::Paragraph& p, BodyWriter* writer = nullptr)
{
    xml_node node = child(parent, "w:p");
    const auto& pp = p.properties;
    xml_node ppr = child(node, "w:pPr");
    paragraph_properties(ppr, pp);
    // Every section names the headers and footers: a word processor gives a section
    // without references none at all.
    if (pp.section)
        section_properties(ppr, *pp.section, writer ? writer->refs : nullptr);
    // This test has to wait until the section properties are in, as they may be the only child.
    if (!ppr.first_child())
        node.remove_child(ppr);
    std::optional<std::string> bookmark_id;
    if (p.bookmark && writer) {
        // Kept for the end mark below, which must repeat the id of the start mark for the two to
        // pair up.
        bookmark_id = number(writer->bookmarks++);
        xml_node start = child(node, "w:bookmarkStart");
        set(start, "w:id", *bookmark_id);
        set(start, "w:name", *p.bookmark);
    }
    // With a link, the runs go inside w:hyperlink, whose anchor is the name of a bookmark in the
    // document. The paragraph's own bookmark marks stay outside it, around the link.
    xml_node runs = node;
    if (p.link) {
        runs = child(node, "w:hyperlink");
        set(runs, "w:anchor", *p.link);
        set(runs, "w:history", "1");
    }
    for (const auto& r : p.runs)
        run(runs, r, writer ? &writer->pictures : nullptr);
    if (bookmark_id)
        set(child(node, "w:bookmarkEnd"), "w:id", *bookmark_id);
}

// root_name is w:hdr or w:ftr. A header that is present but has no paragraphs still becomes a
// part, unlike an absent one, so a section can use it to blank out the document's header.
std::string paragraphs_part(const char* root_name, const std::vector<wml::Paragraph>& paragraphs)
{
    pugi::xml_document document;
    xml_node root = part_root(document, root_name);
    for (const auto& p : paragraphs)
        paragraph(root, p);
    if (paragraphs.empty())
        child(root, "w:p"); // a header or footer holds at least one paragraph
    return serialise(document);
}

// Writes the defaults, then Normal, then the document's styles. What a style leaves out comes from
// the defaults, because Normal sets nothing itself.
std::string styles_part(const wml::Document& d)
{
    pugi::xml_document document;
    xml_node root = part_root(document, "w:styles");
    xml_node defaults = child(root, "w:docDefaults");
    xml_node rpr = child(child(defaults, "w:rPrDefault"), "w:rPr");
    if (d.default_fonts)
        fonts(rpr, *d.default_fonts);
    if (d.default_size) {
        const std::string size = number(clamp(*d.default_size, min_font_size, max_font_size));
        valued(rpr, "w:sz", size);
        valued(rpr, "w:szCs", size);
    }
    if (d.language) {
        xml_node lang = child(rpr, "w:lang");
        set(lang, "w:val", *d.language);
        set(lang, "w:eastAsia", *d.language);
        set(lang, "w:bidi", *d.language);
    }
    xml_node ppr = child(child(defaults, "w:pPrDefault"), "w:pPr");
    if (d.default_line || d.default_after) {
        xml_node spacing = child(ppr, "w:spacing");
        set(spacing, "w:before", "0");
        if (d.default_after)
            set(spacing, "w:after", number(clamp(*d.default_after, 0, max_page_side)));
        if (d.default_line) {
            set(spacing, "w:line", number(clamp(*d.default_line, min_line, max_line)));
            set(spacing, "w:lineRule", "auto");
        }
    }
    // Marked as the default, so paragraphs without w:pStyle take it. It is written even when the
    // document has no styles of its own.
    xml_node normal = child(root, "w:style");
    normal.append_attribute("w:type") = "paragraph";
    normal.append_attribute("w:default") = "1";
    normal.append_attribute("w:styleId") = "Normal";
    valued(normal, "w:name", "Normal");
    for (const auto& style : d.styles) {
        xml_node node = child(root, "w:style");
        node.append_attribute("w:type") = "paragraph";
        set(node, "w:styleId", style.id);
        valued(node, "w:name", style.name);
        if (style.paragraph || style.run)
            valued(node, "w:basedOn", "Normal");
        if (style.paragraph) {
            // A new paragraph started after one in this style goes back to Normal; w:qFormat
            // offers the style in the word processor's gallery.
            valued(node, "w:next", "Normal");
            child(node, "w:qFormat");
            xml_node ppr = child(node, "w:pPr");
            // A copy, because w:pStyle may not stand among a style's properties and has to be
            // cleared before the shared function writes the rest.
            wml::ParagraphProperties pp = *style.paragraph;
            pp.style.reset();
            pp.section.reset();
            paragraph_properties(ppr, pp);
            if (!ppr.first_child())
                node.remove_child(ppr);
        }
        // The style's own font family outranks the one in its run settings. If nothing is set at
        // all, run_properties removes the empty w:rPr again.
        wml::RunProperties rp = style.run.value_or(wml::RunProperties{});
        if (style.fonts)
            rp.fonts = style.fonts;
        run_properties(node, rp);
    }
    return serialise(document);
}

// Writes the abstract numberings before the instances, as the schema demands. Paragraphs refer to
// an instance, and the instance refers to its abstract numbering by id.
std::string numbering_part(const wml::Document& d)
{
    pugi::xml_document document;
    xml_node root = part_root(document, "w:numbering");
    for (const auto& abstract : d.abstract_numberings) {
        xml_node node = child(root, "w:abstractNum");
        set(node, "w:abstractNumId", number(abstract.id));
        valued(node, "w:multiLevelType", abstract.levels.size() > 1 ? "multilevel" : "singleLevel");
        for (const auto& level : abstract.levels) {
            xml_node lvl = child(node, "w:lvl");
            set(lvl, "w:ilvl", number(std::min<std::uint32_t>(level.level, 8)));
            valued(lvl, "w:start", number(level.start));
            valued(lvl, "w:numFmt", level.format);
            valued(lvl, "w:lvlText", level.text);
            valued(lvl, "w:lvlJc", level.justification);
            xml_node ind = child(child(lvl, "w:pPr"), "w:ind");
            set(ind, "w:left", number(level.left));
            set(ind, "w:hanging", number(level.hanging));
        }
    }
    for (const auto& instance : d.numberings) {
        xml_node node = child(root, "w:num");
        set(node, "w:numId", number(instance.id));
        valued(node, "w:abstractNumId", number(instance.abstract_id));
        // Word processors let instances of one abstract numbering go on counting from each other,
        // so a second list begins anew through the overrides below. Without restart, the
        // instance's start has no effect.
        if (!instance.restart)
            continue;
        for (const auto& abstract : d.abstract_numberings) {
            if (abstract.id != instance.abstract_id)
                continue;
            for (const auto& level : abstract.levels) {
                xml_node override = child(node, "w:lvlOverride");
                set(override, "w:ilvl", number(level.level));
                // The instance's start goes to each level of the list: a start of 5 over two
                // levels that begin at 1 writes 5 twice. Without it, the levels begin again at
                // their own start values.
                valued(override, "w:startOverride", number(instance.start.value_or(level.start)));
            }
        }
    }
    return serialise(document);
}

// An on/off element without w:val counts as on, so a flag is set by its mere presence. The
// sequence follows the schema, and a new setting must be fitted into it.
std::string settings_part(const wml::Document& d)
{
    pugi::xml_document document;
    xml_node root = part_root(document, "w:settings");
    // Declares that the file carries fonts, possibly as subsets; the faces themselves are listed
    // in the font table.
    if (!d.fonts.empty()) {
        child(root, "w:embedTrueTypeFonts");
        child(root, "w:saveSubsetFonts");
    }
    if (d.mirror_margins)
        child(root, "w:mirrorMargins");
    // In twips, so 720 is half an inch.
    valued(root, "w:defaultTabStop", "720");
    if (d.auto_hyphenation)
        child(root, "w:autoHyphenation");
    if (d.even_header)
        child(root, "w:evenAndOddHeaders");
    // Asks the word processor to recompute fields, such as the page numbers of a table of
    // contents, when it opens the file.
    if (d.update_fields)
        valued(root, "w:updateFields", "true");
    return serialise(document);
}

// The font key of an embedded face: a GUID made from its bytes, so the same document
// gives the same file.
std::string font_key(std::string_view bytes, std::size_t n)
{
    // n, the running number of the face, is mixed in so that identical bytes embedded twice still
    // get different keys. Unsigned overflow wraps by definition, so the products below are well
    // defined.
    std::uint64_t a = 0xcbf29ce484222325ull ^ n;
    std::uint64_t b = 0x84222325cbf29ce4ull;
    for (const char c : bytes) {
        a = (a ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
        b = (b + static_cast<unsigned char>(c)) * 0x9e3779b97f4a7c15ull;
    }
    // Holds 38 characters and the terminator: 32 hex digits, four hyphens and two braces. The 64
    // bits of a fill the first three groups, those of b the last two (16 and 48 bits).
    char text[40];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%04X-%012llX}", static_cast<unsigned>(a >> 32),
                  static_cast<unsigned>((a >> 16) & 0xFFFF), static_cast<unsigned>(a & 0xFFFF),
                  static_cast<unsigned>(b >> 48), static_cast<unsigned long long>(b & 0xFFFFFFFFFFFFull));
    return text;
}

// A face obfuscated with its key as the standard has it: the first 32 bytes XORed with
// the key's 16 bytes, taken from the GUID's last hex pair to its first.
std::string obfuscated(std::string bytes, std::string_view key)
{
    // The key is read backwards, skipping braces and hyphens: one that ends in "0A1B}" gives k[0]
    // = 0x1B and k[1] = 0x0A.
    std::array<unsigned char, 16> k{};
    std::size_t pair = 0;
    for (std::size_t i = key.size(); i >= 2 && pair < k.size();) {
        if (!std::isxdigit(static_cast<unsigned char>(key[i - 1]))) {
            --i;
            continue;
        }
        // Takes two neighbouring characters as one byte. This relies on the groups of font_key
        // having even lengths, so that no pair straddles a hyphen.
        k[pair++] = static_cast<unsigned char>(std::stoi(std::string(key.substr(i - 2, 2)), nullptr, 16));
        i -= 2;
    }
    // XOR undoes itself, so the same step with the same key restores the face. A face shorter than
    // 32 bytes is changed up to its end.
    for (std::size_t i = 0; i < 32 && i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(static_cast<unsigned char>(bytes[i]) ^ k[i % 16]);
    return bytes;
}

struct FontParts {
    std::string table;         // word/fontTable.xml
    std::string relationships; // word/_rels/fontTable.xml.rels
    std::vector<std::pair<std::string, std::string>> files; // word/fonts/..., obfuscated bytes
};

// Numbers the faces across families: a family with regular and bold takes 1 and 2, and the next
// one starts at 3. This number yields the relationship id and the file name and enters the key, so
// table, relationships and files agree.
FontParts font_parts(const wml::Document& d)
{
    FontParts out;
    pugi::xml_document document;
    xml_node root = part_root(document, "w:fonts");
    out.relationships = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    for (const auto& family : d.fonts) {
        xml_node font = child(root, "w:font");
        set(font, "w:name", family.family);
        const std::pair<const char*, const std::optional<std::string>*> faces[] = {
            {"w:embedRegular", &family.regular},
            {"w:embedBold", &family.bold},
            {"w:embedItalic", &family.italic},
            {"w:embedBoldItalic", &family.bold_italic}};
        for (const auto& [element, face] : faces) {
            if (!*face)
                continue;
            // Counted from the files written so far, so an absent face leaves no gap.
            const std::size_t n = out.files.size() + 1;
            const std::string id = "rId" + number(static_cast<std::int64_t>(n));
            const std::string name = "font" + number(static_cast<std::int64_t>(n)) + ".odttf";
            const std::string key = font_key(**face, n);
            // The key stands beside the reference because a reader needs it to restore the bytes.
            xml_node embed = child(font, element);
            set(embed, "r:id", id);
            set(embed, "w:fontKey", key);
            set(embed, "w:subsetted", "1");
            out.relationships += "<Relationship Id=\"" + id + "\" Type=\"" + relationship_base + "font\" Target=\"fonts/"
                + name + "\"/>";
            out.files.emplace_back("word/fonts/" + name, obfuscated(**face, key));
        }
    }
    out.relationships += "</Relationships>";
    out.table = serialise(document);
    return out;
}

// A header or footer waiting to be written. The pointers lead into the document or into
// final_section of write_package, which must therefore outlive the list.
struct PartEntry {
    std::string name;     // "header1.xml"
    std::string type;     // "default", "even", "first"
    bool header = true;
    const std::vector<wml::Paragraph>* paragraphs = nullptr;
    const wml::SectionProperties* section = nullptr; // a section's own header
};

} // namespace

// The one error returned is that of the zip writer: sizes out of range are clamped and pictures of
// other kinds dropped without a report.
std::expected<std::string, Error> write_package(const wml::Document& d)
{
    std::vector<PartEntry> parts;
    int headers = 0;
    int footers = 0;
    // An absent header adds nothing. Headers and footers are numbered separately (header1.xml,
    // header2.xml, footer1.xml), and section stays null, which marks the part as one for the whole
    // document until add_own says otherwise.
    const auto add = [&](const std::optional<std::vector<wml::Paragraph>>& paragraphs, const char* type, bool header) {
        if (!paragraphs)
            return;
        const int n = header ? ++headers : ++footers;
        parts.push_back({std::string(header ? "header" : "footer") + std::to_string(n) + ".xml", type, header,
                         &*paragraphs});
    };
    add(d.default_header, "default", true);
    add(d.even_header, "even", true);
    add(d.first_header, "first", true);
    add(d.default_footer, "default", false);
    add(d.even_footer, "even", false);
    add(d.first_footer, "first", false);
    // A copy, because d is const and the first-page flag may have to be added: a first-page header
    // is shown in sections that carry w:titlePg. From here on this object stands in for d.section,
    // and its address identifies its parts.
    wml::SectionProperties final_section = d.section;
    if (d.first_header)
        final_section.title_page = true;
    const auto add_own = [&](const wml::SectionProperties& section) {
        // An index rather than an iterator, since add can make the vector reallocate.
        const std::size_t from = parts.size();
        add(section.default_header, "default", true);
        add(section.even_header, "even", true);
        add(section.first_header, "first", true);
        add(section.default_footer, "default", false);
        add(section.even_footer, "even", false);
        add(section.first_footer, "first", false);
        for (std::size_t i = from; i < parts.size(); ++i)
            parts[i].section = &section;
    };
    // By reference, so the stored address is the one that paragraph() later hands to
    // section_properties; a loop over copies would break the match.
    for (const auto& p : d.body)
        if (p.properties.section)
            add_own(*p.properties.section);
    add_own(final_section);

    // The default for "xml" gives a part no more than a generic type, so the main parts are typed
    // by an Override each; entries for fonts, pictures, headers and footers are appended below.
    std::string content_types = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                                "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                                "<Default Extension=\"rels\" ContentType=\"application/"
                                "vnd.openxmlformats-package.relationships+xml\"/>"
                                "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                                "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
                                "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
                                "<Override PartName=\"/word/styles.xml\" ContentType=\"application/"
                                "vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
                                "<Override PartName=\"/word/settings.xml\" ContentType=\"application/"
                                "vnd.openxmlformats-officedocument.wordprocessingml.settings+xml\"/>"
                                "<Override PartName=\"/word/numbering.xml\" ContentType=\"application/"
                                "vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml\"/>";
    std::string relationships = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                                "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    // Joins plain text without escaping, which holds because the ids, types and targets passed in
    // are built from fixed words and numbers.
    const auto relationship = [&](const std::string& id, const std::string& type, const std::string& target) {
        relationships += "<Relationship Id=\"" + id + "\" Type=\"" + relationship_base + type + "\" Target=\"" + target
            + "\"/>";
    };
    // These ids are fixed, which is why the headers and footers below are numbered from rId4. The
    // three parts are written for every document, so no condition is needed.
    relationship("rId1", "styles", "styles.xml");
    relationship("rId2", "settings", "settings.xml");
    relationship("rId3", "numbering", "numbering.xml");
    const FontParts font_files = font_parts(d);
    // The same condition guards the font parts in the zip below; the two must change together, or
    // the relationship would lead nowhere.
    if (!d.fonts.empty()) {
        relationship("rIdFonts", "fontTable", "fontTable.xml");
        content_types += "<Default Extension=\"odttf\" ContentType=\"application/"
                         "vnd.openxmlformats-officedocument.obfuscatedFont\"/>"
                         "<Override PartName=\"/word/fontTable.xml\" ContentType=\"application/"
                         "vnd.openxmlformats-officedocument.wordprocessingml.fontTable+xml\"/>";
    }
    std::vector<std::string> picture_kinds;
    for (std::size_t i = 0; i < d.pictures.size(); ++i) {
        if (!shown_kind(d.pictures[i]))
            continue;
        const auto& kind = d.pictures[i].kind;
        relationship(picture_relationship(i), "image", "media/" + picture_part(i, d.pictures[i]));
        // An extension may have a single Default entry, so two png pictures share one.
        if (std::ranges::find(picture_kinds, kind) == picture_kinds.end()) {
            picture_kinds.push_back(kind);
            content_types += "<Default Extension=\"" + kind + "\" ContentType=\"image/" + kind + "\"/>";
        }
    }
    HeaderFooterRefs refs;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::string id = "rId" + std::to_string(i + 4);
        const auto& part = parts[i];
        relationship(id, part.header ? "header" : "footer", part.name);
        if (part.section)
            refs.own.push_back({part.section, part.header, {part.type, id}});
        else
            (part.header ? refs.headers : refs.footers).emplace_back(part.type, id);
        content_types += "<Override PartName=\"/word/" + part.name
            + "\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml."
            + (part.header ? "header" : "footer") + "+xml\"/>";
    }
    relationships += "</Relationships>";
    content_types += "</Types>";

    pugi::xml_document document;
    xml_node root = part_root(document, "w:document");
    root.append_attribute("xmlns:wp") = "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing";
    root.append_attribute("xmlns:a") = "http://schemas.openxmlformats.org/drawingml/2006/main";
    root.append_attribute("xmlns:pic") = "http://schemas.openxmlformats.org/drawingml/2006/picture";
    xml_node body = child(root, "w:body");
    // refs has to be complete by now, since sections inside the body read it while their
    // paragraphs are written.
    BodyWriter writer{&refs, 0, {&d.pictures, 0}};
    for (const auto& p : d.body)
        paragraph(body, p, &writer);
    // The last section's properties are the final child of w:body; earlier sections have theirs in
    // the paragraph that closes them.
    section_properties(body, final_section, &refs);

    zip::Writer zip;
    zip.add("[Content_Types].xml", content_types);
    // A reader enters here: this part leads to word/document.xml, whose own relationships lead on
    // to the rest, with targets relative to word/.
    zip.add("_rels/.rels",
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
            "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
            "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
            "officeDocument\" Target=\"word/document.xml\"/></Relationships>");
    zip.add("word/document.xml", serialise(document));
    zip.add("word/_rels/document.xml.rels", relationships);
    zip.add("word/styles.xml", styles_part(d));
    zip.add("word/settings.xml", settings_part(d));
    zip.add("word/numbering.xml", numbering_part(d));
    for (const auto& part : parts)
        zip.add("word/" + part.name, paragraphs_part(part.header ? "w:hdr" : "w:ftr", *part.paragraphs));
    // Uses the same index and the same test as the relationships above, so the targets named there
    // have their files.
    for (std::size_t i = 0; i < d.pictures.size(); ++i)
        if (shown_kind(d.pictures[i]))
            zip.add("word/media/" + picture_part(i, d.pictures[i]), d.pictures[i].bytes);
    if (!d.fonts.empty()) {
        zip.add("word/fontTable.xml", font_files.table);
        zip.add("word/_rels/fontTable.xml.rels", font_files.relationships);
        for (const auto& [name, bytes] : font_files.files)
            zip.add(name, bytes);
    }
    auto bytes = zip.finish();
    if (!bytes)
        return std::unexpected(Error(bytes.error().text()));
    return std::move(*bytes);
}

} // namespace platform::docx
