// structure.hpp - the logical structure of a tagged document: structure elements, the
// marked content and annotations they own, their attributes, and artifacts.
//
// Content is tied to the tree through marked-content identifiers: a surface opens a
// tagged section and gets the section's reference back; the tree lists it among an
// element's children. Finishing writes the structure tree root with its parent tree, its
// role map and its identifier tree, /MarkInfo, and /StructParents on the pages and
// /StructParent on tagged annotations.
#pragma once

#include "platform/pdf/geometry.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace platform::pdf {

// What an artifact section holds: a running header or footer, the page's own decoration
// (its background), or anything else.
enum class ArtifactKind : std::uint8_t { Header, Footer, Page, Other };

// One marked-content section on a page, as its surface handed it out.
struct ContentRef {
    std::uint32_t page = 0;
    std::uint32_t mcid = 0;
    friend bool operator==(const ContentRef&, const ContentRef&) = default;
};

// A link annotation: the page and its index among the page's links (in the order added).
struct AnnotationRef {
    std::uint32_t page = 0;
    std::uint32_t index = 0;
    friend bool operator==(const AnnotationRef&, const AnnotationRef&) = default;
};

// The structure types the writer knows. Strong and Em are written as such from PDF 2.0 on
// and as Span before; Title as Title from PDF 2.0 on and mapped to P before.
enum class StructType : std::uint8_t {
    Part, Art, Sect, Div, BlockQuote, Caption, Toc, Toci, Index, P, H, L, LI, Lbl, LBody,
    Table, TR, TH, TD, THead, TBody, TFoot, Span, Quote, Note, Reference, BibEntry, Code,
    Link, Annot, Figure, Formula, NonStruct, Title, Strong, Em,
};

enum class Placement : std::uint8_t { Block, Inline, Before, Start, End };
enum class ListNumbering : std::uint8_t {
    None, Disc, Circle, Square, Decimal, LowerRoman, UpperRoman, LowerAlpha, UpperAlpha,
};
enum class TableScope : std::uint8_t { Row, Column, Both };
enum class TextDecoration : std::uint8_t { Underline, Overline, LineThrough };
enum class BorderStyle : std::uint8_t { None, Solid, Dashed };

struct RgbColor {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const RgbColor&, const RgbColor&) = default;
};

// A bounding box on one page, in points, y-down from the page's top-left corner.
struct StructBBox {
    std::uint32_t page = 0;
    Rect rect;
};

// The attributes of one element; each is written only when set.
struct StructAttributes {
    // Layout
    std::optional<Placement> placement;
    std::optional<StructBBox> bbox;
    std::optional<float> line_height;  // none with line_height_auto: Auto
    bool line_height_auto = false;
    std::optional<float> baseline_shift;
    std::optional<RgbColor> background_color;
    std::optional<TextDecoration> text_decoration;
    std::optional<RgbColor> text_decoration_color;
    std::optional<float> text_decoration_thickness;
    // The borders of a table or a cell, one value a side in the order top, bottom, left,
    // right.
    std::optional<std::array<BorderStyle, 4>> border_style;
    std::optional<std::array<float, 4>> border_thickness;
    std::optional<std::array<RgbColor, 4>> border_color;
    // Table
    std::optional<TableScope> scope;
    std::uint32_t row_span = 1, col_span = 1;
    // Identifiers of header cells; a table cell names its headers even when it has none.
    std::optional<std::vector<std::string>> headers;
    std::optional<std::string> summary;
    // List
    std::optional<ListNumbering> list_numbering;
};

// One child of an element: another element (by index), a marked-content section or an
// annotation.
using StructChild = std::variant<std::uint32_t, ContentRef, AnnotationRef>;

struct StructElement {
    StructType type = StructType::Span;
    std::uint16_t heading_level = 1;  // H: 1 and up
    std::optional<std::string> alt;
    std::optional<std::string> actual_text;
    std::optional<std::string> title;
    std::optional<std::string> lang;
    std::optional<std::string> id;    // unique in the document; a note without one is given one
    StructAttributes attributes;
    std::vector<StructChild> children;
    std::uint64_t location = 0;       // the source, for validation errors; 0: none
};

// The elements and the top-level ones, in order. An element is the child of at most one
// other; an element that nothing reaches is left out.
struct StructTree {
    std::vector<StructElement> elements;
    std::vector<std::uint32_t> roots;
};

// The PDF name of a structure type under a version flag (PDF 2.0 or not).
[[nodiscard]] std::string struct_type_name(StructType type, std::uint16_t heading_level, bool pdf20);

} // namespace platform::pdf
