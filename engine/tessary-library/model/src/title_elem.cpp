// title_elem.cpp - the title's table, constructor, set entry, styles and shown body.
#include "tessary/model/title_elem.hpp"

#include "tessary/foundations/content/content_cast.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/elements/element_fields.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/layout/block_elem.hpp"
#include "tessary/model_core/document_elem.hpp"
#include "tessary/text_elements/text_styles.hpp"

namespace tessary::model {

namespace fnd = tessary::foundations;

constexpr fnd::FieldTableOf<TitleElem::Fields> TitleElem::fields = fnd::field_table<TitleElem>();

namespace {

// Sizes and spacings are given purely in em, so a title grows and shrinks with the text around it.
layout::Length title_em(double amount) { return layout::Length{layout::AbsLength(), layout::Em(amount)}; }

template <typename T>
void title_set_block(fnd::Styles& styles, std::string_view field, T value)
{
    // The field name must exist in the block's table, because the id is dereferenced unchecked. T
    // must match the field's type, so "above" and "below" take a Smart spacing and "sticky" a
    // plain bool.
    styles.push(fnd::StyleProperty::make(layout::BlockElem::table, *layout::BlockElem::table.element_field_id(field),
                                         std::move(value)));
}

fnd::Smart<layout::Spacing> title_spacing_em(double amount)
{
    return fnd::Smart<layout::Spacing>(layout::Spacing{layout::Rel{layout::Ratio{}, title_em(amount)}});
}

// Ignores both the title and the styles: every title starts from the same defaults, and nothing
// here depends on its body.
fnd::Styles title_default_styles(const fnd::Content&, const fnd::StyleChain&)
{
    fnd::Styles out;
    // With 10pt surrounding text the title is set at 17pt.
    fnd::set_field<fnd::TextElem, "size", text::TextSize>(out, text::TextSize{title_em(1.7)});
    fnd::set_field<fnd::TextElem, "weight", text::TextWeight>(out, text::TextWeight{700});
    title_set_block(out, "above", title_spacing_em(1.125));
    title_set_block(out, "below", title_spacing_em(0.75));
    title_set_block(out, "sticky", true);
    return out;
}

// The returned pointer is untyped, so the ops type must match the id; null means that the title
// does not offer the capability.
const void* title_capabilities(fnd::CapabilityId id)
{
    static constexpr fnd::MarkerOps marker{};
    static constexpr fnd::DefaultStylesOps styles{&title_default_styles};
    if (id == fnd::Locatable::id || id == fnd::Taggable::id)
        return &marker;
    if (id == fnd::DefaultStyles::id)
        return &styles;
    return nullptr;
}

constexpr fnd::ElementTable title_make_table()
{
    fnd::ElementTable t = fnd::declared_element_table<TitleElem>(
        "title", "Title", "A document title.");
    t.element_capability = &title_capabilities;
    return t;
}

} // namespace

constinit const fnd::ElementTable TitleElem::table = title_make_table();

diag::HintedResult<fnd::Content> show_title(const fnd::Content& title, const fnd::StyleChain& styles)
{
    // The body is an optional around a Smart, so unset and auto differ. An unset body falls back
    // to the styles, while an explicit auto skips them and goes on to the document's title.
    const auto& own = fnd::content_fields<TitleElem>(title).body;
    // Both branches refer to existing objects, so the body is not copied until it is returned.
    const fnd::Smart<fnd::Content>& body =
        own ? *own : fnd::get_style_ref<TitleElem, "body", fnd::Smart<fnd::Content>>(styles);
    if (!body.is_auto())
        return body.custom();
    // Reached only for an auto body. The title set on the document stands in for it, and if that
    // holds no content either, the error below is returned.
    if (const auto& document = get_document_title(styles); document.content)
        return *document.content;
    // The error carries hints but no source position, since none is at hand in this form of
    // result; the caller has to attach one.
    return std::unexpected(diag::HintedString("document title was not set",
                                              {"set the title with `set document(title: [...])`",
                                               "or provide an explicit body with `title[..]`"}));
}

} // namespace tessary::model
