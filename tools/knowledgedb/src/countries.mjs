// The knowledge base's country table: driving side and power plug types per ISO 3166-1 country.

import fs from 'node:fs';

import {alphaId} from './alphaid.mjs';
import {TableBuilder, assertStrictlyAscending, fail} from './binary.mjs';

export const DRIVING_SIDE = {unknown: 0, left: 1, right: 2};

const plugFlag = (letter) => {
    const bit = letter.charCodeAt(0) - 65;
    if (bit < 0 || bit > 13) {
        fail(`power plugs: no type ${letter}`);
    }
    return 1 << bit;
};

// Countries without an answer of their own (the aggregates GB, US, CN) are asked at the
// location of their first zone.
export function drivingSides(isoCountries, countryCoder, zoneTab)
{
    const sides = new Map();
    for (const {alpha_2: code} of isoCountries) {
        let side = countryCoder.driveSide(code);
        if (!side) {
            const row = zoneTab.find((r) => r.countries.includes(code));
            if (row) {
                side = countryCoder.driveSide([row.location[1], row.location[0]]);
            }
        }
        sides.set(code, DRIVING_SIDE[side] || DRIVING_SIDE.unknown);
    }
    return sides;
}

// Hand-filled plug types for the countries fluids lacks; marked as such in the file.
export function readManualPlugs(file)
{
    const manual = JSON.parse(fs.readFileSync(file, 'utf8'));
    return new Map(Object.entries(manual.countries));
}

export function countryTable(isoCountries, sides, plugs, manualPlugs, log)
{
    const table = new TableBuilder('countries', 8);
    const keys = [];
    let manual = 0;
    for (const {alpha_2: code} of [...isoCountries].sort((a, b) => (a.alpha_2 < b.alpha_2 ? -1 : 1))) {
        let letters = plugs.get(code);
        if (!letters && manualPlugs.has(code)) {
            letters = manualPlugs.get(code);
            ++manual;
        }
        const side = sides.get(code) || 0;
        const flags = (letters || []).reduce((acc, l) => acc | plugFlag(l), 0);
        if (side === 0 && flags === 0) {
            continue;
        }
        const id = alphaId(code, 2);
        if (id === 0) {
            fail(`countries: bad code ${code}`);
        }
        keys.push(id);
        table.add((w) => {
            w.u16(0, id, 'id');
            w.u8(2, side, 'driving side');
            w.u32(4, flags, 'plug types');
        });
    }
    assertStrictlyAscending(keys, (x, y) => x - y, 'countries');
    const missing = isoCountries.filter((c) => !plugs.has(c.alpha_2) && !manualPlugs.has(c.alpha_2)).map((c) => c.alpha_2);
    log(`countries: ${table.count} rows, ${manual} with hand-filled plug types; no plug types for ${missing.join(' ')}`);
    return table.bytes();
}
