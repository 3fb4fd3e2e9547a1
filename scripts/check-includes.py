#!/usr/bin/env python3
"""Fails when a layer includes a layer above it, or when code names our own headers as if
they were the system's.

platform/ stands below the whole game: it includes nothing of src/. src/system is the
deterministic game and reaches presentation only through interfaces it declares itself: it
includes nothing of src/engine, and neither does src/physics, which moves what is drawn through
interfaces of its own. The foundation stands below every other folder of src/system
in the same way: it includes nothing of them. Includes are written from the repository root or
from src/, so an include names src/ when it starts with "src/" or with one of src/'s own
folders; an include relative to its file ("../x.h") is resolved first.

Inside src/system the AI and the scripts stand above the battle: forces, spells, battlenet
and gamedata include nothing of ai or scripting, ai nothing of scripting, and core reaches ai and
scripting only from the files that own them. The few files that must reach up today are listed
below with their reasons; any other include of those folders from those layers is refused.

Our own headers are included with quotes: <engine/...> compiles too, as src/ is on the include
path, but it hides a layer's include from this check and from the reader. An angle-bracket
include whose first folder is one of the repository's or of src/'s own is refused in every
folder of code (the data folders below tests/ hold inputs, not code, and are passed over).

Usage: check-includes.py [ROOT]   (ROOT defaults to the repository holding this script)
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
ANGLE_INCLUDE = re.compile(r'^\s*#\s*include\s*<([^>]+)>')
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


# (layer, forbidden folder, folder inside it that stays allowed, rule)
RULES = [
    ('platform', 'src', None, 'platform/ includes nothing of src/'),
    ('src/system', 'src/engine', None, 'src/system includes nothing of src/engine'),
    ('src/physics', 'src/engine', None, 'src/physics includes nothing of src/engine'),
    ('src/system/foundation', 'src/system', 'src/system/foundation',
     'the foundation includes nothing of the rest of src/system'),
]

AI = 'src/system/ai'
SCRIPTING = 'src/system/scripting'

# (layers, folders above them, the files that may reach those folders and why, rule)
BOUNDED_RULES = [
    (['src/system/forces', 'src/system/spells', 'src/system/battlenet', 'src/system/gamedata'],
     [AI, SCRIPTING], {
         'src/system/forces/players/Player.cpp':
             'a player saves its battle AI with it and makes it again from its save',
         'src/system/gamedata/MapData.h':
             "the battle set-up holds the scripts it names until the core takes them over",
     }, 'the battle includes nothing of ai or scripting'),
    (['src/system/ai'], [SCRIPTING], {}, 'ai includes nothing of scripting'),
    (['src/system/core'], [AI, SCRIPTING], {
        'src/system/core/Core.h': 'the core owns the scripting module',
        'src/system/core/CoreScripts.cpp': "the core makes the set-up's scripts by their kind",
        'src/system/core/CoreLevel.cpp': 'the level set-up runs the scripts it made',
        'src/system/core/CoreAI.cpp':
            "the core makes each computer player's AI, deploys it and links a loaded one again",
        'src/system/core/CoreFrame.cpp': "the core's AI job steps every computer player's AI",
        'src/system/core/BattleReport.cpp': "the battle report names each AI's mode and armies",
        'src/system/core/ConsoleCommands.cpp': "the console's ForceAI command orders the AI",
    }, 'core reaches ai and scripting only from the files that own them'),
]

# The folders of code; the angle-bracket rule holds in all of them.
CODE_FOLDERS = ['platform', 'src', 'host', 'tools', 'fuzz', 'bench', 'tests']


def sources(root, layer):
    """The repository paths of the source files below the layer, in a fixed order."""
    for folder, folders, files in os.walk(os.path.join(root, layer)):
        folders.sort()
        if layer == 'tests':
            folders[:] = [name for name in folders if name != 'data']
        for file_name in sorted(files):
            if file_name.endswith(SOURCE_SUFFIXES):
                yield os.path.relpath(os.path.join(folder, file_name), root)


def lines(root, source):
    with open(os.path.join(root, source), encoding='utf-8', errors='replace') as text:
        yield from enumerate(text, 1)


def own_folders(root):
    """The first folders an include of ours may start with: the repository's and src/'s."""
    names = set()
    for base in (root, os.path.join(root, 'src')):
        if os.path.isdir(base):
            names.update(name for name in os.listdir(base)
                         if os.path.isdir(os.path.join(base, name)) and not name.startswith('.'))
    return names


def layer_problems(root):
    problems = []
    for layer, forbidden, allowed, rule in RULES:
        for source in sources(root, layer):
            for number, line in lines(root, source):
                match = INCLUDE.match(line)
                if not match:
                    continue
                target = resolve(root, source, match.group(1))
                if target and under(target, forbidden) and not (allowed and under(target, allowed)):
                    problems.append((source, number, f'includes "{match.group(1)}" ({rule})'))
    return problems


def bounded_problems(root):
    problems = []
    for layers, above, allowed, rule in BOUNDED_RULES:
        for layer in layers:
            for source in sources(root, layer):
                if source in allowed:
                    continue
                for number, line in lines(root, source):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    target = resolve(root, source, match.group(1))
                    if target and any(under(target, folder) for folder in above):
                        problems.append((source, number, f'includes "{match.group(1)}" ({rule})'))
    return problems


def angle_problems(root):
    problems = []
    folders = own_folders(root)
    for layer in CODE_FOLDERS:
        for source in sources(root, layer):
            for number, line in lines(root, source):
                match = ANGLE_INCLUDE.match(line)
                if match and match.group(1).split('/')[0] in folders:
                    problems.append((source, number, f'includes <{match.group(1)}> '
                                     '(our own headers are included with quotes)'))
    return problems


def check(root):
    """Every refused include as "path:line: why", by file and line."""
    found = sorted(layer_problems(root) + bounded_problems(root) + angle_problems(root))
    return [f'{source}:{number}: {why}' for source, number, why in found]


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..')
    root = os.path.abspath(root)
    problems = check(root)
    for problem in problems:
        print(problem, file=sys.stderr)
    if problems:
        print(f'{len(problems)} refused include(s)', file=sys.stderr)
        return 1
    print('includes: every layer stands on the layers below it')
    return 0


if __name__ == '__main__':
    sys.exit(main())
