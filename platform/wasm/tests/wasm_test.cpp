// wasm_test.cpp - compiling, linking, instantiating and calling modules, and the bounds.
#include "platform/wasm/instance.hpp"
#include "platform/wasm/linker.hpp"
#include "platform/wasm/module.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace platform::wasm {
namespace {

// Reads the whole file in binary mode, since a text-mode read could change bytes on some
// platforms. A missing file only records a failure here; the empty vector still goes back to the
// caller.
std::vector<std::uint8_t> fixture(const std::string& name)
{
    std::ifstream in(std::string(WASM_FIXTURES) + "/" + name + ".wasm", std::ios::binary);
    EXPECT_TRUE(in) << name;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The length comes from the view, not from a terminator, so zero bytes inside the text are kept.
std::vector<std::uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

// The host data a test store carries. The callback of note_linker and Running::notes() downcast to
// this type without a check, so a store used with either must be created with a Notes.
struct Notes final : HostData {
    std::vector<std::string> texts;
};

// A linker whose env.note copies the caller's memory range into the store's Notes.
Linker note_linker(FuncType type = {{ValueType::I32, ValueType::I32}, {}})
{
    Linker linker;
    // The callback reads two i32 parameters whatever `type` says. Passing a shorter signature is
    // therefore only for tests where instantiation fails and the callback is never reached.
    auto defined = linker.define("env", "note", std::move(type), [](Caller& caller, std::span<const Value> params,
                                                                     std::span<Value>) {
        auto memory = caller.memory("memory");
        // Inside the lambda a failed ASSERT returns from the callback alone; the guest and the
        // test carry on with the failure recorded.
        ASSERT_TRUE(memory);
        // "table" is an export of the basics fixture, but not a memory: the lookup has to check
        // the kind as well as the name.
        EXPECT_FALSE(caller.memory("table"));
        std::string text(static_cast<std::size_t>(params[1].as_i32()), '\0');
        // Wasm addresses are unsigned, while as_i32() is signed. Going through uint32_t keeps -1
        // as 4294967295; widening it directly to a 64-bit offset would give 2^64 - 1.
        ASSERT_TRUE(memory->read(static_cast<std::uint32_t>(params[0].as_i32()),
                                 std::span(reinterpret_cast<std::uint8_t*>(text.data()), text.size())));
        static_cast<Notes&>(caller.host_data()).texts.push_back(text);
    });
    EXPECT_TRUE(defined);
    return linker;
}

// A module with its store and instance, made from a fixture.
struct Running {
    // Failures are thrown because a constructor cannot use the ASSERT macros, which return from
    // the function. GoogleTest reports the exception as a failure of the test, with the error's
    // text in it.
    Running(const std::string& name, Config config = {}) : engine(config), store(engine, std::make_unique<Notes>())
    {
        auto compiled = Module::compile(engine, fixture(name));
        if (!compiled)
            throw std::runtime_error(compiled.error().text());
        auto made = Instance::instantiate(store, *compiled, note_linker());
        if (!made)
            throw std::runtime_error(made.error().text());
        instance.emplace(std::move(*made));
    }
    ~Running() { instance.reset(); }  // before the store

    [[nodiscard]] Result<std::vector<Value>> call(std::string_view name, std::vector<Value> params = {})
    {
        // `name` has to be an exported function: EXPECT records a failed lookup but does not stop
        // the call that follows.
        auto func = instance->func(name);
        EXPECT_TRUE(func) << name;
        return func->call(params);
    }
    Notes& notes() { return static_cast<Notes&>(store.host_data()); }

    // The order of these members matters: the store is constructed from the engine, so the engine
    // comes first. The instance is optional because it can only be made in the constructor's body,
    // after compiling has succeeded.
    Engine engine;
    Store store;
    std::optional<Instance> instance;
};

TEST(WasmModule, RefusesWhatCannotRun)
{
    // Errors are compared whole, offsets included. The cut module needs its explicit length of 9,
    // as the literal starts with a zero byte and would otherwise count as empty: 8 bytes of header
    // and one section id are read, so the missing size is reported at offset 9. The two bounds are
    // each passed by exactly one, 4097 against 4096 and 1048577 against 1048576.
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::string error;
    } cases[] = {
        {"no bytes", {}, "unable to read uint32_t: magic at offset 0"},
        {"not a module", bytes_of("not a module"), "bad magic value at offset 4"},
        {"cut short", bytes_of(std::string_view("\0asm\1\0\0\0\1", 9)),
         "unable to read u32 leb128: section size at offset 9"},
        // Relaxed SIMD stays off: its results may differ from one machine to the next.
        {"relaxed SIMD", fixture("relaxed_simd"), "unexpected opcode: 0xfd 0x85 0x2 at offset 60"},
        {"memory past the bound", fixture("big_memory"),
         "a memory of 4097 pages is larger than the limit of 4096 pages"},
        {"table past the bound", fixture("big_table"),
         "a table of 1048577 elements is larger than the limit of 1048576 elements"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto compiled = Module::compile(Engine(), c.bytes);
        ASSERT_FALSE(compiled);
        EXPECT_EQ(compiled.error().text(), c.error);
    }
    // The same fixture compiles once the option is on, so the refusal above comes from the setting
    // and not from a damaged file.
    Config relaxed;
    relaxed.relaxed_simd = true;
    EXPECT_TRUE(Module::compile(Engine(relaxed), fixture("relaxed_simd")));
}

TEST(WasmModule, ListsExportsInModuleOrder)
{
    auto compiled = Module::compile(Engine(), fixture("basics"));
    ASSERT_TRUE(compiled) << compiled.error().text();
    // Name and kind are collected in pairs, so one comparison covers order, names, kinds and the
    // absence of extra exports.
    std::vector<std::pair<std::string, ExternKind>> seen;
    for (const Export& e : compiled->exports())
        seen.emplace_back(e.name, e.kind);
    const std::vector<std::pair<std::string, ExternKind>> expected = {
        {"memory", ExternKind::Memory}, {"table", ExternKind::Table}, {"global", ExternKind::Global},
        {"add", ExternKind::Func},      {"count", ExternKind::Func}, {"spin", ExternKind::Func},
        {"fail", ExternKind::Func},     {"recurse", ExternKind::Func}, {"greet", ExternKind::Func},
        {"grow", ExternKind::Func},     {"mix", ExternKind::Func}};
    EXPECT_EQ(seen, expected);
    // ASSERT rather than EXPECT, because the next line dereferences the pointer. It points into
    // the module's own export list, so `compiled` has to stay alive meanwhile.
    ASSERT_NE(compiled->find_export("grow"), nullptr);
    EXPECT_EQ(compiled->find_export("grow")->kind, ExternKind::Func);
    EXPECT_EQ(compiled->find_export("note"), nullptr);  // an import, not an export
}

TEST(WasmInstance, LinksImportsByNameAndSignature)
{
    auto compiled = Module::compile(Engine(), fixture("basics"));
    ASSERT_TRUE(compiled);
    {
        Store store(Engine(), std::make_unique<Notes>());
        auto made = Instance::instantiate(store, *compiled, Linker());
        ASSERT_FALSE(made);
        EXPECT_EQ(made.error().text(), "unknown import: env::note");
    }
    {
        // The right name with another signature: the interpreter's own message.
        Store store(Engine(), std::make_unique<Notes>());
        auto made = Instance::instantiate(store, *compiled, note_linker(FuncType{{ValueType::I32}, {}}));
        ASSERT_FALSE(made);
        // Only one word is looked for, which leaves the interpreter free to phrase the rest.
        EXPECT_NE(made.error().text().find("signature"), std::string::npos) << made.error().text();
    }
    Linker linker = note_linker();
    // The empty signature differs from the one already defined and is still refused: a definition
    // is identified by module and name alone, so there is no overloading.
    auto again = linker.define("env", "note", FuncType{}, [](Caller&, std::span<const Value>, std::span<Value>) {});
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error().text(), "duplicate definition: env::note");
}

TEST(WasmInstance, RunsTheStartFunctionOnceUnderTheBudget)
{
    Running once("start_once");
    auto memory = once.instance->memory("memory");
    ASSERT_TRUE(memory);
    // No export has been called at this point, so the byte must have its value from instantiation
    // alone.
    EXPECT_EQ(memory->data()[0], 1);

    Config small;
    small.fuel = 10'000;
    struct Case {
        const char* fixture;
        const char* error;
    } cases[] = {{"start_trap", "unreachable executed"}, {"start_spin", "fuel exhausted"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        Engine engine(small);
        auto compiled = Module::compile(engine, fixture(c.fixture));
        // Compiling has to succeed even for these modules, as it only records the start function.
        // The trap or the spent fuel appears when the instance is made.
        ASSERT_TRUE(compiled);
        Store store(engine, std::make_unique<Notes>());
        // An empty linker is enough because these fixtures import nothing; an import would fail
        // earlier with "unknown import".
        auto made = Instance::instantiate(store, *compiled, Linker());
        ASSERT_FALSE(made);
        EXPECT_EQ(made.error().text(), c.error);
    }
}

TEST(WasmFunc, CallsWithTypedValues)
{
    // One instance serves all the cases, so "recurse" runs after "fail" has trapped and must still
    // report its own error.
    Running run("basics");
    // The second case shows that i32 addition wraps: 2147483647 + 1 gives -2147483648, not a trap.
    // The last two are refused for the count or type of their parameters.
    struct Case {
        const char* name;
        std::vector<Value> params;
        std::vector<Value> results;
        const char* error;  // none for a call that returns
    } cases[] = {
        {"add", {Value::i32(2), Value::i32(-5)}, {Value::i32(-3)}, nullptr},
        {"add", {Value::i32(std::numeric_limits<std::int32_t>::max()), Value::i32(1)},
         {Value::i32(std::numeric_limits<std::int32_t>::min())}, nullptr},
        {"mix", {Value::i64(2), Value::f64(0.5)}, {Value::f64(2.5)}, nullptr},
        {"fail", {}, {}, "unreachable executed"},
        // The interpreter's stacks are its own and bounded: a deep recursion traps.
        {"recurse", {}, {}, "call stack exhausted"},
        {"add", {Value::i32(1)}, {}, "expected 2 parameters, got 1"},
        {"add", {Value::i64(1), Value::i32(2)}, {}, "parameter 0 is not of type i32"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto result = run.call(c.name, c.params);
        if (c.error) {
            ASSERT_FALSE(result);
            EXPECT_EQ(result.error().text(), c.error);
            continue;
        }
        ASSERT_TRUE(result) << result.error().text();
        EXPECT_EQ(*result, c.results);
    }
    // The first two names exist but belong to exports of another kind; the third does not exist.
    // All three lookups fail alike.
    EXPECT_FALSE(run.instance->func("memory"));
    EXPECT_FALSE(run.instance->memory("add"));
    EXPECT_FALSE(run.instance->func("missing"));
}

TEST(WasmFunc, EveryCallHasItsOwnBudget)
{
    Config small;
    // At eight instructions a turn, 100 turns cost about 800 of this budget, while 5000 turns
    // would need about 40,000.
    small.fuel = 10'000;
    Running run("basics", small);
    // A hundred turns of eight instructions fit, again and again; five thousand do not.
    for (int i = 0; i < 3; ++i) {
        auto result = run.call("count", {Value::i32(100)});
        ASSERT_TRUE(result) << result.error().text();
    }
    for (const char* name : {"count", "spin"}) {
        SCOPED_TRACE(name);
        // A new instance for each name keeps one exhausted call from influencing the next.
        Running fresh("basics", small);
        // "count" takes its number of turns and "spin" takes nothing. The string_view makes this a
        // comparison of text; comparing the raw pointers would not be.
        auto result = fresh.call(name, std::string_view(name) == "count" ? std::vector{Value::i32(5000)}
                                                                          : std::vector<Value>{});
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().text(), "fuel exhausted");
    }
}

TEST(WasmMemory, GrowthStopsAtTheBound)
{
    Config small;
    // Compiling lowers the memory's maximum to this value, so the guest's growth and the host's
    // meet the same bound.
    small.max_memory_pages = 8;
    Running run("basics", small);
    auto grown = run.call("grow");
    ASSERT_TRUE(grown) << grown.error().text();
    EXPECT_EQ(*grown, std::vector{Value::i32(8)});
    auto memory = run.instance->memory("memory");
    ASSERT_TRUE(memory);
    EXPECT_EQ(memory->pages(), 8u);
    EXPECT_EQ(memory->byte_size(), 8 * Memory::page_size);
    // One more page would make 9 and is refused. Growing by 0 asks for no more than the 8 there
    // are, so it succeeds even on a full memory.
    EXPECT_FALSE(memory->grow(1));
    EXPECT_TRUE(memory->grow(0));
}

TEST(WasmMemory, RangesAreCheckedBeforeCopying)
{
    Running run("basics");
    auto memory = run.instance->memory("memory");
    ASSERT_TRUE(memory);
    // The cases assume that the fixture's memory starts at exactly one page. A range may end at
    // `size` but not pass it: size - 4 plus 4 fits, size - 3 plus 4 does not. An empty range fits
    // at `size` itself, but not one byte later. For top - 1 plus 4 the 64-bit sum is 2, which a
    // plain comparison of the end with the size would accept.
    constexpr std::uint64_t size = Memory::page_size;
    constexpr std::uint64_t top = std::numeric_limits<std::uint64_t>::max();
    struct Case {
        std::uint64_t offset;
        std::size_t length;
        bool fits;
    } cases[] = {
        {0, 4, true},        {size - 4, 4, true}, {size - 3, 4, false}, {size, 0, true}, {size + 1, 0, false},
        {top - 1, 4, false},  // the end wraps around in 64 bits
    };
    const std::uint8_t marks[4] = {1, 2, 3, 4};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.offset) + "+" + std::to_string(c.length));
        EXPECT_EQ(memory->contains(c.offset, c.length), c.fits);
        // Taken anew for each case, since earlier writes stay in the memory. Comparing all of it
        // shows that a refused write has not copied even the part that would have fitted.
        std::vector<std::uint8_t> before(memory->data().begin(), memory->data().end());
        EXPECT_EQ(memory->write(c.offset, std::span(marks, c.length)), c.fits);
        if (!c.fits) {
            EXPECT_TRUE(std::equal(before.begin(), before.end(), memory->data().begin()));
        }
        std::uint8_t back[4] = {};
        EXPECT_EQ(memory->read(c.offset, std::span(back, c.length)), c.fits);
        if (c.fits) {
            EXPECT_TRUE(std::equal(back, back + c.length, marks));
        }
    }
}

TEST(WasmLinker, HostFunctionsSeeTheCallersMemoryAndTheStore)
{
    Running run("basics");
    ASSERT_TRUE(run.call("greet"));
    ASSERT_TRUE(run.call("greet"));
    // Two calls leave two texts, so the callback reaches the same Notes each time and appends to
    // it.
    EXPECT_EQ(run.notes().texts, (std::vector<std::string>{"hello", "hello"}));
}

} // namespace
} // namespace platform::wasm
