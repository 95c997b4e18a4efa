#!/usr/bin/env python3
"""Writes the binary property-list fixtures of the tests into autotests/data/plist.

    python3 tools/plist/generate.py

Keyed archives are laid out as a keyed archiver writes them: "$objects" holds the archived
objects (index 0 is "$null"), dictionaries and arrays refer to their members by UID, and each
archived object names a class description whose "$classes" run from the most specific class
on. The files are committed; the tests read them and need no Python.
"""

import datetime
import plistlib
from pathlib import Path

OUTPUT = Path(__file__).resolve().parents[2] / 'autotests/data/plist'

DICTIONARY = ('NSDictionary', 'NSObject')
MUTABLE_DICTIONARY = ('NSMutableDictionary', 'NSDictionary', 'NSObject')
ARRAY = ('NSArray', 'NSObject')
MUTABLE_ARRAY = ('NSMutableArray', 'NSArray', 'NSObject')


class Archive:
    """The "$objects" of a keyed archive under construction."""

    def __init__(self):
        self.objects = ['$null']
        self.class_uids = {}

    def reserve(self):
        """A UID whose object is set later, so that an object can refer to itself."""
        self.objects.append(None)
        return plistlib.UID(len(self.objects) - 1)

    def put(self, uid, obj):
        self.objects[uid.data] = obj
        return uid

    def add(self, obj):
        return self.put(self.reserve(), obj)

    def class_uid(self, classes):
        if classes not in self.class_uids:
            self.class_uids[classes] = self.add({'$classname': classes[0], '$classes': list(classes)})
        return self.class_uids[classes]

    def dictionary(self, items, classes=DICTIONARY, uid=None):
        """An archived dictionary; values that are UIDs are used as they are."""
        uid = uid or self.reserve()
        keys = [self.value(key) for key in items]
        values = [self.value(value) for value in items.values()]
        return self.put(uid, {'NS.keys': keys, 'NS.objects': values, '$class': self.class_uid(classes)})

    def array(self, elements, classes=ARRAY, uid=None):
        uid = uid or self.reserve()
        values = [self.value(value) for value in elements]
        return self.put(uid, {'NS.objects': values, '$class': self.class_uid(classes)})

    def value(self, value):
        if isinstance(value, plistlib.UID):
            return value
        if isinstance(value, dict):
            return self.dictionary(value)
        if isinstance(value, list):
            return self.array(value)
        return self.add(value)

    def write(self, name, root):
        write(name, {
            '$version': 100000,
            '$archiver': 'NSKeyedArchiver',
            '$top': {'root': root},
            '$objects': self.objects,
        })


def write(name, value):
    (OUTPUT / name).write_bytes(plistlib.dumps(value, fmt=plistlib.FMT_BINARY))


def archive(name, build):
    """An archive whose root is what @p build returns for a fresh archive."""
    objects = Archive()
    objects.write(name, build(objects))


def reservation(objects):
    return objects.value({
        '@type': 'FlightReservation',
        'reservationNumber': 'XKCD42',
        'underName': {'@type': 'Person', 'name': 'Erika Mustermann'},
        'reservationFor': {
            '@type': 'Flight',
            'flightNumber': '1234',
            'airline': {'@type': 'Airline', 'iataCode': 'LH'},
            'departureAirport': {'@type': 'Airport', 'iataCode': 'TXL'},
            'arrivalAirport': {'@type': 'Airport', 'iataCode': 'MUC'},
            'departureTime': '2024-03-02T08:30:00+01:00',
        },
    })


def untyped(objects):
    return objects.value({'title': 'Trip to Munich', 'legs': ['TXL', 'MUC'], 'count': 2})


def nested_typed(objects):
    event = objects.dictionary({'@type': 'Event', 'name': 'Concert'}, MUTABLE_DICTIONARY)
    hotel = objects.dictionary({
        '@type': 'LodgingReservation',
        'reservationFor': {'@type': 'LodgingBusiness', 'name': 'Hotel Seeblick'},
    }, MUTABLE_DICTIONARY)
    items = objects.array([event, hotel], MUTABLE_ARRAY)
    meta = objects.dictionary({'version': 2, 'source': 'app'}, MUTABLE_DICTIONARY)
    return objects.dictionary({'meta': meta, 'items': items}, MUTABLE_DICTIONARY)


def scalars(objects):
    return objects.value({
        '@type': 'Thing',
        'real': 1.5,
        'date': datetime.datetime(2024, 3, 2, 8, 30),
        'flag': True,
        'small': 7,
        'negative': -7,
        'big': 2 ** 40,
        'huge': 2 ** 63 + 5,
        'link': objects.add({'NS.relative': objects.add('https://example.com/'),
                             '$class': objects.class_uid(('NSURL', 'NSObject'))}),
    })


def cyclic(objects):
    root = objects.reserve()
    return objects.dictionary({'name': 'loop', 'self': root}, uid=root)


def deep(objects):
    inner = objects.value({'end': 'bottom'})
    for _ in range(79):
        inner = objects.dictionary({'next': inner})
    return inner


def dangling(objects):
    return objects.dictionary({'name': 'lost', 'target': plistlib.UID(999)})


def array_root(objects):
    return objects.value([{'@type': 'Event', 'name': 'Concert'}])


def shared(objects):
    # Each level holds the one below twice: 2^20 leaves from a few hundred bytes.
    inner = objects.value('leaf')
    for _ in range(20):
        inner = objects.array([inner, inner])
    return inner


def repeated_text(objects):
    # Every element names the same long string: decoding it for each would cost their product.
    text = objects.value('x' * 20000)
    return objects.array([text] * 20000)


def wide_shared(objects):
    # One archived array whose dictionary holds 2,000 more keys before its members, named from
    # 2,000 places: searching its keys at each would cost their product.
    leaf = objects.add('v')
    keys = {'!%04d' % i: leaf for i in range(2000)}
    wide = objects.add(dict(keys, **{'$class': objects.class_uid(ARRAY), 'NS.objects': []}))
    return objects.array([wide] * 2000)


def main():
    OUTPUT.mkdir(parents=True, exist_ok=True)
    archive('reservation-archive.plist', reservation)
    archive('untyped-archive.plist', untyped)
    archive('nested-typed-archive.plist', nested_typed)
    archive('scalars-archive.plist', scalars)
    archive('cyclic-archive.plist', cyclic)
    archive('deep-archive.plist', deep)
    archive('dangling-uid-archive.plist', dangling)
    archive('array-root-archive.plist', array_root)
    archive('shared-archive.plist', shared)
    archive('repeated-text-archive.plist', repeated_text)
    archive('wide-shared-archive.plist', wide_shared)
    write('plain-dictionary.plist', {
        'name': 'Erika',
        'city': 'äöü',
        'long': 'A string longer than fifteen bytes',
        'data': b'\x00\x01\xfe\xff',
        'yes': True,
        'no': False,
        'byte': 200,
        'short': 40000,
        'word': 3000000000,
        'negative': -2,
        'list': list(range(20)),
    })
    write('many-objects.plist', ['item %d' % i for i in range(300)])


if __name__ == '__main__':
    main()
