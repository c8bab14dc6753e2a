// cite_style.cpp - the cite style setting and its default.
#include "tessary/introspection/cite_style.hpp"

namespace tessary::introspection {

namespace fnd = tessary::foundations;

CiteStyleSetting CiteStyleSetting::builtin(fnd::Str identifier)
{
    CiteStyleSetting s(State::Builtin);
    s.m_identifier = std::move(identifier);
    return s;
}

CiteStyleSetting CiteStyleSetting::source(loading::DataSource source)
{
    CiteStyleSetting s(State::Source);
    s.m_source = std::move(source);
    return s;
}

fnd::Value CiteStyleSetting::to_value() const
{
    switch (m_state) {
    case State::Auto: return fnd::Value::auto_();
    case State::Builtin: return fnd::Value(m_identifier);
    case State::Source:
        if (m_source->is_path())
            return fnd::Value(std::get<fnd::Str>(m_source->input));
        return fnd::Value(std::get<fnd::Bytes>(m_source->input));
    }
    return fnd::Value::auto_();
}

CiteStyleSetting cite_style_default_init() { return CiteStyleSetting::auto_(); }

const CiteStyleSetting& cite_style_default()
{
    // A function-local static is initialised exactly once, even by concurrent first calls.
    static const CiteStyleSetting shared = cite_style_default_init();
    return shared;
}

const CiteStyleSetting& cite_style_or_default(const std::optional<CiteStyleSetting>& own)
{
    return own ? *own : cite_style_default();
}

} // namespace tessary::introspection
