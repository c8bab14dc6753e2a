#!/usr/bin/env python3
"""scripts/check-layers against small trees: a clean one passes, and each fault it looks
for fails naming the file and line. Each case writes its tree into a temporary folder, with
the tree's own cmake/folvane.cmake, and the check configures it with CMake."""

from __future__ import annotations

import subprocess
import sys
import tempfile
import textwrap
import unittest
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

SCRIPTS = Path(__file__).resolve().parents[1]
CHECK = SCRIPTS / "check-layers"
HELPERS = (SCRIPTS.parent / "cmake" / "folvane.cmake").read_text()

# A platform library, two engine utility libraries above it and the foundations above
# those, in three layers, each library a folder of its own.
CLEAN = {
    "CMakeLists.txt": textwrap.dedent("""\
        cmake_minimum_required(VERSION 3.25)
        project(fixture CXX)
        option(FOLVANE_BUILD_TESTS "" ON)
        find_package(GTest REQUIRED)
        include(GoogleTest)
        include(cmake/folvane.cmake)
        add_subdirectory(platform/memo)
        add_subdirectory(engine/tessary-utils)
        add_subdirectory(engine/tessary-syntax)
        add_subdirectory(engine/tessary-library/foundations)
        """),
    "cmake/folvane.cmake": HELPERS,
    "docs/ARCHITECTURE.md": textwrap.dedent("""\
        # The map

        ## Layers

        | # | Layer | Folders | What it holds |
        |---|---|---|---|
        | 1 | platform | `platform/` | stand-ins |
        | 2 | engine utils | `engine/tessary-utils/`, `engine/tessary-syntax/` | handles, parser |
        | 3 | foundations | `engine/tessary-library/foundations/` | values |

        ## Roads
        """),
    "platform/README.md": "Stand-ins.\n",
    "engine/tessary-utils/README.md": "Handles.\n",
    "engine/tessary-syntax/README.md": "The parser.\n",
    "engine/tessary-library/foundations/README.md": "Values.\n",
    "platform/memo/CMakeLists.txt": "folvane_library(platform_memo\n  SOURCES src/memo.cpp)\n",
    "platform/memo/include/platform/memo/memo.hpp": "#pragma once\n",
    "platform/memo/src/memo.cpp": '#include "platform/memo/memo.hpp"\n',
    "engine/tessary-utils/CMakeLists.txt":
        "folvane_library(tessary_utils\n  SOURCES src/rc.cpp\n  DEPS platform_memo)\n",
    "engine/tessary-utils/include/tessary/utils/rc.hpp": '#pragma once\n#include "platform/memo/memo.hpp"\n',
    "engine/tessary-utils/src/rc.cpp": '#include "tessary/utils/rc.hpp"\n',
    "engine/tessary-syntax/CMakeLists.txt": "folvane_library(tessary_syntax\n  SOURCES src/lexer.cpp)\n",
    "engine/tessary-syntax/src/lexer.cpp": "int lexer_count = 0;\n",
    "engine/tessary-library/foundations/CMakeLists.txt": textwrap.dedent("""\
        folvane_library(tessary_foundations
          SOURCES src/value.cpp
          DEPS tessary_utils)
        folvane_test(tessary_foundations_tests
          SOURCES tests/value_test.cpp
          DEPS tessary_foundations)
        """),
    "engine/tessary-library/foundations/include/tessary/foundations/value.hpp":
        '#pragma once\n#include "tessary/utils/rc.hpp"\n',
    "engine/tessary-library/foundations/src/value.cpp": '#include "tessary/foundations/value.hpp"\n',
    "engine/tessary-library/foundations/tests/value_test.cpp": '#include "tessary/foundations/value.hpp"\n',
}

MEMO_CMAKE = "platform/memo/CMakeLists.txt"
MEMO_SOURCE = "platform/memo/src/memo.cpp"
UTILS_CMAKE = "engine/tessary-utils/CMakeLists.txt"
UPWARD_INCLUDE = ("platform/memo/src/memo.cpp:3: includes tessary/utils/rc.hpp (engine utils, "
                  "engine/tessary-utils/include/tessary/utils/rc.hpp) from platform")
UPWARD_LINK = "platform_memo (platform) links tessary_syntax (engine utils, engine/tessary-syntax)"


def run(changes: dict[str, str | None]) -> tuple[int, str]:
    tree = dict(CLEAN)
    tree.update(changes)
    with tempfile.TemporaryDirectory() as folder:
        root = Path(folder)
        for name, text in tree.items():
            if text is None:
                continue
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            (root / name).write_text(text)
        done = subprocess.run([sys.executable, str(CHECK), str(root)], capture_output=True, text=True)
        return done.returncode, done.stderr


# (what, changes to the clean tree, the findings expected, each a line's start or part)
FAULTS = [
    # Includes that run up, in each way an include can be spelled.
    ("a quoted include of a higher layer",
     {MEMO_SOURCE: '#include "platform/memo/memo.hpp"\n\n#include "tessary/utils/rc.hpp"\n'},
     [UPWARD_INCLUDE]),
    ("an angled include of a higher layer",
     {MEMO_SOURCE: '#include "platform/memo/memo.hpp"\n\n#  include <tessary/utils/rc.hpp>  // rc\n'},
     [UPWARD_INCLUDE]),
    ("an include of a higher layer by a relative path",
     {MEMO_SOURCE: '#include "platform/memo/memo.hpp"\n\n'
                   '#include "../../../engine/tessary-utils/include/tessary/utils/rc.hpp"\n'},
     ["platform/memo/src/memo.cpp:3: includes ../../../engine/tessary-utils/include/tessary/utils/rc.hpp "
      "(engine utils, engine/tessary-utils/include/tessary/utils/rc.hpp) from platform"]),
    # Links that run up, however CMake is told of them.
    ("a link to a higher layer",
     {MEMO_CMAKE: "folvane_library(platform_memo\n  SOURCES src/memo.cpp\n  DEPS\n    tessary_syntax)\n"},
     [f"platform/memo/CMakeLists.txt:4: {UPWARD_LINK}"]),
    ("a link through a variable",
     {MEMO_CMAKE: "set(UP tessary_syntax)\nfolvane_library(platform_memo\n  SOURCES src/memo.cpp)\n"
                  "target_link_libraries(platform_memo PRIVATE ${UP})\n"},
     [f"platform/memo/CMakeLists.txt:1: {UPWARD_LINK}"]),
    ("a link in a generator expression of another configuration",
     {MEMO_CMAKE: "folvane_library(platform_memo\n  SOURCES src/memo.cpp)\n"
                  "target_link_libraries(platform_memo PRIVATE $<$<CONFIG:Release>:tessary_syntax>)\n"},
     [f"platform/memo/CMakeLists.txt:3: {UPWARD_LINK}"]),
    ("a link made in a file read before the target's own",
     {"CMakeLists.txt": CLEAN["CMakeLists.txt"] + "target_link_libraries(platform_memo PRIVATE tessary_syntax)\n"},
     [f"CMakeLists.txt:11: {UPWARD_LINK}"]),
    ("an include of a library that is not linked",
     {UTILS_CMAKE: "folvane_library(tessary_utils\n  SOURCES src/rc.cpp)\n"},
     ["engine/tessary-utils/include/tessary/utils/rc.hpp:2: includes platform/memo/memo.hpp "
      "(platform/memo/include/platform/memo/memo.hpp) but links none of platform_memo"]),
    ("a public header that includes what its library links privately",
     {UTILS_CMAKE: "folvane_library(tessary_utils\n  SOURCES src/rc.cpp\n  PRIVATE_DEPS platform_memo)\n"},
     ["engine/tessary-utils/include/tessary/utils/rc.hpp:2: includes platform/memo/memo.hpp "
      "(platform/memo/include/platform/memo/memo.hpp) but links none of platform_memo publicly"]),
    ("a library cycle",
     {MEMO_CMAKE: "folvane_library(platform_memo\n  SOURCES src/memo.cpp\n  DEPS platform_runtime)\n",
      "platform/runtime/CMakeLists.txt":
          "folvane_library(platform_runtime\n  SOURCES src/runtime.cpp\n  DEPS platform_memo)\n",
      "platform/runtime/src/runtime.cpp": "int runtime_count = 0;\n",
      "CMakeLists.txt": CLEAN["CMakeLists.txt"] + "add_subdirectory(platform/runtime)\n"},
     ["platform/memo/CMakeLists.txt:1: library cycle: platform_memo <-> platform_runtime"]),
    # Code outside the layers.
    ("a folder in no layer",
     {"engine/elsewhere/CMakeLists.txt": "\nfolvane_library(stray\n  SOURCES stray.cpp)\n",
      "engine/elsewhere/stray.cpp": "int stray = 0;\n",
      "CMakeLists.txt": CLEAN["CMakeLists.txt"] + "add_subdirectory(engine/elsewhere)\n"},
     ["engine/elsewhere/CMakeLists.txt:2: folder engine/elsewhere is in no layer",
      "engine/elsewhere/CMakeLists.txt:2: stray compiles engine/elsewhere/stray.cpp, which is in no layer"]),
    ("a source of no layer compiled into a library, which then includes upward",
     {MEMO_CMAKE: "folvane_library(platform_memo\n  SOURCES src/memo.cpp ../../stray/helper.cpp)\n",
      "stray/helper.cpp": '#include "tessary/utils/rc.hpp"\n'},
     ["platform/memo/CMakeLists.txt:1: platform_memo compiles stray/helper.cpp, which is in no layer",
      "stray/helper.cpp:1: includes tessary/utils/rc.hpp (engine utils, "
      "engine/tessary-utils/include/tessary/utils/rc.hpp) from platform"]),
    ("a source of a higher layer compiled into a lower library",
     {MEMO_CMAKE: "folvane_library(platform_memo\n"
                  "  SOURCES src/memo.cpp ../../engine/tessary-syntax/src/lexer.cpp)\n"},
     ["platform/memo/CMakeLists.txt:1: platform_memo (platform) compiles engine/tessary-syntax/src/lexer.cpp "
      "(engine utils)"]),
    ("a folder of the table without its README",
     {"engine/tessary-syntax/README.md": None},
     ["docs/ARCHITECTURE.md:1: folder engine/tessary-syntax of the layer table has no README.md"]),
]


class CheckLayers(unittest.TestCase):
    def test_a_tree_whose_includes_and_links_run_down_passes(self):
        status, output = run({})
        self.assertEqual(status, 0, output)
        self.assertIn("every include and link runs down the layers", output)

    def test_each_fault_fails_naming_its_file_and_line(self):
        with ThreadPoolExecutor(max_workers=4) as pool:
            results = list(pool.map(lambda case: run(case[1]), FAULTS))
        for (what, _, expected), (status, output) in zip(FAULTS, results):
            with self.subTest(what):
                self.assertEqual(status, 1, output)
                for finding in expected:
                    self.assertIn(finding, output)
                self.assertIn(f"check-layers: {len(expected)} finding(s)", output)

    def test_tests_may_reach_up_through_what_they_link(self):
        status, output = run({
            MEMO_CMAKE: textwrap.dedent("""\
                folvane_library(platform_memo
                  SOURCES src/memo.cpp)
                folvane_test(platform_memo_tests
                  SOURCES tests/memo_test.cpp
                  DEPS platform_memo tessary_foundations)
                """),
            "platform/memo/tests/memo_test.cpp": '#include "tessary/foundations/value.hpp"\n'})
        self.assertEqual(status, 0, output)

    def test_a_tree_without_its_layer_table_or_that_does_not_configure_is_an_error(self):
        cases = [
            ("no table", {"docs/ARCHITECTURE.md": "# The map\n\n## Roads\n"},
             'docs/ARCHITECTURE.md: has no "## Layers" section'),
            ("a row without folders", {"docs/ARCHITECTURE.md": "## Layers\n\n| 1 | platform | none | x |\n"},
             "layer 1 (platform) names no folders"),
            ("a broken CMakeLists.txt", {MEMO_CMAKE: "folvane_library(platform_memo\n"},
             "the tree does not configure"),
        ]
        for what, changes, expected in cases:
            with self.subTest(what):
                status, output = run(changes)
                self.assertEqual(status, 2, output)
                self.assertIn(expected, output)


if __name__ == "__main__":
    unittest.main()
