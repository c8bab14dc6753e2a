// cite_style.cpp - style sources, the cite style setting and its default.
#include "tessary/introspection/cite_style.hpp"

#include "platform/csl/builtin.hpp"
#include "tessary/loading/derived.hpp"

namespace tessary::introspection {

namespace fnd = tessary::foundations;

// m_source stays unset here; to_value relies on that to look up the row instead of returning a
// data source.
CitationStyleSource CitationStyleSource::builtin(std::uint8_t row, std::string_view deprecation) noexcept
{
    CitationStyleSource s;
    s.m_row = row;
    s.m_deprecation = deprecation;
    return s;
}

CitationStyleSource CitationStyleSource::data(loading::DataSource source)
{
    CitationStyleSource s;
    s.m_source = std::move(source);
    return s;
}

// A built-in style is shown by its alias where it has one, and by its name otherwise.
fnd::Value CitationStyleSource::to_value() const
{
    if (m_source)
        return loading::data_source_value(*m_source);
    platform::csl::BuiltinStyleInfo info = platform::csl::builtin_style_info(m_row);
    return fnd::Value(fnd::Str(info.alias.empty() ? info.name : info.alias));
}

// Two data sources are compared by their input alone. The kinds must be compared first, since
// m_source is dereferenced only once both sides are known not to be built in.
bool operator==(const CitationStyleSource& a, const CitationStyleSource& b)
{
    if (a.is_builtin() != b.is_builtin())
        return false;
    if (a.is_builtin())
        return a.m_row == b.m_row && a.m_deprecation == b.m_deprecation;
    return a.m_source->input == b.m_source->input;
}

CiteStyleSetting CiteStyleSetting::style(CitationStyleSource source)
{
    CiteStyleSetting s;
    s.m_source = std::move(source);
    return s;
}

// An unset source means auto, so the state is derived from m_source and cannot disagree with it.
CiteStyleSetting::State CiteStyleSetting::state() const noexcept
{
    if (!m_source)
        return State::Auto;
    return m_source->is_builtin() ? State::Builtin : State::Source;
}

fnd::Value CiteStyleSetting::to_value() const
{
    return m_source ? m_source->to_value() : fnd::Value::auto_();
}

CiteStyleSetting cite_style_default_init() { return CiteStyleSetting::auto_(); }

const CiteStyleSetting& cite_style_default()
{
    // A function-local static is initialised exactly once, even by concurrent first calls.
    static const CiteStyleSetting shared = cite_style_default_init();
    return shared;
}

// The result refers either into own or to the shared default, so the caller must keep own alive
// for as long as it uses the reference.
const CiteStyleSetting& cite_style_or_default(const std::optional<CiteStyleSetting>& own)
{
    return own ? *own : cite_style_default();
}

} // namespace tessary::introspection
