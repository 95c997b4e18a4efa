#!/usr/bin/env python3
"""Makes the FCB oracle fixtures: random values of every document kind and of whole records,
encoded by Erlang/OTP's asn1 application from tools/fcb/oracle/fcb.asn as unaligned PER and as
JER (JSON), written to autotests/data/fcb/oracle.json.

    python3 tools/fcb/oracle/generate.py

Needs erlc and escript with the asn1 application (Debian: apt-get install erlang-base
erlang-asn1); the tests only read the committed output. The values come from a fixed seed, so
the output changes only with the module or this script.
"""

import json
import random
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

HERE = Path(__file__).resolve().parent
ROOT = HERE.parents[2]
MODULE = HERE / 'fcb.asn'
OUTPUT = ROOT / 'autotests/data/fcb/oracle.json'

DOCUMENT_KINDS = ['ReservationData', 'CarCarriageReservationData', 'OpenTicketData', 'PassData', 'VoucherData',
                  'CustomerCardData', 'CountermarkData', 'ParkingGroundData', 'FIPTicketData', 'StationPassageData',
                  'ExtensionData', 'DelayConfirmation']
FIXTURES_PER_KIND = 12
RECORDS = 24
# Chance that an optional or default component is present, cycled through the fixtures.
PRESENCE = [0.0, 0.25, 0.5, 0.75, 1.0]
MAX_DEPTH = 7
SEED = 9183


# --- A parser for the subset of ASN.1 that the module uses ---------------------------------

TOKEN = re.compile(r'\s+|--[^\n]*|(?P<token>::=|\.\.\.|\.\.|-?\d+|"[^"]*"|[A-Za-z][\w-]*|[{}(),])')


def tokenize(text):
    tokens, position = [], 0
    while position < len(text):
        match = TOKEN.match(text, position)
        if not match:
            raise SystemExit(f'{MODULE.name}: cannot read "{text[position:position + 20]}"')
        if match.group('token'):
            tokens.append(match.group('token'))
        position = match.end()
    return tokens


class Parser:
    def __init__(self, tokens):
        self.tokens, self.position = tokens, 0

    def peek(self):
        return self.tokens[self.position]

    def take(self, expected=None):
        token = self.tokens[self.position]
        if expected is not None and token != expected:
            raise SystemExit(f'{MODULE.name}: expected "{expected}", found "{token}"')
        self.position += 1
        return token

    def module(self):
        self.take()
        for word in ('DEFINITIONS', 'AUTOMATIC', 'TAGS', '::=', 'BEGIN'):
            self.take(word)
        types = {}
        while self.peek() != 'END':
            name = self.take()
            self.take('::=')
            types[name] = self.type()
        return types

    def type(self):
        token = self.take()
        if token == 'SEQUENCE' and self.peek() == 'OF':
            self.take()
            return ('list', self.type())
        if token == 'SEQUENCE':
            return ('sequence', self.components())
        if token == 'CHOICE':
            return ('choice', [(name, kind) for name, kind, _ in self.components()])
        if token == 'ENUMERATED':
            return ('enum', self.enumeration())
        if token == 'INTEGER':
            return ('integer', self.bounds())
        if token == 'IA5String':
            return ('ia5', self.size())
        if token == 'OCTET':
            self.take('STRING')
            return ('octets',)
        if token in ('BOOLEAN', 'UTF8String'):
            return (token,)
        return ('ref', token)

    def bounds(self):
        if self.peek() != '(':
            return None
        self.take('(')
        low = int(self.take())
        self.take('..')
        high = int(self.take())
        self.take(')')
        return low, high

    def size(self):
        if self.peek() != '(':
            return None
        self.take('(')
        self.take('SIZE')
        self.take('(')
        low = high = int(self.take())
        if self.peek() == '..':
            self.take()
            high = int(self.take())
        self.take(')')
        self.take(')')
        return low, high

    def components(self):
        self.take('{')
        components = []
        while True:
            if self.peek() == '...':
                self.take()
            else:
                name = self.take()
                kind = self.type()
                presence = 'required'
                if self.peek() == 'OPTIONAL':
                    self.take()
                    presence = 'optional'
                elif self.peek() == 'DEFAULT':
                    self.take()
                    self.take()
                    presence = 'default'
                components.append((name, kind, presence))
            if self.take() == '}':
                return components

    def enumeration(self):
        self.take('{')
        values = []
        while True:
            token = self.take()
            if token != '...':
                values.append(token)
                if self.peek() == '(':
                    self.take()
                    self.take()
                    self.take(')')
            if self.take() == '}':
                return values


# --- Random values as Erlang terms ----------------------------------------------------------

TEXT_CHARACTERS = 'abcXYZ019 -/.äöüßéèñ€日本語'


class Values:
    def __init__(self, types, rng):
        self.types, self.rng = types, rng

    def value(self, kind, presence, depth, in_list=False):
        rng = self.rng
        tag = kind[0]
        if tag == 'ref':
            return self.value(self.types[kind[1]], presence, depth, in_list)
        if tag == 'sequence':
            members = []
            for name, component, mode in kind[1]:
                if mode != 'required' and (depth >= MAX_DEPTH or rng.random() >= presence):
                    continue
                members.append(f"'{name}' => {self.value(component, presence, depth + 1)}")
            return '#{' + ', '.join(members) + '}'
        if tag == 'choice':
            name, alternative = rng.choice(kind[1])
            return f"{{'{name}', {self.value(alternative, presence, depth + 1)}}}"
        if tag == 'list':
            count = 0 if depth >= MAX_DEPTH else rng.choice([0, 1, 1, 2, 3] if presence < 1 else [1, 2])
            return '[' + ', '.join(self.value(kind[1], presence, depth + 1, True) for _ in range(count)) + ']'
        if tag == 'enum':
            return f"'{rng.choice(kind[1])}'"
        if tag == 'integer':
            return str(self.integer(kind[1], in_list))
        if tag == 'BOOLEAN':
            return rng.choice(['true', 'false'])
        if tag == 'ia5':
            low, high = kind[1] or (0, 10)
            characters = [rng.randint(32, 126) for _ in range(rng.randint(low, high))]
            return '[' + ','.join(map(str, characters)) + ']'
        if tag == 'UTF8String':
            text = ''.join(rng.choice(TEXT_CHARACTERS) for _ in range(rng.randint(0, 8)))
            return '<<' + ','.join(map(str, text.encode('utf-8'))) + '>>'
        if tag == 'octets':
            return '<<' + ','.join(str(rng.randint(0, 255)) for _ in range(rng.randint(0, 8))) + '>>'
        raise SystemExit(f'no values for {kind}')

    def integer(self, bounds, in_list):
        rng = self.rng
        if bounds:
            low, high = bounds
            return rng.choice([low, high]) if rng.random() < 0.2 else rng.randint(low, high)
        # Lists of numbers hold 32 bits; single numbers 64, kept within what JSON numbers carry exactly.
        limit = 2 ** 31 if in_list or rng.random() < 0.5 else 2 ** 52
        return rng.randint(-limit, limit - 1)


def generate_terms(types):
    rng = random.Random(SEED)
    values = Values(types, rng)
    terms = []
    for kind in DOCUMENT_KINDS:
        for i in range(FIXTURES_PER_KIND):
            terms.append((kind, values.value(('ref', kind), PRESENCE[i % len(PRESENCE)], 0)))
    for i in range(RECORDS):
        terms.append(('UicRailTicketData', values.value(('ref', 'UicRailTicketData'), PRESENCE[i % len(PRESENCE)], 0)))
    return terms


# --- Encoding with Erlang -------------------------------------------------------------------

def encode(terms):
    for tool in ('erlc', 'escript'):
        if not shutil.which(tool):
            raise SystemExit(f'{tool} not found: install Erlang/OTP with the asn1 application '
                             '(apt-get install erlang-base erlang-asn1)')
    with tempfile.TemporaryDirectory() as directory:
        work = Path(directory)
        # erlc names the Erlang module after the file.
        shutil.copy(MODULE, work / 'FcbOracle.asn')
        shutil.copy(HERE / 'jsx.erl', work / 'jsx.erl')
        subprocess.run(['erlc', '-buper', '+jer', '+maps', 'FcbOracle.asn'], cwd=work, check=True)
        subprocess.run(['erlc', 'jsx.erl'], cwd=work, check=True)
        (work / 'values.terms').write_text(''.join(f"{{'{kind}', {value}}}.\n" for kind, value in terms), encoding='utf-8')
        subprocess.run(['escript', str(HERE / 'encode.escript'), str(work), str(work / 'values.terms'), str(work / 'encoded.txt')],
                       check=True)
        lines = (work / 'encoded.txt').read_text(encoding='utf-8').splitlines()
    if len(lines) != len(terms):
        raise SystemExit(f'{len(terms)} values, but {len(lines)} encodings')
    return [line.split('\t', 1) for line in lines]


def main():
    types = Parser(tokenize(MODULE.read_text(encoding='utf-8'))).module()
    terms = generate_terms(types)
    encoded = encode(terms)
    fixtures = []
    for (kind, _), (uper, jer) in zip(terms, encoded):
        fixtures.append(json.dumps({'type': kind, 'uper': uper.lower(), 'value': json.loads(jer)},
                                   ensure_ascii=False, separators=(',', ':')))
    header = ('{"generatedBy":"tools/fcb/oracle/generate.py from tools/fcb/oracle/fcb.asn; '
              'regenerate with: python3 tools/fcb/oracle/generate.py",')
    OUTPUT.write_text(header + '\n"fixtures":[\n' + ',\n'.join(fixtures) + '\n]}\n', encoding='utf-8')
    print(f'wrote {len(fixtures)} fixtures to {OUTPUT.relative_to(ROOT)}')


if __name__ == '__main__':
    sys.exit(main())
