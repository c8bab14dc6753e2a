// global_module.cpp - the groups of the global scope, in their order.
#include "tessary/library/global_module.hpp"

#include "tessary/foundations/values/array_type.hpp"
#include "tessary/foundations/calls/assert.hpp"
#include "tessary/foundations/values/calc.hpp"
#include "tessary/foundations/values/alignment_value.hpp"
#include "tessary/foundations/values/direction_value.hpp"
#include "tessary/foundations/elements/element.hpp"
#include "tessary/foundations/elements/element_space.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/calls/eval.hpp"
#include "tessary/foundations/calls/func.hpp"
#include "tessary/foundations/calls/library_deprecations.hpp"
#include "tessary/foundations/calls/lorem.hpp"
#include "tessary/foundations/values/regex.hpp"
#include "tessary/foundations/selectors/selector_value.hpp"
#include "tessary/foundations/values/symbol_table.hpp"
#include "tessary/foundations/styles/target_elem.hpp"
#include "tessary/foundations/values/type_table.hpp"
#include "tessary/foundations/values/value.hpp"
#include "tessary/foundations/content/content_display.hpp"
#include "tessary/introspection/introspection_functions.hpp"
#include "tessary/layout/align_elem.hpp"
#include "tessary/geometry/alignment.hpp"
#include "tessary/layout/block_elem.hpp"
#include "tessary/layout/box_elem.hpp"
#include "tessary/geometry/direction.hpp"
#include "tessary/layout/flow_elems.hpp"
#include "tessary/layout/h_elem.hpp"
#include "tessary/layout/page_elem.hpp"
#include "tessary/layout/pagebreak_elem.hpp"
#include "tessary/layout/measure_layout.hpp"
#include "tessary/layout/place_elem.hpp"
#include "tessary/layout/grid_elems.hpp"
#include "tessary/model/table_elems.hpp"
#include "tessary/layout/stack_elem.hpp"
#include "tessary/layout/transform_elems.hpp"
#include "tessary/layout/v_elem.hpp"
#include "tessary/loading/data_functions.hpp"
#include "tessary/math/math_module.hpp"
#include "tessary/model/cite_elems.hpp"
#include "tessary/model_core/document_elem.hpp"
#include "tessary/model_core/emphasis_elems.hpp"
#include "tessary/model/heading_elem.hpp"
#include "tessary/model/link_elem.hpp"
#include "tessary/model/list_elems.hpp"
#include "tessary/model/model_rules.hpp"
#include "tessary/model_core/par_elem.hpp"
#include "tessary/introspection/numbering_func.hpp"
#include "tessary/model/ref_elem.hpp"
#include "tessary/text_elements/decoration_elems.hpp"
#include "tessary/text/letter_case.hpp"
#include "tessary/text_elements/linebreak_elem.hpp"
#include "tessary/text_elements/raw_elem.hpp"
#include "tessary/text_elements/script_elems.hpp"
#include "tessary/text_elements/smartquote_elem.hpp"
#include "tessary/text_elements/text_styles.hpp"
#include "tessary/pdf/table_functions.hpp"
#include "tessary/pdf/artifact_element.hpp"
#include "tessary/pdf/attach_element.hpp"
#include "tessary/plugin/plugin_function.hpp"
#include "tessary/syntax/package.hpp"
#include "tessary/visualize/color_value.hpp"
#include "tessary/visualize/curve_elem.hpp"
#include "tessary/model/figure.hpp"
#include "tessary/image/image_elem.hpp"
#include "tessary/visualize/line_elem.hpp"
#include "tessary/visualize/path_elem.hpp"
#include "tessary/visualize/polygon_elem.hpp"
#include "tessary/visualize/shape_elems.hpp"
#include "tessary/visualize/stroke.hpp"

namespace tessary::library {

namespace {

using foundations::Category;
using foundations::Scope;
using foundations::ValueKind;

// Builds the standard library's global scope by running one function per group, each adding
// bindings to the same scope in call order. A group sets its documentation category first and
// resets it to none at the end, so the category is state shared through the scope. The math, pdf,
// sys and calc modules are built as values of their own and bound by name, and feature bits decide
// about the optional entries. Some groups also install hooks or register elements while they run.
// The finished scope is moved into a module and returned together with the math module.
void define_elem(Scope& scope, const foundations::ElementTable& element)
{
    scope.define(foundations::Str(element.name), foundations::Value(foundations::Func(element)));
}

// The name comes from the type that belongs to the kind, so callers pass only the kind.
void define_kind(Scope& scope, ValueKind kind) { scope.define_type(foundations::kind_type(kind)); }

// The document model, in the group's order (model_rules.hpp). The table builds on the
// grid, which is above the model library, so it is handed in for its place.
void define_model(Scope& scope) { model::define_model(scope, model::TableElem::table); }

// The text group in its order: text, linebreak, smartquote, sub, super, underline,
// overline, strike, highlight, smallcaps, raw, then lower, upper and lorem; those not
// built yet join in their places.
void define_text(Scope& scope)
{
    // The category applies to the definitions that follow until it is set again. Without the reset
    // at the end, later uncategorised bindings would carry this one.
    scope.set_category(Category::Text);
    define_elem(scope, foundations::TextElem::table);
    define_elem(scope, text::LinebreakElem::table);
    define_elem(scope, text::SmartQuoteElem::table);
    define_elem(scope, text::SubElem::table);
    define_elem(scope, text::SuperElem::table);
    define_elem(scope, text::UnderlineElem::table);
    define_elem(scope, text::OverlineElem::table);
    define_elem(scope, text::StrikeElem::table);
    define_elem(scope, text::HighlightElem::table);
    define_elem(scope, text::SmallcapsElem::table);
    define_elem(scope, text::RawElem::table);
    // This call and the next bind no name. They hand text functionality to other parts of the
    // library, here a function for reading the code of raw content, so building the library has
    // effects beyond the returned value.
    foundations::value_display_provide_code(&text::content_raw_code);
    text::install_em_resolution();
    scope.define_func(text::lower_function);
    scope.define_func(text::upper_function);
    scope.define_func(foundations::lorem_function);
    scope.set_category(Category::None);
}

// The layout types, then the layout elements in their order (page, pagebreak, v, h, box,
// block, stack, grid, columns, ..), then measure and layout.
void define_layout(Scope& scope)
{
    // Types come first, then elements, then functions, all under one category. A new entry belongs
    // at its place in the order, between this line and the reset.
    scope.set_category(Category::Layout);
    for (ValueKind kind : {ValueKind::Length, ValueKind::Angle, ValueKind::Ratio, ValueKind::Relative,
                           ValueKind::Fraction})
        define_kind(scope, kind);
    // Direction and alignment have type accessors of their own instead of a ValueKind, so they
    // cannot join the loop above.
    scope.define_type(foundations::direction_type());
    scope.define_type(foundations::alignment_type());
    // The list holds addresses, so looping over it copies no element table. Its order is the order
    // of definition.
    for (const foundations::ElementTable* element :
         {&layout::PageElem::table, &layout::PagebreakElem::table, &layout::VElem::table, &layout::HElem::table,
          &layout::BoxElem::table, &layout::BlockElem::table, &layout::StackElem::table,
          &layout::GridElem::table,
          &layout::ColumnsElem::table,
          &layout::ColbreakElem::table, &layout::PlaceElem::table, &layout::AlignElem::table, &layout::PadElem::table,
          &layout::RepeatElem::table, &layout::MoveElem::table, &layout::ScaleElem::table, &layout::RotateElem::table,
          &layout::SkewElem::table, &layout::HideElem::table})
        define_elem(scope, *element);
    // These two are plain functions and not elements, so they are bound from function tables.
    scope.define_func(layout::measure_function);
    scope.define_func(layout::layout_function);
    scope.set_category(Category::None);
}

// The paint types, then the image and the shape elements. `path` is kept under a
// deprecation for `curve`.
void define_visualize(Scope& scope)
{
    // Runs before kind_type is asked for the colour, gradient and tiling types below; keep it
    // ahead of them. It takes no scope and so binds nothing itself.
    visualize::install_paint_types();
    scope.set_category(Category::Visualize);
    for (ValueKind kind : {ValueKind::Color, ValueKind::Gradient, ValueKind::Tiling})
        define_kind(scope, kind);
    // Stroke, like direction and alignment, comes from its own accessor and so stands outside the
    // loop.
    scope.define_type(visualize::stroke_type());
    // A figure of anything but a table or raw text is a figure of the image kind.
    model::register_figure_image_element(visualize::ImageElem::table);
    for (const foundations::ElementTable* element :
         {&visualize::ImageElem::table, &visualize::LineElem::table, &visualize::RectElem::table, &visualize::SquareElem::table,
          &visualize::EllipseElem::table, &visualize::CircleElem::table, &visualize::PolygonElem::table,
          &visualize::CurveElem::table})
        define_elem(scope, *element);
    // The definition returns a reference to the new binding, and the deprecation is attached to
    // it. The reference is used at once, before the next definition changes the scope. The element
    // stays usable under this name.
    auto& path = scope.define(foundations::Str("path"), foundations::Value(foundations::Func(visualize::PathElem::table)));
    foundations::binding_set_deprecation(path, foundations::path_deprecation);
    // A second name for the tiling type bound above: both lead to the same type, but only this
    // binding carries a deprecation.
    auto& pattern = scope.define(foundations::Str("pattern"),
                                 foundations::Value(foundations::Type{&foundations::kind_type(ValueKind::Tiling)}));
    foundations::binding_set_deprecation(pattern, foundations::pattern_deprecation);
    scope.set_category(Category::None);
}

// Functions that read or decode data. Each entry is a function table and brings its own name, so
// adding a loader means adding its address to the list.
void define_loading(Scope& scope)
{
    scope.set_category(Category::DataLoading);
    for (const foundations::FuncTable* func :
         {&loading::read_function, &loading::csv_function, &loading::json_function, &loading::toml_function,
          &loading::yaml_function, &loading::cbor_function, &loading::xml_function})
        scope.define_func(*func);
    scope.set_category(Category::None);
}

// The symbol table defines its own modules in the scope it is given. The category is set around
// the call so that those bindings receive it.
void define_symbols(Scope& scope)
{
    scope.set_category(Category::Symbols);
    foundations::symbol_modules_to_scope(scope);
    scope.set_category(Category::None);
}

// The module "pdf": attach, also under its old name, and artifact; with feature_pdf_tables
// also the table functions (table-summary, header-cell, data-cell) that tagged PDF files
// read.
foundations::Module pdf_module(const utils::BitSet& features)
{
    // The module has a scope of its own, separate from the global one, so its names are reached
    // through pdf and its category changes do not touch the global scope.
    Scope scope = Scope::flagged();
    scope.set_category(Category::Pdf);
    define_elem(scope, pdf::AttachElem::table);
    // Both names are built from the same element table, so embed and the element's own name create
    // the same element. Only the old name is marked as deprecated.
    auto& embed = scope.define(foundations::Str("embed"), foundations::Value(foundations::Func(pdf::AttachElem::table)));
    foundations::binding_set_deprecation(embed, foundations::embed_deprecation);
    define_elem(scope, pdf::ArtifactElem::table);
    // The bit is tested while the module is built. Without it the three names are absent from the
    // scope, so looking them up fails as for any unknown name.
    if (features.contains(feature_pdf_tables))
        for (const foundations::FuncTable* func :
             {&pdf::table_summary_function, &pdf::header_cell_function, &pdf::data_cell_function})
            scope.define_func(*func);
    scope.set_category(Category::None);
    // The local scope is moved into the module and must not be used after this.
    return foundations::module_new("pdf", std::move(scope));
}

// Sets no category and relies on the group before it having reset its own. The html module needs
// both the feature bit and a builder function in the routine table; when either is missing, the
// name is skipped without an error. The null test also protects the call through the pointer.
void define_prelude(Scope& scope, const foundations::Module& math, const LibraryBuilder& builder)
{
    // The module arrives as a const reference, so the value made here cannot empty it. The caller
    // still hands the same module to the finished library.
    scope.define(foundations::Str("math"), foundations::Value(math));
    scope.define(foundations::Str("pdf"), foundations::Value(pdf_module(builder.features)));
    // An empty html entry binds nothing: the module comes with the HTML library.
    if (builder.features.contains(feature_html) && builder.routines.build_html_module != nullptr)
        scope.define(foundations::Str("html"), foundations::Value(builder.routines.build_html_module()));
    // The colours are placed after the modules and before range, which keeps the prelude in its
    // documented order.
    visualize::define_global_colors(scope);
    scope.define_func(foundations::array_range_fn);
    // Directions and alignments have their own define functions, which take a plain name and a
    // layout value, so no wrapping in Value is needed here.
    scope.define_direction("ltr", layout::Direction::Ltr);
    scope.define_direction("rtl", layout::Direction::Rtl);
    scope.define_direction("ttb", layout::Direction::Ttb);
    scope.define_direction("btt", layout::Direction::Btt);
    using layout::Alignment;
    using layout::HAlignment;
    using layout::VAlignment;
    // Start and end follow the text direction, while left and right are fixed, so all four are
    // separate values. Each constant sets one axis only, and the other stays open for combining or
    // folding.
    scope.define_alignment("start", Alignment::horizontal(HAlignment::Start));
    scope.define_alignment("left", Alignment::horizontal(HAlignment::Left));
    scope.define_alignment("center", Alignment::horizontal(HAlignment::Center));
    scope.define_alignment("right", Alignment::horizontal(HAlignment::Right));
    scope.define_alignment("end", Alignment::horizontal(HAlignment::End));
    scope.define_alignment("top", Alignment::vertical(VAlignment::Top));
    scope.define_alignment("horizon", Alignment::vertical(VAlignment::Horizon));
    scope.define_alignment("bottom", Alignment::vertical(VAlignment::Bottom));
}

} // namespace

// Makes the sys module from the engine version and the given inputs. It sets no category, because
// its scope is new and independent of the group that binds it.
foundations::Module sys_module(const foundations::Dictionary& inputs)
{
    Scope scope = Scope::flagged();
    // Taken from the constant in the syntax library, so scripts and package checks read one
    // version number.
    constexpr syntax::PackageVersion engine = syntax::engine_version;
    // The braces make a list of three components, in the order major, minor, patch. The order
    // matters, as the version is built from positions and not names.
    scope.define(foundations::Str("version"), foundations::Value(foundations::Version(
                                                  utils::EcoVec<std::uint32_t>{engine.major, engine.minor, engine.patch})));
    // Bound even when the dictionary is empty, so a script can read sys.inputs without first
    // testing that it exists.
    scope.define(foundations::Str("inputs"), foundations::Value(inputs));
    return foundations::module_new("sys", std::move(scope));
}

// Fills the first group of the global scope. The inputs pass through to the sys module, and the
// features are read only for the target function.
void define_foundations(Scope& scope, const foundations::Dictionary& inputs, const utils::BitSet& features)
{
    scope.set_category(Category::Foundations);
    // The kinds are split over two loops because regex and selector, which have no kind in these
    // lists, come between them in the order.
    for (ValueKind kind : {ValueKind::Bool, ValueKind::Int, ValueKind::Float, ValueKind::Str, ValueKind::Label,
                           ValueKind::Bytes, ValueKind::Content, ValueKind::Array, ValueKind::Dictionary,
                           ValueKind::Function, ValueKind::Arguments, ValueKind::Type, ValueKind::Module})
        define_kind(scope, kind);
    // Regex and selector are types with their own accessors, placed after the module type and
    // before datetime.
    scope.define_type(foundations::regex_type());
    scope.define_type(foundations::selector_type());
    for (ValueKind kind : {ValueKind::Datetime, ValueKind::Decimal, ValueKind::Symbol, ValueKind::Duration,
                           ValueKind::Version})
        define_kind(scope, kind);
    // The functions follow the types. They are taken from several libraries, but share the
    // foundations category because it is still set.
    scope.define_func(loading::repr_function);
    scope.define_func(foundations::panic_function);
    scope.define_func(foundations::assert_function);
    scope.define_func(foundations::eval_function);
    scope.define_func(plugin::plugin_function);
    // The bit alone decides here, whereas the html module also needs an entry in the routine
    // table. With the bit set and that entry null, target is bound and html is not.
    if (features.contains(feature_html))
        scope.define_func(foundations::target_func);
    // Both modules are built on the spot and become ordinary values in the scope. The category set
    // above tags the bindings calc and sys, not the names inside them.
    scope.define(foundations::Str("calc"), foundations::Value(foundations::calc_module()));
    scope.define(foundations::Str("sys"), foundations::Value(sys_module(inputs)));
    scope.set_category(Category::None);
}

// The builder keeps a reference to the routines and does not copy them, so the table must outlive
// the builder. Passing a temporary would leave that reference dangling.
LibraryBuilder library_builder_new(const foundations::Routines& routines)
{
    return LibraryBuilder{routines, utils::BitSet(), std::nullopt};
}

// Builds a new library on each call from the builder, which is only read. The routine table must
// still be alive, since the prelude may call its html function.
foundations::StandardLibrary build_global_module(const LibraryBuilder& builder)
{
    // Built before the groups because it is needed twice: as the math binding in the prelude and
    // as a separate part of the result.
    foundations::Module math = math::math_module();
    // Missing inputs become an empty dictionary here, so the functions below need not deal with an
    // optional.
    const foundations::Dictionary inputs = builder.inputs.value_or(foundations::Dictionary());
    Scope global = Scope::flagged();
    // The calls from here to the prelude fix the order of the bindings. Each one adds to the same
    // scope, so moving a group moves all its names.
    define_foundations(global, inputs, builder.features);
    define_model(global);
    define_text(global);
    define_layout(global);
    define_visualize(global);
    // Introspection is filled by its own library and only takes its place in the order here.
    introspection::define_introspection(global);
    define_loading(global);
    define_symbols(global);
    // Comes last, after the groups with a category, and receives the whole builder because it
    // needs both the features and the routines.
    define_prelude(global, math, builder);
    // Both moves are final uses. The scope is complete, and the prelude has already made its own
    // value from math. The two arguments move different objects, so the order in which they are
    // evaluated does not matter.
    return foundations::standard_library_new(foundations::module_new("global", std::move(global)), std::move(math));
}

} // namespace tessary::library
