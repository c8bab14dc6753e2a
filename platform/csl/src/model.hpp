// model.hpp - what a parsed style and a parsed locale hold.
#pragma once

#include "xml_tree.hpp"

#include <map>
#include <string>
#include <vector>

namespace platform::csl::detail {

struct Term {
    std::string name;
    std::string form = "long";
    std::string gender;      // the gender of a noun term: "masculine", "feminine"
    std::string gender_form; // the gender an ordinal term agrees with
    std::string match;       // of an ordinal term: "last-digit", "last-two-digits", "whole-number"
    std::string single;
    std::string multiple;
    bool has_plural = false;
};

struct LocaleData {
    std::string lang;
    std::vector<Term> terms;
    std::map<std::string, XmlNode, std::less<>> dates; // "text", "numeric"
    bool punctuation_in_quote = false;
    bool limit_day_ordinals_to_day_1 = false;
    bool has_punctuation_option = false;
};

[[nodiscard]] LocaleData read_locale(const XmlNode& root);

struct StyleData {
    XmlNode root;
    std::string title;
    std::string default_locale;
    bool note = false;
    const XmlNode* citation = nullptr;
    const XmlNode* citation_layout = nullptr;
    const XmlNode* bibliography = nullptr;
    const XmlNode* bibliography_layout = nullptr;
    std::map<std::string, const XmlNode*, std::less<>> macros;
    std::vector<LocaleData> locales; // the style's own, in document order
    bool renders_year_suffix = false; // the style prints year-suffix itself
    std::string demote;               // demote-non-dropping-particle: "never", "sort-only", "display-and-sort"
    bool initialize_with_hyphen = true;
    std::string page_range_format;
};

} // namespace platform::csl::detail
