#!/usr/bin/env python3
"""tools/check_layers.py on small trees: what it must refuse and what it must let pass."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tools'))
import check_layers  # noqa: E402

README = '''# P

## Layout

Words.

| folder | what it holds | uses |
|---|---|---|
| `base/` | the bottom | – |
| `mid/` | the middle, `base/` in words | `base` |
| `mid/sub/` | a part with its own row | `mid` |
| `top/` | the top | `mid/sub` |
| `tests/` | anything | * |

## Next
'''


class CheckLayersTest(unittest.TestCase):
    def tree(self, files, readme=README):
        root = tempfile.mkdtemp()
        self.addCleanup(lambda: __import__('shutil').rmtree(root))
        with open(os.path.join(root, 'README.md'), 'w') as f:
            f.write(readme)
        for path, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), 'w') as f:
                f.write(text)
        return root

    def test_includes_down_and_through_uses_pass(self):
        root = self.tree({
            'base/b.h': '#pragma once\n',
            'mid/m.cpp': '#include "base/b.h"\n#include "mid/m.h"\n#include <vector>\n#include "local.h"\n',
            'mid/sub/s.cpp': '#include "mid/m.h"\n#include "base/b.h"\n',
            'top/t.cpp': '#include "mid/sub/s.h"\n#include "base/b.h"\n',
            'tests/x.cpp': '#include "top/t.h"\n',
            'build-asan/gen.cpp': '#include "top/t.h"\n',
        })
        self.assertEqual(check_layers.check(root), [])

    def test_upward_includes_fail_with_file_and_line(self):
        root = self.tree({
            'base/b.cpp': '// one\n#include "mid/m.h"\n',
            'mid/m.cpp': '#include "mid/sub/s.h"\n',
            'mid/sub/s.cpp': '#include "top/t.h"\n',
            'top/t.cpp': '#include "tests/x.h"\n',
        })
        problems = check_layers.check(root)
        self.assertEqual(len(problems), 4, problems)
        self.assertTrue(problems[0].startswith('base/b.cpp:2: base/ includes "mid/m.h" of mid/'), problems[0])

    def test_a_folder_of_sources_without_a_row_fails(self):
        root = self.tree({'newpart/n.cpp': '#include "base/b.h"\n', 'base/b.cpp': '#include "newpart/n.h"\n'})
        problems = check_layers.check(root)
        self.assertEqual(len(problems), 2, problems)
        self.assertTrue(any('newpart/ holds sources but has no row' in p for p in problems))

    def test_a_table_in_a_circle_or_naming_an_unknown_row_is_refused(self):
        circle = README.replace('| `base/` | the bottom | – |', '| `base/` | the bottom | `top` |')
        with self.assertRaisesRegex(check_layers.TableError, 'circle'):
            check_layers.check(self.tree({}, circle))
        unknown = README.replace('| `base/` | the bottom | – |', '| `base/` | the bottom | `nowhere` |')
        with self.assertRaisesRegex(check_layers.TableError, 'nowhere'):
            check_layers.check(self.tree({}, unknown))


if __name__ == '__main__':
    unittest.main()
