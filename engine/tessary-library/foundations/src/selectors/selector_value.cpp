// selector_value.cpp - the selector type: its values, casts, locatable check and methods.
#include "tessary/foundations/selectors/selector_value.hpp"

#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/values/dyn_value.hpp"
#include "tessary/foundations/values/location_value.hpp"
#include "tessary/foundations/calls/scope.hpp"

#include "platform/memo/sip_hasher.hpp"

namespace tessary::foundations {

namespace {

// The characters that mean something in a pattern; a text selector escapes each one.
constexpr std::string_view regex_meta = "#$&()*+-.?[\\]^{|}~";

// Gives an element selector without a filter; a function that belongs to no element is an error,
// not an empty selector.
diag::HintedResult<Selector> selector_of_func(const Func& func)
{
    const ElementTable* element = func_element(func);
    if (element == nullptr)
        return std::unexpected(diag::HintedString("only element functions can be used as selectors"));
    return Selector::elem(*element);
}

} // namespace

// Connects Selector to the dynamic value type. `equal` and `hash` have to change together:
// selectors that selector_eq calls equal must feed the same data to the hasher, or lookups by hash
// would miss them.
template <>
struct DynTraits<Selector> {
    [[nodiscard]] static const TypeTable& type() noexcept { return selector_type(); }
    static void repr(const Selector& selector, std::string& out) { out += selector_repr(selector); }
    static void debug(const Selector& selector, std::string& out) { out += selector_debug(selector); }
    [[nodiscard]] static bool equal(const Selector& a, const Selector& b) noexcept { return selector_eq(a, b); }
    static void hash(const Selector& selector, platform::memo::SipHasher& hasher) { selector_hash(hasher, selector); }
};

Value selector_value(Selector selector) { return Value(DynValue::of(std::move(selector))); }

// Null means that the value holds no selector. The pointer is borrowed, so code that keeps the
// selector copies it, as selector_from_value does.
const Selector* value_selector(const Value& value) noexcept
{
    return value.is(ValueKind::Dyn) ? value.as_dyn().get<Selector>() : nullptr;
}

// Makes a regex selector that matches the text literally: `a.b` becomes the pattern `a\.b`, so the
// dot no longer matches any character.
diag::StrResult<Selector> selector_text(std::string_view text)
{
    if (text.empty())
        return std::unexpected(utils::SharedText("text selector is empty"));
    std::string escaped;
    // Twice the length covers the worst case, where every character needs a backslash, so the loop
    // does not reallocate.
    escaped.reserve(text.size() * 2);
    // The walk goes byte by byte. The characters to escape are all ASCII, and no byte of a
    // multi-byte UTF-8 character is, so such characters are copied whole.
    for (char c : text) {
        if (regex_meta.find(c) != std::string_view::npos)
            escaped += '\\';
        escaped += c;
    }
    // Every meta character is escaped, so only the size limit of the pattern compiler
    // can refuse it; its message is passed on.
    Regex regex = TESSARY_TRY(Regex::compile(escaped));
    return Selector::regex(std::move(regex));
}

diag::StrResult<Selector> selector_regex(Regex regex)
{
    if (regex.pattern().empty())
        return std::unexpected(utils::SharedText("regex selector is empty"));
    // A pattern that finds a match in an empty text, such as `a*`, is refused, while `a+` passes.
    // The empty pattern is caught earlier to get its own message.
    if (regex.find_at("", 0))
        return std::unexpected(utils::SharedText("regex matches empty text"));
    return Selector::regex(std::move(regex));
}

// Tries the accepted forms one after another, and the first that fits decides the outcome: if its
// conversion fails, that error is returned and no later form is tried. Only a value that fits none
// of them gets the cast mismatch.
diag::HintedResult<Selector> selector_from_value(Value value)
{
    if (const Selector* selector = value_selector(value))
        return *selector;
    if (value.is(ValueKind::Str))
        return diag::HintedResult<Selector>(selector_text(value.as_str().view()));
    if (value.is(ValueKind::Symbol))
        return diag::HintedResult<Selector>(selector_text(value.as_symbol().get()));
    if (value.is(ValueKind::Function))
        return selector_of_func(value.as_func());
    // A type stands for its constructor, so it works only if that constructor is an element
    // function. A type with another constructor gets the message of selector_of_func, and one with
    // none gets the message here.
    if (value.is(ValueKind::Type)) {
        const TypeTable& type = *value.as_type().table;
        if (type.constructor == nullptr)
            return std::unexpected(diag::HintedString(
                utils::SharedText("type " + std::string(type.name) + " does not have a constructor")));
        return selector_of_func(Func(*type.constructor));
    }
    if (value.is(ValueKind::Label))
        return Selector::label(value.as_label());
    // A regex from a script passes through the same checks as any other, so one that matches empty
    // text is an error here too.
    if (const Regex* regex = value_regex(value))
        return diag::HintedResult<Selector>(selector_regex(*regex));
    if (auto location = value_to_location(value))
        return Selector::location(*location);
    return std::unexpected(cast_mismatch<Selector>(value));
}

// Succeeds only if every nested selector is locatable, the bounds of `before` and `after`
// included. The first failure in visiting order supplies the message, so an `or` of a label and a
// regex reports `text is not locatable`.
diag::StrResult<void> selector_check_locatable(const Selector& selector)
{
    // A work list instead of recursion: scripts can nest selectors far deeper than a
    // stack could follow. Items are visited in order, `selector` before `end`/`start`.
    std::vector<const Selector*> pending{&selector};
    while (!pending.empty()) {
        const Selector& s = *pending.back();
        pending.pop_back();
        switch (s.kind()) {
        case Selector::Kind::Elem: {
            const ElementTable& element = s.element();
            // Two conditions share one message: the element must have the Locatable capability and
            // must not have QueryHidden.
            if (!element_can(element, Locatable::id) || element_can(element, QueryHidden::id))
                return std::unexpected(utils::SharedText(std::string(element.name) + " is not locatable"));
            break;
        }
        case Selector::Kind::Location:
        case Selector::Kind::Label: break;
        case Selector::Kind::Regex: return std::unexpected(utils::SharedText("text is not locatable"));
        case Selector::Kind::Can: return std::unexpected(utils::SharedText("capability is not locatable"));
        case Selector::Kind::Or:
        case Selector::Kind::And:
            // The list is popped from its back, so the last item is pushed first; items a, b are
            // pushed as b, a and visited as a, b.
            for (std::size_t i = s.list().size(); i-- > 0;)
                pending.push_back(&s.list()[i]);
            break;
        case Selector::Kind::Before:
        case Selector::Kind::After:
            pending.push_back(&s.bound());
            pending.push_back(&s.inner());
            break;
        }
    }
    // An `or` or `and` without items also ends here, since it adds nothing to check.
    return {};
}

diag::HintedResult<LocatableSelector> locatable_selector_from_value(Value value)
{
    // Checked before the conversion, so that a value of an unsuitable kind gets the mismatch for a
    // locatable selector and not the wider one for any selector.
    if (!Cast<LocatableSelector>::is(value))
        return std::unexpected(cast_mismatch<LocatableSelector>(value));
    Selector selector = TESSARY_TRY(selector_from_value(std::move(value)));
    // The check comes before the wrapping, so a LocatableSelector made here has passed it and
    // users of the type need not repeat it.
    TESSARY_TRY(diag::HintedResult<void>(selector_check_locatable(selector)));
    return LocatableSelector{std::move(selector)};
}

// Looks at what the value is, not at whether the conversion will succeed: an empty string gives
// true here, yet selector_from_value returns an error for it.
bool Cast<Selector>::is(const Value& v) noexcept
{
    switch (v.kind()) {
    case ValueKind::Str:
    case ValueKind::Symbol:
    case ValueKind::Function:
    case ValueKind::Type:
    case ValueKind::Label: return true;
    case ValueKind::Dyn: return value_selector(v) != nullptr || value_regex(v) != nullptr || value_to_location(v);
    default: return false;
    }
}

// Lists what messages and documentation name as accepted; symbols and types are converted as well
// without being listed.
CastSpec Cast<Selector>::describe()
{
    return cast_info_union({CastSpec::of_kind(ValueKind::Str), CastSpec::of_kind(ValueKind::Function),
                            CastSpec::of_kind(ValueKind::Label), CastSpec::of_type(regex_type()),
                            CastSpec::of_type(location_type()), CastSpec::of_type(selector_type())});
}

// Strings and regexes are absent because they become regex selectors, which
// selector_check_locatable refuses.
CastSpec Cast<LocatableSelector>::describe()
{
    return cast_info_union({CastSpec::of_kind(ValueKind::Label), CastSpec::of_kind(ValueKind::Function),
                            CastSpec::of_type(location_type()), CastSpec::of_type(selector_type())});
}

// --- the methods of the type ---

namespace {

// Shared body of `or` and `and`; the template argument is the factory that builds the group. The
// receiver comes first and the others keep their order, so `a.or(b, c)` passes the list a, b, c.
// With no others, the list holds the receiver alone.
template <Selector (*Make)(utils::EcoVec<Selector>)>
diag::SourceResult<Value> selector_value_combine(EngineContext&, Arguments& args)
{
    Selector self = TESSARY_TRY(args.expect<Selector>("self"));
    std::vector<Selector> others = TESSARY_TRY(args.all<Selector>());
    std::vector<Selector> all;
    all.reserve(others.size() + 1);
    all.push_back(std::move(self));
    for (Selector& other : others)
        all.push_back(std::move(other));
    return selector_value(Make(utils::EcoVec<Selector>(std::move(all))));
}

// Shared body of `before` and `after`. Only the bound has to be locatable; the receiver may be any
// selector, a text one included.
template <Selector (*Make)(Selector, Selector, bool)>
diag::SourceResult<Value> bounded(EngineContext&, Arguments& args, std::string_view bound_name)
{
    Selector self = TESSARY_TRY(args.expect<Selector>("self"));
    LocatableSelector bound = TESSARY_TRY(args.expect<LocatableSelector>(bound_name));
    std::optional<bool> inclusive = TESSARY_TRY(args.named<bool>("inclusive"));
    // The fallback must agree with true_value, which the parameter tables give as the default of
    // `inclusive`.
    return selector_value(Make(std::move(self), std::move(bound.selector), inclusive.value_or(true)));
}

diag::SourceResult<Value> before_impl(EngineContext& engine, Arguments& args)
{
    // The name has to equal the one in before_params, since it is what the argument is asked for
    // by.
    return bounded<&Selector::before>(engine, args, "end");
}

diag::SourceResult<Value> after_impl(EngineContext& engine, Arguments& args)
{
    return bounded<&Selector::after>(engine, args, "start");
}

diag::SourceResult<Value> selector_value_construct(EngineContext&, Arguments& args)
{
    // The cast inside `expect` does the whole conversion and reports its errors; the constructor
    // only wraps the result as a value.
    Selector target = TESSARY_TRY(args.expect<Selector>("target"));
    return selector_value(std::move(target));
}

CastSpec selector_value_selector_spec() { return CastSpec::of_type(selector_type()); }
Value true_value() { return Value(true); }

constexpr ParamSpec selector_value_construct_params[] = {
    {"target",
     "Can be an element function like a `heading` or `figure`, a `{<label>}`\nor a more complex selector like "
     "`{heading.where(level: 1)}`.",
     &describe_of<Selector>, nullptr, true, false, false, true, false}};

// Serves both or_fn and and_fn. The rows follow the order in which selector_value_combine takes
// its arguments: first the receiver, then all the rest.
constexpr ParamSpec selector_value_combine_params[] = {
    {"self", "", &describe_of<Selector>, nullptr, true, false, false, true, false},
    {"others", "The other selectors to match on.", &describe_of<Selector>, nullptr, true, false, true, false, false}};

// The entries are filled by position, so a change to the order of ParamSpec's members affects
// every row of these tables.
constexpr ParamSpec before_params[] = {
    {"self", "", &describe_of<Selector>, nullptr, true, false, false, true, false},
    {"end", "The original selection will end at the first match of `end`.", &describe_of<LocatableSelector>,
     nullptr, true, false, false, true, false},
    {"inclusive",
     "Whether `end` itself should match or not. This is only relevant if\nboth selectors match the same type of "
     "element. Defaults to `{true}`.",
     &describe_of<bool>, &true_value, false, true, false, false, false}};

// Mirrors before_params with `start` as the bound, the name that after_impl passes on.
constexpr ParamSpec after_params[] = {
    {"self", "", &describe_of<Selector>, nullptr, true, false, false, true, false},
    {"start", "The original selection will start at the first match of `start`.", &describe_of<LocatableSelector>,
     nullptr, true, false, false, true, false},
    {"inclusive",
     "Whether `start` itself should match or not. This is only relevant\n if both selectors match the same type of "
     "element. Defaults to\n `{true}`.",
     &describe_of<bool>, &true_value, false, true, false, false, false}};

const FuncTable or_fn{"or", "Or", "Selects all elements that match this or any of the other selectors.", {},
                      selector_value_combine_params, &selector_value_selector_spec, &selector_value_combine<&Selector::or_>};
const FuncTable and_fn{"and", "And", "Selects all elements that match this and all of the other selectors.", {},
                       selector_value_combine_params, &selector_value_selector_spec, &selector_value_combine<&Selector::and_>};
const FuncTable before_fn{"before", "Before",
                          "Returns a modified selector that will only match elements that occur\nbefore the first "
                          "match of `end`.",
                          {}, before_params, &selector_value_selector_spec, &before_impl};
const FuncTable after_fn{"after", "After",
                         "Returns a modified selector that will only match elements that occur\nafter the first "
                         "match of `start`.",
                         {}, after_params, &selector_value_selector_spec, &after_impl};

// Built on the first call and kept for the rest of the program; C++ guarantees that a local static
// is initialised once even when threads race to it.
const Scope& selector_scope()
{
    static const Scope scope = [] {
        Scope s = Scope::flagged();
        s.define_func(or_fn);
        s.define_func(and_fn);
        s.define_func(before_fn);
        s.define_func(after_fn);
        return s;
    }();
    return scope;
}

} // namespace

const FuncTable selector_constructor{"selector", "Construct", "Turns a value into a selector.", {}, selector_value_construct_params,
                                     &selector_value_selector_spec, &selector_value_construct};

// Returns the same table on every call, so its address can identify the type. The scope is given
// as a function, which leaves it unbuilt until someone asks for it.
const TypeTable& selector_type() noexcept
{
    static const TypeTable table{
        "selector", "selector", "Selector",
        "A filter for selecting elements within the document.\n\nSelectors name elements by their function, label, "
        "location or text, and combine with `or`, `and`, `before` and `after`.",
        &selector_constructor, &selector_scope};
    return table;
}

} // namespace tessary::foundations

namespace tessary::foundations {

// Null for a function that is not an element function; both selector_of_func and `where` rely on
// that to refuse it.
const ElementTable* func_element(const Func& func) noexcept { return func.element(); }

} // namespace tessary::foundations
