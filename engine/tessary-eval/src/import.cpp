// import.cpp - import statements, include expressions, and files and packages as modules.
//
// A path text becomes a module in three steps: it is resolved against the importing file
// (or, beginning with "@", read as a package whose "tessary.toml" names its entry file),
// the source is read through the world, and the file is evaluated after the same checks a
// call gets: "cyclic import" for a file already on the route and the call-depth limit, so
// a long chain of files ends with the depth error instead of a deep stack. The evaluator
// confines no path itself: the world refuses what lies outside the project root, and
// error_at adds the root hints to its "(access denied)".
#include "eval_internal.hpp"

#include "tessary/diag/error_at.hpp"
#include "tessary/diag/file_error.hpp"
#include "tessary/diag/recursion_track.hpp"
#include "tessary/diag/trace_errors.hpp"
#include "tessary/eval/eval.hpp"
#include "tessary/eval/manifest.hpp"
#include "tessary/foundations/values/bytes_to_str.hpp"
#include "tessary/foundations/calls/scope.hpp"
#include "tessary/foundations/values/value_scope.hpp"
#include "tessary/foundations/calls/world.hpp"
#include "tessary/syntax/file_interner.hpp"
#include "tessary/syntax/package.hpp"
#include "tessary/syntax/parented_node.hpp"

#include <fmt/format.h>

namespace tessary::eval {

using foundations::Module;

// --- files and packages ---

namespace {

// Turns a failed read into a diagnostic at the span of the import. It serves the world's errors
// and also the UTF-8 failure of a package manifest, which is built by hand, so both kinds are
// worded by file_error_message.
diag::Diagnostics file_error_at(syntax::Span span, diag::FileError error)
{
    return diag::error_at(span, diag::file_error_message(std::move(error)));
}

// The module under another name, the rest shared.
Module module_renamed(const Module& module, std::string_view name)
{
    // The given module is left as it is and a new one is put together from its parts. A part that
    // is not carried over in this function is lost for the importer, so anything added to Module
    // has to be passed on here too.
    Module renamed = foundations::module_new(name, module.scope());
    renamed = foundations::module_with_content(std::move(renamed), module.content());
    if (auto id = module.file_id())
        renamed = foundations::module_with_file_id(std::move(renamed), *id);
    return renamed;
}

// Every failure on the way from the text to the entry file is reported at the span of the import,
// since that is the place the user can see. A step runs once the one before it has succeeded, so
// the entry file is not evaluated under a manifest that failed to read or to validate.
diag::SourceResult<Module> import_from_package(foundations::EngineContext& engine, std::string_view text,
                                               syntax::Span span)
{
    auto reference = syntax::package_reference_parse(text);
    if (!reference)
        return std::unexpected(diag::error_at(span, reference.error()));
    // The id is interned under the package reference, so the read below asks the world for the
    // package's manifest and not for a "tessary.toml" of the project.
    auto manifest_id = syntax::file_id_intern(*reference, syntax::ProjectPath::make("/tessary.toml"));
    if (!manifest_id)
        return std::unexpected(diag::error_at(span, manifest_id.error().message()));
    auto bytes = foundations::world_file(engine, *manifest_id);
    if (!bytes)
        return std::unexpected(file_error_at(span, std::move(bytes).error()));
    auto manifest_text = foundations::bytes_to_str(*bytes);
    if (!manifest_text)
        return std::unexpected(file_error_at(span, diag::FileError{diag::FileError::Kind::InvalidUtf8, {}, {}, {}}));
    auto manifest = package_manifest_read(manifest_text->view());
    // Of the manifest error just the message is kept; its range, key path and source text are
    // dropped here.
    if (!manifest)
        return std::unexpected(diag::error_at(span, "package manifest is malformed (" + manifest.error().message + ")"));
    // The manifest is held against the reference that was asked for before its entry point is
    // used.
    if (auto valid = syntax::package_manifest_validate(*manifest, *reference); !valid)
        return std::unexpected(diag::error_at(span, valid.error()));
    auto entry = syntax::file_id_join(*manifest_id, manifest->package.entrypoint);
    if (!entry)
        return std::unexpected(diag::error_at(span, entry.error().message()));
    // The entry file passes the same checks as a plain path, so a package whose entry file leads
    // back to itself ends with "cyclic import".
    auto module = import_cycle_check(engine, *entry, span);
    if (!module)
        return module;
    // Evaluation names a module by the stem of its file. Without the new name, a package "shapes"
    // with the entry "main.x" would reach the importer as "main".
    return module_renamed(*module, manifest->package.name);
}

} // namespace

// The shared gate before eval_file, for paths and package entries alike. The route has to be
// checked here, because the evaluation itself answers a file that is already on the route with an
// InternalFault instead of a diagnostic.
diag::SourceResult<Module> import_cycle_check(foundations::EngineContext& engine, syntax::FileId id, syntax::Span span)
{
    // The source is read before the cycle check, so an unreadable file gives its file error first,
    // and the check uses the id of the source that was read.
    auto source = foundations::world_source(engine, id);
    if (!source)
        return std::unexpected(file_error_at(span, std::move(source).error()));
    if (engine.route.contains(source->id()))
        return std::unexpected(diag::error_at(span, "cyclic import"));
    // An imported file is one more level, like a call.
    if (auto depth = diag::check_call_depth(engine.route); !depth)
        return std::unexpected(diag::error_at(span, std::move(depth).error()));
    // Nothing is pushed on the route here: the evaluation of the file adds its own entry with the
    // file's id, which is what a nested import then finds.
    auto module = eval_file(engine, *source);
    // Errors from inside the file keep their own places and gain an import entry at this span, so
    // the user sees which import led there.
    return diag::trace_errors(std::move(module), diag::TraceEntry::import(), span, EngineSpans(engine));
}

// A leading "@" decides alone whether the text is a package; there is no fallback from one reading
// to the other.
diag::SourceResult<Module> import_package(foundations::EngineContext& engine, std::string_view text, syntax::Span span)
{
    if (text.starts_with('@'))
        return import_from_package(engine, text, span);
    // The span is more than the place for errors: it also tells which file the path is resolved
    // against, so a caller must pass one from the importing text.
    auto id = syntax::span_resolve_path(span, text);
    if (!id)
        return std::unexpected(diag::error_at(span, id.error().message()));
    return import_cycle_check(engine, *id, span);
}

// --- the statements ---

namespace {

// The item's binding, reached along its path from the source scope; the error at the
// identifier where the path breaks.
diag::SourceResult<const foundations::Binding*> resolve_item(const foundations::Scope& source, ast::ImportItem item)
{
    // For an item a.b.c the first round looks up a in the source scope, the second steps into the
    // scope of a's value and looks up b, and the third does the same for c. The result points into
    // one of these scopes, so it must be used while the source value is alive.
    const foundations::Scope* scope = &source;
    const foundations::Binding* found = nullptr;
    syntax::Span found_at = syntax::Span::detached();  // the identifier that found it
    for (ast::Ident ident : item.path().path()) {
        // The step into a value is made when a further identifier follows, so the last value on
        // the path needs no scope of its own: a.b may well end at a number.
        if (found != nullptr) {
            scope = foundations::value_scope(found->value);
            // The error goes to the identifier that found the value, not to the one that could not
            // be looked up in it. With a = 3, the item a.b is reported at a.
            if (scope == nullptr) {
                const Value& value = found->value;
                if (value.kind() == foundations::ValueKind::Function)
                    return std::unexpected(diag::error_at(found_at, "cannot import from user-defined functions"));
                return std::unexpected(diag::error_at(
                    found_at, fmt::format("expected module, function, or type, found {}", value.type().long_name)));
            }
        }
        found = scope->get(ident.text());
        if (found == nullptr)
            return std::unexpected(diag::error_at(ident.span(), "unresolved import"));
        found_at = ident.span();
    }
    return found;
}

diag::SourceResult<void> bind_bare(EvalState& state, ast::ModuleImport import, const Value& source, bool from_path)
{
    // Handles an import with neither a new name nor an item list, where the name has to come from
    // the source expression.
    ast::Expr expr = import.source();
    auto name = import.bare_name();
    const bool literal = expr.kind() == syntax::SyntaxKind::Str;
    if (!name && name.error() == ast::BareImportError::PathInvalid) {
        return std::unexpected(diag::hinted_error_at(
            expr.span(), diag::HintedString("module name would not be a valid identifier",
                                            {"you can rename the import with `as`"})));
    }
    // A path that was computed is refused even if a bare name could be derived, so the name bound
    // by an import can be read off its text. An import through a variable that holds a path string
    // needs `as`.
    if (!name || (from_path && !literal)) {
        return std::unexpected(diag::hinted_error_at(
            expr.span(),
            diag::HintedString("dynamic import requires an explicit name", {"you can name the import with `as`"})));
    }
    // The identifier already names this value. A variable holding a path was refused above, so
    // what arrives here is a module, type or function, and it is still bound after the warning.
    if (expr.kind() == syntax::SyntaxKind::Ident)
        state.engine.sink.warn(diag::diagnostic_warning(expr.span(), "this import has no effect"));
    state.scopes.top().bind(foundations::Str(*name), foundations::binding_new(source, expr.span()));
    return {};
}

} // namespace

ValueResult eval_import(EvalState& state, ast::ModuleImport import)
{
    // The source is evaluated first and brought to a value with a scope; then the new name, the
    // bare name, the wildcard or the items are bound from it.
    ast::Expr expr = import.source();
    auto evaluated = eval_expr(state, expr);
    if (!evaluated)
        return evaluated;
    Value source = std::move(evaluated).value();
    bool from_path = false;
    switch (source.kind()) {
    case foundations::ValueKind::Module:
    case foundations::ValueKind::Type: break;
    case foundations::ValueKind::Function:
        // A function without a scope has to be stopped here, since the wildcard and item branches
        // below dereference the scope without another check.
        if (foundations::value_scope(source) == nullptr)
            return std::unexpected(diag::error_at(expr.span(), "cannot import from user-defined functions"));
        break;
    case foundations::ValueKind::Str: {
        auto module = import_package(state.engine, source.as_str().view(), expr.span());
        if (!module)
            return std::unexpected(std::move(module).error());
        // From here on a path is treated like a module value; from_path remembers the difference
        // for bind_bare.
        source = Value(std::move(module).value());
        from_path = true;
        break;
    }
    default:
        return std::unexpected(diag::error_at(
            expr.span(), fmt::format("expected path, module, function, or type, found {}", source.type().long_name)));
    }

    // The new name is bound before the items are looked at, so an import with both gets both, and
    // the name stays bound even if an item fails.
    auto new_name = import.new_name();
    if (new_name) {
        if (expr.kind() == syntax::SyntaxKind::Ident && expr.text() == new_name->text())
            state.engine.sink.warn(diag::diagnostic_warning(new_name->span(), "unnecessary import rename to same name"));
        bind_variable(state, *new_name, foundations::binding_new(source, new_name->span()));
    }

    const foundations::Scope* scope = foundations::value_scope(source);
    auto imports = import.imports();
    if (!imports) {
        if (new_name)
            return Value::none();
        auto bound = bind_bare(state, import, source, from_path);
        if (!bound)
            return std::unexpected(std::move(bound).error());
        return Value::none();
    }
    if (imports->form == ast::Imports::Form::Wildcard) {
        for (std::size_t i = 0; i < scope->size(); ++i)
            state.scopes.top().bind(scope->name_at(i), scope->binding_at(i));
        return Value::none();
    }

    // Errors are gathered over the whole list, so two broken items are reported together. Items
    // that do resolve are bound even when the statement fails in the end.
    diag::Diagnostics errors;
    for (ast::ImportItem item : imports->items->items()) {
        auto found = resolve_item(*scope, item);
        if (!found) {
            errors.append(std::move(found).error());
            continue;
        }
        if (item.form() == ast::ImportItem::Form::Renamed && item.original_name().text() == item.bound_name().text())
            state.engine.sink.warn(
                diag::diagnostic_warning(item.bound_name().span(), "unnecessary import rename to same name"));
        // A copy of the binding, deprecation and all, so that reading it still warns.
        bind_variable(state, item.bound_name(), **found);
    }
    if (!errors.empty())
        return std::unexpected(std::move(errors));
    return Value::none();
}

ValueResult eval_include(EvalState& state, ast::ModuleInclude include)
{
    // An include yields the content alone: the names the file defines are not bound in the
    // including scope.
    ast::Expr expr = include.source();
    auto evaluated = eval_expr(state, expr);
    if (!evaluated)
        return evaluated;
    Value source = std::move(evaluated).value();
    if (source.kind() == foundations::ValueKind::Str) {
        auto module = import_package(state.engine, source.as_str().view(), expr.span());
        if (!module)
            return std::unexpected(std::move(module).error());
        return Value(module->content());
    }
    // This module has been evaluated already, so its content is taken without a read or a route
    // check. Functions and types, which an import accepts, are refused below.
    if (source.kind() == foundations::ValueKind::Module)
        return Value(source.as_module().content());
    return std::unexpected(
        diag::error_at(expr.span(), fmt::format("expected path or module, found {}", source.type().long_name)));
}

} // namespace tessary::eval
