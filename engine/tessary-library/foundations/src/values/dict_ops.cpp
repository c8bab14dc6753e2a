// dict_ops.cpp - lookups, in-place changes and the leftover-key message of dictionaries.
#include "tessary/foundations/values/dict_ops.hpp"

#include "tessary/foundations/values/join_natural.hpp"
#include "tessary/foundations/values/repr.hpp"
#include "tessary/syntax/lexer.hpp"

#include <fmt/format.h>

#include <vector>

namespace tessary::foundations {

// Adds error messages, fallback values and written output to the plain Dictionary operations. A
// lookup or removal that finds no key ends in the caller's fallback, if there is one, or in a
// message from dict_missing_key. The lookups that return pointers point into the dictionary's own
// entries, so such a pointer must not be kept across a later insertion or removal.
diag::StrResult<const Value*> dict_at(const Dictionary& dict, std::string_view key)
{
    if (const Value* value = dict.get(key))
        return value;
    return std::unexpected(Str(dict_missing_key(key, false)));
}

diag::StrResult<Value> dict_at_or_default(const Dictionary& dict, std::string_view key,
                                          std::optional<Value> fallback)
{
    if (const Value* value = dict.get(key))
        return *value;
    if (fallback)
        return std::move(*fallback);
    // Passing true adds to the message that no default was given, which the other lookups leave
    // out.
    return std::unexpected(Str(dict_missing_key(key, true)));
}

diag::HintedResult<Value*> dict_at_mut(Dictionary& place, std::string_view key)
{
    // get_mut goes through make_mut before it searches, so even a failed lookup may give the
    // dictionary a record of its own.
    if (Value* value = place.get_mut(key))
        return value;
    return std::unexpected(diag::HintedString(Str(dict_missing_key(key, false)),
                                              {Str("use `insert` to add or update values")}));
}

// A key that is already present keeps its position and only gets the new value; a new key goes to
// the end.
void dict_insert(Dictionary& place, Str key, Value value) { place.insert(std::move(key), std::move(value)); }

diag::StrResult<Value> dict_remove(Dictionary& place, std::string_view key, std::optional<Value> fallback)
{
    // The fallback counts only when the key is absent; a removed value always wins over it.
    if (std::optional<Value> removed = place.remove(key))
        return std::move(*removed);
    if (fallback)
        return std::move(*fallback);
    return std::unexpected(Str(dict_missing_key(key, false)));
}

diag::StrResult<Value> dict_extract(Dictionary& place, std::string_view key)
{
    return dict_remove(place, key, std::nullopt);
}

namespace {

// The keys of the message are quoted plainly: they are names, not string literals.
std::string quoted(std::string_view key) { return "\"" + std::string(key) + "\""; }

} // namespace

diag::StrResult<void> dict_finish(const Dictionary& dict, std::optional<std::span<const std::string_view>> expected)
{
    // No keys left over means success, so callers can run this check unconditionally.
    if (dict.empty())
        return {};
    std::vector<std::string> keys;
    keys.reserve(dict.size());
    for (std::size_t i = 0; i < dict.size(); ++i)
        keys.push_back(quoted(dict.key_at(i).view()));
    std::string message = keys.size() == 1 ? "unexpected key " : "unexpected keys ";
    message += join_natural(keys, "and");
    // With one leftover key `a` and one expected name `b`, the message reads: unexpected key "a",
    // valid keys are "b".
    if (expected) {
        std::vector<std::string> names;
        names.reserve(expected->size());
        for (std::string_view name : *expected)
            names.push_back(quoted(name));
        message += ", valid keys are " + join_natural(names, "and");
    }
    return std::unexpected(Str(message));
}

std::string repr_dict(const Dictionary& dict)
{
    // The colon tells an empty dictionary apart from empty parentheses.
    if (dict.empty())
        return "(:)";
    std::vector<std::string> pieces;
    // At most repr_max_items pairs are written; the extra reserved place is for the note on
    // omitted pairs. Three pairs over the limit end in ".. (3 pairs omitted)".
    std::size_t shown = std::min(dict.size(), repr_max_items);
    pieces.reserve(shown + 1);
    for (std::size_t i = 0; i < shown; ++i) {
        std::string_view key = dict.key_at(i).view();
        // A key that is a valid identifier stands bare, as in `a: 1`; others, such as one with a
        // space, are written as string literals.
        std::string written = syntax::is_valid_ident(key) ? std::string(key) : repr_str(key);
        pieces.push_back(written + ": " + value_repr(dict.value_at(i)));
    }
    if (dict.size() > repr_max_items)
        pieces.push_back(fmt::format(".. ({} pairs omitted)", dict.size() - repr_max_items));
    return repr_paren_list(pieces, false);
}

} // namespace tessary::foundations
