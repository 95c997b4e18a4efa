// The locale-data tables: zones with their countries, countries with their codes, names and zones,
// subdivisions with their zones, and the zone map. Row formats are documented with their reader,
// lib/platform/localedata/tables_p.h. Zones are numbered from 1 in the order of their ids; 0 is none.

import {TableBuilder, assertStrictlyAscending, compareBytes, fail} from './binary.mjs';
import {FINE_DEPTH, TILE_DEPTH, encodeZoneMap, lookupZone} from './zonemap.mjs';

const byBytes = (a, b) => compareBytes(Buffer.from(a), Buffer.from(b));

export function zoneSet(tzdata, mapZones)
{
    const ids = new Set();
    for (const row of [...tzdata.zoneTab, ...tzdata.zone1970Tab]) {
        ids.add(row.zone);
    }
    for (const id of mapZones) {
        // geo-tz computes the open sea's Etc/GMT zones from the longitude; the map has no zone there.
        if (!id.startsWith('Etc/GMT')) {
            ids.add(id);
        }
    }
    const sorted = [...ids].sort(byBytes);
    const numberOf = new Map(sorted.map((id, i) => [id, i + 1]));
    const countryOf = new Map(tzdata.zoneTab.map((row) => [row.zone, row.countries[0]]));
    return {ids: sorted, numberOf, countryOf};
}

function zoneTables(zones)
{
    const blob = [];
    let offset = 0;
    const table = new TableBuilder('zones', 4);
    for (const id of zones.ids) {
        const bytes = Buffer.from(`${id}\0`, 'latin1');
        if (!/^[A-Za-z0-9_+\-/]+$/.test(id)) {
            fail(`zones: unexpected id ${id}`);
        }
        table.add((w) => {
            w.u16(0, offset, 'id offset');
            w.ascii(2, zones.countryOf.get(id) || '', 2, 'country');
        });
        blob.push(bytes);
        offset += bytes.length;
    }
    assertStrictlyAscending(zones.ids, byBytes, 'zones');
    return {zoneids: Buffer.concat(blob), zones: table.bytes()};
}

class ZoneLists {
    constructor()
    {
        this.slots = [];
    }

    // Returns the first slot of the list.
    add(numbers)
    {
        const first = this.slots.length;
        this.slots.push(...numbers);
        return first;
    }

    bytes()
    {
        const table = new TableBuilder('zone lists', 2);
        for (const n of this.slots) {
            table.add((w) => w.u16(0, n, 'zone number'));
        }
        return table.bytes();
    }
}

// zone1970.tab gives the zones in use per country; the country's own zones (by zone.tab) lead.
function countryZones(code, tzdata, zones)
{
    const listed = tzdata.zone1970Tab.filter((row) => row.countries.includes(code)).map((row) => row.zone);
    const own = listed.filter((id) => zones.countryOf.get(id) === code);
    const foreign = listed.filter((id) => zones.countryOf.get(id) !== code);
    return [...own, ...foreign].map((id) => zones.numberOf.get(id));
}

// Subdivision zones for the countries with several zones, from the zones at the airports that
// lie in each subdivision (by their ISO 3166-2 region), most frequent first.
function subdivisionZones(ourAirports, map, zones, multiZoneCountries, knownCodes)
{
    const counts = new Map();
    for (const a of ourAirports) {
        const region = a.iso_region || '';
        if (!multiZoneCountries.has(a.iso_country) || !knownCodes.has(region)) {
            continue;
        }
        const number = lookupZone(map, Number(a.latitude_deg), Number(a.longitude_deg));
        const id = zones.ids[number - 1];
        if (!id || zones.countryOf.get(id) !== a.iso_country) {
            continue;
        }
        if (!counts.has(region)) {
            counts.set(region, new Map());
        }
        const perZone = counts.get(region);
        perZone.set(number, (perZone.get(number) || 0) + 1);
    }
    const result = new Map();
    for (const [region, perZone] of counts) {
        result.set(region, [...perZone].sort((a, b) => b[1] - a[1] || a[0] - b[0]).map(([n]) => n));
    }
    return result;
}

// names: [{alpha2, folded}] in priority order; the first country to claim a name keeps it.
function nameTables(names, countryRow, log)
{
    const owner = new Map();
    let conflicts = 0;
    for (const {alpha2, folded} of names) {
        if (!folded || !countryRow.has(alpha2)) {
            continue;
        }
        if (!owner.has(folded)) {
            owner.set(folded, alpha2);
        } else if (owner.get(folded) !== alpha2) {
            ++conflicts;
        }
    }
    const entries = [...owner].map(([name, alpha2]) => ({bytes: Buffer.from(name, 'utf8'), alpha2}))
        .sort((a, b) => compareBytes(a.bytes, b.bytes));
    const index = new TableBuilder('country names', 6);
    let offset = 0;
    for (const e of entries) {
        index.add((w) => {
            w.u24(0, offset, 'name offset');
            w.u8(3, e.bytes.length, 'name length');
            w.u16(4, countryRow.get(e.alpha2), 'country row');
        });
        offset += e.bytes.length;
    }
    assertStrictlyAscending(entries.map((e) => e.bytes), compareBytes, 'country names');
    log(`country names: ${entries.length} (${conflicts} claimed by two countries, kept for the first)`);
    return {countrynames: index.bytes(), countrynametext: Buffer.concat(entries.map((e) => e.bytes))};
}

export function localeTables({iso, tzdata, zones, zoneMapTree, names, ourAirports, log})
{
    const out = zoneTables(zones);
    const map = encodeZoneMap(zoneMapTree);
    const header = Buffer.from([TILE_DEPTH, FINE_DEPTH, 0, 0]);
    out.zonemap = Buffer.concat([header, map.tiles, map.stream]);
    log(`zone map: ${map.tiles.length} bytes of tiles, ${map.stream.length} bytes of subtrees`);

    const lists = new ZoneLists();
    const countries = [...iso.countries].sort((a, b) => byBytes(a.alpha_2, b.alpha_2));
    const countryRow = new Map(countries.map((c, i) => [c.alpha_2, i]));
    const zoneCountryLists = new Map();
    const countryTable = new TableBuilder('locale countries', 8);
    for (const c of countries) {
        if (!/^[A-Z]{2}$/.test(c.alpha_2) || !/^[A-Z]{3}$/.test(c.alpha_3)) {
            fail(`locale countries: bad codes ${c.alpha_2} ${c.alpha_3}`);
        }
        const list = countryZones(c.alpha_2, tzdata, zones);
        zoneCountryLists.set(c.alpha_2, list);
        const first = lists.add(list);
        countryTable.add((w) => {
            w.ascii(0, c.alpha_2, 2, 'alpha-2');
            w.ascii(2, c.alpha_3, 3, 'alpha-3');
            w.u8(5, list.length, 'zone count');
            w.u16(6, first, 'first zone slot');
        });
    }
    out.countries = countryTable.bytes();

    const byAlpha3 = [...countries].sort((a, b) => byBytes(a.alpha_3, b.alpha_3));
    const alpha3 = new TableBuilder('alpha-3 index', 5);
    for (const c of byAlpha3) {
        alpha3.add((w) => {
            w.ascii(0, c.alpha_3, 3, 'alpha-3');
            w.u16(3, countryRow.get(c.alpha_2), 'country row');
        });
    }
    assertStrictlyAscending(byAlpha3.map((c) => c.alpha_3), byBytes, 'alpha-3 index');
    out.countryalpha3 = alpha3.bytes();

    Object.assign(out, nameTables(names, countryRow, log));

    const perCountry = new Map();
    for (const row of tzdata.zoneTab) {
        perCountry.set(row.countries[0], (perCountry.get(row.countries[0]) || 0) + 1);
    }
    const multiZone = new Set([...perCountry].filter(([, n]) => n > 1).map(([c]) => c));
    const knownCodes = new Set(iso.subdivisions.map((s) => s.code));
    const sampled = subdivisionZones(ourAirports, map, zones, multiZone, knownCodes);
    const subdivisions = iso.subdivisions.map((s) => {
        const m = /^([A-Z]{2})-([A-Z0-9]{1,3})$/.exec(s.code);
        if (!m) {
            fail(`subdivisions: unexpected code ${s.code}`);
        }
        return {country: m[1], code: m[2], key: s.code};
    }).sort((a, b) => byBytes(a.country, b.country) || byBytes(a.code, b.code));
    const subdivisionTable = new TableBuilder('subdivisions', 8);
    let rows = 0;
    for (const s of subdivisions) {
        if (!countryRow.has(s.country)) {
            fail(`subdivisions: ${s.key} of an unknown country`);
        }
        const list = sampled.get(s.key) || [];
        rows += list.length;
        const first = lists.add(list);
        subdivisionTable.add((w) => {
            w.ascii(0, s.country, 2, 'country');
            w.ascii(2, s.code, 3, 'code');
            w.u8(5, list.length, 'zone count');
            w.u16(6, first, 'first zone slot');
        });
    }
    assertStrictlyAscending(subdivisions.map((s) => `${s.country}${s.code.padEnd(3, '\0')}`), byBytes, 'subdivisions');
    out.subdivisions = subdivisionTable.bytes();
    log(`subdivisions: ${subdivisions.length}, ${sampled.size} with zones of their own (${rows} rows)`);

    out.zonelists = lists.bytes();
    return out;
}
