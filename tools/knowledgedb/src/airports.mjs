// The airport table: every IATA airport of the OPTD data, its position and country checked against
// two other sources. Where the others agree with each other and not with OPTD, theirs wins.

import {alphaId} from './alphaid.mjs';
import {TableBuilder, assertStrictlyAscending, fail} from './binary.mjs';

const DISAGREEMENT_KM = 20;

// Railway, bus and ferry stations that carry an IATA code are no airports.
const SURFACE_STATION = /\b(railway|rail|train|bus|coach|ferry|metro|subway)\b|\bt station\b/i;

export function distanceKm(lat1, lon1, lat2, lon2)
{
    const r = Math.PI / 180;
    const a = Math.sin(((lat2 - lat1) * r) / 2) ** 2
        + Math.cos(lat1 * r) * Math.cos(lat2 * r) * Math.sin(((lon2 - lon1) * r) / 2) ** 2;
    return 2 * 6371 * Math.asin(Math.min(1, Math.sqrt(a)));
}

const usable = (lat, lon) => Number.isFinite(lat) && Number.isFinite(lon) && Math.abs(lat) <= 90 && Math.abs(lon) <= 180
    && !(lat === 0 && lon === 0);

export function mergeAirports({optd, ourAirports, airportData, log})
{
    const other = new Map();
    const addOther = (code, source, entry) => {
        if (!/^[A-Z]{3}$/.test(code || '') || !usable(entry.lat, entry.lon)) {
            return;
        }
        if (!other.has(code)) {
            other.set(code, {});
        }
        other.get(code)[source] = entry;
    };
    for (const a of airportData) {
        if (!SURFACE_STATION.test(a.airport || '')) {
            addOther(a.iata, 'airportData', {lat: a.latitude, lon: a.longitude, country: a.country_code, names: [a.airport]});
        }
    }
    for (const a of ourAirports) {
        addOther(a.iata_code, 'ourAirports', {
            lat: Number(a.latitude_deg), lon: Number(a.longitude_deg), country: a.iso_country,
            names: [a.name, a.municipality, ...(a.keywords || '').split(',')].map((s) => (s || '').trim()).filter(Boolean),
        });
    }

    const stats = {positionsReplaced: 0, countriesReplaced: 0, dropped: 0};
    const airports = [];
    for (const code of Object.keys(optd).sort()) {
        const p = optd[code];
        if (!/^[A-Z]{3}$/.test(code) || !usable(p.latitude, p.longitude)) {
            ++stats.dropped;
            continue;
        }
        // The names of all sources are kept for the airport-name search.
        const record = {iata: code, lat: p.latitude, lon: p.longitude, country: p.country || '', names: [p.name, p.city].filter(Boolean)};
        const {airportData: a, ourAirports: o} = other.get(code) || {};
        if (a && o) {
            const agree = distanceKm(a.lat, a.lon, o.lat, o.lon) <= DISAGREEMENT_KM;
            const far = distanceKm(p.latitude, p.longitude, o.lat, o.lon) > DISAGREEMENT_KM
                && distanceKm(p.latitude, p.longitude, a.lat, a.lon) > DISAGREEMENT_KM;
            if (agree && far) {
                record.lat = o.lat;
                record.lon = o.lon;
                ++stats.positionsReplaced;
            }
            if (a.country && a.country === o.country && a.country !== record.country) {
                record.country = a.country;
                ++stats.countriesReplaced;
            }
        }
        if (!/^[A-Z]{2}$/.test(record.country)) {
            record.country = (a && a.country) || (o && o.country) || '';
        }
        for (const s of [a, o]) {
            if (s) {
                record.names.push(...s.names);
            }
        }
        airports.push(record);
    }
    log(`airports: ${airports.length} (${stats.positionsReplaced} positions and ${stats.countriesReplaced} countries taken from the agreeing sources, ${stats.dropped} dropped)`);
    return airports;
}

// 12-byte rows sorted by IATA code: code, country, longitude, latitude.
export function airportTable(airports)
{
    const table = new TableBuilder('airports', 12);
    const keys = [];
    for (const a of airports) {
        const code = alphaId(a.iata, 3);
        if (code === 0) {
            fail(`airports: bad IATA code ${a.iata}`);
        }
        keys.push(code);
        table.add((w) => {
            w.u16(0, code, 'IATA code');
            w.u16(2, alphaId(a.country, 2), 'country');
            w.f32(4, a.lon);
            w.f32(8, a.lat);
        });
    }
    assertStrictlyAscending(keys, (x, y) => x - y, 'airports');
    if (table.count > 0xffff) {
        fail('airports: more rows than 16-bit row numbers reach');
    }
    return table.bytes();
}
