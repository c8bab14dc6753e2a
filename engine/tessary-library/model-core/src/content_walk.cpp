// content_walk.cpp - the plain text of content and its first match, walked with a stack.
#include "tessary/model_core/content_walk.hpp"

#include "tessary/foundations/elements/element.hpp"
#include "tessary/foundations/selectors/selector_match.hpp"

#include <vector>

namespace tessary::model {

namespace fnd = tessary::foundations;

namespace {

// Visits the tree depth first; `visit` returns false to stop.
template <typename Visit>
void walk(const fnd::Content& root, Visit&& visit)
{
    std::vector<const fnd::Content*> pending{&root};
    std::vector<const fnd::Content*> children;
    while (!pending.empty()) {
        const fnd::Content& content = *pending.back();
        pending.pop_back();
        if (!visit(content))
            return;
        children.clear();
        if (content.element().element_children != nullptr)
            content.element().element_children(content, children);
        // Pushed last first, so that the first child is visited next.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            pending.push_back(*it);
    }
}

} // namespace

void content_plain_text(const fnd::Content& content, std::string& out)
{
    walk(content, [&](const fnd::Content& c) {
        if (const auto* ops = fnd::element_capability<fnd::PlainTextSource>(c.element()))
            ops->plain_text(c, out);
        return true;
    });
}

std::string content_plain_text(const fnd::Content& content)
{
    std::string out;
    content_plain_text(content, out);
    return out;
}

std::optional<fnd::Content> content_query_first(const fnd::Content& content, const fnd::Selector& selector)
{
    std::optional<fnd::Content> found;
    walk(content, [&](const fnd::Content& c) {
        if (fnd::selector_matches(selector, c, nullptr)) {
            found = c;
            return false;
        }
        return true;
    });
    return found;
}

} // namespace tessary::model
