// markup_writer.hpp - the walk shared by document trees and stored HTML.
//
// Design notes. Stored HTML is first read into a document tree (html_markup.cpp), so
// both stored forms go through one writer and share its escaping, marks, lists and
// nesting bound; the few places where stored HTML has forms of its own (headings, empty
// paragraphs, the end of a list, page breaks) follow MarkupForms.
//
// Two depths are tracked. `m_levels` counts every node descended into; at
// max_block_nesting a subtree is written flat, as paragraphs of its text, by an
// iterative walk, so neither this writer's recursion nor the parser's depth limit can be
// reached. `m_containers` counts the quotes and lists around a node: a page break is not
// allowed inside them, so there chapter openings become plain headings and page breaks
// are left out.
#pragma once

#include "folvane/utils/tessary_converter/json_access.hpp"

#include "folvane/utils/tessary_converter/document_markup.hpp"
#include "folvane/utils/document_attrs.hpp"

#include <cstddef>
#include <cstdint>
#include <string>

namespace folvane::utils::tessary_converter::detail {

enum class MarkupForms : std::uint8_t { DocumentTree, StoredHtml };

// How a hard line break inside inline content is written.
enum class HardBreaks : std::uint8_t {
    NewLine, // " \\\n": paragraphs and list items, whose following lines stay inside
    InLine,  // "\\ ": headings, which a line feed would end
};

// Appends the inline content of a node: its text runs with their marks and its hard
// breaks. Neighbouring runs are written so that no delimiter or call runs into the
// next one (see inline_markup.cpp).
void inline_markup(const Json& node, std::string& out, HardBreaks breaks);

class MarkupWriter {
public:
    MarkupWriter(MarkupContext& context, MarkupForms forms) : m_context(context), m_forms(forms) {}

    void block(const Json& node, std::string& out);
    void list_item(const Json& item, std::string& out);

private:
    void heading(const Json& node, std::string& out);
    void chapter_opening(const std::string& title, std::string& out);
    void paragraph(const Json& node, std::string& out);
    void image(const Json& node, std::string& out);
    void code_block(const Json& node, std::string& out);
    // `first_marker`, when given, stands before the first item in place of `marker`.
    void list(const Json& node, std::string_view marker, std::string& out, std::string_view first_marker = {});
    void quote(const Json& node, std::string& out);
    void page_break(std::string& out);
    void scene_break(std::string& out);
    void children(const Json& node, std::string& out);
    void flat(const Json& node, std::string& out);

    [[nodiscard]] bool html() const { return m_forms == MarkupForms::StoredHtml; }

    MarkupContext& m_context;
    MarkupForms m_forms;
    std::size_t m_levels = 0;
    std::size_t m_containers = 0;
    ListNumbers m_numbers = ListNumbers::Decimal; // the numbers of the ordered lists being written
};

} // namespace folvane::utils::tessary_converter::detail
