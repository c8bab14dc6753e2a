// compile.cpp - one definition's YAML tree compiled into contexts and rules.
#include "model.hpp"
#include "yaml_tree.hpp"

#include <algorithm>
#include <set>

namespace platform::syntax::detail {

// Reads a YAML definition, appends its contexts and rules to SetData, and later resolves what they
// refer to. compile_into runs a Compiler over the tree: named contexts get their ids first, then
// each list of rules is filled, and inline lists become further contexts as they are met.
// References into other definitions stay as text at that stage, because their targets may not have
// been added yet. link has to run after the last compile_into: it turns references into context
// ids through resolve and gives each context a flat list of rule indices through flatten. Contexts
// and rules refer to one another by index into SetData, so entries must keep their positions once
// added.
ScopeAtoms scope_atoms(std::string_view text)
{
    ScopeAtoms out;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t start = text.find_first_not_of(" \t\r\n", at);
        if (start == std::string_view::npos)
            break;
        // find_first_of gives npos for the last word, and min turns that into the end of the text.
        // For "a.b  c" the words end at 3 and 6, and the run of blanks between them yields no
        // empty atom.
        const std::size_t end = std::min(text.find_first_of(" \t\r\n", start), text.size());
        out.emplace_back(text.substr(start, end - start));
        at = end;
    }
    return out;
}

namespace {

// Variables refer to one another at most this deep; deeper is taken as a cycle.
constexpr int max_variable_depth = 32;

ParseError error_at(const YamlNode& node, std::string message) { return ParseError{std::move(message), node.where}; }

// Serves a single run over one tree. It keeps references and pointers into the tree and into
// SetData, so both must outlive it.
class Compiler {
public:
    Compiler(SetData& data, const YamlNode& root) : m_data(data), m_root(root) {}

    // Contexts and rules go straight into m_data while the Syntax is built aside and appended
    // last. A failure on the way therefore leaves contexts and rules behind, which compile_into
    // cuts off again, but no half-filled syntax.
    [[nodiscard]] std::expected<void, ParseError> run()
    {
        if (!m_root.is_mapping())
            return std::unexpected(error_at(m_root, "a syntax definition must be a mapping"));
        // The index this syntax will have once it is appended at the end. Contexts record it
        // before the syntax exists, so nothing else may be added to `syntaxes` in the meantime.
        m_syntax_index = static_cast<std::uint32_t>(m_data.syntaxes.size());
        Syntax syntax;
        if (const YamlNode* name = m_root.get("name")) {
            if (!name->is_scalar())
                return std::unexpected(error_at(*name, "expected a string for `name`"));
            syntax.info.name = name->text;
        }
        if (const YamlNode* exts = m_root.get("file_extensions")) {
            if (!exts->is_sequence())
                return std::unexpected(error_at(*exts, "expected a list for `file_extensions`"));
            for (const YamlNode& ext : exts->items) {
                if (!ext.is_scalar())
                    return std::unexpected(error_at(ext, "expected a string in `file_extensions`"));
                syntax.info.file_extensions.push_back(ext.text);
            }
        }
        const YamlNode* scope = m_root.get("scope");
        if (!scope)
            return std::unexpected(error_at(m_root, "missing key `scope`"));
        if (!scope->is_scalar())
            return std::unexpected(error_at(*scope, "expected a string for `scope`"));
        syntax.info.scope = scope->text;
        syntax.scope_atoms = scope_atoms(scope->text);
        if (const YamlNode* extends = m_root.get("extends"))
            return std::unexpected(error_at(*extends, "`extends` is not supported"));
        if (const YamlNode* variables = m_root.get("variables")) {
            if (!variables->is_mapping())
                return std::unexpected(error_at(*variables, "expected a mapping for `variables`"));
            for (const auto& [key, value] : variables->entries) {
                if (!key.is_scalar() || !value.is_scalar())
                    return std::unexpected(error_at(key, "expected a string for a variable"));
                // Values are kept unexpanded and substituted at each use, so variables may be
                // defined in any order, and a bad reference inside one is reported only when a
                // regex uses it.
                m_variables[key.text] = &value;
            }
        }
        const YamlNode* contexts = m_root.get("contexts");
        if (!contexts)
            return std::unexpected(error_at(m_root, "missing key `contexts`"));
        if (!contexts->is_mapping())
            return std::unexpected(error_at(*contexts, "expected a mapping for `contexts`"));
        // Names first, so that rules may refer to contexts defined after them.
        for (const auto& [key, value] : contexts->entries) {
            if (!key.is_scalar())
                return std::unexpected(error_at(key, "expected a context name"));
            if (syntax.contexts.contains(key.text))
                return std::unexpected(error_at(key, "duplicate context `" + key.text + "`"));
            syntax.contexts[key.text] = new_context(key.text == "prototype");
        }
        const auto main = syntax.contexts.find("main");
        if (main == syntax.contexts.end())
            return std::unexpected(error_at(*contexts, "missing context `main`"));
        syntax.main = main->second;
        if (const auto proto = syntax.contexts.find("prototype"); proto != syntax.contexts.end())
            syntax.prototype = proto->second;
        // Points at a local of this function, so context_ref can look names up only while the
        // contexts are being filled, before `syntax` is moved away.
        m_names = &syntax.contexts;
        for (const auto& [key, value] : contexts->entries)
            if (auto done = fill_context(syntax.contexts.at(key.text), value); !done)
                return done;
        m_data.syntaxes.push_back(std::move(syntax));
        return {};
    }

private:
    // The id is the position in `contexts`. The call may reallocate that vector, so a reference to
    // a Context must not be held across it.
    ContextId new_context(bool is_prototype)
    {
        Context context;
        context.syntax = m_syntax_index;
        context.is_prototype = is_prototype;
        m_data.contexts.push_back(std::move(context));
        return static_cast<ContextId>(m_data.contexts.size() - 1);
    }

    // Expands {{name}} in `text`, recursing into the variable's own value with `depth` one higher;
    // `node` only gives errors their place. Values go in as they stand, without a group around
    // them: with v = a|b, {{v}}c becomes a|bc, so a value with alternatives has to bring its own
    // parentheses.
    [[nodiscard]] std::expected<std::string, ParseError> substitute(const YamlNode& node, std::string_view text, int depth)
    {
        // A pattern starts at depth 0, so 32 nested levels of variables pass and the 33rd is
        // refused. Without this limit a variable that refers to itself would recurse until the
        // stack ran out.
        if (depth > max_variable_depth)
            return std::unexpected(error_at(node, "variables refer to each other in a cycle"));
        std::string out;
        std::size_t at = 0;
        for (;;) {
            const std::size_t open = text.find("{{", at);
            if (open == std::string_view::npos)
                break;
            // An opening {{ without a closing }} is ordinary regex text and is copied unchanged by
            // the final append.
            const std::size_t close = text.find("}}", open + 2);
            if (close == std::string_view::npos)
                break;
            out.append(text.substr(at, open - at));
            const std::string name(text.substr(open + 2, close - open - 2));
            const auto found = m_variables.find(name);
            if (found == m_variables.end())
                return std::unexpected(error_at(node, "unknown variable `" + name + "`"));
            auto value = substitute(*found->second, found->second->text, depth + 1);
            if (!value)
                return value;
            out += *value;
            // Scanning goes on in the original text behind the braces; the inserted value was
            // fully expanded by its own call and is not searched again.
            at = close + 2;
        }
        out.append(text.substr(at));
        return out;
    }

    [[nodiscard]] static std::expected<bool, ParseError> boolean(const YamlNode& node, std::string_view key)
    {
        if (node.is_scalar() && (node.text == "true" || node.text == "false"))
            return node.text == "true";
        return std::unexpected(error_at(node, "expected true or false for `" + std::string(key) + "`"));
    }

    // Accepts plain decimal digits and gives nothing for signs, blanks or an empty text. The limit
    // of six digits keeps the value at 999999 at most, so stoul cannot throw and the cast loses
    // nothing.
    static std::optional<std::uint32_t> count(const YamlNode& node)
    {
        if (!node.is_scalar() || node.text.empty() || node.text.size() > 6 ||
            !std::all_of(node.text.begin(), node.text.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        return static_cast<std::uint32_t>(std::stoul(node.text));
    }

    [[nodiscard]] std::expected<void, ParseError> fill_context(ContextId id, const YamlNode& list)
    {
        if (!list.is_sequence())
            return std::unexpected(error_at(list, "expected a list of rules for a context"));
        for (const YamlNode& item : list.items) {
            if (!item.is_mapping())
                return std::unexpected(error_at(item, "expected a mapping in a context"));
            if (auto done = fill_item(id, item); !done)
                return done;
        }
        return {};
    }

    // Settings are applied before an include or match in the same mapping is looked at, and a
    // scope setting repeated in a later item replaces the earlier one. An item with both `include`
    // and `match` counts as an include.
    [[nodiscard]] std::expected<void, ParseError> fill_item(ContextId id, const YamlNode& item)
    {
        if (const YamlNode* node = item.get("meta_scope")) {
            if (!node->is_scalar())
                return std::unexpected(error_at(*node, "expected a string for `meta_scope`"));
            m_data.contexts[id].meta_scope = scope_atoms(node->text);
        }
        if (const YamlNode* node = item.get("meta_content_scope")) {
            if (!node->is_scalar())
                return std::unexpected(error_at(*node, "expected a string for `meta_content_scope`"));
            m_data.contexts[id].meta_content_scope = scope_atoms(node->text);
        }
        if (const YamlNode* node = item.get("meta_include_prototype")) {
            auto value = boolean(*node, "meta_include_prototype");
            if (!value)
                return std::unexpected(std::move(value.error()));
            // Contexts are indexed afresh at each use here. context_ref and compile_rule can
            // create anonymous contexts and grow the vector, which would leave an earlier
            // reference dangling.
            m_data.contexts[id].include_prototype = *value;
        }
        if (const YamlNode* node = item.get("clear_scopes")) {
            if (node->is_scalar() && node->text == "true")
                m_data.contexts[id].clear_all = true;
            else if (const auto n = count(*node))
                m_data.contexts[id].clear_scopes = *n;
            else if (!(node->is_scalar() && node->text == "false"))
                return std::unexpected(error_at(*node, "expected true or a number for `clear_scopes`"));
        }
        if (const YamlNode* node = item.get("include")) {
            auto ref = context_ref(*node);
            if (!ref)
                return std::unexpected(std::move(ref.error()));
            m_data.contexts[id].items.push_back(Item{std::nullopt, std::move(*ref)});
            return {};
        }
        if (const YamlNode* node = item.get("match")) {
            auto rule = compile_rule(item, *node);
            if (!rule)
                return std::unexpected(std::move(rule.error()));
            // The rule is appended after its inline contexts have been compiled, so their rules
            // have lower indices than the rule that pushes them. Matching order comes from the
            // context's items, not from these indices.
            m_data.rules.push_back(std::move(*rule));
            m_data.contexts[id].items.push_back(Item{static_cast<std::uint32_t>(m_data.rules.size() - 1), {}});
            return {};
        }
        // Reached only by items with neither `include` nor `match`. A misspelt key such as `mach`
        // is reported here, while extra keys beside a valid `match` pass without a message.
        for (const auto& [key, value] : item.entries)
            if (key.is_scalar() && key.text != "meta_scope" && key.text != "meta_content_scope" &&
                key.text != "meta_include_prototype" && key.text != "clear_scopes" && key.text != "comment")
                return std::unexpected(error_at(key, "unexpected key `" + key.text + "` in a context"));
        return {};
    }

    // "name", "scope:source.x" or "scope:source.x#name"; other forms (file paths) name
    // nothing in the set and are passed over when it is built.
    [[nodiscard]] std::expected<ContextRef, ParseError> context_ref(const YamlNode& node)
    {
        // An inline list becomes a context of its own whose id is known at once, so link has
        // nothing to look up for it.
        if (node.is_sequence()) {
            auto anonymous = anonymous_context(node);
            if (!anonymous)
                return std::unexpected(std::move(anonymous.error()));
            return ContextRef{*anonymous, {}, {}, node.where};
        }
        if (!node.is_scalar())
            return std::unexpected(error_at(node, "expected a context name"));
        const std::string& text = node.text;
        // "scope:source.x#str" gives the scope "source.x" and the name "str"; without a # the name
        // is "main". The id stays empty until link, so a scope that no definition has is no error
        // here.
        if (text.starts_with("scope:")) {
            const std::string rest = text.substr(6);
            const std::size_t hash = rest.find('#');
            if (hash == std::string::npos)
                return ContextRef{std::nullopt, rest, "main", node.where};
            return ContextRef{std::nullopt, rest.substr(0, hash), rest.substr(hash + 1), node.where};
        }
        // The prefix keeps the text from equalling an ordinary scope, and resolve then finds no
        // syntax for it. This test comes before the name lookup, so a context whose own name holds
        // a dot or slash cannot be reached by its plain name.
        if (text.find('/') != std::string::npos || text.find('.') != std::string::npos)
            return ContextRef{std::nullopt, "\x01" + text, "main", node.where};
        // Plain names must exist in this definition. They fail here with a location, unlike
        // references by scope, which are dropped at link time when they lead nowhere.
        const auto found = m_names->find(text);
        if (found == m_names->end())
            return std::unexpected(error_at(node, "unknown context `" + text + "`"));
        return ContextRef{found->second, {}, text, node.where};
    }

    // The context is created before its rules are filled, so contexts nested in it get higher ids.
    // It is not entered among the syntax's names and can be reached only through the returned id.
    [[nodiscard]] std::expected<ContextId, ParseError> anonymous_context(const YamlNode& list)
    {
        const ContextId id = new_context(false);
        if (auto done = fill_context(id, list); !done)
            return std::unexpected(std::move(done.error()));
        return id;
    }

    // A push target: one context, a list of contexts (names or anonymous lists), or one
    // anonymous context (a list of mappings).
    [[nodiscard]] std::expected<std::vector<ContextRef>, ParseError> targets(const YamlNode& node)
    {
        std::vector<ContextRef> out;
        // The first element decides the form: [a, b] gives two targets in that order, while a list
        // that starts with a mapping is the body of one anonymous context. An empty list falls
        // through as well and yields one context without rules.
        if (node.is_sequence() && !node.items.empty() && !node.items.front().is_mapping()) {
            for (const YamlNode& item : node.items) {
                auto ref = context_ref(item);
                if (!ref)
                    return std::unexpected(std::move(ref.error()));
                out.push_back(std::move(*ref));
            }
            return out;
        }
        auto ref = context_ref(node);
        if (!ref)
            return std::unexpected(std::move(ref.error()));
        out.push_back(std::move(*ref));
        return out;
    }

    [[nodiscard]] std::expected<std::vector<Capture>, ParseError> captures(const YamlNode& node)
    {
        if (!node.is_mapping())
            return std::unexpected(error_at(node, "expected a mapping of captures"));
        std::vector<Capture> out;
        for (const auto& [key, value] : node.entries) {
            const auto group = count(key);
            if (!group || !value.is_scalar())
                return std::unexpected(error_at(key, "expected a group number and a scope"));
            out.push_back(Capture{static_cast<int>(*group), scope_atoms(value.text)});
        }
        return out;
    }

    // The regex of `node`; a pattern that refers to groups it does not have refers to
    // those of the match that pushed its context, and is checked with them empty.
    [[nodiscard]] std::expected<Regex, ParseError> regex(const YamlNode& node, const std::string& pattern, bool& backrefs,
                                           bool always_backrefs)
    {
        backrefs = false;
        // A `match` is first tried as written, so \1 in a pattern with its own group 1 keeps its
        // usual meaning. With `always_backrefs`, used for `escape`, any back reference is taken to
        // mean the groups of the other match, even if the pattern has groups itself.
        if (!always_backrefs || !has_backrefs(pattern)) {
            auto compiled = Regex::compile(pattern);
            if (compiled)
                return std::move(*compiled);
            if (!has_backrefs(pattern))
                return std::unexpected(error_at(node, "invalid regex `" + pattern + "`: " + compiled.error()));
        }
        backrefs = true;
        auto placeholder = Regex::compile(substitute_backrefs(pattern, {}));
        if (!placeholder)
            return std::unexpected(error_at(node, "invalid regex `" + pattern + "`: " + placeholder.error()));
        return std::move(*placeholder);
    }

    // Builds the rule as a value and leaves storing it to fill_item. Inline targets and
    // `with_prototype` lists do enter m_data as contexts on the way, even if a later key of the
    // same rule then fails.
    [[nodiscard]] std::expected<Rule, ParseError> compile_rule(const YamlNode& item, const YamlNode& match)
    {
        if (!match.is_scalar())
            return std::unexpected(error_at(match, "expected a string for `match`"));
        Rule rule;
        auto pattern = substitute(match, match.text, 0);
        if (!pattern)
            return std::unexpected(std::move(pattern.error()));
        // The expanded text is kept beside the compiled regex, since with `backrefs` set the regex
        // holds empty groups and only the text still has the references.
        rule.pattern = std::move(*pattern);
        auto compiled = regex(match, rule.pattern, rule.backrefs, false);
        if (!compiled)
            return std::unexpected(std::move(compiled.error()));
        rule.regex = std::move(*compiled);
        if (const YamlNode* scope = item.get("scope")) {
            if (!scope->is_scalar())
                return std::unexpected(error_at(*scope, "expected a string for `scope`"));
            rule.scope = scope_atoms(scope->text);
        }
        if (const YamlNode* node = item.get("captures")) {
            auto caps = captures(*node);
            if (!caps)
                return std::unexpected(std::move(caps.error()));
            rule.captures = std::move(*caps);
        }
        const YamlNode* push = item.get("push");
        const YamlNode* set = item.get("set");
        const YamlNode* embed = item.get("embed");
        const YamlNode* pop = item.get("pop");
        // Each comparison counts as 0 or 1, so the sum is the number of these keys present. `pop`
        // is left out because it may accompany a push.
        if ((push != nullptr) + (set != nullptr) + (embed != nullptr) > 1)
            return std::unexpected(error_at(item, "a rule takes only one of `push`, `set` and `embed`"));
        std::uint32_t pops = 0;
        if (pop) {
            if (pop->is_scalar() && pop->text == "true")
                pops = 1;
            else if (const auto n = count(*pop))
                pops = *n;
            else if (!(pop->is_scalar() && pop->text == "false"))
                return std::unexpected(error_at(*pop, "expected true or a number for `pop`"));
        }
        if (const YamlNode* target = push ? push : set ? set : embed) {
            auto refs = targets(*target);
            if (!refs)
                return std::unexpected(std::move(refs.error()));
            rule.target_refs = std::move(*refs);
            // `push` together with `pop: 1` replaces the top context, which is what Set stands
            // for, so both spellings end in the same action.
            rule.action = embed ? Rule::Action::Embed : set || pops == 1 ? Rule::Action::Set : Rule::Action::Push;
        } else if (pops > 0) {
            rule.action = Rule::Action::Pop;
            rule.pop_count = pops;
        }
        if (const YamlNode* proto = item.get("with_prototype")) {
            if (!push && !set)
                return std::unexpected(error_at(*proto, "`with_prototype` needs `push` or `set`"));
            if (!proto->is_sequence())
                return std::unexpected(error_at(*proto, "expected a list of rules for `with_prototype`"));
            auto id = anonymous_context(*proto);
            if (!id)
                return std::unexpected(std::move(id.error()));
            // Done after the list is filled, so it overrides a `meta_include_prototype` written
            // inside it. Otherwise link would put the syntax's own prototype rules in front of
            // these.
            m_data.contexts[*id].include_prototype = false;
            rule.with_prototype = *id;
        }
        if (embed) {
            const YamlNode* escape = item.get("escape");
            if (!escape || !escape->is_scalar())
                return std::unexpected(error_at(*embed, "`embed` needs an `escape` regex"));
            auto escape_pattern = substitute(*escape, escape->text, 0);
            if (!escape_pattern)
                return std::unexpected(std::move(escape_pattern.error()));
            rule.escape_pattern = std::move(*escape_pattern);
            // Group references in the escape mean the text captured by the rule's match, hence the
            // last argument.
            auto escape_regex = regex(*escape, rule.escape_pattern, rule.escape_backrefs, true);
            if (!escape_regex)
                return std::unexpected(std::move(escape_regex.error()));
            rule.escape = std::move(*escape_regex);
            if (const YamlNode* node = item.get("embed_scope")) {
                if (!node->is_scalar())
                    return std::unexpected(error_at(*node, "expected a string for `embed_scope`"));
                rule.embed_scope = scope_atoms(node->text);
            }
            if (const YamlNode* node = item.get("escape_captures")) {
                auto caps = captures(*node);
                if (!caps)
                    return std::unexpected(std::move(caps.error()));
                rule.escape_captures = std::move(*caps);
            }
        }
        return rule;
    }

    SetData& m_data;
    const YamlNode& m_root;
    std::uint32_t m_syntax_index = 0;
    // Points to value nodes of the tree, which compile_into keeps alive for the whole run.
    std::map<std::string, const YamlNode*> m_variables;
    const std::map<std::string, ContextId>* m_names = nullptr;
};

} // namespace

// Adds one definition or leaves `data` with the contexts, rules and syntaxes it had before the
// call. References stay unresolved until link.
std::expected<void, ParseError> compile_into(SetData& data, std::string_view yaml)
{
    auto root = read_yaml(yaml);
    if (!root)
        return std::unexpected(std::move(root.error()));
    const std::size_t contexts = data.contexts.size();
    const std::size_t rules = data.rules.size();
    Compiler compiler(data, *root);
    auto done = compiler.run();
    if (!done) {
        // New entries are only ever appended, so cutting back to the old sizes removes exactly
        // what this run added. `syntaxes` needs no such step, because run appends to it last and
        // cannot return an error after that.
        data.contexts.resize(contexts);
        data.rules.resize(rules);
    }
    return done;
}

namespace {

// Gives nothing for a reference that leads nowhere, and the callers skip it. An empty
// `syntax_scope`, as from "scope:#str", means the definition with index `syntax`.
std::optional<ContextId> resolve(const SetData& data, std::uint32_t syntax, const ContextRef& ref)
{
    if (ref.id)
        return ref.id;
    const Syntax* target = nullptr;
    if (ref.syntax_scope.empty()) {
        target = &data.syntaxes[syntax];
    } else {
        // The last definition of that scope, as with lookups by token.
        for (const Syntax& s : data.syntaxes)
            if (s.info.scope == ref.syntax_scope)
                target = &s;
    }
    if (!target)
        return std::nullopt;
    const auto found = target->contexts.find(ref.name);
    if (found == target->contexts.end())
        return std::nullopt;
    return found->second;
}

// Appends the rules of a context depth first, with those of an include at the place where it
// stands, so the written order is kept. Only rules come over from an included context, not its
// meta scopes or its prototype.
void flatten(const SetData& data, ContextId id, std::vector<std::uint32_t>& out, std::set<ContextId>& visiting)
{
    // `visiting` holds the contexts on the current include path. If A lists an include of B and
    // then rule 1, and B an include of A and then rule 2, flattening A enters B, refuses A, and
    // yields 2, 1.
    if (!visiting.insert(id).second)
        return;  // an include cycle adds nothing more
    const Context& context = data.contexts[id];
    for (const Item& item : context.items) {
        if (item.rule) {
            out.push_back(*item.rule);
            continue;
        }
        // Resolved against the syntax of the context that holds the include, so plain and scope
        // references inside a foreign context keep pointing where its own definition meant them
        // to.
        if (const auto target = resolve(data, context.syntax, *item.include))
            flatten(data, *target, out, visiting);
    }
    // Taken off the path again, so the same context may be included twice side by side; only
    // including it from within itself is cut.
    visiting.erase(id);
}

} // namespace

// Works in two passes over complete data: first the targets of the rules, then the flat rule
// lists. The number of contexts stays fixed throughout, which keeps the references held in the
// loops valid.
void link(SetData& data)
{
    for (Context& context : data.contexts) {
        for (const Item& item : context.items) {
            if (!item.rule)
                continue;
            // fill_item creates a separate rule for each `match` item, so a rule belongs to one
            // context and that context's syntax is the right one for its references.
            Rule& rule = data.rules[*item.rule];
            rule.targets.clear();
            for (const ContextRef& ref : rule.target_refs)
                if (const auto id = resolve(data, context.syntax, ref))
                    rule.targets.push_back(*id);
            // Targets that do not resolve are left out one by one, and the others remain. When
            // none is left, a Push, Set or Embed becomes None, so a Set in that case no longer
            // replaces its context either. Pop has no targets by nature and is spared.
            if (rule.targets.empty() && rule.action != Rule::Action::Pop)
                rule.action = Rule::Action::None;
        }
    }
    for (ContextId id = 0; id < data.contexts.size(); ++id) {
        Context& context = data.contexts[id];
        std::vector<std::uint32_t> rules;
        std::set<ContextId> visiting;
        const Syntax& syntax = data.syntaxes[context.syntax];
        // Prototype rules go in first and so precede the context's own. The prototype context is
        // excluded, as it would otherwise hold its rules twice.
        if (context.include_prototype && !context.is_prototype && syntax.prototype)
            flatten(data, *syntax.prototype, rules, visiting);
        flatten(data, id, rules, visiting);
        context.rules = std::move(rules);
        // Must follow the move, because it reads the finished list. That way a rule with back
        // references counts even if it came in through an include or the prototype.
        context.backrefs = std::any_of(context.rules.begin(), context.rules.end(),
                                       [&](std::uint32_t r) { return data.rules[r].backrefs; });
    }
}

} // namespace platform::syntax::detail
