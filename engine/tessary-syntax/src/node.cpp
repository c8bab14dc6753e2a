#include "tessary/syntax/node.hpp"

#include "tessary/utils/internal_fault.hpp"

#include <fmt/core.h>

namespace tessary::syntax {

SyntaxNode SyntaxNode::leaf(SyntaxKind kind, SharedText text)
{
    SyntaxNode node;
    node.m_kind = kind;
    node.m_text = std::move(text);
    return node;
}

SyntaxNode SyntaxNode::inner(SyntaxKind kind, std::vector<SyntaxNode> children)
{
    SyntaxNode node;
    node.m_form = Form::Inner;
    node.m_inner = utils::Rc<InnerRecord>::make(InnerRecord{kind, Span::detached(), 0, 1, false, std::move(children)});
    node.m_inner.make_mut().recompute();
    return node;
}

SyntaxNode SyntaxNode::error(NodeError error, SharedText text)
{
    SyntaxNode node;
    node.m_form = Form::Error;
    node.m_text = std::move(text);
    node.m_error = utils::Rc<ErrorRecord>::make(ErrorRecord{std::move(error)});
    return node;
}

SyntaxNode SyntaxNode::placeholder(SyntaxKind kind) { return leaf(kind, SharedText()); }

void SyntaxNode::InnerRecord::recompute() noexcept
{
    len = 0;
    descendants = 1;
    erroneous = false;
    for (const auto& child : children) {
        len += child.len();
        descendants += child.descendants();
        erroneous = erroneous || child.erroneous();
    }
}

SyntaxKind SyntaxNode::kind() const noexcept
{
    switch (m_form) {
    case Form::Leaf: return m_kind;
    case Form::Inner: return m_inner->kind;
    case Form::Error: break;
    }
    return SyntaxKind::Error;
}

std::size_t SyntaxNode::len() const noexcept { return is_inner() ? m_inner->len : m_text.size(); }

Span SyntaxNode::span() const noexcept
{
    switch (m_form) {
    case Form::Leaf: return m_span;
    case Form::Inner: return m_inner->span;
    case Form::Error: break;
    }
    return m_error->error.span;
}

std::string_view SyntaxNode::text() const noexcept { return is_inner() ? std::string_view() : m_text.view(); }

std::string SyntaxNode::full_text() const
{
    std::string out;
    out.reserve(len());
    append_full_text(out);
    return out;
}

void SyntaxNode::append_full_text(std::string& out) const
{
    if (!is_inner()) {
        out += m_text.view();
        return;
    }
    for (const auto& child : m_inner->children)
        child.append_full_text(out);
}

std::span<const SyntaxNode> SyntaxNode::children() const noexcept
{
    if (!is_inner())
        return {};
    return m_inner->children;
}

std::size_t SyntaxNode::descendants() const noexcept { return is_inner() ? m_inner->descendants : 1; }

bool SyntaxNode::erroneous() const noexcept
{
    switch (m_form) {
    case Form::Leaf: return false;
    case Form::Inner: return m_inner->erroneous;
    case Form::Error: break;
    }
    return true;
}

const NodeError* SyntaxNode::node_error() const noexcept { return is_error() ? &m_error->error : nullptr; }

namespace {

void collect_into(const SyntaxNode& node, std::vector<NodeError>& out)
{
    if (const auto* error = node.node_error()) {
        out.push_back(*error);
        return;
    }
    if (!node.erroneous())
        return;
    for (const auto& child : node.children())
        collect_into(child, out);
}

} // namespace

std::vector<NodeError> SyntaxNode::collect_errors() const
{
    std::vector<NodeError> out;
    collect_into(*this, out);
    return out;
}

void SyntaxNode::hint(SharedText hint)
{
    if (is_error())
        m_error.make_mut().error.hints.push_back(std::move(hint));
}

void SyntaxNode::convert_to_error(SharedText message)
{
    if (kind() == SyntaxKind::Error)
        return;
    SharedText text(full_text());
    *this = error(NodeError{Span::detached(), std::move(message), {}}, std::move(text));
}

void SyntaxNode::unexpected()
{
    convert_to_error(fmt::format("unexpected {}", syntax_kind_name(kind())));
}

void SyntaxNode::expected(std::string_view what)
{
    auto kind_before = kind();
    convert_to_error(fmt::format("expected {}, found {}", what, syntax_kind_name(kind_before)));
    if (kind_is_keyword(kind_before) && (what == "pattern" || what == "identifier")) {
        auto keyword = text();
        hint(fmt::format("keyword `{0}` is not allowed as an identifier; try `{0}_` instead", keyword));
    }
}

void SyntaxNode::convert_to_kind(SyntaxKind kind)
{
    switch (m_form) {
    case Form::Leaf: m_kind = kind; return;
    case Form::Inner: m_inner.make_mut().kind = kind; return;
    case Form::Error: break;
    }
    throw utils::InternalFault("cannot convert error");
}

void SyntaxNode::set_span(Span span)
{
    switch (m_form) {
    case Form::Leaf: m_span = span; return;
    case Form::Error: m_error.make_mut().error.span = span; return;
    case Form::Inner: break;
    }
    auto& record = m_inner.make_mut();
    record.span = span;
    for (auto& child : record.children)
        child.set_span(span);
}

NumberingResult SyntaxNode::number_spans(FileId id, std::uint64_t low, std::uint64_t high)
{
    if (low >= high)
        return NumberingResult::Unnumberable;
    auto make_span = [id](std::uint64_t number) {
        auto span = Span::from_number(id, number);
        if (!span)
            throw utils::InternalFault(fmt::format("span number {} out of range", number));
        return *span;
    };
    if (!is_inner()) {
        set_span(make_span(low + (high - low) / 2));
        return NumberingResult::Numbered;
    }
    auto& record = m_inner.make_mut();
    std::uint64_t d = record.descendants;
    std::uint64_t space = high - low;
    std::uint64_t stride = 0;
    // Spreading over twice the needed range leaves gaps for later edits.
    if (space >= 2 * d)
        stride = space / (2 * d);
    else if (space >= d)
        stride = space / d;
    else
        return NumberingResult::Unnumberable;
    record.span = make_span(low + stride / 2);
    low += stride;
    for (auto& child : record.children) {
        std::uint64_t child_high = low + stride * child.descendants();
        if (child.number_spans(id, low, child_high) == NumberingResult::Unnumberable)
            return NumberingResult::Unnumberable;
        low = child_high;
    }
    return NumberingResult::Numbered;
}

} // namespace tessary::syntax
