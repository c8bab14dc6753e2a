#!/usr/bin/env python3
"""scripts/check-layers against small trees: a clean one passes, and each fault it looks
for fails naming the file and line. Each case writes its tree into a temporary folder."""

from __future__ import annotations

import subprocess
import sys
import tempfile
import textwrap
import unittest
from pathlib import Path

CHECK = Path(__file__).resolve().parents[1] / "check-layers"

# A platform library, two engine utility libraries above it and the foundations above
# those: three layers of the real table, each library a folder of its own.
CLEAN = {
    "CMakeLists.txt": "add_subdirectory(platform/memo)\n",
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


def run(tree: dict[str, str]) -> tuple[int, str]:
    with tempfile.TemporaryDirectory() as folder:
        root = Path(folder)
        for name, text in tree.items():
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            (root / name).write_text(text)
        done = subprocess.run([sys.executable, str(CHECK), str(root)], capture_output=True, text=True)
        return done.returncode, done.stderr


class CheckLayers(unittest.TestCase):
    def test_a_tree_whose_includes_and_links_run_down_passes(self):
        status, output = run(CLEAN)
        self.assertEqual(status, 0, output)
        self.assertIn("every include and link runs down the layers", output)

    def test_each_fault_fails_naming_its_file_and_line(self):
        utils_cmake = "engine/tessary-utils/CMakeLists.txt"
        memo_source = "platform/memo/src/memo.cpp"
        cases = [
            ("an include of a higher layer",
             {memo_source: '#include "platform/memo/memo.hpp"\n\n#include "tessary/utils/rc.hpp"\n'},
             "platform/memo/src/memo.cpp:3: includes tessary/utils/rc.hpp (engine utils, "
             "engine/tessary-utils/include/tessary/utils/rc.hpp) from platform"),
            ("a link to a higher layer",
             {"platform/memo/CMakeLists.txt":
                  "folvane_library(platform_memo\n  SOURCES src/memo.cpp\n  DEPS\n    tessary_syntax)\n"},
             "platform/memo/CMakeLists.txt:4: platform_memo (platform) links tessary_syntax "
             "(engine utils, engine/tessary-syntax)"),
            ("an include of a library that is not linked",
             {utils_cmake: "folvane_library(tessary_utils\n  SOURCES src/rc.cpp)\n"},
             "engine/tessary-utils/include/tessary/utils/rc.hpp:2: includes platform/memo/memo.hpp "
             "(platform/memo/include/platform/memo/memo.hpp) but links none of platform_memo"),
            ("a public header that includes what its library links privately",
             {utils_cmake: "folvane_library(tessary_utils\n  SOURCES src/rc.cpp\n  PRIVATE_DEPS platform_memo)\n"},
             "engine/tessary-utils/include/tessary/utils/rc.hpp:2: includes platform/memo/memo.hpp "
             "(platform/memo/include/platform/memo/memo.hpp) but links none of platform_memo publicly"),
            ("a library cycle",
             {"platform/memo/CMakeLists.txt":
                  "folvane_library(platform_memo\n  SOURCES src/memo.cpp\n  DEPS platform_runtime)\n",
              "platform/runtime/CMakeLists.txt":
                  "folvane_library(platform_runtime\n  SOURCES src/runtime.cpp\n  DEPS platform_memo)\n"},
             "platform/memo/CMakeLists.txt:1: library cycle: platform_memo <-> platform_runtime"),
            ("a folder in no layer",
             {"engine/elsewhere/CMakeLists.txt": "\nfolvane_library(stray\n  SOURCES stray.cpp)\n"},
             "engine/elsewhere/CMakeLists.txt:2: folder engine/elsewhere is in no layer"),
        ]
        for what, files, expected in cases:
            with self.subTest(what):
                tree = dict(CLEAN)
                tree.update(files)
                status, output = run(tree)
                self.assertEqual(status, 1, output)
                self.assertIn(expected, output)
                self.assertIn("check-layers: 1 finding(s)", output)

    def test_tests_may_reach_up_through_what_they_link(self):
        tree = dict(CLEAN)
        tree["platform/memo/CMakeLists.txt"] = textwrap.dedent("""\
            folvane_library(platform_memo
              SOURCES src/memo.cpp)
            folvane_test(platform_memo_tests
              SOURCES tests/memo_test.cpp
              DEPS platform_memo tessary_foundations)
            """)
        tree["platform/memo/tests/memo_test.cpp"] = '#include "tessary/foundations/value.hpp"\n'
        status, output = run(tree)
        self.assertEqual(status, 0, output)


if __name__ == "__main__":
    unittest.main()
