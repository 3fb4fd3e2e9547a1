#!/usr/bin/env python3
"""Fails when an object file of the simulation imports a math function of the C library outside
the ones IEEE 754 makes exact everywhere (square root, fabs, floor, ceil, trunc, fmod, remainder).

The others (sine, cosine, atan2, pow, ...) round their last bits differently between C libraries
and between versions of one, so a battle would drift apart between two machines; the simulation
calls its own (src/system/foundation/math/Transcendental.h) instead. Functions outside math.h
(strtod, rand, the stream calls) are not this check's concern.

Usage: check-imports.py PATH...   (object files, folders searched for *.o, or a CMake build
folder, whose simulation objects are checked: src/system and src/physics)
"""
import os
import re
import subprocess
import sys

ALLOWED = {'sqrt', 'fabs', 'floor', 'ceil', 'trunc', 'fmod', 'remainder'}
MATH = '''acos asin atan atan2 cos sin tan sincos acosh asinh atanh cosh sinh tanh exp exp2 exp10
expm1 pow10 frexp ilogb ldexp log log10 log1p log2 logb modf scalb scalbn scalbln significand cbrt
fabs hypot pow sqrt erf erfc lgamma lgamma_r gamma tgamma j0 j1 jn y0 y1 yn ceil floor nearbyint
rint lrint llrint round lround llround roundeven trunc fmod remainder drem remquo copysign nan
nextafter nexttoward nextup nextdown fdim fmax fmin fma finite isinf isnan'''.split()
REFUSED = {base + suffix for base in MATH if base not in ALLOWED for suffix in ('', 'f', 'l')}
ALLOWED_NAMES = {base + suffix for base in ALLOWED for suffix in ('', 'f', 'l')}
# The C library's internal entry points of the same functions (finite-math and vector forms).
INTERNAL = re.compile(r'^(__\w+_finite|_ZGV\w+)$')


def simulation_folders(build):
    """The object folders of src/system's and src/physics's libraries in a CMake build folder."""
    top = os.path.join(build, 'CMakeFiles')
    return [os.path.join(top, n) for n in sorted(os.listdir(top))
            if n.endswith('.dir') and (n.startswith('src_system_') or n == 'src_physics.dir')]


def objects(paths):
    for path in paths:
        if os.path.isdir(os.path.join(path, 'CMakeFiles')):
            yield from objects(simulation_folders(path))
        elif os.path.isdir(path):
            for folder, _, names in sorted(os.walk(path)):
                yield from (os.path.join(folder, n) for n in sorted(names) if n.endswith('.o'))
        else:
            yield path


def imports(paths):
    """(object file, imported name) for every undefined symbol of the files, in one nm run."""
    if not paths:
        return []
    out = subprocess.run(['nm', '-u', '-A', '--format=posix'] + paths, capture_output=True, text=True)
    if out.returncode != 0:
        raise RuntimeError(f'nm failed: {out.stderr.strip()}')
    result = []
    for line in out.stdout.splitlines():
        where, _, rest = line.partition(': ')
        if rest:
            result.append((where, rest.split()[0].split('@')[0]))
    return result


def main(argv):
    if len(argv) < 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    paths = list(objects(argv[1:]))
    found = len(paths)
    refused = 0
    for path, name in imports(paths):
        if name in REFUSED or (INTERNAL.match(name) and name not in ALLOWED_NAMES):
            print(f'{path}: imports {name} from the C library; call SimMath:: (Transcendental.h) instead')
            refused += 1
    if found == 0:
        print('no object files found under ' + ' '.join(argv[1:]), file=sys.stderr)
        return 2
    if refused:
        print(f'{refused} refused import(s)')
        return 1
    print(f'imports: {found} objects of the simulation call no C-library math outside the exact set')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
