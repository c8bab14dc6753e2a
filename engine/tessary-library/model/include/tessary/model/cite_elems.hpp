// cite_elems.hpp - cite: a citation of one bibliography entry; cite-group: the
// citations that stand next to each other, which realization gathers into one group so
// that they are formatted together.
#pragma once

#include "tessary/foundations/content_or_none.hpp"
#include "tessary/foundations/element_record.hpp"
#include "tessary/model/cite_form.hpp"
#include "tessary/model/ref_elem.hpp"

#include <vector>

namespace tessary::model {

// A citation's form; none keeps the work in the bibliography but shows nothing.
struct CiteFormSetting {
    std::optional<CiteForm> form;
};

struct CiteElem {
    struct Fields {
        foundations::Label key;
        foundations::Settable<foundations::ContentOrNone> supplement;
        foundations::Settable<CiteFormSetting> form;
        static constexpr auto members = std::tuple{foundations::FieldMember{"key", &Fields::key},
                                                   foundations::FieldMember{"supplement", &Fields::supplement},
                                                   foundations::FieldMember{"form", &Fields::form}};
    };
    static constexpr std::string_view debug_name = "CiteElem";
    static constexpr std::uint8_t supplement_field = 1;
    static constexpr std::uint8_t form_field = 2;
    static const foundations::FieldTableEntry fields[];
    static const foundations::ElementTable table;
};

struct CiteGroup {
    struct Fields {
        std::vector<foundations::Content> children;  // cite contents, in document order
        static constexpr auto members = std::tuple{foundations::FieldMember{"children", &Fields::children}};
    };
    static constexpr std::string_view debug_name = "CiteGroup";
    static const foundations::FieldTableEntry fields[];
    static const foundations::ElementTable table;
};

// A citation of `key`, its settable fields unset.
[[nodiscard]] foundations::Content content_cite(foundations::Label key);
// A group of these citations.
[[nodiscard]] foundations::Content content_cite_group(std::vector<foundations::Content> citations);

} // namespace tessary::model

namespace tessary::foundations {

template <>
struct FieldTraits<model::CiteFormSetting> {
    [[nodiscard]] static Value to_value(const model::CiteFormSetting& s)
    {
        return s.form ? Value(Str(choice_name(*s.form))) : Value::none();
    }
    [[nodiscard]] static bool equal(const model::CiteFormSetting& a, const model::CiteFormSetting& b)
    {
        return a.form == b.form;
    }
    static void hash(platform::memo::SipHasher& h, const model::CiteFormSetting& s)
    {
        h.write_u8(s.form ? static_cast<std::uint8_t>(static_cast<std::uint8_t>(*s.form) + 1) : 0);
    }
    static void debug(std::string& out, const model::CiteFormSetting& s)
    {
        out += s.form ? std::string(choice_name(*s.form)) : std::string("None");
    }
    [[nodiscard]] static CastSpec describe()
    {
        return cast_info_union(Cast<model::CiteForm>::describe(), CastSpec::of_kind(ValueKind::None));
    }
};

template <>
struct Cast<model::CiteFormSetting> {
    [[nodiscard]] static bool is(const Value& v) noexcept
    {
        return v.is(ValueKind::None) || Cast<model::CiteForm>::is(v);
    }
    [[nodiscard]] static diag::HintedResult<model::CiteFormSetting> cast(Value v)
    {
        if (v.is(ValueKind::None))
            return model::CiteFormSetting{};
        return model::CiteFormSetting{TESSARY_TRY(Cast<model::CiteForm>::cast(std::move(v)))};
    }
    [[nodiscard]] static CastSpec describe() { return FieldTraits<model::CiteFormSetting>::describe(); }
};

} // namespace tessary::foundations
