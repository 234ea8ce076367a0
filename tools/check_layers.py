#!/usr/bin/env python3
"""check_layers.py [ROOT]: every #include of the project runs down its layers.

The layers are the README's table under "## Layout": its first column names
a component's folders (`lcd_util/`, `platform/qt/`, ...), its last column
the components it uses (`platform`, ...; "-" or "–" for none, "*" for any).
A component may include its own headers and those of every component it
uses, directly or through another one. The longest folder that holds a file
is its component, so `platform/qt/` is a component of its own above
`platform/`.

Fails, naming file and line, when a file includes a header of a component it
does not use, when a folder with C or C++ sources has no row, or when the
table's uses run in a circle. Adding a component is adding a row.
"""
import os
import re
import sys

SOURCE_SUFFIXES = ('.c', '.cc', '.cpp', '.h', '.hpp')
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
NAMES = re.compile(r'`([^`]+)`')


class TableError(Exception):
    pass


def read_table(readme_text):
    """The README's layout table: {component: set of components it uses, or None for any}."""
    lines = readme_text.split('\n')
    try:
        start = next(i for i, line in enumerate(lines) if line.strip() == '## Layout')
    except StopIteration:
        raise TableError('the README has no "## Layout" section')
    table = {}
    header = None
    for line in lines[start + 1:]:
        if line.startswith('## '):
            break
        if not line.startswith('|'):
            if header is not None and table:
                break
            continue
        cells = [c.strip() for c in line.strip().strip('|').split('|')]
        if header is None:
            header = [c.lower() for c in cells]
            if header[-1] != 'uses':
                raise TableError('the layout table\'s last column must be "uses", got "%s"' % cells[-1])
            continue
        if set(''.join(cells)) <= set('-: '):
            continue  # the rule under the header
        folders = [n.rstrip('/') for n in NAMES.findall(cells[0])]
        uses_cell = cells[-1]
        if uses_cell == '*':
            uses = None
        elif uses_cell in ('-', '–', '—', ''):
            uses = set()
        else:
            uses = {n.rstrip('/') for n in NAMES.findall(uses_cell)}
        for folder in folders:
            table[folder] = uses
    if not table:
        raise TableError('the layout table has no rows')
    for component, uses in table.items():
        for used in uses or ():
            if used not in table:
                raise TableError('`%s` uses `%s`, which has no row' % (component, used))
    return table


def reachable(table):
    """Each component's uses, closed over the uses of what it uses; a circle is an error."""
    closed = {}

    def visit(component, path):
        if component in closed:
            return closed[component]
        if component in path:
            raise TableError('the uses run in a circle: ' + ' -> '.join(path[path.index(component):] + [component]))
        uses = table[component]
        if uses is None:
            closed[component] = None
            return None
        out = set(uses)
        for used in uses:
            below = visit(used, path + [component])
            out |= below if below is not None else set(table)
        closed[component] = out
        return out

    for component in table:
        visit(component, [])
    return closed


def component_of(path, table):
    """The component holding `path` (relative, with /), the longest folder that matches."""
    parts = path.split('/')
    for n in range(len(parts) - 1, 0, -1):
        folder = '/'.join(parts[:n])
        if folder in table:
            return folder
    return None


def source_files(root):
    for folder, dirs, files in os.walk(root):
        rel = os.path.relpath(folder, root)
        dirs[:] = sorted(d for d in dirs if not d.startswith('.') and not d.startswith('build')
                         and not (rel == '.' and d in ('CMakeFiles',)))
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.normpath(os.path.join(rel, name)).replace(os.sep, '/')


def check(root):
    """The problems found, as "file:line: message" strings."""
    with open(os.path.join(root, 'README.md'), encoding='utf-8') as f:
        table = read_table(f.read())
    allowed = reachable(table)
    problems = []
    unlisted = set()
    for path in source_files(root):
        if '/' not in path:
            continue
        own = component_of(path, table)
        if own is None:
            top = path.split('/')[0]
            if top not in unlisted:
                unlisted.add(top)
                problems.append('%s: the folder %s/ holds sources but has no row in the README\'s layout table'
                                % (path, top))
            continue
        may = allowed[own]
        with open(os.path.join(root, path), encoding='utf-8', errors='replace') as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m or '/' not in m.group(1):
                    continue
                target = m.group(1)
                theirs = component_of(target, table)
                if theirs is None:
                    if os.path.isdir(os.path.join(root, target.split('/')[0])):
                        problems.append('%s:%d: includes "%s", whose folder has no row in the layout table'
                                        % (path, number, target))
                    continue
                if theirs == own or may is None or theirs in may:
                    continue
                problems.append('%s:%d: %s/ includes "%s" of %s/, which it does not use (README, Layout)'
                                % (path, number, own, target, theirs))
    return problems


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')
    try:
        problems = check(root)
    except TableError as e:
        print('check_layers: README.md: ' + str(e), file=sys.stderr)
        return 1
    for p in problems:
        print(p, file=sys.stderr)
    if problems:
        print('check_layers: %d include(s) against the layers' % len(problems), file=sys.stderr)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
