// args.cpp - argument lists: taking, leftovers and missing arguments.
#include "tessary/foundations/args.hpp"

#include "tessary/foundations/ops.hpp"
#include "tessary/foundations/value.hpp"

namespace tessary::foundations {

// Keeps a call's arguments in one ordered list where positional and named entries mix; an entry
// without a name is positional. Taking an entry removes it, so finish must run after the takes:
// whatever is still there becomes an error at the first leftover. missing_argument only reads the
// list to choose its message.
void Arguments::push(Arg arg) { m_items.push_back(std::move(arg)); }

void Arguments::push_positional(Value value, syntax::Span span)
{
    push(Arg{std::nullopt, std::move(value), span, span});
}

void Arguments::push_named(Str name, Value value, syntax::Span span)
{
    push(Arg{std::move(name), std::move(value), span, span});
}

std::optional<Arg> Arguments::take_positional()
{
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].name)
            continue;
        // Reached only once a positional entry is found, so a list without one never asks for a
        // writable buffer.
        auto& items = m_items.make_mut();
        Arg arg = std::move(items[i]);
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
        return arg;
    }
    return std::nullopt;
}

Arguments Arguments::take()
{
    Arguments taken(m_span, std::move(m_items));
    // A moved-from list has no promised content, so it is emptied explicitly; the span stays for
    // later error messages.
    m_items.clear();
    return taken;
}

diag::SourceResult<void> Arguments::finish()
{
    if (m_items.empty())
        return {};
    const Arg& first = m_items[0];
    std::string message = first.name ? "unexpected argument: " + first.name->str() : "unexpected argument";
    return std::unexpected(diag::error_at(first.span, Str(message)));
}

diag::Diagnostics Arguments::missing_argument(std::string_view name) const
{
    // A named entry with the wanted name means the caller wrote `name: value` for a positional
    // parameter, which earns a hint.
    for (const Arg& arg : m_items) {
        if (!arg.name || arg.name->view() != name)
            continue;
        diag::SourceDiagnostic d = diag::diagnostic_error(arg.span, Str("the argument `" + std::string(name) + "` is positional"));
        diag::diagnostic_hint(d, Str("try removing `" + std::string(name) + ":`"));
        return diag::diagnostics_of_one(std::move(d));
    }
    return diag::error_at(m_span, Str("missing argument: " + std::string(name)));
}

bool operator==(const Arguments& a, const Arguments& b) { return a.m_items == b.m_items; }

} // namespace tessary::foundations
