// module.hpp - Module: a named scope of bindings as a value.
//
// The library makes its built-in modules ("global", "calc", the symbol tables ...) with
// module_new; the evaluator makes one per imported file and gives it the file's id; a
// plugin's module has no name. Copies of a module share one counted record, so copying
// is one atomic increment. The name lives in the record too: no operation renames a
// module, and a value that carried its own name would not fit the value's payload.
//
// A library module that most documents never read (the symbol tables, math) is built when
// its scope is first read: the record keeps the function that builds it, which runs once,
// on the thread that reads the scope first, while any other reader waits for it.
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/content/content.hpp"
#include "tessary/foundations/values/str.hpp"
#include "tessary/syntax/file_id.hpp"
#include "tessary/syntax/span.hpp"
#include "tessary/utils/rc.hpp"

#include <optional>
#include <string_view>

namespace tessary::foundations {

class Scope;
class Value;
struct EngineContext;

class Module {
public:
    // Copies share the record.
    Module(const Module&) noexcept;
    Module(Module&&) noexcept;
    Module& operator=(const Module&) noexcept;
    Module& operator=(Module&&) noexcept;
    ~Module();

    [[nodiscard]] const std::optional<Str>& name() const noexcept;
    [[nodiscard]] const Scope& scope() const noexcept;
    [[nodiscard]] std::optional<syntax::FileId> file_id() const noexcept;
    // What the module shows when it is placed in markup: the output of its file's
    // markup, or the shared empty content.
    [[nodiscard]] const Content& content() const noexcept;

    // Whether two module values share one record (which equality also asks).
    [[nodiscard]] bool same_record(const Module& other) const noexcept;
    [[nodiscard]] const void* record_address() const noexcept;

    // Equal when the names agree and the record is the same one: two modules built
    // separately from the same file are different values.
    friend bool operator==(const Module& a, const Module& b) noexcept
    {
        return a.name() == b.name() && a.same_record(b);
    }

private:
    friend Module module_new(std::string_view name, Scope scope);
    friend Module module_built_on_use(std::string_view name, Scope (*build)(const void*), const void* source);
    friend Module module_unnamed(Scope scope);
    friend Module module_with_file_id(Module module, syntax::FileId id);
    friend Module module_with_content(Module module, Content content);
    friend Content module_content(Module module);

    struct Record;
    explicit Module(utils::Rc<Record> record) noexcept;

    utils::Rc<Record> m_record;
};

// A library module with that name and scope, the shared empty content and no file id.
// Cannot fail.
[[nodiscard]] Module module_new(std::string_view name, Scope scope);
// A library module with that name whose scope is `build(source)`, made when the scope is
// first read (`source` outlives the module); otherwise as module_new. `build` reads
// nothing but `source` and static data, so that when it runs changes nothing it makes.
[[nodiscard]] Module module_built_on_use(std::string_view name, Scope (*build)(const void*), const void* source);
// The module of a plugin: no name, otherwise as module_new.
[[nodiscard]] Module module_unnamed(Scope scope);
// The module with its file id set; a record shared with other values is copied first.
[[nodiscard]] Module module_with_file_id(Module module, syntax::FileId id);
// The module with its content replaced (the old content is released); a record shared
// with other values is copied first.
[[nodiscard]] Module module_with_content(Module module, Content content);
// The module's content: moved out when this value holds the only reference to the
// record, else one more reference to it.
[[nodiscard]] Content module_content(Module module);

// "<module name>", or "<module>" without a name.
[[nodiscard]] std::string module_repr(const Module& module);

// Field access on a module: a copy of the bound value. A deprecated binding warns at the
// span every time it is read (the sink keeps one copy per span and message). Fails with
// "module `name` does not contain `field`", or "module does not contain `field`" for a
// module without a name.
[[nodiscard]] diag::StrResult<Value> module_field(const Module& module, std::string_view field,
                                                  EngineContext& engine, syntax::Span span);
// The same lookup and failure, never warning.
[[nodiscard]] diag::StrResult<Value> module_field_silent(const Module& module, std::string_view field);

} // namespace tessary::foundations
