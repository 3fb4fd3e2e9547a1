#!/usr/bin/env python3
"""Fails when a shared library exports more than the classes meant for the host.

libvarandels.so is built with hidden visibility and exports only what VARANDELS_API marks: the
facade and the scene classes listed below. Instantiations of the C++ library's own templates
keep the default visibility that the C++ library gives them; they are allowed.

Usage: check-exports.py LIBRARY
"""
import re
import subprocess
import sys

EXPORTED_CLASSES = {
    'CPublicFunctionality', 'CVarandelsPublicFunctionality',
    'CMesh', 'CTerrain', 'CTerrainMesh', 'CMasterUnitBase', 'CMasterUnit', 'CMasterUnitCommonized',
    'CHierarchyMesh', 'CPointLightSphere', 'SEffectLinkedToUnitInfo',
    # the host's battle report entries
    'VarandelsGetBattleReport', 'VarandelsGetStateHash', 'VarandelsSetRandomSeed',
    # the host's network game and message entries
    'VarandelsOpenNetworkGame', 'VarandelsRunNetworkLobby', 'VarandelsPollNetwork', 'VarandelsCloseNetworkGame',
    'VarandelsGetMessageCount', 'VarandelsGetMessage',
    # the host's mission battle entries
    'VarandelsRunMissionBattle', 'VarandelsGetObjectiveCount', 'VarandelsGetObjective',
    'VarandelsGetScriptRequestCount', 'VarandelsGetScriptRequest', 'VarandelsSetWindowProcedure',
    # the host's campaign entries
    'VarandelsStartCampaign', 'VarandelsTakeOnOffers', 'VarandelsStartCampaignBattle', 'VarandelsLeaveBattle',
    'VarandelsSaveCampaign', 'VarandelsLoadCampaign', 'VarandelsGetCampaignReport',
    'VarandelsGetCampaignFormCount', 'VarandelsGetCampaignForm', 'VarandelsGetCampaignRelicCount',
    'VarandelsGetCampaignRelic', 'VarandelsGetCampaignBandCount', 'VarandelsGetCampaignBand',
    'VarandelsGetCampaignStateHash', 'VarandelsGetCampaignBattleFormCount', 'VarandelsGetCampaignBattleForm',
    'VarandelsPlayRecordedOrders',
}
RUNTIME_SCOPES = {'std', '__gnu_cxx', '__cxxabiv1'}
LINKER_SYMBOLS = {'_init', '_fini', '_edata', '_end', '__bss_start'}
PREFIXES = re.compile(r'^(?:(?:typeinfo name|typeinfo|vtable|VTT|construction vtable|guard variable'
                      r'|non-virtual thunk to|virtual thunk to) for |(?:non-)?virtual thunk to )+')
FIRST_NAME = re.compile(r'[A-Za-z_][A-Za-z0-9_]*')


def without_return_type(symbol):
    """A function template's symbol demangles with its return type first ("void std::f<int>(int)");
    the name is what follows the last space outside angle brackets before the parameters."""
    depth = 0
    last_space = -1
    for i, c in enumerate(symbol):
        if c == '<':
            depth += 1
        elif c == '>':
            depth -= 1
        elif c == '(' and depth == 0:
            break
        elif c == ' ' and depth == 0:
            last_space = i
    # A conversion operator's space ("X::operator int()") is part of its name.
    if last_space < 0 or symbol[:last_space].endswith('operator'):
        return symbol
    return symbol[last_space + 1:]


def owner(symbol):
    """The outermost name of a demangled symbol: its namespace, class or function."""
    match = FIRST_NAME.match(without_return_type(PREFIXES.sub('', symbol)))
    return match.group(0) if match else symbol


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    listing = subprocess.run(['nm', '-D', '--defined-only', '-C', sys.argv[1]], check=True,
                             capture_output=True, text=True).stdout
    unexpected = []
    exported = set()
    for line in listing.splitlines():
        parts = line.split(' ', 2)
        if len(parts) < 3:
            continue
        symbol = parts[2]
        name = owner(symbol)
        if name in EXPORTED_CLASSES:
            exported.add(name)
            continue
        if name in LINKER_SYMBOLS or name in RUNTIME_SCOPES:
            continue
        unexpected.append(symbol)
    for symbol in unexpected:
        print(f'exported: {symbol}', file=sys.stderr)
    if unexpected:
        print(f'{len(unexpected)} symbol(s) exported that are not meant for the host', file=sys.stderr)
        return 1
    print(f'exports: only the classes meant for the host ({", ".join(sorted(exported))})')
    return 0


if __name__ == '__main__':
    sys.exit(main())
