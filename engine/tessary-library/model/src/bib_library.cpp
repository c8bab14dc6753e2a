// bib_library.cpp - looking entries and fields up by name.
#include "tessary/model/bib_library.hpp"

#include <algorithm>

namespace tessary::model {

namespace {

// Linear scan in stored order, so when a name is repeated the first field wins. The pointer leads
// into the vector's own element: it is null when nothing matches, and must not be used after the
// vector is changed or destroyed.
const BibValue* find_field(const std::vector<BibField>& fields, std::string_view name) noexcept
{
    auto it = std::find_if(fields.begin(), fields.end(), [&](const BibField& f) { return f.name == name; });
    return it == fields.end() ? nullptr : &it->value;
}

} // namespace

BibValue BibValue::text(std::string text)
{
    BibValue v;
    v.m_text = std::move(text);
    return v;
}

BibValue BibValue::list(std::vector<BibValue> items)
{
    BibValue v;
    v.m_kind = Kind::List;
    v.m_items = std::move(items);
    return v;
}

BibValue BibValue::fields(std::vector<BibField> fields)
{
    BibValue v;
    v.m_kind = Kind::Fields;
    v.m_fields = std::move(fields);
    return v;
}

const BibValue* BibValue::field(std::string_view name) const noexcept { return find_field(m_fields, name); }

// Items and fields compare in stored order, recursing through nested values, so the same fields in
// another order make unequal values.
bool operator==(const BibValue& a, const BibValue& b)
{
    return a.m_kind == b.m_kind && a.m_text == b.m_text && a.m_items == b.m_items && a.m_fields == b.m_fields;
}

const BibValue* BibEntry::field(std::string_view name) const noexcept { return find_field(fields, name); }

// The key must match exactly, case included; with duplicate keys the first entry is returned.
const BibEntry* BibLibrary::find(std::string_view key) const noexcept
{
    auto it = std::find_if(entries.begin(), entries.end(), [&](const BibEntry& e) { return e.key == key; });
    return it == entries.end() ? nullptr : &*it;
}

} // namespace tessary::model
