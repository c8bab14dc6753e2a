// model.hpp - the compiled form of syntax definitions: contexts, rules and syntaxes.
//
// Every context of every definition of a set lives in one table and is named by its
// index; a rule names the contexts it pushes the same way. Includes are flattened when
// the set is built, so each context holds the indices of the rules it tries, in order.
#pragma once

#include "platform/syntax/syntax_set.hpp"
#include "regex.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace platform::syntax::detail {

using ContextId = std::uint32_t;
using ScopeAtoms = std::vector<std::string>;  // "string.quoted.double.python", outermost first

struct Capture {
    int group = 0;
    ScopeAtoms scope;
};

// A reference to a context, resolved when the set is built: a context of the same
// definition by name, or a definition's main (or named) context by its scope.
struct ContextRef {
    std::optional<std::uint32_t> id;  // an anonymous context, known at once
    std::string syntax_scope;  // empty for the same definition
    std::string name;          // "main" for a bare scope reference
    ErrorLocation where;
};

struct Rule {
    enum class Action : std::uint8_t { None, Push, Set, Pop, Embed };
    Regex regex;
    std::string pattern;     // after variable substitution, for back references
    bool backrefs = false;   // refers to groups of the match that pushed its context
    ScopeAtoms scope;
    std::vector<Capture> captures;
    Action action = Action::None;
    std::uint32_t pop_count = 0;
    std::vector<ContextRef> target_refs;
    std::vector<ContextId> targets;  // bottom first; resolved
    std::optional<ContextId> with_prototype;
    // embed: the context runs until `escape` matches, under `embed_scope`
    Regex escape;
    std::string escape_pattern;
    bool escape_backrefs = false;
    ScopeAtoms embed_scope;
    std::vector<Capture> escape_captures;
};

// One entry of a context's list: a rule, or an include of another context.
struct Item {
    std::optional<std::uint32_t> rule;
    std::optional<ContextRef> include;
};

struct Context {
    std::uint32_t syntax = 0;
    ScopeAtoms meta_scope;
    ScopeAtoms meta_content_scope;
    std::uint32_t clear_scopes = 0;  // how many scopes it hides
    bool clear_all = false;          // hides every scope
    bool include_prototype = true;
    bool is_prototype = false;
    std::vector<Item> items;
    std::vector<std::uint32_t> rules;  // flattened, prototype first
    bool backrefs = false;             // some rule refers to the groups of the push match
};

struct Syntax {
    SyntaxInfo info;
    std::map<std::string, ContextId> contexts;  // the named ones
    ContextId main = 0;
    std::optional<ContextId> prototype;
    ScopeAtoms scope_atoms;
};

struct SetData {
    std::vector<Syntax> syntaxes;
    std::vector<Context> contexts;
    std::vector<Rule> rules;
};

// Splits "meta.a  string.b" at white space.
[[nodiscard]] ScopeAtoms scope_atoms(std::string_view text);

// Compiles the definition in `yaml` into `data`; on failure `data` is as it was.
[[nodiscard]] std::expected<void, ParseError> compile_into(SetData& data, std::string_view yaml);
// Resolves references and flattens includes of every context.
void link(SetData& data);

} // namespace platform::syntax::detail
