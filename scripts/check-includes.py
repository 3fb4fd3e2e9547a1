#!/usr/bin/env python3
"""Fails when a layer includes a layer above it.

platform/ stands below the whole game: it includes nothing of src/. src/system is the
deterministic game and reaches presentation only through interfaces it declares itself: it
includes nothing of src/engine. The foundation stands below the core in the same way: it
includes nothing of src/system/core. Includes are written from the repository root or from src/, so
an include names src/ when it starts with "src/" or with one of src/'s own folders; an include
relative to its file ("../x.h") is resolved first.

Usage: check-includes.py [ROOT]   (ROOT defaults to the repository holding this script)
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCE_SUFFIXES = ('.h', '.hpp', '.inc', '.c', '.cc', '.cpp')


def resolve(root, source, name):
    """The repository path an include names, or None when it names nothing of ours."""
    relative = os.path.normpath(os.path.join(os.path.dirname(source), name))
    if os.path.exists(os.path.join(root, relative)):
        return relative
    if os.path.exists(os.path.join(root, name)):
        return os.path.normpath(name)
    if os.path.exists(os.path.join(root, 'src', name)):
        return os.path.normpath(os.path.join('src', name))
    # A file not there yet still names its layer by its first folder.
    first = name.split('/')[0]
    if first == 'src' or os.path.isdir(os.path.join(root, 'src', first)):
        return os.path.normpath(name if first == 'src' else os.path.join('src', name))
    return None


def under(path, folder):
    return path == folder or path.startswith(folder + '/')


RULES = [
    ('platform', 'src', 'platform/ includes nothing of src/'),
    ('src/system', 'src/engine', 'src/system includes nothing of src/engine'),
    ('src/system/foundation', 'src/system/core', 'the foundation includes nothing of src/system/core'),
]


def check(root):
    problems = []
    for layer, forbidden, rule in RULES:
        for folder, folders, files in os.walk(os.path.join(root, layer)):
            folders.sort()
            for file_name in sorted(files):
                if not file_name.endswith(SOURCE_SUFFIXES):
                    continue
                source = os.path.relpath(os.path.join(folder, file_name), root)
                with open(os.path.join(root, source), encoding='utf-8', errors='replace') as text:
                    for number, line in enumerate(text, 1):
                        match = INCLUDE.match(line)
                        if not match:
                            continue
                        target = resolve(root, source, match.group(1))
                        if target and under(target, forbidden):
                            problems.append(f'{source}:{number}: includes "{match.group(1)}" ({rule})')
    return problems


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..')
    root = os.path.abspath(root)
    problems = check(root)
    for problem in problems:
        print(problem, file=sys.stderr)
    if problems:
        print(f'{len(problems)} upward include(s)', file=sys.stderr)
        return 1
    print('includes: every layer stands on the layers below it')
    return 0


if __name__ == '__main__':
    sys.exit(main())
