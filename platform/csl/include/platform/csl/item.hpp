// item.hpp - one bibliographic work as the citation processor reads it.
//
// The record speaks the style language's own vocabulary: a type ("book",
// "article-journal", ...), standard and number variables as text, name variables as
// lists of names and date variables as dates. Whoever loads a bibliography maps its own
// fields onto these; nothing of the caller's types reaches the processor.
//
// A text variable may carry formatting as a small markup: <i>, <b>, <sc> (small
// capitals), <sup>, <sub>, <q> (a quotation, in the locale's marks) and
// <span class="nocase"> (text whose case the style must not change), with &amp;, &lt;
// and &gt; for the characters they stand for. Anything else is text as it stands. The
// `language` variable ("de-DE") decides whether title case applies (English works only).
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace platform::csl {

struct Name {
    std::string family;
    std::string given;
    std::string dropping_particle;     // "de" of "Simone de Beauvoir"
    std::string non_dropping_particle; // "van" of "Vincent van Gogh"
    std::string suffix;                // "Jr."
    std::string literal;               // an institution, printed as it stands
};

// Month 13 to 16 are the seasons spring, summer, autumn and winter; 0 means absent.
// Years before the common era are negative.
struct DateParts {
    int year = 0;
    int month = 0;
    int day = 0;
    friend bool operator==(const DateParts&, const DateParts&) = default;
};

struct Date {
    DateParts begin;
    std::optional<DateParts> end; // a range
    bool circa = false;
    std::string literal; // printed as it stands when set
};

struct Item {
    std::string id;
    std::string type = "article";
    std::map<std::string, std::string, std::less<>> variables;
    std::map<std::string, std::vector<Name>, std::less<>> names;
    std::map<std::string, Date, std::less<>> dates;
};

} // namespace platform::csl
