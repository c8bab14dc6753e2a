// element.cpp - the capability query, element stores and debug texts.
#include "tessary/foundations/elements/element.hpp"

#include "values/nesting_depth.hpp"

#include <array>
#include <memory>
#include <mutex>
#include <optional>

namespace tessary::foundations {

bool element_can(const ElementTable& element, CapabilityId capability)
{
    return element.element_capability(capability) != nullptr;
}

namespace {

// One field's default: made once, then read without the lock.
struct DefaultCell {
    std::once_flag once;
    const void* value = nullptr;
    void (*drop)(const void*) = nullptr;
};

} // namespace

struct ElementStore::State {
    std::once_flag scope_once;
    std::optional<Scope> scope;
    std::mutex cells_mutex;
    std::array<std::unique_ptr<DefaultCell>, 256> cells;  // by field id, made on first use

    ~State()
    {
        for (const auto& cell : cells)
            if (cell && cell->value != nullptr)
                cell->drop(cell->value);
    }
};

ElementStore::ElementStore() : m_state(new State()) {}

ElementStore::~ElementStore() { delete m_state; }

const void* ElementStore::field_default_erased(std::uint8_t field, const void* (*make)(void* context), void* context,
                                               void (*drop)(const void* value))
{
    DefaultCell* cell = nullptr;
    {
        std::lock_guard lock(m_state->cells_mutex);
        std::unique_ptr<DefaultCell>& slot = m_state->cells[field];
        if (!slot)
            slot = std::make_unique<DefaultCell>();
        cell = slot.get();  // its address never changes once made
    }
    std::call_once(cell->once, [&] {
        cell->value = make(context);
        cell->drop = drop;
    });
    return cell->value;
}

const Scope& ElementStore::scope(const ElementTable& element)
{
    std::call_once(m_state->scope_once, [&] { m_state->scope.emplace(element.element_scope()); });
    return *m_state->scope;
}

// Children's debug texts nest in their parent's, one call per level; past the depth a
// representation follows, a child shows as "..".
std::string element_debug_text(const Content& content)
{
    detail::NestingDepth depth;
    if (depth.exceeded_for_repr())
        return "..";
    std::string out;
    content.element().element_debug(content, out);
    return out;
}

} // namespace tessary::foundations
