// symbol.cpp - symbols: variant choice, modifiers, calling and code form.
#include "tessary/foundations/values/symbol.hpp"

#include "tessary/foundations/calls/sink.hpp"
#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/foundations/values/repr.hpp"
#include "tessary/utils/utf8_encode.hpp"

#include <algorithm>

namespace tessary::foundations {

// The texts of a run-time list, and views of them in list order. Built once and never
// changed, so the views stay valid for as long as any record shares it.
struct OwnedSymbolList {
    explicit OwnedSymbolList(std::vector<OwnedSymbolVariant> variants) : owned(std::move(variants))
    {
        views.reserve(owned.size());
        for (const auto& v : owned)
            views.push_back(SymbolVariant{v.modifiers, v.value, std::nullopt});
    }
    OwnedSymbolList(const OwnedSymbolList&) = delete;
    std::vector<OwnedSymbolVariant> owned;
    std::vector<SymbolVariant> views;
};

// A list (static, or owned for symbols made at run time) and the modifiers applied.
struct Symbol::Modified {
    std::span<const SymbolVariant> list;
    utils::Rc<OwnedSymbolList> owner;  // none for a static list
    std::string modifiers;
    bool deprecated = false;
};

Symbol::Symbol(utils::Rc<Modified> record) noexcept : m_form(Form::Modified)
{
    new (&m_record) utils::Rc<Modified>(std::move(record));
}

Symbol::Symbol(const Symbol& other) noexcept : m_form(other.m_form)
{
    switch (m_form) {
    case Form::Single: m_text = other.m_text; break;
    case Form::Builtin: m_list = other.m_list; break;
    case Form::Modified: new (&m_record) utils::Rc<Modified>(other.m_record); break;
    }
}

Symbol::Symbol(Symbol&& other) noexcept : m_form(Form::Single) { take(std::move(other)); }

void Symbol::take(Symbol&& other) noexcept
{
    m_form = other.m_form;
    switch (m_form) {
    case Form::Single: m_text = other.m_text; break;
    case Form::Builtin: m_list = other.m_list; break;
    case Form::Modified: new (&m_record) utils::Rc<Modified>(std::move(other.m_record)); break;
    }
    // The source is left the empty single text, never a modified form without a record.
    other.release();
}

Symbol& Symbol::operator=(const Symbol& other) noexcept
{
    if (this != &other) {
        Symbol copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Symbol& Symbol::operator=(Symbol&& other) noexcept
{
    if (this != &other) {
        release();
        take(std::move(other));
    }
    return *this;
}

Symbol::~Symbol() { release(); }

void Symbol::release() noexcept
{
    if (m_form == Form::Modified)
        m_record.~Rc();
    m_form = Form::Single;
    m_text = {};
}

std::vector<std::string_view> modifier_pieces(std::string_view modifiers)
{
    std::vector<std::string_view> out;
    if (modifiers.empty())
        return out;
    std::size_t start = 0;
    while (true) {
        std::size_t dot = modifiers.find('.', start);
        out.push_back(modifiers.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos)
            return out;
        start = dot + 1;
    }
}

namespace {

bool contains_piece(const std::vector<std::string_view>& pieces, std::string_view piece)
{
    return std::find(pieces.begin(), pieces.end(), piece) != pieces.end();
}

} // namespace

const SymbolVariant* modifier_best_match(std::string_view applied, std::span<const SymbolVariant> list) noexcept
{
    std::vector<std::string_view> wanted = modifier_pieces(applied);
    const SymbolVariant* best = nullptr;
    std::size_t best_matching = 0, best_total = 0;
    for (const SymbolVariant& variant : list) {
        std::vector<std::string_view> own = modifier_pieces(variant.modifiers);
        if (!std::all_of(wanted.begin(), wanted.end(), [&](std::string_view w) { return contains_piece(own, w); }))
            continue;
        std::size_t matching = static_cast<std::size_t>(
            std::count_if(own.begin(), own.end(), [&](std::string_view p) { return contains_piece(wanted, p); }));
        std::size_t total = own.size();
        if (best == nullptr || matching > best_matching || (matching == best_matching && total < best_total)) {
            best = &variant;
            best_matching = matching;
            best_total = total;
        }
    }
    return best;
}

Symbol Symbol::single(std::string_view static_text) noexcept
{
    Symbol s;
    s.m_text = static_text;
    return s;
}

Symbol Symbol::builtin(std::span<const SymbolVariant> static_list) noexcept
{
    Symbol s;
    s.m_form = Form::Builtin;
    s.m_list = static_list;
    return s;
}

Symbol Symbol::from_variants(std::vector<OwnedSymbolVariant> variants)
{
    auto owner = utils::Rc<OwnedSymbolList>::make(std::move(variants));
    std::span<const SymbolVariant> views = owner->views;
    return Symbol(utils::Rc<Modified>::make(Modified{views, std::move(owner), {}, false}));
}

Symbol Symbol::from_char(char32_t c)
{
    std::string text;
    utils::append_utf8(text, c);
    return from_variants({OwnedSymbolVariant{{}, std::move(text)}});
}

std::span<const SymbolVariant> Symbol::variants() const noexcept
{
    switch (m_form) {
    case Form::Single: break;
    case Form::Builtin: return m_list;
    case Form::Modified: return m_record->list;
    }
    return {};
}

std::string_view Symbol::modifiers() const noexcept { return is_modified() ? m_record->modifiers : std::string_view(); }

bool Symbol::deprecation_warned() const noexcept { return is_modified() && m_record->deprecated; }

std::uint32_t Symbol::use_count() const noexcept { return is_modified() ? m_record.use_count() : 0; }

std::string_view Symbol::get() const noexcept
{
    if (is_single())
        return m_text;
    // Construction refuses empty lists and a modifier is kept only when a variant has it.
    const SymbolVariant* best = modifier_best_match(modifiers(), variants());
    return best != nullptr ? best->value : std::string_view();
}

diag::StrResult<Symbol::Applied> Symbol::apply(std::string_view modifier) const
{
    if (is_single())
        return std::unexpected(Str("unknown symbol modifier"));
    utils::Rc<Modified> record = is_modified() ? m_record : utils::Rc<Modified>::make(Modified{variants(), {}, {}, false});
    Modified& m = record.make_mut();
    if (!m.modifiers.empty())
        m.modifiers += '.';
    m.modifiers += modifier;
    const SymbolVariant* best = modifier_best_match(m.modifiers, m.list);
    if (best == nullptr)
        return std::unexpected(Str("unknown symbol modifier"));
    std::optional<std::string_view> deprecation;
    if (best->deprecation && !m.deprecated) {
        m.deprecated = true;
        deprecation = best->deprecation;
    }
    return Applied{Symbol(std::move(record)), deprecation};
}

bool operator==(const Symbol& a, const Symbol& b) noexcept
{
    // A single text compares like a list holding one default variant.
    auto flat = [](const Symbol& s, SymbolVariant& storage) -> std::span<const SymbolVariant> {
        if (!s.is_single())
            return s.variants();
        storage = SymbolVariant{{}, s.get(), std::nullopt};
        return {&storage, 1};
    };
    SymbolVariant sa, sb;
    auto x = flat(a, sa);
    auto y = flat(b, sb);
    return a.modifiers() == b.modifiers() &&
           std::equal(x.begin(), x.end(), y.begin(), y.end(), [](const SymbolVariant& p, const SymbolVariant& q) {
               return p.modifiers == q.modifiers && p.value == q.value;
           });
}

diag::SourceResult<Symbol> symbol_field(EngineContext& engine, syntax::Span span, const Symbol& symbol,
                                        std::string_view modifier)
{
    Symbol::Applied applied = TESSARY_TRY(diag::result_at(symbol.apply(modifier), span));
    if (applied.deprecation)
        deprecation_warning(engine.sink, span, *applied.deprecation, std::nullopt);
    return std::move(applied.symbol);
}

namespace {

struct CalleeRow {
    std::string_view text;
    SymbolCallee callee;
};

constexpr CalleeRow callee_table[] = {
    {"\u0060", {"grave", "\u0300"}},
    {"\u00b4", {"acute", "\u0301"}},
    {"\u005e", {"hat", "\u0302"}},
    {"\u223c", {"tilde", "\u0303"}},
    {"\u00af", {"macron", "\u0304"}},
    {"\u2013", {"dash", "\u0305"}},
    {"\u02d8", {"breve", "\u0306"}},
    {"\u0307", {"dot", "\u0307"}},
    {"\u22c5", {"dot", "\u0307"}},
    {"\u00a8", {"dot-double", "\u0308"}},
    {"\u20db", {"dot-triple", "\u20db"}},
    {"\u20dc", {"dot-quad", "\u20dc"}},
    {"\u25cb", {"circle", "\u030a"}},
    {"\u02dd", {"acute-double", "\u030b"}},
    {"\u02c7", {"caron", "\u030c"}},
    {"\u2192", {"arrow", "\u20d7"}},
    {"\u2190", {"arrow-l", "\u20d6"}},
    {"\u2194", {"arrow-l-r", "\u20e1"}},
    {"\u2194\ufe0e", {"arrow-l-r", "\u20e1"}},
    {"\u21c0", {"harpoon", "\u20d1"}},
    {"\u21bc", {"harpoon-lt", "\u20d0"}},
    {"\u2308", {"ceil", ""}},
    {"\u230a", {"floor", ""}},
};

} // namespace

diag::StrResult<SymbolCallee> symbol_callee(const Symbol& symbol)
{
    std::string_view text = symbol.get();
    for (const CalleeRow& row : callee_table)
        if (row.text == text)
            return row.callee;
    return std::unexpected(Str("symbol " + std::string(text) + " is not callable"));
}

std::string symbol_repr(const Symbol& symbol)
{
    if (symbol.is_single())
        return "symbol(" + repr_str(symbol.get()) + ")";
    std::vector<std::string_view> applied = modifier_pieces(symbol.modifiers());
    std::vector<std::string> entries;
    for (const SymbolVariant& variant : symbol.variants()) {
        std::vector<std::string_view> own = modifier_pieces(variant.modifiers);
        if (!std::all_of(applied.begin(), applied.end(), [&](std::string_view a) { return contains_piece(own, a); }))
            continue;
        std::string others;
        for (std::string_view piece : own) {
            if (contains_piece(applied, piece))
                continue;
            if (!others.empty())
                others += '.';
            others += piece;
        }
        if (others.empty())
            entries.push_back(repr_str(variant.value));
        else
            entries.push_back("(" + repr_str(others) + ", " + repr_str(variant.value) + ")");
    }
    return "symbol" + repr_paren_list(entries, false);
}

std::string symbol_elem_repr(std::string_view text) { return "[" + std::string(text) + "]"; }

} // namespace tessary::foundations
