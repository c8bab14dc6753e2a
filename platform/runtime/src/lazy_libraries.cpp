// lazy_libraries.cpp - the first call into a library that a program loads on demand.
//
// Built into each program that loads libraries at their first call (see
// folvane_lazy_libraries). The program's entry stubs (cmake/lazy_stubs.py) jump through one
// slot a function; an empty slot leads here with the function's index in r11.
// folvane_lazy_enter keeps every register an argument may be in (the integer and vector
// argument registers, rax for the vector count of a variadic call, r10 for a static chain),
// asks folvane_lazy_resolve for the function, and jumps to it as if the caller had called it:
// the function returns straight to the caller, and an exception it throws unwinds only
// frames the caller knows. A library or function that cannot be found ends the program
// with the loader's own words, as a library missing at start-up would.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

extern "C" {
extern const std::uint32_t folvane_lazy_library_count;
extern const char folvane_lazy_sonames[];
extern const char folvane_lazy_names[];
extern const std::uint32_t folvane_lazy_name_starts[];
extern const std::uint16_t folvane_lazy_library_of[];
extern void* folvane_lazy_slots[];
extern void* folvane_lazy_handles[];
__attribute__((visibility("hidden"))) void* folvane_lazy_resolve(std::uint32_t index);
}

namespace lazy_libraries {

// The index-th of the NUL-ended strings laid end to end at `table`: for the few libraries,
// each opened once.
const char* nth_string(const char* table, std::uint32_t index)
{
    for (; index > 0; --index)
        table += std::strlen(table) + 1;
    return table;
}

[[noreturn]] void fail(const char* what, const char* name)
{
    const char* why = ::dlerror();
    for (const char* part : {"folvane: cannot load ", what, " ", name, ": ", why ? why : "not found", "\n"})
        static_cast<void>(::write(STDERR_FILENO, part, std::strlen(part)));
    std::abort();
}

std::mutex opening;

} // namespace lazy_libraries

extern "C" void* folvane_lazy_resolve(std::uint32_t index)
{
    using namespace lazy_libraries;
    const std::uint16_t library = folvane_lazy_library_of[index];
    void* handle = __atomic_load_n(&folvane_lazy_handles[library], __ATOMIC_ACQUIRE);
    if (handle == nullptr) {
        const std::lock_guard lock(opening);
        handle = folvane_lazy_handles[library];
        if (handle == nullptr) {
            const char* soname = nth_string(folvane_lazy_sonames, library);
            // Global, as the libraries the loader maps at start-up are, so that what it
            // loads after them finds their symbols as it would have.
            handle = ::dlopen(soname, RTLD_LAZY | RTLD_GLOBAL);
            if (handle == nullptr)
                fail("the library", soname);
            __atomic_store_n(&folvane_lazy_handles[library], handle, __ATOMIC_RELEASE);
        }
    }
    const char* name = folvane_lazy_names + folvane_lazy_name_starts[index];
    void* function = ::dlsym(handle, name);
    if (function == nullptr)
        fail("the function", name);
    __atomic_store_n(&folvane_lazy_slots[index], function, __ATOMIC_RELEASE);
    return function;
}

// At entry the stack is as the caller's call left it (8 below a 16-byte boundary): one push
// and 192 bytes keep it aligned for the call.
asm(R"lazy(
    .pushsection .text
    .p2align 4
    .globl folvane_lazy_enter
    .hidden folvane_lazy_enter
    .type folvane_lazy_enter,@function
folvane_lazy_enter:
    .cfi_startproc
    pushq %rbp
    .cfi_def_cfa_offset 16
    .cfi_offset %rbp, -16
    movq %rsp, %rbp
    .cfi_def_cfa_register %rbp
    subq $192, %rsp
    movq %rdi, 0(%rsp)
    movq %rsi, 8(%rsp)
    movq %rdx, 16(%rsp)
    movq %rcx, 24(%rsp)
    movq %r8, 32(%rsp)
    movq %r9, 40(%rsp)
    movq %rax, 48(%rsp)
    movq %r10, 56(%rsp)
    movdqa %xmm0, 64(%rsp)
    movdqa %xmm1, 80(%rsp)
    movdqa %xmm2, 96(%rsp)
    movdqa %xmm3, 112(%rsp)
    movdqa %xmm4, 128(%rsp)
    movdqa %xmm5, 144(%rsp)
    movdqa %xmm6, 160(%rsp)
    movdqa %xmm7, 176(%rsp)
    movl %r11d, %edi
    call folvane_lazy_resolve
    movq %rax, %r11
    movq 0(%rsp), %rdi
    movq 8(%rsp), %rsi
    movq 16(%rsp), %rdx
    movq 24(%rsp), %rcx
    movq 32(%rsp), %r8
    movq 40(%rsp), %r9
    movq 48(%rsp), %rax
    movq 56(%rsp), %r10
    movdqa 64(%rsp), %xmm0
    movdqa 80(%rsp), %xmm1
    movdqa 96(%rsp), %xmm2
    movdqa 112(%rsp), %xmm3
    movdqa 128(%rsp), %xmm4
    movdqa 144(%rsp), %xmm5
    movdqa 160(%rsp), %xmm6
    movdqa 176(%rsp), %xmm7
    movq %rbp, %rsp
    popq %rbp
    .cfi_def_cfa %rsp, 8
    jmpq *%r11
    .cfi_endproc
    .size folvane_lazy_enter, .-folvane_lazy_enter
    .popsection
)lazy");
