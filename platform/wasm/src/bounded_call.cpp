// bounded_call.cpp - calling a function with a budget of instructions.
//
// The interpreter's own call runs a function until it returns, which a loop that never
// ends never does. Its thread can also run a given number of instructions and stop
// (Thread::Run with a count), and that is how a call runs here: the parameters are
// pushed and the function's frame entered exactly as the interpreter's call does it,
// then the thread runs in slices until the function returns, traps, or the budget is
// spent. A spent budget leaves the thread mid-call; it is dropped with its frames.
//
// Pushing the parameters, entering the frame and popping the results are private
// members of the interpreter's thread. They are reached through the one access that
// the language grants for this (names in an explicit instantiation are not access
// checked), which needs no change to the interpreter and no copy of its code.
#include "interp_state.hpp"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

namespace platform::wasm {

namespace {

using interp::RunResult;
using interp::Thread;
using interp::Trap;

using BoundedPushValues = void (Thread::*)(const interp::ValueTypes&, const interp::Values&);
using BoundedPopValues = void (Thread::*)(const interp::ValueTypes&, interp::Values*);
using BoundedPushCall = RunResult (Thread::*)(const interp::DefinedFunc&, Trap::Ptr*);

// One tag per member: the friend function defined by the instantiation below gives the
// member's pointer.
struct BoundedPushValuesTag {
    friend BoundedPushValues bounded_member(BoundedPushValuesTag);
};
struct BoundedPopValuesTag {
    friend BoundedPopValues bounded_member(BoundedPopValuesTag);
};
struct BoundedPushCallTag {
    friend BoundedPushCall bounded_member(BoundedPushCallTag);
};

template <class Tag, auto Member>
struct BoundedMemberAccess {
    friend decltype(Member) bounded_member(Tag) { return Member; }
};

template struct BoundedMemberAccess<BoundedPushValuesTag, static_cast<BoundedPushValues>(&Thread::PushValues)>;
template struct BoundedMemberAccess<BoundedPopValuesTag, static_cast<BoundedPopValues>(&Thread::PopValues)>;
template struct BoundedMemberAccess<BoundedPushCallTag, static_cast<BoundedPushCall>(&Thread::PushCall)>;

// Instructions between two looks at the budget: small enough to stop close to it, large
// enough that the look costs nothing. The first slices are shorter, so that the count of
// a short call stays close to what it ran (a slice is counted whole).
constexpr std::uint64_t bounded_slice = 1u << 16;
constexpr std::uint64_t bounded_first_slice = 1u << 10;

thread_local std::uint64_t instructions_on_this_thread = 0;

std::string bounded_trap_text(const Trap::Ptr& trap, std::string_view otherwise)
{
    return trap ? trap->message() : std::string(otherwise);
}

} // namespace

std::uint64_t instructions_run_on_this_thread() noexcept { return instructions_on_this_thread; }

Value value_from_interp(ValueType type, const interp::Value& value) noexcept
{
    switch (type) {
    case ValueType::I32: return {type, value.Get<std::uint32_t>()};
    case ValueType::I64: return {type, value.Get<std::uint64_t>()};
    case ValueType::F32: return {type, std::bit_cast<std::uint32_t>(value.Get<float>())};
    case ValueType::F64: return {type, std::bit_cast<std::uint64_t>(value.Get<double>())};
    default: return {type, 0};  // references and vectors cross the layer only as types
    }
}

interp::Value value_to_interp(const Value& value) noexcept
{
    switch (value.type) {
    case ValueType::I32: return interp::Value::Make(static_cast<std::uint32_t>(value.bits));
    case ValueType::I64: return interp::Value::Make(value.bits);
    case ValueType::F32: return interp::Value::Make(std::bit_cast<float>(static_cast<std::uint32_t>(value.bits)));
    case ValueType::F64: return interp::Value::Make(std::bit_cast<double>(value.bits));
    default: return interp::Value::Make(std::uint32_t{0});
    }
}

Result<std::vector<Value>> bounded_call(interp::Store& store, const interp::Func::Ptr& func, const FuncType& type,
                                        std::span<const Value> params, std::uint64_t fuel)
{
    if (params.size() != type.params.size())
        return std::unexpected(Error("expected " + std::to_string(type.params.size()) + " parameters, got " +
                                     std::to_string(params.size())));
    for (std::size_t i = 0; i < params.size(); ++i) {
        if (params[i].type != type.params[i])
            return std::unexpected(Error("parameter " + std::to_string(i) + " is not of type " +
                                         std::string(value_type_name(type.params[i]))));
    }
    for (ValueType t : type.params)
        if (t == ValueType::V128 || t == ValueType::FuncRef || t == ValueType::ExternRef)
            return std::unexpected(Error("parameters of type " + std::string(value_type_name(t)) +
                                         " cannot be passed"));
    for (ValueType t : type.results)
        if (t == ValueType::V128 || t == ValueType::FuncRef || t == ValueType::ExternRef)
            return std::unexpected(Error("results of type " + std::string(value_type_name(t)) +
                                         " cannot be returned"));

    interp::Values args;
    args.reserve(params.size());
    for (const Value& p : params)
        args.push_back(value_to_interp(p));
    interp::Values results;
    Thread thread(store);
    Trap::Ptr trap;

    if (auto* host = wabt::dyn_cast<interp::HostFunc>(func.get())) {
        // A host function re-exported by the module: one call of ours, nothing to bound.
        results.resize(type.results.size());
        if (wabt::Failed(host->Call(thread, args, results, &trap)))
            return std::unexpected(Error(bounded_trap_text(trap, "host function failed")));
    } else {
        const auto& defined = *wabt::cast<interp::DefinedFunc>(func.get());
        (thread.*bounded_member(BoundedPushValuesTag{}))(defined.type().params, args);
        if ((thread.*bounded_member(BoundedPushCallTag{}))(defined, &trap) == RunResult::Trap)
            return std::unexpected(Error(bounded_trap_text(trap, "call failed")));
        std::uint64_t next_slice = bounded_first_slice;
        for (std::uint64_t left = fuel;;) {
            if (left == 0)
                return std::unexpected(Error("fuel exhausted"));
            const std::uint64_t slice = std::min(left, next_slice);
            next_slice = std::min(next_slice * 2, bounded_slice);
            const RunResult run = thread.Run(static_cast<int>(slice), &trap);
            left -= slice;
            instructions_on_this_thread += slice;
            if (run == RunResult::Ok)
                continue;
            if (run == RunResult::Return)
                break;
            if (run == RunResult::Exception)
                return std::unexpected(Error("uncaught exception"));
            return std::unexpected(Error(bounded_trap_text(trap, "trap")));
        }
        (thread.*bounded_member(BoundedPopValuesTag{}))(defined.type().results, &results);
    }

    std::vector<Value> out;
    out.reserve(results.size());
    for (std::size_t i = 0; i < results.size() && i < type.results.size(); ++i)
        out.push_back(value_from_interp(type.results[i], results[i]));
    return out;
}

} // namespace platform::wasm
