// Invariants of the written tables, read back as the library reads them. The library's own test
// checks the same on the compiled-in copy.

import {compareBytes, fail} from './binary.mjs';

function rows(bytes, size, what)
{
    if (bytes.length % size !== 0) {
        fail(`${what}: ${bytes.length} bytes are no whole number of ${size}-byte rows`);
    }
    const result = [];
    for (let i = 0; i < bytes.length; i += size) {
        result.push(bytes.subarray(i, i + size));
    }
    return result;
}

function ascending(keys, compare, what)
{
    keys.forEach((key, i) => {
        if (i > 0 && compare(keys[i - 1], key) >= 0) {
            fail(`${what}: keys not strictly ascending at row ${i}`);
        }
    });
}

const isAlphaId = (value, letters) => {
    for (let i = 0; i < letters; ++i) {
        const field = (value >> (5 * i)) & 31;
        if (field < 1 || field > 26) {
            return false;
        }
    }
    return value >> (5 * letters) === 0;
};

const isCountryText = (b, zeroAllowed) => (zeroAllowed && b[0] === 0 && b[1] === 0)
    || (b[0] >= 65 && b[0] <= 90 && b[1] >= 65 && b[1] <= 90);

function checkKnowledgeDb(t)
{
    const {countries, airports} = t;
    const countryRows = rows(countries, 8, 'countries');
    ascending(countryRows.map((r) => r.readUInt16LE(0)), (a, b) => a - b, 'countries');
    for (const r of countryRows) {
        if (!isAlphaId(r.readUInt16LE(0), 2) || r[2] > 2 || r[3] !== 0 || (r.readUInt32LE(4) & ~0x3fff) !== 0) {
            fail(`countries: bad row ${r.toString('hex')}`);
        }
    }
    const airportRows = rows(airports, 12, 'airports');
    if (airportRows.length > 0xffff) {
        fail('airports: more rows than 16-bit row numbers reach');
    }
    ascending(airportRows.map((r) => r.readUInt16LE(0)), (a, b) => a - b, 'airports');
    for (const r of airportRows) {
        const country = r.readUInt16LE(2);
        const lon = r.readFloatLE(4);
        const lat = r.readFloatLE(8);
        if (!isAlphaId(r.readUInt16LE(0), 3) || (country !== 0 && !isAlphaId(country, 2))
            || !(Math.abs(lon) <= 180) || !(Math.abs(lat) <= 90)) {
            fail(`airports: bad row ${r.toString('hex')}`);
        }
    }
    checkAirportNames(t, airportRows.length);
    checkStations(t);
}

const isFiveAlpha = (value) => {
    for (let i = 0; i < 5; ++i, value = Math.floor(value / 27)) {
        if (value % 27 === 0) {
            return false;
        }
    }
    return value === 0;
};

const isVrCode = (value) => {
    const fields = [18, 12, 6, 0].map((shift) => (value >> shift) & 63);
    const letters = fields.findIndex((f) => f === 0);
    const count = letters < 0 ? 4 : letters;
    return (value >> 24) === 0 && count >= 2 && fields.every((f, i) => (i < count ? f >= 1 && f <= 26 : f === 0));
};

const isStationNumber = (value) => value >= 1000000 && value <= 9999999;

// Station rows: both coordinates in range or both NaN, a country or none, zero padding.
function checkStations(t)
{
    const stationRows = rows(t.stations, 12, 'stations');
    if (stationRows.length > 0xffff) {
        fail('stations: more rows than 16-bit row numbers reach');
    }
    for (const r of stationRows) {
        const lon = r.readFloatLE(0);
        const lat = r.readFloatLE(4);
        const country = r.readUInt16LE(8);
        const position = (Math.abs(lon) <= 180 && Math.abs(lat) <= 90) || (Number.isNaN(lon) && Number.isNaN(lat));
        if (!position || (country !== 0 && !isAlphaId(country, 2)) || r.readUInt16LE(10) !== 0) {
            fail(`stations: bad row ${r.toString('hex')}`);
        }
    }
    const keyIndex = (bytes, keyBytes, isKey, what) => {
        const indexRows = rows(bytes, keyBytes + 2, what);
        ascending(indexRows.map((r) => r.readUIntLE(0, keyBytes)), (a, b) => a - b, what);
        for (const r of indexRows) {
            if (!isKey(r.readUIntLE(0, keyBytes)) || r.readUInt16LE(keyBytes) >= stationRows.length) {
                fail(`${what}: bad row ${r.toString('hex')}`);
            }
        }
    };
    keyIndex(t.stationibnr, 3, isStationNumber, 'IBNR index');
    keyIndex(t.stationuic, 3, isStationNumber, 'UIC index');
    keyIndex(t.stationsncf, 3, isFiveAlpha, 'SNCF index');
    keyIndex(t.stationbenerail, 3, isFiveAlpha, 'Benerail index');
    keyIndex(t.stationvr, 3, isVrCode, 'VR index');
    keyIndex(t.stationviarail, 3, (k) => isAlphaId(k, 4), 'Via Rail index');
    keyIndex(t.stationiata, 2, (k) => isAlphaId(k, 3), 'IATA station index');
    keyIndex(t.stationamtrak, 2, (k) => isAlphaId(k, 3), 'Amtrak index');
    keyIndex(t.stationuk, 2, (k) => isAlphaId(k, 3), 'UK index');

    const codeRows = rows(t.stationindianrailways, 4, 'Indian Railways index');
    ascending(codeRows.map((r) => {
        const offset = r.readUInt16LE(0);
        const end = t.stationindianrailwaystext.indexOf(0, offset);
        if (offset >= t.stationindianrailwaystext.length || end < 0 || r.readUInt16LE(2) >= stationRows.length) {
            fail('Indian Railways index: entry out of range');
        }
        const code = t.stationindianrailwaystext.subarray(offset, end);
        if (!/^[A-Z0-9]{1,5}$/.test(code.toString('latin1'))) {
            fail(`Indian Railways index: bad code ${code.toString('latin1')}`);
        }
        return code;
    }), compareBytes, 'Indian Railways index');
}

// Name entries within their text, sorted by bytes over the shorter length, then the shorter first.
function checkAirportNames(t, airportCount)
{
    const uniqueRows = rows(t.airportnames, 6, 'unique airport names');
    const uniqueNames = uniqueRows.map((r) => {
        const offset = r.readUInt16LE(0) * 256 + r[2];
        const length = r[3];
        if (length === 0 || offset + length > t.airportnametext.length || r.readUInt16LE(4) >= airportCount) {
            fail('unique airport names: entry out of range');
        }
        return t.airportnametext.subarray(offset, offset + length);
    });
    ascending(uniqueNames, compareBytes, 'unique airport names');

    const slots = rows(t.airportwordlists, 2, 'airport word lists').map((r) => r.readUInt16LE(0));
    if (slots.some((row) => row >= airportCount)) {
        fail('airport word lists: row out of range');
    }
    const sharedRows = rows(t.airportwords, 8, 'shared airport words');
    const sharedWords = sharedRows.map((r) => {
        const offset = r.readUInt16LE(0);
        const length = r.readUInt16LE(2);
        const first = r.readUInt16LE(4);
        const count = r.readUInt16LE(6);
        if (length === 0 || offset + length > t.airportwordtext.length || count < 2 || first + count > slots.length) {
            fail('shared airport words: entry out of range');
        }
        for (let i = first + 1; i < first + count; ++i) {
            if (slots[i - 1] > slots[i]) {
                fail('shared airport words: airport list not ascending');
            }
        }
        return t.airportwordtext.subarray(offset, offset + length);
    });
    ascending(sharedWords, compareBytes, 'shared airport words');
    const shared = new Set(sharedWords.map((w) => w.toString('latin1')));
    if (uniqueNames.some((w) => shared.has(w.toString('latin1')))) {
        fail('airport names: a word is both unique and shared');
    }
}

function zoneListSlots(count, first, slots, what)
{
    if (first + count > slots) {
        fail(`${what}: zone list beyond the ${slots} slots`);
    }
}

function checkZoneMap(zonemap, zoneCount)
{
    const tileDepth = zonemap[0];
    const fineDepth = zonemap[1];
    const tileCount = 4 ** tileDepth;
    if (tileDepth > fineDepth || fineDepth > 16 || zonemap.length < 4 + tileCount * 4) {
        fail('zone map: bad header');
    }
    const stream = zonemap.subarray(4 + tileCount * 4);
    const nibbles = stream.length * 2;
    const zone = (n) => {
        if (n > zoneCount) {
            fail(`zone map: zone ${n} beyond the ${zoneCount} zones`);
        }
    };
    for (let t = 0; t < tileCount; ++t) {
        const entry = zonemap.readUInt32LE(4 + t * 4);
        if (entry & 0x80000000) {
            if ((entry & 0x7ffff000) !== 0) {
                fail(`zone map: bad tile entry ${entry.toString(16)}`);
            }
            zone(entry & 0xfff);
            continue;
        }
        let pos = entry;
        const nibble = () => {
            if (pos >= nibbles) {
                fail(`zone map: tile ${t} runs past the stream`);
            }
            const byte = stream[pos >> 1];
            return pos++ % 2 === 0 ? byte >> 4 : byte & 0xf;
        };
        const read12 = () => (nibble() << 8) | (nibble() << 4) | nibble();
        const paletteSize = nibble();
        if (paletteSize > 14) {
            fail(`zone map: tile ${t} has a palette of ${paletteSize}`);
        }
        for (let i = 0; i < paletteSize; ++i) {
            zone(read12());
        }
        const walk = (depth) => {
            const n = nibble();
            if (n === 0) {
                if (depth >= fineDepth) {
                    fail(`zone map: tile ${t} splits below the finest level`);
                }
                for (let i = 0; i < 4; ++i) {
                    walk(depth + 1);
                }
            } else if (n === 15) {
                zone(read12());
            } else if (n > paletteSize) {
                fail(`zone map: tile ${t} uses palette entry ${n} of ${paletteSize}`);
            }
        };
        walk(tileDepth);
    }
}

function checkLocaleData(t)
{
    const zoneRows = rows(t.zones, 4, 'zones');
    const ids = zoneRows.map((r) => {
        const offset = r.readUInt16LE(0);
        const end = t.zoneids.indexOf(0, offset);
        if (offset >= t.zoneids.length || end < 0 || end === offset) {
            fail('zones: id offset outside the id text');
        }
        if (!isCountryText(r.subarray(2, 4), true)) {
            fail(`zones: bad country of ${t.zoneids.subarray(offset, end)}`);
        }
        return t.zoneids.subarray(offset, end);
    });
    ascending(ids, compareBytes, 'zones');
    const zoneCount = zoneRows.length;
    if (zoneCount > 0xfff) {
        fail('zones: more zones than the zone map addresses');
    }

    const slots = rows(t.zonelists, 2, 'zone lists');
    for (const s of slots) {
        const n = s.readUInt16LE(0);
        if (n < 1 || n > zoneCount) {
            fail(`zone lists: zone ${n} out of range`);
        }
    }

    const countryRows = rows(t.countries, 8, 'locale countries');
    ascending(countryRows.map((r) => r.subarray(0, 2)), compareBytes, 'locale countries');
    for (const r of countryRows) {
        if (!isCountryText(r, false) || !/^[A-Z]{3}$/.test(r.subarray(2, 5).toString('latin1'))) {
            fail(`locale countries: bad codes ${r.toString('hex')}`);
        }
        zoneListSlots(r[5], r.readUInt16LE(6), slots.length, 'locale countries');
    }

    const alpha3Rows = rows(t.countryalpha3, 5, 'alpha-3 index');
    ascending(alpha3Rows.map((r) => r.subarray(0, 3)), compareBytes, 'alpha-3 index');
    for (const r of alpha3Rows) {
        const row = r.readUInt16LE(3);
        if (row >= countryRows.length || compareBytes(countryRows[row].subarray(2, 5), r.subarray(0, 3)) !== 0) {
            fail('alpha-3 index: row does not hold its code');
        }
    }

    const nameRows = rows(t.countrynames, 6, 'country names');
    ascending(nameRows.map((r) => {
        const offset = r.readUIntLE(0, 3);
        const length = r[3];
        if (length === 0 || offset + length > t.countrynametext.length || r.readUInt16LE(4) >= countryRows.length) {
            fail('country names: entry out of range');
        }
        return t.countrynametext.subarray(offset, offset + length);
    }), compareBytes, 'country names');

    const subdivisionRows = rows(t.subdivisions, 8, 'subdivisions');
    ascending(subdivisionRows.map((r) => r.subarray(0, 5)), compareBytes, 'subdivisions');
    for (const r of subdivisionRows) {
        if (!isCountryText(r, false) || r[2] === 0) {
            fail(`subdivisions: bad key ${r.toString('hex')}`);
        }
        zoneListSlots(r[5], r.readUInt16LE(6), slots.length, 'subdivisions');
    }

    checkZoneMap(t.zonemap, zoneCount);
}

export function checkTables({knowledgedb, localedata})
{
    checkKnowledgeDb(knowledgedb);
    checkLocaleData(localedata);
}
