#!/usr/bin/env python3
"""Writes the entry stubs of libraries that a program loads at its first call into them.

  lazy_stubs.py stubs --out FILE.cpp --nm NM --readelf READELF --lazy LIB.so... [--eager LIB.so...]
  lazy_stubs.py check --readelf READELF --program PROGRAM --lazy LIB.so...
  lazy_stubs.py absent --readelf READELF --program PROGRAM --lazy LIB.so...

`stubs` writes a C++ file of top-level assembly: for every function a lazy library exports,
a hidden function of the same name that jumps through a slot; the slot is empty until the
first call, which goes to folvane_lazy_enter (platform/runtime/src/lazy_libraries.cpp): it
opens the library, looks the function up, fills the slot and jumps on with the caller's
arguments untouched. Linked with --as-needed, the program then names none of the lazy
libraries, and the loader neither maps them nor binds their symbols at start-up.

Only functions are stubbed. A reference to a library's data (a variable, a vtable, a
typeinfo) cannot wait for a first call: the linker resolves it from the library itself,
which becomes a start-up library again; `check` fails the build when that happens, naming
the library. A function that an eager library (--eager) also exports is left to the loader,
as are functions of a second lazy library with the same name as one of the first.

`absent` fails the build when the program names one of the libraries at all: those whose
compiled part the program carries itself (folvane_program_formatting).
"""

from __future__ import annotations

import argparse
import re
import subprocess
import sys
from pathlib import Path

# Names the startup files define in every program.
RESERVED = {"_init", "_fini"}
SYMBOL = re.compile(r"^[A-Za-z_][A-Za-z0-9_.$]*$")


def soname(readelf: str, library: str) -> str:
    out = subprocess.run([readelf, "-d", "-W", library], check=True, capture_output=True, text=True).stdout
    for line in out.splitlines():
        if "(SONAME)" in line:
            return line[line.index("[") + 1 : line.rindex("]")]
    sys.exit(f"lazy_stubs: {library} has no SONAME")


def needed(readelf: str, program: str) -> list[str]:
    out = subprocess.run([readelf, "-d", "-W", program], check=True, capture_output=True, text=True).stdout
    return [line[line.index("[") + 1 : line.rindex("]")] for line in out.splitlines() if "(NEEDED)" in line]


def functions(nm: str, library: str) -> list[str]:
    """The functions a library exports under their default version (what an unversioned
    reference binds to)."""
    out = subprocess.run([nm, "-D", "--defined-only", library], check=True, capture_output=True, text=True).stdout
    names = []
    for line in out.splitlines():
        parts = line.split()
        if len(parts) != 3 or parts[1] not in ("T", "i"):
            continue
        name = parts[2]
        if "@@" in name:
            name = name.split("@@")[0]
        elif "@" in name:
            continue  # an older version, which only references made against it get
        if name not in RESERVED and SYMBOL.match(name):
            names.append(name)
    return names


def exported(nm: str, library: str) -> set[str]:
    out = subprocess.run([nm, "-D", "--defined-only", library], check=True, capture_output=True, text=True).stdout
    return {line.split()[2].split("@")[0] for line in out.splitlines() if len(line.split()) == 3}


def write_stubs(args: argparse.Namespace) -> None:
    taken: set[str] = set()
    for library in args.eager:
        taken |= exported(args.nm, library)
    sonames: list[str] = []
    entries: list[tuple[str, int]] = []
    for entry in args.lazy:
        # "@PATH": a library of the build, opened where it was built (a loader's search may
        # not see the program's run path when a sanitizer's runtime makes the call).
        library = entry.removeprefix("@")
        sonames.append(library if entry.startswith("@") else soname(args.readelf, library))
        for name in functions(args.nm, library):
            if name not in taken:
                taken.add(name)
                entries.append((name, len(sonames) - 1))
    rodata = '.rodata.folvane_lazy,"a",@progbits'
    bss = '.bss.folvane_lazy,"aw",@nobits'
    text = '.text.folvane_lazy,"ax",@progbits'
    blocks: list[tuple[str, list[str]]] = []

    def block(section: str, body: list[str]) -> None:
        # Blocks of a few hundred lines: one asm statement of megabytes is slow to compile.
        for at in range(0, max(1, len(body)), 600):
            blocks.append((section, body[at : at + 600]))

    def label(name: str) -> list[str]:
        return [f"    .globl {name}", f"    .hidden {name}", f"{name}:"]

    block(rodata, ["    .p2align 2", *label("folvane_lazy_library_count"), f"    .long {len(sonames)}"])
    block(rodata, [*label("folvane_lazy_sonames"), *(f'    .asciz "{s}"' for s in sonames)])
    block(rodata, [*label("folvane_lazy_names"), *(f'    .asciz "{name}"' for name, _ in entries)])
    # Where each name starts in folvane_lazy_names (the names are ASCII): a first call finds
    # its name at once, not after a walk over the names before it.
    starts = [0]
    for name, _ in entries[:-1]:
        starts.append(starts[-1] + len(name) + 1)
    block(rodata, ["    .p2align 2", *label("folvane_lazy_name_starts"), *(f"    .long {at}" for at in starts)])
    block(rodata, ["    .p2align 1", *label("folvane_lazy_library_of"), *(f"    .short {lib}" for _, lib in entries)])
    block(bss, ["    .p2align 3", *label("folvane_lazy_slots"), f"    .zero {8 * max(1, len(entries))}",
                *label("folvane_lazy_handles"), f"    .zero {8 * max(1, len(sonames))}"])
    stubs: list[str] = []
    for index, (name, _) in enumerate(entries):
        stubs += [
            "    .p2align 4",
            f"    .globl {name}",
            f"    .hidden {name}",
            f"    .type {name},@function",
            f"{name}:",
            f"    movq folvane_lazy_slots+{8 * index}(%rip), %r11",
            "    testq %r11, %r11",
            "    jz 1f",
            "    jmpq *%r11",
            f"1:  movl ${index}, %r11d",
            "    jmp folvane_lazy_enter",
            f"    .size {name}, .-{name}",
        ]
    block(text, stubs)
    lines = ["// Generated by cmake/lazy_stubs.py: the entry stubs of the libraries loaded at first call.", "// NOLINTBEGIN"]
    for section, body in blocks:
        lines += ['asm(R"lazy(', f"    .pushsection {section}", *body, "    .popsection", ')lazy");']
    lines += ["// NOLINTEND", ""]
    out = Path(args.out)
    written = "\n".join(lines)
    if not out.exists() or out.read_text() != written:
        out.write_text(written)


def refuse_named(args: argparse.Namespace, reason: str) -> None:
    """Fails when the program names a library of --lazy (which the loader then loads at its
    start), saying why it should not."""
    eager = set(needed(args.readelf, args.program))
    loaded = sorted(s for s in (soname(args.readelf, entry.removeprefix("@")) for entry in args.lazy) if s in eager)
    if loaded:
        sys.exit(f"lazy_stubs: {Path(args.program).name} loads {', '.join(loaded)} at start-up although {reason}")


def check(args: argparse.Namespace) -> None:
    refuse_named(
        args,
        "it is meant to load them at first call: the program refers to data of theirs (a variable, "
        "vtable or typeinfo), which only the loader can bind; `nm -u` on the objects shows which",
    )


def absent(args: argparse.Namespace) -> None:
    refuse_named(
        args,
        "it carries the library's compiled part itself: a function of the library that the program "
        "calls is not defined in it; `nm -u` on the objects shows which",
    )


def main() -> None:
    parser = argparse.ArgumentParser()
    parser.add_argument("verb", choices=["stubs", "check", "absent"])
    parser.add_argument("--out")
    parser.add_argument("--nm", default="nm")
    parser.add_argument("--readelf", default="readelf")
    parser.add_argument("--program")
    parser.add_argument("--lazy", nargs="*", default=[])
    parser.add_argument("--eager", nargs="*", default=[])
    args = parser.parse_args()
    if args.verb == "stubs":
        write_stubs(args)
    elif args.verb == "check":
        check(args)
    else:
        absent(args)


if __name__ == "__main__":
    main()
