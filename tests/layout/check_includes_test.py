#!/usr/bin/env python3
"""The include check refuses each upward include into the AI and the scripts, planted in a copy
of the repository's code made for each run, and lets the tree as it stands and the owners'
includes pass."""
import importlib.util
import os
import shutil
import sys
import tempfile
import unittest

# Nothing is written into the tree, not even the check's byte code.
sys.dont_write_bytecode = True

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), '..', '..'))
SPEC = importlib.util.spec_from_file_location('check_includes',
                                              os.path.join(ROOT, 'scripts', 'check-includes.py'))
check_includes = importlib.util.module_from_spec(SPEC)
SPEC.loader.exec_module(check_includes)

AI_HEADER = 'system/ai/battleai/Level0AI.h'
SCRIPT_HEADER = 'system/scripting/ScriptBase.h'
BATTLE_RULE = 'the battle includes nothing of ai or scripting'
AI_RULE = 'ai includes nothing of scripting'
CORE_RULE = 'core reaches ai and scripting only from the files that own them'

# (the planted file, what it includes, the rule that refuses it)
REFUSED = [(f'src/system/{layer}/Planted.cpp', header, BATTLE_RULE)
           for layer in ('forces', 'spells', 'battlenet', 'gamedata')
           for header in (AI_HEADER, SCRIPT_HEADER)] + [
    ('src/system/ai/armies/Planted.cpp', SCRIPT_HEADER, AI_RULE),
    ('src/system/ai/armies/Planted.cpp', '../../scripting/ScriptBase.h', AI_RULE),
    ('src/system/core/Planted.cpp', AI_HEADER, CORE_RULE),
    ('src/system/core/Planted.cpp', SCRIPT_HEADER, CORE_RULE),
    # A listed owner of one layer is no owner in another.
    ('src/system/forces/players/Player.h', AI_HEADER, BATTLE_RULE),
]

# Downward includes, and an owner's further include of the layer it owns.
ALLOWED = [
    ('src/system/scripting/Planted.cpp', AI_HEADER),
    ('src/system/ai/armies/Planted.cpp', 'system/forces/forms/Form.h'),
    ('src/system/core/CoreAI.cpp', 'system/ai/battleai/BattleAIFight.h'),
]


class PlantedIncludes(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.copy = tempfile.mkdtemp(prefix='check-includes-')
        sources = shutil.ignore_patterns('*.tsv', '*.md', '*.txt')
        for folder in ('src', 'platform'):
            shutil.copytree(os.path.join(ROOT, folder), os.path.join(cls.copy, folder),
                            ignore=sources)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.copy)

    def check_with(self, source, header):
        """The check's answer with the include planted in source, which is put back after."""
        path = os.path.join(self.copy, source)
        before = None
        if os.path.exists(path):
            with open(path, encoding='utf-8') as text:
                before = text.read()
        with open(path, 'a', encoding='utf-8') as text:
            text.write(f'#include "{header}"\n')
        try:
            return check_includes.check(self.copy)
        finally:
            if before is None:
                os.remove(path)
            else:
                with open(path, 'w', encoding='utf-8') as text:
                    text.write(before)

    def test_the_copy_as_it_stands_passes(self):
        self.assertEqual(check_includes.check(self.copy), [])

    def test_each_upward_include_is_refused_by_its_rule(self):
        for source, header, rule in REFUSED:
            with self.subTest(source=source, header=header):
                problems = self.check_with(source, header)
                self.assertEqual(len(problems), 1, problems)
                self.assertTrue(problems[0].startswith(f'{source}:'), problems)
                self.assertIn(f'"{header}" ({rule})', problems[0])

    def test_downward_and_owned_includes_pass(self):
        for source, header in ALLOWED:
            with self.subTest(source=source, header=header):
                self.assertEqual(self.check_with(source, header), [])


if __name__ == '__main__':
    unittest.main(verbosity=2)
