// bib_render.hpp - a library written out in one line, so tests compare it with a literal.
#pragma once

#include "tessary/model/bib_library.hpp"

#include <string>

namespace tessary::model {

// Texts in double quotes, lists in brackets, groups of fields in braces.
inline std::string render(const BibValue& value)
{
    switch (value.kind()) {
    case BibValue::Kind::Text:
        return "\"" + std::string(value.as_text()) + "\"";
    case BibValue::Kind::List: {
        std::string out = "[";
        for (const BibValue& item : value.items())
            out += (out.size() > 1 ? ", " : "") + render(item);
        return out + "]";
    }
    case BibValue::Kind::Fields: {
        std::string out = "{";
        for (const BibField& field : value.field_list())
            out += (out.size() > 1 ? ", " : "") + field.name + "=" + render(field.value);
        return out + "}";
    }
    }
    return {};
}

// "type key {name="value", ...}" for each entry, joined by "; ".
inline std::string render(const BibLibrary& library)
{
    std::string out;
    for (const BibEntry& entry : library.entries) {
        if (!out.empty())
            out += "; ";
        out += entry.entry_type + " " + entry.key + " " + render(BibValue::fields(entry.fields));
    }
    return out;
}

} // namespace tessary::model
