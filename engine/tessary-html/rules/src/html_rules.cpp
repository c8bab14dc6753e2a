// html_rules.cpp - the registration of the HTML rules, and the rules of text styles,
// paragraphs, lists, headings, the title, links, quotes, figures, raw text, blocks, boxes
// and images.
#include "tessary/html/html_rules.hpp"

#include "html_rules_internal.hpp"

#include "tessary/diag/error_at.hpp"
#include "tessary/diag/internal_error.hpp"
#include "tessary/foundations/styles/target_elem.hpp"
#include "tessary/introspection/counter_display.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/elements/element_space.hpp"
#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/foundations/values/location_value.hpp"
#include "tessary/foundations/calls/sink.hpp"
#include "tessary/html/css.hpp"
#include "tessary/html/elem.hpp"
#include "tessary/introspection/counter.hpp"
#include "tessary/introspection/introspector.hpp"
#include "tessary/layout/block_elem.hpp"
#include "tessary/layout/box_elem.hpp"
#include "tessary/layout/rules/terms_quote_rules.hpp"
#include "tessary/model/caption.hpp"
#include "tessary/model/cite_elems.hpp"
#include "tessary/model/cite_format.hpp"
#include "tessary/model_core/emphasis_elems.hpp"
#include "tessary/model/figure.hpp"
#include "tessary/model/footnote_elems.hpp"
#include "tessary/model/heading_elem.hpp"
#include "tessary/model/link_elem.hpp"
#include "tessary/model/link_marker_elems.hpp"
#include "tessary/model/list_elems.hpp"
#include "tessary/model_core/list_item_elems.hpp"
#include "tessary/model/outline_elem.hpp"
#include "tessary/model_core/par_elem.hpp"
#include "tessary/model/quote_elem.hpp"
#include "tessary/model/reference.hpp"
#include "tessary/model/ref_elem.hpp"
#include "tessary/model/bibliography_elem.hpp"
#include "tessary/model/table_elems.hpp"
#include "tessary/model/title_elem.hpp"
#include "tessary/svg/image_data_url.hpp"
#include "tessary/text_elements/decoration_elems.hpp"
#include "tessary/text_elements/linebreak_elem.hpp"
#include "tessary/text_elements/raw_elem.hpp"
#include "tessary/text_elements/raw_line_elem.hpp"
#include "tessary/text_elements/script_elems.hpp"
#include "tessary/image/image_elem.hpp"

#include <fmt/format.h>

namespace tessary::html {

namespace fnd = tessary::foundations;
using fnd::Content;
using fnd::StyleChain;
using fnd::Value;
using fnd::ValueKind;

// Turns library elements into HTML content and registers the functions that do so. A rule gets an
// element, the engine and the style chain, reads fields directly through content_fields or by name
// through this helper, and builds its result with HtmlNode. The helper falls back to the styles,
// gives none for a field set nowhere, and throws InternalFault for a name the element lacks, as
// that is a mistake in the engine. Bodies are placed as they are, so elements inside them are left
// to their own rules, and problems leave a rule as errors or as warnings to the engine's sink.
Value rule_field(const Content& element, std::string_view name, const StyleChain& styles)
{
    const auto id = element.element().element_field_id(name);
    if (!id)
        throw utils::InternalFault(fmt::format("the element {} has no field {}", element.element().name, name));
    std::optional<Value> value = element.element().fields[*id].field_get_or_style(element, styles);
    return value ? std::move(*value) : Value::none();
}

Content rule_body(const Content& element, const StyleChain& styles)
{
    Value body = rule_field(element, "body", styles);
    // A body that is unset or no content becomes empty content, so the tag around it is still
    // written.
    return body.is(ValueKind::Content) ? body.as_content() : fnd::content_empty();
}

Content rule_collect(std::vector<Content> items)
{
    if (items.empty())
        return fnd::content_empty();
    // A single item is returned as itself and not as a sequence of one.
    if (items.size() == 1)
        return std::move(items.front());
    return fnd::content_sequence(std::move(items));
}

Content rule_spanned(Content node, const Content& from)
{
    // Fills in a missing span only; a node that already has one keeps its more exact place.
    if (node.span().is_detached())
        node.set_span(from.span());
    return node;
}

bool rule_bool(const Content& element, std::string_view name, const StyleChain& styles)
{
    Value v = rule_field(element, name, styles);
    // Any other kind, none included, counts as false, so callers need no test of their own.
    return v.is(ValueKind::Bool) && v.as_bool();
}

namespace {

// --- one tag around the body ---

template <const char* Tag>
diag::SourceResult<Content> rule_tag_around_body(const Content& element, fnd::EngineContext&, const StyleChain& styles)
{
    return HtmlNode::of(Tag, rule_body(element, styles)).build();
}

// Named arrays, because a string literal cannot be a template argument. Each one gives an instance
// of rule_tag_around_body with its own address, which register_html_rules stores.
constexpr char tag_p[] = "p";
constexpr char tag_strong[] = "strong";
constexpr char tag_em[] = "em";
constexpr char tag_sub[] = "sub";
constexpr char tag_sup[] = "sup";
constexpr char tag_s[] = "s";
constexpr char tag_mark[] = "mark";

diag::SourceResult<Content> rule_csl_light(const Content& element, fnd::EngineContext&, const StyleChain& styles)
{
    // Only the class is set here; how light text looks is left to a style sheet.
    return HtmlNode::of("span", rule_body(element, styles)).with_attr("class", fnd::Str("light")).build();
}

diag::SourceResult<Content> rule_csl_indent(const Content& element, fnd::EngineContext&, const StyleChain& styles)
{
    return HtmlNode::of("div", rule_body(element, styles)).with_attr("class", fnd::Str("indent")).build();
}

diag::SourceResult<Content> rule_underline(const Content& element, fnd::EngineContext&, const StyleChain& styles)
{
    return HtmlNode::of("span", rule_body(element, styles))
        .with_attr("style", fnd::Str("text-decoration: underline"))
        .build();
}

diag::SourceResult<Content> rule_overline(const Content& element, fnd::EngineContext&, const StyleChain& styles)
{
    return HtmlNode::of("span", rule_body(element, styles))
        .with_attr("style", fnd::Str("text-decoration: overline"))
        .build();
}

diag::SourceResult<Content> rule_smallcaps(const Content& element, fnd::EngineContext&, const StyleChain& styles)
{
    const bool all = rule_bool(element, "all", styles);
    return HtmlNode::of("span", rule_body(element, styles))
        .with_attr("style", fnd::Str(all ? "font-variant-caps: all-small-caps" : "font-variant-caps: small-caps"))
        .build();
}

// --- lists ---

Content rule_item_body(Content body, bool tight)
{
    if (tight)
        return body;
    // A loose item ends in a paragraph break, which sets its text off as a paragraph; a tight one
    // keeps its bare text.
    return fnd::content_sequence({std::move(body), fnd::shared_parbreak()});
}

diag::SourceResult<Content> rule_list(const Content& list, fnd::EngineContext&, const StyleChain& styles)
{
    const bool tight = rule_bool(list, "tight", styles);
    std::vector<Content> items;
    for (const Content& item : fnd::content_fields<model::ListElem>(list).children) {
        // A child that is no list item is wrapped whole, so a ul holds li elements only.
        Content body = item.is(model::ListItemElem::table) ? fnd::content_fields<model::ListItemElem>(item).body : item;
        // The span comes from the item and not from the list, so later messages point at the right
        // one.
        items.push_back(rule_spanned(HtmlNode::of("li", rule_item_body(std::move(body), tight)).build(), item));
    }
    return HtmlNode::of("ul", rule_collect(std::move(items))).build();
}

diag::SourceResult<Content> rule_enum(const Content& list, fnd::EngineContext&, const StyleChain& styles)
{
    const bool tight = rule_bool(list, "tight", styles);
    HtmlNode node = HtmlNode::of("ol");
    // reversed is a boolean attribute: in HTML its mere presence turns it on, so a false value
    // must add nothing rather than the text false.
    if (rule_bool(list, "reversed", styles))
        node.with_attr("reversed", fnd::Str("reversed"));
    const Value start = rule_field(list, "start", styles);
    // Without an integer the attribute is left out and the browser picks the first number.
    if (start.is(ValueKind::Int))
        node.with_attr("start", fnd::Str(std::to_string(start.as_int())));
    std::vector<Content> items;
    for (const Content& item : fnd::content_fields<model::EnumElem>(list).children) {
        HtmlNode li = HtmlNode::of("li");
        Content body = item;
        if (item.is(model::EnumItemElem::table)) {
            const Value number = rule_field(item, "number", styles);
            // Only an item with its own number gets a value. The browser counts on from it: after
            // a value of 5, the next item without one shows 6.
            if (number.is(ValueKind::Int))
                li.with_attr("value", fnd::Str(std::to_string(number.as_int())));
            body = fnd::content_fields<model::EnumItemElem>(item).body;
        }
        li.body = rule_item_body(std::move(body), tight);
        items.push_back(rule_spanned(li.build(), item));
    }
    node.body = rule_collect(std::move(items));
    return node.build();
}

diag::SourceResult<Content> rule_terms(const Content& list, fnd::EngineContext&, const StyleChain& styles)
{
    const bool tight = rule_bool(list, "tight", styles);
    std::vector<Content> items;
    for (const Content& item : fnd::content_fields<model::TermsElem>(list).children) {
        // A child that is no term item goes in unwrapped, as there is no term and description to
        // split it into.
        if (!item.is(model::TermItemElem::table)) {
            items.push_back(item);
            continue;
        }
        const auto& fields = fnd::content_fields<model::TermItemElem>(item);
        items.push_back(rule_spanned(HtmlNode::of("dt", fields.term).build(), item));
        // Tightness affects the description alone; the term never gets a paragraph break.
        items.push_back(rule_spanned(HtmlNode::of("dd", rule_item_body(fields.description, tight)).build(), item));
    }
    return HtmlNode::of("dl", rule_collect(std::move(items))).build();
}

// --- links ---

diag::SourceResult<Content> rule_link(const Content& link, fnd::EngineContext& engine, const StyleChain&)
{
    // The destination comes out as one of three kinds: a URL, a position on a page, or the
    // location of an element.
    model::LinkDestination dest = TESSARY_TRY(model::resolve_link_dest(link, engine));
    HtmlNode node = HtmlNode::of("a", fnd::content_fields<model::LinkElem>(link).body);
    if (const auto* url = std::get_if<fnd::Str>(&dest.value)) {
        node.with_attr("href", *url);
    } else if (std::holds_alternative<introspection::Position>(dest.value)) {
        // A page position means nothing in HTML, so the text stays in an a element without href
        // and the user is warned; the export goes on.
        engine.sink.warn(diag::diagnostic_warning(link.span(), "positional link was ignored during HTML export"));
    } else {
        // Location is the kind left over. Should the variant gain another, std::get would throw
        // here, so add a branch for it first.
        const fnd::Location location = std::get<fnd::Location>(dest.value);
        // The id to link to comes from the introspector. Without one the link would lead nowhere,
        // so this is an error and not a warning.
        std::optional<std::string> anchor = introspection::introspector_of(engine).find_anchor(location);
        if (!anchor)
            return std::unexpected(diag::error_at(link.span(), fnd::Str("failed to determine link anchor")));
        node.with_attr("href", fnd::Str("#" + *anchor));
    }
    return node.build();
}

diag::SourceResult<Content> rule_direct_link(const Content& link, fnd::EngineContext&, const StyleChain&)
{
    const auto& own = fnd::content_fields<model::DirectLinkElem>(link);
    // Gives a link element rather than a node, so finding the anchor stays in rule_link.
    return rule_spanned(rule_link_to(own.loc, own.body), link);
}

// --- headings and the title ---

diag::SourceResult<Content> rule_heading(const Content& heading, fnd::EngineContext& engine, const StyleChain& styles)
{
    Content body = fnd::content_fields<model::HeadingElem>(heading).body;
    const model::NumberingSetting& setting = model::get_heading_numbering(heading, styles);
    if (setting.numbering) {
        // The counter is read at the heading's own place, so numbering cannot work without a
        // location.
        if (!heading.location())
            return std::unexpected(
                diag::hinted_error_at(heading.span(), diag::internal_error("a heading without its location")));
        // One counter covers all headings; the location passed below picks its state at this
        // heading.
        const auto counter = introspection::CounterSubject::selector(fnd::Selector::elem(model::HeadingElem::table));
        Content number = TESSARY_TRY(introspection::counter_display_content(
            counter, engine, introspection::introspector_of(engine), *heading.location(), styles,
            *setting.numbering));
        body = fnd::content_sequence({std::move(number), fnd::shared_space(), std::move(body)});
    }
    // Clamped from below because level - 1 is used as an array index; a level of 0 is treated as
    // 1.
    const std::int64_t level = std::max<std::int64_t>(1, model::resolve_heading_level(heading, styles));
    if (level <= 5) {
        // Shifted by one, since h1 belongs to the document title in rule_title: level 1 gives h2,
        // and level 5 gives h6 from index 4.
        static constexpr std::array<const char*, 5> tags{"h2", "h3", "h4", "h5", "h6"};
        return HtmlNode::of(tags[static_cast<std::size_t>(level - 1)], std::move(body)).build();
    }
    // HTML has no tag beyond h6, so level 6 becomes a div with the heading role and an aria-level
    // of 7. The user is warned and the export goes on.
    diag::SourceDiagnostic warning = diag::diagnostic_warning(
        heading.span(),
        fnd::Str(fmt::format("heading of level {} was transformed to <div role=\"heading\" aria-level=\"{}\">, which "
                             "is not supported by all assistive technology",
                             level, level + 1)));
    diag::diagnostic_hint(warning, fnd::Str(fmt::format("HTML only supports <h1> to <h6>, not <h{}>", level + 1)));
    diag::diagnostic_hint(warning,
                          fnd::Str("you may want to restructure your document so that it doesn't contain deep headings"));
    engine.sink.warn(std::move(warning));
    return HtmlNode::of("div", std::move(body))
        .with_attr("role", fnd::Str("heading"))
        .with_attr("aria-level", fnd::Str(std::to_string(level + 1)))
        .build();
}

diag::SourceResult<Content> rule_title(const Content& title, fnd::EngineContext&, const StyleChain& styles)
{
    // The error from show_title is given the title's span here, so the message has a place in the
    // source.
    Content body = TESSARY_TRY(diag::result_at(model::show_title(title, styles), title.span()));
    return HtmlNode::of("h1", std::move(body)).build();
}

// --- quotes and figures ---

diag::SourceResult<Content> rule_quote(const Content& quote, fnd::EngineContext&, const StyleChain& styles)
{
    const bool block = rule_bool(quote, "block", styles);
    const Value quotes = rule_field(quote, "quotes", styles);
    // When the setting is not a boolean, the kind of quote decides: marks for an inline quote,
    // none for a block, which the blockquote already sets apart.
    const bool marks = quotes.is(ValueKind::Bool) ? quotes.as_bool() : !block;
    Content body = fnd::content_fields<model::QuoteElem>(quote).body;
    // Added before the attribution is joined on, so the marks enclose the quoted text alone.
    if (marks)
        body = model::show_quote(std::move(body), styles);
    const std::optional<model::QuoteAttribution> attribution = model::get_quote_attribution(quote, styles);
    if (block) {
        HtmlNode node = HtmlNode::of("blockquote", std::move(body));
        if (attribution) {
            if (const auto* content = std::get_if<Content>(&attribution->value);
                content && content->is(model::LinkElem::table)) {
                // cite takes a URL, so only a link whose destination is a string sets it; a link
                // to a place in the document does not.
                const Value& dest = fnd::content_fields<model::LinkElem>(*content).dest.value;
                if (dest.is(ValueKind::Str))
                    node.with_attr("cite", dest.as_str());
            }
            // The attribution goes with the quote but outside it, as HTML wants: the two in
            // a figure, the attribution its caption, not merged into the next paragraph.
            return HtmlNode::of("figure",
                                fnd::content_sequence(
                                    {node.build(),
                                     HtmlNode::of("figcaption",
                                                  layout::rules::quote_attribution_content(*attribution, quote.span()))
                                         .build()}))
                .build();
        }
        return node.build();
    }
    // An inline quote shows its attribution only when that is a label, as a citation after a
    // space; an attribution given as content adds nothing here.
    if (attribution) {
        if (const auto* label = std::get_if<fnd::Label>(&attribution->value))
            return fnd::content_sequence({std::move(body), fnd::shared_space(), model::content_cite(*label)});
    }
    return body;
}

diag::SourceResult<Content> rule_figure(const Content& figure, fnd::EngineContext&, const StyleChain& styles)
{
    Content body = fnd::content_fields<model::FigureElem>(figure).body;
    const Value caption = rule_field(figure, "caption", styles);
    std::vector<Content> parts;
    if (caption.is(ValueKind::Content)) {
        // The position belongs to the caption and not to the figure, so it is read from the
        // caption's fields or the styles.
        const Value position = rule_field(caption.as_content(), "position", styles);
        // The value is a dynamic one, so it is compared by its printed form. Anything other than
        // top puts the caption below the body.
        const bool top = position.is(ValueKind::Dyn) && fnd::value_repr(position) == "top";
        if (top)
            parts = {caption.as_content(), std::move(body)};
        else
            parts = {std::move(body), caption.as_content()};
    } else {
        parts = {std::move(body)};
    }
    parts.push_back(fnd::shared_parbreak());
    return HtmlNode::of("figure", fnd::content_sequence(std::move(parts))).build();
}

diag::SourceResult<Content> rule_figure_caption(const Content& caption, fnd::EngineContext& engine,
                                                const StyleChain& styles)
{
    Content body = TESSARY_TRY(model::show_figure_caption(caption, engine, styles));
    return HtmlNode::of("figcaption", std::move(body)).build();
}

// --- raw text, blocks, boxes and images ---

diag::SourceResult<Content> rule_raw(const Content& raw, fnd::EngineContext&, const StyleChain& styles)
{
    std::vector<Content> joined;
    // When the lines are not set, the result is an empty code element.
    if (const auto& lines = fnd::content_fields<text::RawElem>(raw).lines) {
        for (const Content& line : *lines) {
            // Breaks go between lines only: three lines give five parts, with no break at the end.
            if (!joined.empty())
                joined.push_back(text::shared_linebreak());
            joined.push_back(line);
        }
    }
    HtmlNode code = HtmlNode::of("code", rule_collect(std::move(joined)));
    if (std::optional<fnd::Str> lang = text::raw_lang_of(raw, styles))
        code.with_attr("data-lang", *lang);
    // Inline raw text ends as a bare code element; a block gets a pre around it so that the
    // browser keeps its spaces.
    if (!rule_bool(raw, "block", styles))
        return code.build();
    return HtmlNode::of("pre", code.build()).build();
}

diag::SourceResult<Content> rule_raw_line(const Content& line, fnd::EngineContext&, const StyleChain&)
{
    return fnd::content_fields<text::RawLineElem>(line).body;
}

diag::SourceResult<Content> rule_block(const Content& block, fnd::EngineContext&, const StyleChain& styles)
{
    const auto& own = fnd::content_fields<layout::BlockElem>(block).body;
    std::optional<layout::BlockBody> body;
    // The block's own field wins over the styles. The stored value is itself optional, so a body
    // set to none counts as set and stops the search in the style chain.
    if (own) {
        body = *own;
    } else if (const auto* styled = fnd::style_chain_find<std::optional<layout::BlockBody>>(
                   styles, layout::BlockElem::table, *layout::BlockElem::table.element_field_id("body"))) {
        body = *styled;
    }
    if (!body)
        return HtmlNode::of("div").build();
    if (const auto* content = std::get_if<Content>(&body->body))
        return HtmlNode::of("div", *content).build();
    // A layout routine needs the paged engine and has no HTML form; failing keeps the content from
    // vanishing without notice.
    return std::unexpected(diag::error_at(
        block.span(), fnd::Str("blocks with layout routines should not occur in HTML export \u2013 this is a bug")));
}

diag::SourceResult<Content> rule_box(const Content& box, fnd::EngineContext&, const StyleChain& styles)
{
    CssProperties css;
    // A span is inline by default and would ignore width and height; inline-block makes it a box
    // that still flows with the text.
    css.push("display", "inline-block");
    HtmlNode node = HtmlNode::of("span");
    const Value body = rule_field(box, "body", styles);
    if (body.is(ValueKind::Content))
        node.body = body.as_content();
    node.with_css(css.text());
    return node.build();
}

diag::SourceResult<Content> rule_image(const Content& image, fnd::EngineContext& engine, const StyleChain& styles)
{
    visualize::Image loaded = TESSARY_TRY(visualize::image_from_element(image, engine, styles));
    HtmlNode node = HtmlNode::of("img");
    // The image data sits in the URL itself, so the page needs no file beside it.
    node.with_attr("src", fnd::Str(svg::image_data_url(loaded)));
    const Value alt = rule_field(image, "alt", styles);
    // Without a text the attribute is left out and not written empty, because in HTML an empty alt
    // marks an image as decoration.
    if (alt.is(ValueKind::Str))
        node.with_attr("alt", alt.as_str());
    CssProperties css;
    // Automatic scaling is left to the browser; of the explicit modes, anything but Smooth is
    // written as pixelated.
    if (!loaded.scaling().is_auto())
        css.push("image-rendering",
                 loaded.scaling().custom() == visualize::ImageScaling::Smooth ? "smooth" : "pixelated");
    const Value width = rule_field(image, "width", styles);
    // These kinds can be read as a relative length. Any other value, such as an automatic size,
    // writes no property, so the browser uses the image's own size.
    if (width.is(ValueKind::Relative) || width.is(ValueKind::Length) || width.is(ValueKind::Ratio))
        css.push("width", css_rel_length_text(width.as_rel()));
    const Value height = rule_field(image, "height", styles);
    if (height.is(ValueKind::Relative) || height.is(ValueKind::Length) || height.is(ValueKind::Ratio))
        css.push("height", css_rel_length_text(height.as_rel()));
    node.with_css(css.text());
    return node.build();
}

// --- the paged rule of html.frame ---

diag::SourceResult<Content> rule_frame_paged(const Content& frame, fnd::EngineContext&, const StyleChain&)
{
    return fnd::content_fields<FrameElem>(frame).body;
}

diag::SourceResult<Content> rule_nothing(const Content&, fnd::EngineContext&, const StyleChain&)
{
    // Registered for the footnote marker, so that the element gets an empty result in HTML.
    return fnd::content_empty();
}

diag::SourceResult<Content> rule_ref(const Content& ref, fnd::EngineContext& engine, const StyleChain& styles)
{
    return model::show_ref(ref, engine, styles);
}

} // namespace

Content rule_link_to(fnd::Location location, Content body)
{
    // Makes a library link and not an a node: the anchor is looked up when rule_link handles the
    // element, which is also where a missing anchor is reported.
    return fnd::content_new<model::LinkElem>({.dest = model::LinkDest{fnd::location_value(location)},
                                              .body = std::move(body)});
}

void register_html_rules(fnd::NativeRuleTable& table)
{
    const fnd::Target html = fnd::Target::Html;
    // Fixes the target to HTML for the entries below, so each of them names just its element and
    // rule.
    const auto add = [&](const fnd::ElementTable& element, fnd::NativeRule rule) {
        fnd::native_rule_register(table, element, html, rule);
    };
    add(model::ParElem::table, &rule_tag_around_body<tag_p>);
    add(model::StrongElem::table, &rule_tag_around_body<tag_strong>);
    add(model::EmphElem::table, &rule_tag_around_body<tag_em>);
    add(model::ListElem::table, &rule_list);
    add(model::EnumElem::table, &rule_enum);
    add(model::TermsElem::table, &rule_terms);
    add(model::LinkElem::table, &rule_link);
    add(model::DirectLinkElem::table, &rule_direct_link);
    add(model::TitleElem::table, &rule_title);
    add(model::HeadingElem::table, &rule_heading);
    add(model::FigureElem::table, &rule_figure);
    add(model::FigureCaptionElem::table, &rule_figure_caption);
    add(model::QuoteElem::table, &rule_quote);
    add(model::FootnoteElem::table, &rule_footnote);
    add(model::FootnoteMarkerElem::table, &rule_nothing);
    add(FootnoteContainerElem::table, &rule_footnote_container);
    add(model::FootnoteEntryElem::table, &rule_footnote_entry);
    add(model::OutlineElem::table, &rule_outline);
    add(model::OutlineEntryElem::table, &rule_outline_entry);
    add(model::RefElem::table, &rule_ref);
    add(model::CiteGroup::table, &rule_cite_group);
    add(model::BibliographyElem::table, &rule_bibliography);
    add(model::CslLightElem::table, &rule_csl_light);
    add(model::CslIndentElem::table, &rule_csl_indent);
    add(model::TableElem::table, &rule_table);
    add(text::SubElem::table, &rule_tag_around_body<tag_sub>);
    add(text::SuperElem::table, &rule_tag_around_body<tag_sup>);
    add(text::UnderlineElem::table, &rule_underline);
    add(text::OverlineElem::table, &rule_overline);
    add(text::StrikeElem::table, &rule_tag_around_body<tag_s>);
    add(text::HighlightElem::table, &rule_tag_around_body<tag_mark>);
    add(text::SmallcapsElem::table, &rule_smallcaps);
    add(text::RawElem::table, &rule_raw);
    add(text::RawLineElem::table, &rule_raw_line);
    add(layout::BlockElem::table, &rule_block);
    add(layout::BoxElem::table, &rule_box);
    add(visualize::ImageElem::table, &rule_image);
    // Written out in full because add would register it for the HTML target.
    fnd::native_rule_register(table, FrameElem::table, fnd::Target::Paged, &rule_frame_paged);
}

Content html_styled_span(Content content, visualize::Color color)
{
    CssProperties css;
    css.push_color("color", color);
    // The content is passed without a move since its span is read again below; moving it here
    // would leave nothing to take the span from.
    HtmlNode node = HtmlNode::of("span", content);
    node.with_css(css.text());
    return rule_spanned(node.build(), content);
}

} // namespace tessary::html
