/*
 * Builds menu items, finds them by id, and turns portable accelerator and label spellings into the
 * ones GTK reads. Lookups search the whole tree and return a pointer into it, so changing the
 * menu's vectors can leave that pointer dangling. An accelerator that cannot be translated gives
 * nullopt, never a partial result.
 */
#include "platform/shell/menu.hpp"

#include <algorithm>
#include <cctype>
#include <string>

namespace platform::shell {

MenuItem MenuItem::item(std::string id, std::string label, std::optional<std::string> accel, bool enabled)
{
    return {.kind = Kind::Item, .id = std::move(id), .label = std::move(label),
            .accelerator = std::move(accel), .enabled = enabled};
}

MenuItem MenuItem::check(std::string id, std::string label, bool checked, std::optional<std::string> accel)
{
    return {.kind = Kind::Check, .id = std::move(id), .label = std::move(label),
            .accelerator = std::move(accel), .checked = checked};
}

MenuItem MenuItem::separator() { return {.kind = Kind::Separator}; }

MenuItem MenuItem::standard(Role role) { return {.kind = Kind::Standard, .role = role}; }

MenuItem MenuItem::submenu(std::string id, std::string label, std::vector<MenuItem> children)
{
    return {.kind = Kind::Submenu, .id = std::move(id), .label = std::move(label), .children = std::move(children)};
}

namespace {

// Searches depth first, an item before its children, and returns the first match. Items with an
// empty id are passed over, so a search for "" gives null instead of some item that has no id.
template <class Item>
Item* find_in(std::vector<Item>& items, std::string_view id)
{
    for (auto& item : items) {
        if (!item.id.empty() && item.id == id)
            return &item;
        if (auto* found = find_in(item.children, id))
            return found;
    }
    return nullptr;
}

std::string lower(std::string_view s)
{
    // tolower() is undefined for negative values other than EOF, hence the unsigned char.
    std::string out(s);
    std::ranges::transform(out, out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

} // namespace

const MenuItem* MenuBar::find(std::string_view id) const
{
    // find_in() wants a mutable vector but changes nothing, and the result becomes const again on
    // return.
    return find_in(const_cast<std::vector<MenuItem>&>(menus), id);
}

MenuItem* MenuBar::find(std::string_view id) { return find_in(menus, id); }

// Modifiers may come in any letter case and are written in the order given, with the one key last:
// "CmdOrCtrl+Shift+S" becomes "<Control><Shift>s".
std::optional<std::string> accelerator_to_gtk(std::string_view accelerator)
{
    std::string out;
    std::string key;
    while (!accelerator.empty()) {
        // Searching from the second character keeps a leading "+" as a part of its own: "Ctrl++"
        // splits into "Ctrl" and "+", and gives "<Control>plus".
        auto plus = accelerator.find('+', 1); // a lone "+" as the key is allowed
        auto part = accelerator.substr(0, plus);
        accelerator = plus == std::string_view::npos ? std::string_view{} : accelerator.substr(plus + 1);
        auto name = lower(part);
        if (name == "cmdorctrl" || name == "commandorcontrol" || name == "ctrl" || name == "control")
            out += "<Control>";
        else if (name == "shift")
            out += "<Shift>";
        else if (name == "alt" || name == "option")
            out += "<Alt>";
        else if (name == "super" || name == "cmd" || name == "command" || name == "meta")
            out += "<Super>";
        else if (!key.empty())
            return std::nullopt; // two keys
        else
            key = std::string(part);
    }
    // Modifiers alone, as in "Ctrl+Shift", make no accelerator.
    if (key.empty())
        return std::nullopt;
    static constexpr std::pair<std::string_view, std::string_view> named[] = {
        {"plus", "plus"}, {"+", "plus"}, {"-", "minus"}, {"=", "equal"}, {",", "comma"},
        {".", "period"}, {"/", "slash"}, {"enter", "Return"}, {"return", "Return"},
        {"esc", "Escape"}, {"escape", "Escape"}, {"space", "space"}, {"tab", "Tab"},
        {"backspace", "BackSpace"}, {"delete", "Delete"}, {"up", "Up"}, {"down", "Down"},
        {"left", "Left"}, {"right", "Right"}, {"home", "Home"}, {"end", "End"},
    };
    auto lk = lower(key);
    for (auto [from, to] : named)
        if (lk == from)
            return out + std::string(to);
    if (key.size() == 1 && std::isalnum(static_cast<unsigned char>(key[0])))
        return out + lk;
    // A lone "f" was already returned as a letter above; here "f5" becomes "F5".
    if (lk.size() >= 2 && lk[0] == 'f' && std::all_of(lk.begin() + 1, lk.end(), ::isdigit))
        return out + "F" + lk.substr(1);
    return std::nullopt;
}

// The "&" that marks a mnemonic becomes "_", and a literal "_" is doubled so that GTK shows it:
// "&Save_As" gives "_Save__As".
std::string mnemonic_to_gtk(std::string_view label)
{
    std::string out;
    out.reserve(label.size() + 2);
    for (std::size_t i = 0; i < label.size(); ++i) {
        char c = label[i];
        if (c == '_') {
            out += "__";
        } else if (c == '&' && i + 1 < label.size() && label[i + 1] == '&') {
            out += '&';
            // Skips the second "&" of the pair. Otherwise it would mark the next letter, and
            // "R&&D" would give "R&_D" instead of "R&D".
            ++i;
        } else if (c == '&' && i + 1 < label.size()) {
            out += '_';
        } else {
            out += c; // a trailing "&" has nothing to mark
        }
    }
    return out;
}

} // namespace platform::shell
