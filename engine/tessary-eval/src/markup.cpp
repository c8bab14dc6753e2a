// markup.cpp - markup sequences and the nodes of prose.
//
// The walk of a markup sequence gathers the content of its children in order. A set or
// show rule styles everything after it up to the end of the sequence, so the content
// after a rule becomes one item of the content before it, and rules that follow one
// another nest. The walk keeps one level per rule on an explicit stack instead of
// calling itself once per rule:
//
//   1. The base level gathers the children before the first rule.
//   2. A rule pushes a level that holds the rule; later children gather there.
//   3. At the end (of the children, at pending flow), the levels close innermost first:
//      a level's items are joined, its rule styles them, and the result is the last
//      item of the level below. Rules in a row attach their styles as one list, so that
//      a long run costs time in proportion to its length.
//
// So the nesting, the order of the items and every warning are those of one nested call
// per rule, while ten thousand rules in a row take no deeper native stack than one. A
// label looks for its content only in the innermost level: what came before a rule is
// out of its reach.
#include "eval_internal.hpp"

#include "tessary/diag/error_at.hpp"
#include "tessary/foundations/content/content_display.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/elements/element_styled.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/values/label.hpp"
#include "tessary/foundations/values/str.hpp"
#include "tessary/math/equation_elem.hpp"
#include "tessary/model_core/emphasis_elems.hpp"
#include "tessary/model/heading_elem.hpp"
#include "tessary/model/link_elem.hpp"
#include "tessary/model_core/list_item_elems.hpp"
#include "tessary/model/ref_elem.hpp"
#include "tessary/text_elements/raw_elem.hpp"
#include "tessary/text_elements/smartquote_elem.hpp"
#include "tessary/eval/show_recipe.hpp"
#include "tessary/utils/internal_fault.hpp"

#include "platform/memo/keyed_store.hpp"
#include "platform/memo/sip_hasher.hpp"

#include <fmt/format.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace tessary::eval {

using syntax::SyntaxKind;
namespace fnd = tessary::foundations;

namespace {

// Children of these kinds are statements: a space right after one shows nothing.
bool is_statement(SyntaxKind kind) noexcept
{
    switch (kind) {
    case SyntaxKind::LetBinding:
    case SyntaxKind::SetRule:
    case SyntaxKind::ShowRule:
    case SyntaxKind::ModuleImport:
    case SyntaxKind::ModuleInclude: return true;
    default: return false;
    }
}

// The expressions of a markup node that the walk evaluates: a space right after a
// statement is dropped; comments, the `#` before code and error nodes are no expressions.
template <typename Visit>
[[nodiscard]] auto for_each_markup_expr(const syntax::SyntaxNode& markup, Visit&& visit)
    -> decltype(visit(std::declval<ast::Expr>()))
{
    bool was_statement = false;
    for (const syntax::SyntaxNode& child : markup.children()) {
        bool dropped = was_statement && child.kind() == SyntaxKind::Space;
        was_statement = is_statement(child.kind());
        if (dropped)
            continue;
        auto expr = ast::markup_expr_from_node(child);
        if (!expr)
            continue;
        if (auto stop = visit(*expr))
            return stop;
    }
    return {};
}

// One level of the walk: the contents gathered since the rule that opened it (none for
// the base level), and that rule.
struct MarkupLevel {
    std::vector<Content> items;
    std::optional<fnd::Styles> styles;  // a set rule's
    std::optional<fnd::ShowRule> show;  // a show rule's
};

void warn(EvalState& state, syntax::Span span, std::string message, std::optional<std::string_view> hint = {})
{
    auto warning = diag::diagnostic_warning(span, utils::SharedText(message));
    if (hint)
        diag::diagnostic_hint(warning, utils::SharedText(*hint));
    state.engine.sink.warn(std::move(warning));
}

// Attaches a label to the last gathered content that labels do not pass over.
void attach_label(EvalState& state, std::vector<Content>& items, fnd::Label label, syntax::Span span)
{
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (fnd::element_can(it->element(), fnd::LabelTransparent::id))
            continue;
        if (it->label())
            warn(state, it->span(), "content labelled multiple times",
                 "only the last label is used, the rest are ignored");
        fnd::content_set_label(*it, label);
        return;
    }
    warn(state, span, fmt::format("label `{}` is not attached to anything", fnd::label_repr(label)));
}

// The styles a closed level attaches to its content; none for a show rule without
// selector, which transforms the content instead.
std::optional<fnd::Styles> attached_styles(MarkupLevel& level)
{
    if (level.styles)
        return std::move(*level.styles);
    const ShowRecipe* recipe = show_recipe_of(*level.show);
    if (recipe == nullptr || recipe->selector)
        return fnd::styles_from_entry(fnd::StyleEntry(*level.show));
    return std::nullopt;
}

// Attaches a run of style lists, innermost first, as one list with the outermost entries
// first: attaching them one at a time would copy the growing list at every rule.
Content attach_run(Content content, std::vector<fnd::Styles>& run)
{
    if (run.empty())
        return content;
    fnd::Styles joined;
    for (auto it = run.rbegin(); it != run.rend(); ++it)
        for (std::size_t i = 0; i < it->size(); ++i)
            joined.push(it->entry(i));
    run.clear();
    return fnd::content_styled_with_map(std::move(content), std::move(joined));
}

// Closes the levels above the base, innermost first: each level's items are joined and
// styled by its rule, and become the last item of the level below. Levels that hold
// nothing but the content closed above them pass their styles on as one run.
diag::SourceResult<void> close_levels(EvalState& state, std::vector<MarkupLevel>& levels)
{
    std::vector<fnd::Styles> run;  // waiting to be attached to `inner`, innermost first
    std::optional<Content> inner;  // the closed content of the level above
    while (levels.size() > 1) {
        MarkupLevel level = std::move(levels.back());
        levels.pop_back();
        Content content = fnd::content_empty();
        if (level.items.empty() && inner) {
            content = std::move(*inner);
        } else {
            if (inner)
                level.items.push_back(attach_run(std::move(*inner), run));
            content = fnd::content_sequence(std::move(level.items));
        }
        if (auto styles = attached_styles(level)) {
            run.push_back(std::move(*styles));
            inner = std::move(content);
            continue;
        }
        auto shown = apply_show_rule(state, attach_run(std::move(content), run), *level.show);
        if (!shown)
            return std::unexpected(std::move(shown).error());
        inner = std::move(shown).value();
    }
    if (inner)
        levels.front().items.push_back(attach_run(std::move(*inner), run));
    return {};
}

// Puts the flow that was pending before the walk back, replacing one raised inside.
class SavedFlow {
public:
    explicit SavedFlow(EvalState& state) : m_state(state), m_saved(std::exchange(state.flow, std::nullopt)) {}
    void restore()
    {
        if (m_saved)
            m_state.flow = std::move(m_saved);
    }

private:
    EvalState& m_state;
    std::optional<FlowSignal> m_saved;
};

} // namespace

ContentResult eval_markup(EvalState& state, ast::Markup markup)
{
    SavedFlow saved(state);
    std::vector<MarkupLevel> levels(1);
    levels.front().items.reserve(markup.to_untyped().children().size());
    std::optional<diag::Diagnostics> failed = for_each_markup_expr(
        markup.to_untyped(), [&](ast::Expr expr) -> std::optional<diag::Diagnostics> {
            if (auto rule = expr.to<ast::SetRule>()) {
                auto styles = eval_set_rule(state, *rule);
                if (!styles)
                    return std::move(styles).error();
                if (state.flow)
                    return diag::Diagnostics();
                levels.push_back(MarkupLevel{{}, std::move(*styles), std::nullopt});
                return std::nullopt;
            }
            if (auto rule = expr.to<ast::ShowRule>()) {
                auto show = eval_show_rule(state, *rule);
                if (!show)
                    return std::move(show).error();
                if (state.flow)
                    return diag::Diagnostics();
                levels.push_back(MarkupLevel{{}, std::nullopt, std::move(*show)});
                return std::nullopt;
            }
            auto value = eval_expr(state, expr);
            if (!value)
                return std::move(value).error();
            if (value->is(fnd::ValueKind::Label)) {
                attach_label(state, levels.back().items, value->as_label(), expr.span());
            } else {
                Content shown = fnd::value_display_content(std::move(value).value());
                levels.back().items.push_back(shown.spanned(expr.span()));
            }
            // A pending flow stops the walk; an empty list stands for "stopped, no error".
            return state.flow ? std::optional<diag::Diagnostics>(diag::Diagnostics()) : std::nullopt;
        });
    if (failed && !failed->empty())
        return std::unexpected(std::move(*failed));
    if (auto closed = close_levels(state, levels); !closed)
        return std::unexpected(std::move(closed).error());
    saved.restore();
    return fnd::content_sequence(std::move(levels.front().items));
}

ContentResult eval_content_block(EvalState& state, ast::ContentBlock block)
{
    ScopeGuard scope(state);
    return eval_markup(state, block.body());
}

namespace {

// The text elements of a file's longer texts, found again by where their bytes lie. A
// reparse after an edit keeps every unchanged text where it was, so its element (and
// the hash of it, once made) is the one the last evaluation made. An element kept here
// keeps the buffer of its text alive, so no other text can come to lie at its place.
platform::memo::KeyedStore<fnd::Content>& kept_text_elements()
{
    static auto& store = *new platform::memo::KeyedStore<fnd::Content>();
    return store;
}

} // namespace

ContentResult eval_text(EvalState&, ast::Text text)
{
    const utils::SharedText& shared = text.shared_text();
    if (shared.is_inline())  // its bytes lie in the node itself
        return fnd::content_text(shared);
    const std::string_view bytes = shared.view();
    platform::memo::SipHasher hasher;
    hasher.write_u64(reinterpret_cast<std::uintptr_t>(bytes.data()));
    hasher.write_u64(bytes.size());
    const platform::memo::Hash128 key = hasher.finish128();
    platform::memo::KeyedStore<fnd::Content>& store = kept_text_elements();
    if (const auto kept = store.find(key)) {
        const std::string_view found = fnd::content_fields<fnd::TextElem>(*kept).text.view();
        if (found.data() == bytes.data() && found.size() == bytes.size())
            return *kept;
    }
    fnd::Content made = fnd::content_text(shared);
    store.keep(key, std::make_shared<const fnd::Content>(made));
    return made;
}

// --- strong, emphasis, quotes and raw text ---

namespace {

// Whether the body would show anything: an expression the walk evaluates.
bool has_text(ast::Markup body)
{
    return for_each_markup_expr(body.to_untyped(), [](ast::Expr) -> std::optional<bool> { return true; })
        .value_or(false);
}

ContentResult eval_stressed(EvalState& state, ast::Markup body, syntax::Span span, std::string_view marks,
                            Content (*build)(Content))
{
    if (!has_text(body))
        warn(state, span, fmt::format("no text within {}", marks),
             fmt::format("using multiple consecutive {} (e.g. {}) has no additional effect", marks,
                         marks == "stars" ? "**" : "__"));
    auto content = eval_markup(state, body);
    if (!content)
        return content;
    return build(std::move(content).value());
}

} // namespace

ContentResult eval_strong(EvalState& state, ast::Strong strong)
{
    return eval_stressed(state, strong.body(), strong.span(), "stars", &model::content_strong);
}

ContentResult eval_emph(EvalState& state, ast::Emph emph)
{
    return eval_stressed(state, emph.body(), emph.span(), "underscores", &model::content_emph);
}

Content eval_smart_quote(ast::SmartQuote quote) { return text::content_smartquote(quote.is_double()); }

Content eval_raw(ast::Raw raw)
{
    text::RawText lines;
    for (ast::Text line : raw.lines())
        lines.lines.push_back(text::RawLine{fnd::Str(line.text()), line.span()});
    std::optional<fnd::Str> lang;
    if (auto tag = raw.lang())
        lang = fnd::Str(tag->text());
    return text::content_raw(std::move(lines), raw.block(), std::move(lang));
}

// --- links, labels and references ---

ContentResult eval_link(EvalState&, ast::Link link)
{
    auto url = model::link_url_check(fnd::Str(link.text()));
    if (!url)
        return std::unexpected(diag::error_at(link.span(), std::move(url).error()));
    return model::link_from_url(std::move(url).value());
}

ValueResult eval_label(EvalState&, ast::Label label)
{
    auto made = fnd::label_new(label.get());
    // The lexer never makes an empty label.
    if (!made)
        throw utils::InternalFault("unexpected empty label");
    return Value(*made);
}

ContentResult eval_ref(EvalState& state, ast::Ref ref)
{
    auto target = fnd::label_new(ref.target());
    // The lexer never makes an empty reference.
    if (!target)
        throw utils::InternalFault("unexpected empty reference");
    std::optional<Content> supplement;
    if (auto block = ref.supplement()) {
        auto content = eval_content_block(state, *block);
        if (!content)
            return content;
        supplement = std::move(content).value();
    }
    return model::content_ref(*target, std::move(supplement));
}

// --- headings and list items: their bodies share the scope around them ---

ContentResult eval_heading(EvalState& state, ast::Heading heading)
{
    auto body = eval_markup(state, heading.body());
    if (!body)
        return body;
    auto depth = static_cast<std::int64_t>(std::max<std::size_t>(heading.depth(), 1));
    return model::content_heading(depth, std::move(body).value());
}

ContentResult eval_list_item(EvalState& state, ast::ListItem item)
{
    auto body = eval_markup(state, item.body());
    if (!body)
        return body;
    return model::content_list_item(std::move(body).value());
}

ContentResult eval_enum_item(EvalState& state, ast::EnumItem item)
{
    auto body = eval_markup(state, item.body());
    if (!body)
        return body;
    std::optional<std::int64_t> number;
    // A number past the largest integer cannot be held; the item continues the count.
    if (auto written = item.number(); written && *written <= static_cast<std::uint64_t>(INT64_MAX))
        number = static_cast<std::int64_t>(*written);
    return model::content_enum_item(number, std::move(body).value());
}

ContentResult eval_term_item(EvalState& state, ast::TermItem item)
{
    auto term = eval_markup(state, item.term());
    if (!term)
        return term;
    auto description = eval_markup(state, item.description());
    if (!description)
        return description;
    return model::content_term_item(std::move(term).value(), std::move(description).value());
}

ContentResult eval_equation(EvalState& state, ast::Equation equation)
{
    auto body = eval_math(state, equation.body());
    if (!body)
        return body;
    return math::content_equation(equation.block(), std::move(body).value());
}

// --- the show rule that no longer does what it says ---

void warn_show_par_block_spacing(EvalState& state, const fnd::ShowRule& rule)
{
    const ShowRecipe* recipe = show_recipe_of(rule);
    if (recipe == nullptr || !recipe->selector || recipe->selector->kind() != fnd::Selector::Kind::Elem ||
        recipe->selector->element().name != "par" || !recipe->transform.is(fnd::ValueKind::Styles))
        return;
    const fnd::Styles& styles = recipe->transform.as_styles();
    auto sets_block_field = [&](std::string_view field) {
        for (std::size_t i = 0; i < styles.size(); ++i) {
            const fnd::StyleProperty* property = styles.entry(i).property();
            if (property == nullptr || property->element->name != "block")
                continue;
            if (property->element->element_field_id(field) == property->field)
                return true;
        }
        return false;
    };
    if (!sets_block_field("above") && !sets_block_field("below"))
        return;
    auto warning = diag::diagnostic_warning(recipe->span, "`show par: set block(spacing: ..)` has no effect anymore");
    diag::diagnostic_hint(warning, "write `set par(spacing: ..)` instead");
    diag::diagnostic_hint(warning, "this is specific to paragraphs as they are not considered blocks anymore");
    state.engine.sink.warn(std::move(warning));
}

} // namespace tessary::eval
