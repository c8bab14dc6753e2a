// node.hpp - SyntaxNode: a lossless syntax tree node in leaf, inner or error form.
//
// A node is a small value: a leaf holds its kind, text and span; inner and error nodes
// hold a handle to a shared, atomically counted record. Changing a node first makes its
// record unique (copy-on-write), so copies taken earlier never see the change. The
// leaves of a tree, error nodes included, concatenate to the source text byte for byte.
#pragma once

#include "tessary/syntax/span.hpp"
#include "tessary/syntax/syntax_kind.hpp"
#include "tessary/utils/rc.hpp"
#include "tessary/utils/shared_text.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessary::syntax {

using utils::SharedText;

// The span, message and hints of an error node.
struct NodeError {
    Span span = Span::detached();
    SharedText message;
    std::vector<SharedText> hints;

    friend bool operator==(const NodeError&, const NodeError&) = default;
};

// Numbering ran out of numbers: the given range was too small for the tree.
enum class NumberingResult : std::uint8_t { Numbered, Unnumberable };

class SyntaxNode {
public:
    enum class Form : std::uint8_t { Leaf, Inner, Error };

    // --- construction ---
    // An empty End leaf; useful as a default.
    SyntaxNode() = default;
    [[nodiscard]] static SyntaxNode leaf(SyntaxKind kind, SharedText text);
    [[nodiscard]] static SyntaxNode inner(SyntaxKind kind, std::vector<SyntaxNode> children);
    [[nodiscard]] static SyntaxNode error(NodeError error, SharedText text);
    // A leaf of the kind with empty text and the detached span; a default for a missing child.
    [[nodiscard]] static SyntaxNode placeholder(SyntaxKind kind);

    // --- reading ---
    [[nodiscard]] Form form() const noexcept { return m_form; }
    [[nodiscard]] bool is_leaf() const noexcept { return m_form == Form::Leaf; }
    [[nodiscard]] bool is_inner() const noexcept { return m_form == Form::Inner; }
    [[nodiscard]] bool is_error() const noexcept { return m_form == Form::Error; }
    [[nodiscard]] SyntaxKind kind() const noexcept;
    [[nodiscard]] std::size_t len() const noexcept;
    [[nodiscard]] Span span() const noexcept;
    // The text of a leaf or error node; empty for inner nodes.
    [[nodiscard]] std::string_view text() const noexcept;
    // The whole covered source text.
    [[nodiscard]] std::string full_text() const;
    void append_full_text(std::string& out) const;
    [[nodiscard]] std::span<const SyntaxNode> children() const noexcept;
    [[nodiscard]] std::size_t descendants() const noexcept;
    [[nodiscard]] bool erroneous() const noexcept;
    // The error of an error node; nullptr for the other forms.
    [[nodiscard]] const NodeError* node_error() const noexcept;

    // The errors of the subtree in text order; subtrees without errors are skipped.
    [[nodiscard]] std::vector<NodeError> collect_errors() const;

    // --- changes (used while a tree is built) ---
    // Appends a hint to an error node; other nodes stay unchanged.
    void hint(SharedText hint);
    // Turns the node into an error covering its full text; an error node keeps its first message.
    void convert_to_error(SharedText message);
    // "unexpected {kind}".
    void unexpected();
    // "expected {what}, found {kind}", with the keyword hint where a name was expected.
    void expected(std::string_view what);
    // Gives a leaf or inner node a new kind; an internal fault on an error node.
    void convert_to_kind(SyntaxKind kind);
    // Edits the children of an inner node in place and recomputes length, descendants
    // and the error flag afterwards; does nothing for the other forms.
    template <typename F>
    void edit_children(F&& edit)
    {
        if (!is_inner())
            return;
        auto& record = m_inner.make_mut();
        edit(record.children);
        record.recompute();
    }
    // Gives every node of the subtree this span.
    void set_span(Span span);
    // Numbers the subtree in [low, high) so that numbers grow in text order.
    [[nodiscard]] NumberingResult number_spans(FileId id, std::uint64_t low, std::uint64_t high);

private:
    struct InnerRecord {
        SyntaxKind kind;
        Span span = Span::detached();
        std::size_t len = 0;
        std::size_t descendants = 1;
        bool erroneous = false;
        std::vector<SyntaxNode> children;
        void recompute() noexcept;
    };
    struct ErrorRecord {
        NodeError error;
    };

    SyntaxKind m_kind = SyntaxKind::End;  // leaves only
    Form m_form = Form::Leaf;
    Span m_span = Span::detached();        // leaves only
    SharedText m_text;                     // leaves and error nodes
    utils::Rc<InnerRecord> m_inner;
    utils::Rc<ErrorRecord> m_error;
};

} // namespace tessary::syntax
