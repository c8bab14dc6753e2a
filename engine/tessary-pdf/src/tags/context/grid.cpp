// grid.cpp - layout grids and lists: a grid becomes a division of its cells in reading
// order (row by row, whatever order layout drew them in), and a list's labels and bodies
// are assembled into list items.
//
// Design notes:
//  1. A list item is opened by its label; a body goes into the pending item, or into a new
//     one with an empty label when the item had none. A terms item's label is drawn inside
//     its body: it is taken out and set before the body in the same item. A bibliography
//     entry becomes the body of an item of its own.
#include "../resolve.hpp"

#include <algorithm>

namespace tessary::pdf_export::tags {

namespace pdf = platform::pdf;

void Resolver::grid(GroupId id, ChildrenBuilder& builder, BBoxSlot* bbox, std::size_t depth)
{
    TagGroup& g = tree.at(id);
    std::vector<GroupChild> cells, others;
    for (const GroupChild& c : g.children) {
        const auto* cid = std::get_if<GroupId>(&c);
        if (cid != nullptr && tree.at(*cid).kind == GroupKind::GridCell)
            cells.push_back(c);
        else
            others.push_back(c);
    }
    std::ranges::stable_sort(cells, [this](const GroupChild& a, const GroupChild& b) {
        const TagGroup& x = tree.at(std::get<GroupId>(a));
        const TagGroup& y = tree.at(std::get<GroupId>(b));
        return std::pair(x.cell_y, x.cell_x) < std::pair(y.cell_y, y.cell_x);
    });
    ChildrenBuilder inner{.grouping = true};
    LangSlot slot;
    if (!inside_alt)
        enter_lang(slot, g);
    for (const GroupChild& c : others)
        child(c, inner, bbox, depth);
    for (const GroupChild& c : cells)
        child(c, inner, bbox, depth);
    if (inside_alt) {
        for (auto& c : inner.out)
            push_child(builder, std::move(c));
        for (auto& c : inner.pending)
            push_child(builder, std::move(c));
        return;
    }
    pdf::StructElement div{.type = pdf::StructType::Div, .location = g.span.is_detached() ? 0 : g.span.raw()};
    leave_lang(slot, div);
    push_child(builder, push_element(std::move(div), std::move(inner)));
}

void Resolver::list(GroupId id, ChildrenBuilder& builder, BBoxSlot* bbox, std::size_t depth)
{
    TagGroup& g = tree.at(id);
    if (inside_alt) {
        children(id, builder, bbox, depth);
        return;
    }
    LangSlot slot;
    enter_lang(slot, g);
    ChildrenBuilder items{.grouping = false};
    struct Item {
        std::optional<std::uint32_t> label;
        std::optional<std::uint32_t> body;
    };
    std::optional<Item> pending;
    auto close_item = [&] {
        if (!pending)
            return;
        ChildrenBuilder li{.grouping = false};
        li.out.emplace_back(pending->label.value_or(push_element({.type = pdf::StructType::Lbl}, {})));
        li.out.emplace_back(pending->body.value_or(push_element({.type = pdf::StructType::LBody}, {})));
        push_child(items, push_element({.type = pdf::StructType::LI}, std::move(li)));
        pending.reset();
    };
    auto resolve_part = [&](GroupId part, pdf::StructType type, std::optional<GroupId> skip) {
        visited[part] = true;
        const TagGroup& p = tree.at(part);
        ChildrenBuilder inner{.grouping = false};
        pdf::StructElement element{.type = type, .location = p.span.is_detached() ? 0 : p.span.raw()};
        LangSlot part_slot;
        enter_lang(part_slot, p);
        children(part, inner, bbox, depth + 1, skip);
        leave_lang(part_slot, element);
        return push_element(std::move(element), std::move(inner));
    };
    for (const GroupChild& c : g.children) {
        const auto* cid = std::get_if<GroupId>(&c);
        const GroupKind kind = cid != nullptr ? tree.at(*cid).kind : GroupKind::Root;
        switch (kind) {
        case GroupKind::ListItemLabel:
        case GroupKind::TermsItemLabel:
            close_item();
            pending = Item{resolve_part(*cid, pdf::StructType::Lbl, std::nullopt), std::nullopt};
            break;
        case GroupKind::ListItemBody:
        case GroupKind::TermsItemBody: {
            // A terms item's label sits inside its body.
            std::optional<GroupId> label;
            for (const GroupChild& inner : tree.at(*cid).children)
                if (const auto* lid = std::get_if<GroupId>(&inner);
                    lid != nullptr && tree.at(*lid).kind == GroupKind::TermsItemLabel) {
                    label = *lid;
                    break;
                }
            if (label) {
                close_item();
                pending = Item{resolve_part(*label, pdf::StructType::Lbl, std::nullopt), std::nullopt};
            }
            if (!pending || pending->body)
                close_item(), pending = Item{};
            pending->body = resolve_part(*cid, pdf::StructType::LBody, label);
            close_item();
            break;
        }
        case GroupKind::BibEntry: {
            close_item();
            const std::uint32_t entry = resolve_part(*cid, pdf::StructType::BibEntry, std::nullopt);
            ChildrenBuilder body{.grouping = false};
            body.out.emplace_back(entry);
            pending = Item{std::nullopt, push_element({.type = pdf::StructType::LBody}, std::move(body))};
            close_item();
            break;
        }
        default:
            close_item();
            child(c, items, bbox, depth);
            break;
        }
    }
    close_item();
    pdf::StructElement element{.type = pdf::StructType::L, .location = g.span.is_detached() ? 0 : g.span.raw()};
    element.attributes.list_numbering = g.tag->attributes.list_numbering;
    leave_lang(slot, element);
    push_child(builder, push_element(std::move(element), std::move(items)));
}

} // namespace tessary::pdf_export::tags
