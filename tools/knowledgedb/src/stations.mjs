// The station table and its ten code indexes. One row per physical station where a source links
// codes: db-stations lists the further IBNRs of a German station, db-hafas-stations the station
// that a stop belongs to. Schemes without an open source get empty indexes.

import {alphaId} from './alphaid.mjs';
import {distanceKm} from './airports.mjs';
import {TableBuilder, fail} from './binary.mjs';

// A stop is merged into its station only when both lie this close together.
const SAME_STATION_KM = 1;

// UIC country codes whose railways number their stations as DB's HAFAS does, so that the IBNR is
// also the UIC station number. Elsewhere (FR, BE, IT, CZ, PL, ...) HAFAS has numbers of its own.
const UIC_EQUALS_IBNR = new Set(['80', '81', '84', '85']);

// The UIC country code list, for stations whose position lies in no country.
const UIC_COUNTRIES = {
    10: 'FI', 20: 'RU', 21: 'BY', 22: 'UA', 23: 'MD', 24: 'LT', 25: 'LV', 26: 'EE', 27: 'KZ', 28: 'GE',
    29: 'UZ', 30: 'KP', 31: 'MN', 32: 'VN', 33: 'CN', 40: 'CU', 41: 'AL', 42: 'JP', 44: 'BA', 49: 'BA',
    50: 'BA', 51: 'PL', 52: 'BG', 53: 'RO', 54: 'CZ', 55: 'HU', 56: 'SK', 57: 'AZ', 58: 'AM', 59: 'KG',
    60: 'IE', 61: 'KR', 62: 'ME', 64: 'NZ', 65: 'MK', 66: 'TJ', 67: 'TM', 68: 'AF', 70: 'GB', 71: 'ES',
    72: 'RS', 73: 'GR', 74: 'SE', 75: 'TR', 76: 'NO', 78: 'HR', 79: 'SI', 80: 'DE', 81: 'AT', 82: 'LU',
    83: 'IT', 84: 'NL', 85: 'CH', 86: 'DK', 87: 'FR', 88: 'BE', 90: 'EG', 91: 'TN', 92: 'DZ', 93: 'MA',
    94: 'PT', 95: 'IL', 96: 'IR', 97: 'SY', 98: 'LB', 99: 'IQ',
};

// Names of airport-data-js entries that are railway stations with an IATA code.
const RAILWAY_STATION = /\b(railway|rail|tgv)\b.*\b(station|stn|service)\b|\bhbf\b|hauptbahnhof|\bgare\b|railway station/i;
const NOT_RAILWAY = /\b(bus|coach|ferry|heliport|air force|naval|aerogare)\b/i;

const usable = (lat, lon) => Number.isFinite(lat) && Number.isFinite(lon) && Math.abs(lat) <= 90 && Math.abs(lon) <= 180
    && !(lat === 0 && lon === 0);

class UnionFind {
    constructor()
    {
        this.parent = new Map();
    }

    find(x)
    {
        let root = x;
        while (this.parent.has(root) && this.parent.get(root) !== root) {
            root = this.parent.get(root);
        }
        this.parent.set(x, root);
        return root;
    }

    union(a, b)
    {
        const ra = this.find(a);
        const rb = this.find(b);
        if (ra !== rb) {
            this.parent.set(ra < rb ? rb : ra, ra < rb ? ra : rb);
        }
    }
}

// The country at a position: the country of the zone there, else that of the UIC country code.
function countryLocator(findZones, zoneCountries)
{
    return (lat, lon, uicCountry) => {
        if (usable(lat, lon)) {
            for (const zone of findZones(lat, lon)) {
                const country = zoneCountries.get(zone);
                if (country) {
                    return country;
                }
            }
        }
        return uicCountry || '';
    };
}

// Rows of IBNR stations: {lat, lon, country, ibnrs}.
function ibnrStations({hafas, dbStations, locate, log})
{
    const byId = new Map(hafas.map((s) => [s.id, s]));
    const groups = new UnionFind();
    const near = (a, b) => a && b && distanceKm(a.location.latitude, a.location.longitude, b.location.latitude, b.location.longitude) <= SAME_STATION_KM;
    let links = 0;
    for (const s of hafas) {
        const parent = s.station && byId.get(s.station.id);
        if (s.type === 'stop' && parent && near(s, parent)) {
            groups.union(s.id, parent.id);
            ++links;
        }
    }
    const preferred = new Map();
    for (const s of dbStations) {
        if (!byId.has(s.id)) {
            continue;
        }
        preferred.set(s.id, s);
        for (const other of s.additionalIds || []) {
            if (near(byId.get(s.id), byId.get(other))) {
                groups.union(s.id, other);
                ++links;
            }
        }
    }

    const members = new Map();
    for (const id of [...byId.keys()].sort()) {
        const root = groups.find(id);
        if (!members.has(root)) {
            members.set(root, []);
        }
        members.get(root).push(id);
    }

    // The position of a group is that of its db-stations entry, else of its busiest station.
    const rank = (id) => [preferred.has(id) ? 1 : 0, byId.get(id).type === 'station' ? 1 : 0, byId.get(id).weight || 0];
    const better = (a, b) => {
        const ra = rank(a);
        const rb = rank(b);
        for (let i = 0; i < ra.length; ++i) {
            if (ra[i] !== rb[i]) {
                return ra[i] > rb[i];
            }
        }
        return a < b;
    };
    let foreignSoil = 0;
    const rows = [];
    for (const ids of members.values()) {
        const main = ids.reduce((a, b) => (better(b, a) ? b : a));
        const location = (preferred.get(main) || byId.get(main)).location;
        const uicCountry = UIC_COUNTRIES[Number(main.slice(0, 2))];
        const lat = usable(location.latitude, location.longitude) ? location.latitude : NaN;
        const lon = usable(location.latitude, location.longitude) ? location.longitude : NaN;
        const country = locate(lat, lon, uicCountry);
        if (uicCountry && country !== uicCountry) {
            ++foreignSoil;
        }
        rows.push({lat, lon, country, ibnrs: ids});
    }
    log(`stations: ${hafas.length} IBNRs in ${rows.length} stations (${links} codes linked to a station, ${foreignSoil} stations outside the country of their number)`);
    return rows;
}

// Railway stations that carry an IATA code and are no airport of the airport table.
function iataStations({airportData, airportCodes, log})
{
    const rows = new Map();
    for (const a of airportData) {
        const name = a.airport || '';
        if (!/^[A-Z]{3}$/.test(a.iata || '') || !RAILWAY_STATION.test(name) || NOT_RAILWAY.test(name)
            || airportCodes.has(a.iata) || !usable(a.latitude, a.longitude) || rows.has(a.iata)) {
            continue;
        }
        rows.set(a.iata, {lat: a.latitude, lon: a.longitude, country: /^[A-Z]{2}$/.test(a.country_code) ? a.country_code : '', iata: a.iata});
    }
    log(`stations: ${rows.size} railway stations with an IATA code`);
    return [...rows.keys()].sort().map((code) => rows.get(code));
}

// Index rows sorted by key, keys unique and non-zero; key and row number little-endian.
function keyIndex(name, entries, keyBytes)
{
    const table = new TableBuilder(name, keyBytes + 2);
    const sorted = [...entries].sort((a, b) => a.key - b.key);
    sorted.forEach((entry, i) => {
        if (entry.key === 0) {
            fail(`${name}: zero key`);
        }
        if (i > 0 && sorted[i - 1].key === entry.key) {
            fail(`${name}: key ${entry.key} given twice`);
        }
        table.add((w) => {
            (keyBytes === 3 ? w.u24 : w.u16)(0, entry.key, 'key');
            w.u16(keyBytes, entry.row, 'station row');
        });
    });
    return table.bytes();
}

export function stationTables({hafas, dbStations, airportData, airportCodes, findZones, zoneCountries, log})
{
    const locate = countryLocator(findZones, zoneCountries);
    const stations = [...ibnrStations({hafas, dbStations, locate, log}), ...iataStations({airportData, airportCodes, log})];
    if (stations.length > 0xffff) {
        fail('stations: more rows than 16-bit row numbers reach');
    }

    const table = new TableBuilder('stations', 12);
    const ibnr = [];
    const uic = [];
    const iata = [];
    stations.forEach((s, row) => {
        table.add((w) => {
            w.f32(0, s.lon);
            w.f32(4, s.lat);
            w.u16(8, alphaId(s.country, 2), 'country');
        });
        for (const id of s.ibnrs || []) {
            ibnr.push({key: Number(id), row});
            if (UIC_EQUALS_IBNR.has(id.slice(0, 2))) {
                uic.push({key: Number(id), row});
            }
        }
        if (s.iata) {
            iata.push({key: alphaId(s.iata, 3), row});
        }
    });
    log(`stations: ${stations.length} rows; ${ibnr.length} IBNR, ${uic.length} UIC and ${iata.length} IATA codes`);

    return {
        stations: table.bytes(),
        stationibnr: keyIndex('IBNR index', ibnr, 3),
        stationuic: keyIndex('UIC index', uic, 3),
        stationsncf: keyIndex('SNCF index', [], 3),
        stationindianrailways: Buffer.alloc(0),
        stationindianrailwaystext: Buffer.alloc(0),
        stationvr: keyIndex('VR index', [], 3),
        stationbenerail: keyIndex('Benerail index', [], 3),
        stationiata: keyIndex('IATA station index', iata, 2),
        stationamtrak: keyIndex('Amtrak index', [], 2),
        stationviarail: keyIndex('Via Rail index', [], 3),
        stationuk: keyIndex('UK index', [], 2),
    };
}
