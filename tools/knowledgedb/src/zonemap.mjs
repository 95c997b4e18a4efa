// The map of time zones: a quadtree over longitude and latitude whose leaves name a zone (0 for
// none: open sea), rasterised from the zone polygons of the geo-tz package.
//
// Cells: the world (longitude -180..180, latitude -90..90) halved in both directions per level;
// at depth d cell (x, y) spans longitude -180 + x * 360 / 2^d and latitude -90 + y * 180 / 2^d.
// Every mixed cell is split down to MAP_DEPTH (about 7 km); cells around enclaves and micro-states
// go on to FINE_DEPTH (about 400 m), so these keep their own zone. A mixed cell that is not split
// further takes the zone that covers most of it.
//
// Encoding (read by lib/platform/localedata/zonemap.cpp):
// - tile table: 4^TILE_DEPTH little-endian 32-bit entries, row-major from the south-west
//   (index y * 2^TILE_DEPTH + x). Bit 31 set: the tile is one zone, bits 0-11 its index.
//   Otherwise the entry is the offset, in nibbles, of the tile's subtree in the nibble stream.
// - nibble stream: bytes holding two nibbles each, the high nibble first. A tile starts with its
//   palette: one nibble n (0 to 14), then n zone indexes of three nibbles each (most significant
//   first). Then its subtree in depth-first order: nibble 0 is a split, followed by the four
//   children (0 south-west, 1 south-east, 2 north-west, 3 north-east); 1 to 14 is a leaf with the
//   palette entry of that number; 15 is a leaf whose zone index follows in three nibbles.

import fs from 'node:fs';
import geobuf from 'geobuf';
import Pbf from 'pbf';

import {clipPolygon, polygonArea, rectsIntersect, ringBounds} from './geometry.mjs';

export const MAP_DEPTH = 12;
export const FINE_DEPTH = 16;
export const TILE_DEPTH = 6;
export const MAX_ZONE_INDEX = 0xfff;
const PALETTE_SIZE = 14;
const ESCAPE = 15;

// A polygon part smaller than this many cells of MAP_DEPTH counts as an enclave or micro-state.
const FINE_AREA_CELLS = 16;

const GEO_TZ_KEYS = ['c', 'd', 'b', 'a']; // our child order (bit 0 east, bit 1 north) in geo-tz's keys

export function cellRect(x, y, depth)
{
    const w = 360 / 2 ** depth;
    const h = 180 / 2 ** depth;
    return {west: -180 + x * w, east: -180 + (x + 1) * w, south: -90 + y * h, north: -90 + (y + 1) * h};
}

const cellArea = (r) => (r.east - r.west) * (r.north - r.south);

// geo-tz tiles its data in boxes slightly inside the world; replicate them to map its polygons
// onto our cells exactly.
function geoTzChildBox(box, key)
{
    const midLat = (box.north + box.south) / 2;
    const midLon = (box.west + box.east) / 2;
    switch (key) {
    case 'a': return {...box, south: midLat, west: midLon};
    case 'b': return {...box, south: midLat, east: midLon};
    case 'c': return {...box, north: midLat, east: midLon};
    default: return {...box, north: midLat, west: midLon};
    }
}
const GEO_TZ_ROOT = {west: -179.9999, east: 179.9999, south: -89.9999, north: 89.9999};

class GeoTzData {
    constructor(indexPath, datPath, zoneIndexOf)
    {
        this.index = JSON.parse(fs.readFileSync(indexPath, 'utf8'));
        this.fd = fs.openSync(datPath, 'r');
        this.zoneIndexOf = zoneIndexOf;
    }

    zoneOf(geoTzIndex)
    {
        return this.zoneIndexOf(this.index.timezones[geoTzIndex]);
    }

    // The tile's polygons, moved from geo-tz's box onto our cell; coordinates on the box edges
    // (up to the data's quantisation) land exactly on the cell edges.
    loadTile(node, box, rect)
    {
        const buffer = Buffer.alloc(node.len);
        fs.readSync(this.fd, buffer, 0, node.len, node.pos);
        const collection = geobuf.decode(new Pbf(buffer));
        const snap = 2e-6;
        const mapLon = (lon) => {
            if (Math.abs(lon - box.west) < snap) return rect.west;
            if (Math.abs(lon - box.east) < snap) return rect.east;
            return rect.west + ((lon - box.west) * (rect.east - rect.west)) / (box.east - box.west);
        };
        const mapLat = (lat) => {
            if (Math.abs(lat - box.south) < snap) return rect.south;
            if (Math.abs(lat - box.north) < snap) return rect.north;
            return rect.south + ((lat - box.south) * (rect.north - rect.south)) / (box.north - box.south);
        };
        const polygons = [];
        for (const feature of collection.features) {
            const zone = this.zoneIndexOf(feature.properties.tzid);
            const geometry = feature.geometry;
            const parts = geometry.type === 'Polygon' ? [geometry.coordinates]
                : geometry.type === 'MultiPolygon' ? geometry.coordinates : [];
            for (const part of parts) {
                const rings = part.map((ring) => ring.map(([lon, lat]) => [mapLon(lon), mapLat(lat)]));
                const clipped = clipPolygon(rings, rect);
                if (clipped) {
                    polygons.push({zone, rings: clipped});
                }
            }
        }
        return polygons;
    }

    // Calls visit(node, box, x, y, depth) for every data tile.
    forEachTile(visit)
    {
        const walk = (node, box, x, y, depth) => {
            if (node === undefined || Array.isArray(node)) {
                return;
            }
            if (node.pos !== undefined) {
                if (node.len > 0) {
                    visit(node, box, x, y, depth);
                }
                return;
            }
            for (let i = 0; i < 4; ++i) {
                const key = GEO_TZ_KEYS[i];
                walk(node[key], geoTzChildBox(box, key), 2 * x + (i & 1), 2 * y + (i >> 1), depth + 1);
            }
        };
        walk(this.index.lookup, GEO_TZ_ROOT, 0, 0, 0);
    }
}

// Bounding boxes of enclaves and micro-states, bucketed by their cells at MAP_DEPTH.
class FineAreas {
    constructor()
    {
        this.buckets = new Map();
        this.count = 0;
    }

    add(bounds)
    {
        ++this.count;
        const n = 2 ** MAP_DEPTH;
        const x0 = Math.max(0, Math.floor(((bounds.west + 180) / 360) * n));
        const x1 = Math.min(n - 1, Math.floor(((bounds.east + 180) / 360) * n));
        const y0 = Math.max(0, Math.floor(((bounds.south + 90) / 180) * n));
        const y1 = Math.min(n - 1, Math.floor(((bounds.north + 90) / 180) * n));
        for (let y = y0; y <= y1; ++y) {
            for (let x = x0; x <= x1; ++x) {
                const key = y * n + x;
                if (!this.buckets.has(key)) {
                    this.buckets.set(key, []);
                }
                this.buckets.get(key).push(bounds);
            }
        }
    }

    touches(x, y, depth)
    {
        const shift = depth - MAP_DEPTH;
        const key = (y >> shift) * 2 ** MAP_DEPTH + (x >> shift);
        const boxes = this.buckets.get(key);
        if (!boxes) {
            return false;
        }
        const rect = cellRect(x, y, depth);
        return boxes.some((b) => rectsIntersect(b, rect));
    }
}

function collectFineAreas(data)
{
    const threshold = FINE_AREA_CELLS * cellArea(cellRect(0, 0, MAP_DEPTH));
    const areas = new FineAreas();
    const zoneArea = new Map();
    const smallParts = [];
    data.forEachTile((node, box, x, y, depth) => {
        const rect = cellRect(x, y, depth);
        const eps = 1e-9;
        for (const polygon of data.loadTile(node, box, rect)) {
            const area = polygonArea(polygon.rings);
            zoneArea.set(polygon.zone, (zoneArea.get(polygon.zone) || 0) + area);
            if (area >= threshold) {
                continue;
            }
            const bounds = ringBounds(polygon.rings[0]);
            // A part cut by the tile's edge continues in the next tile and is no enclave by itself.
            const cut = bounds.west <= rect.west + eps || bounds.east >= rect.east - eps
                || bounds.south <= rect.south + eps || bounds.north >= rect.north - eps;
            smallParts.push({zone: polygon.zone, bounds, cut});
        }
    });
    const smallZones = new Set([...zoneArea].filter(([, area]) => area < threshold).map(([zone]) => zone));
    for (const part of smallParts) {
        if (!part.cut || smallZones.has(part.zone)) {
            areas.add(part.bounds);
        }
    }
    return {areas, smallZones};
}

function mergeChildren(children)
{
    const first = children[0];
    if (typeof first === 'number' && children.every((c) => c === first)) {
        return first;
    }
    return children;
}

function buildFromPolygons(polygons, x, y, depth, fineAreas)
{
    const rect = cellRect(x, y, depth);
    const area = cellArea(rect);
    const tiny = area * 1e-9;
    const cover = new Map();
    for (const polygon of polygons) {
        cover.set(polygon.zone, (cover.get(polygon.zone) || 0) + polygonArea(polygon.rings));
    }
    let total = 0;
    for (const value of cover.values()) {
        total += value;
    }
    for (const polygon of polygons) {
        if (cover.get(polygon.zone) >= area - tiny) {
            return polygon.zone;
        }
    }
    if (total <= tiny) {
        return 0;
    }
    const split = depth < MAP_DEPTH || (depth < FINE_DEPTH && fineAreas.touches(x, y, depth));
    if (!split) {
        let best = 0;
        let bestArea = Math.max(0, area - total);
        for (const [zone, zoneArea] of cover) {
            if (zoneArea > bestArea) {
                best = zone;
                bestArea = zoneArea;
            }
        }
        return best;
    }
    const children = [];
    for (let i = 0; i < 4; ++i) {
        const cx = 2 * x + (i & 1);
        const cy = 2 * y + (i >> 1);
        const childRect = cellRect(cx, cy, depth + 1);
        const clipped = [];
        for (const polygon of polygons) {
            const rings = clipPolygon(polygon.rings, childRect);
            if (rings) {
                clipped.push({zone: polygon.zone, rings});
            }
        }
        children.push(buildFromPolygons(clipped, cx, cy, depth + 1, fineAreas));
    }
    return mergeChildren(children);
}

// Returns the quadtree: a number (leaf) or an array of four children.
// finePoints: [lat, lon] pairs looked up often (airports); the cells around them are refined too.
export function buildZoneMap({indexPath, datPath, zoneIndexOf, finePoints = [], log = () => {}})
{
    const data = new GeoTzData(indexPath, datPath, zoneIndexOf);
    const {areas, smallZones} = collectFineAreas(data);
    log(`zone map: ${areas.count} enclave and micro-state areas, ${smallZones.size} small zones`);
    const margin = 0.01;
    for (const [lat, lon] of finePoints) {
        areas.add({west: lon - margin, east: lon + margin, south: lat - margin, north: lat + margin});
    }
    const build = (node, box, x, y, depth) => {
        if (node === undefined) {
            return 0;
        }
        if (Array.isArray(node)) {
            return node.length > 0 ? data.zoneOf(node[0]) : 0;
        }
        if (node.pos !== undefined) {
            if (!(node.len > 0)) {
                return 0;
            }
            const rect = cellRect(x, y, depth);
            return buildFromPolygons(data.loadTile(node, box, rect), x, y, depth, areas);
        }
        const children = [];
        for (let i = 0; i < 4; ++i) {
            const key = GEO_TZ_KEYS[i];
            children.push(build(node[key], geoTzChildBox(box, key), 2 * x + (i & 1), 2 * y + (i >> 1), depth + 1));
        }
        return mergeChildren(children);
    };
    return build(data.index.lookup, GEO_TZ_ROOT, 0, 0, 0);
}

class NibbleWriter {
    constructor()
    {
        this.nibbles = [];
    }

    push(value)
    {
        this.nibbles.push(value & 0xf);
    }

    push12(value)
    {
        this.push(value >> 8);
        this.push(value >> 4);
        this.push(value);
    }

    bytes()
    {
        const out = Buffer.alloc(Math.ceil(this.nibbles.length / 2));
        this.nibbles.forEach((n, i) => {
            out[i >> 1] |= i % 2 === 0 ? n << 4 : n;
        });
        return out;
    }
}

function countLeaves(node, counts)
{
    if (typeof node === 'number') {
        counts.set(node, (counts.get(node) || 0) + 1);
    } else {
        node.forEach((child) => countLeaves(child, counts));
    }
}

export function encodeZoneMap(tree)
{
    const side = 2 ** TILE_DEPTH;
    const tiles = Buffer.alloc(side * side * 4);
    const writer = new NibbleWriter();
    const setTile = (x, y, value) => tiles.writeUInt32LE(value >>> 0, (y * side + x) * 4);

    const encodeTile = (node, x, y) => {
        if (typeof node === 'number') {
            assertZone(node);
            setTile(x, y, 0x80000000 | node);
            return;
        }
        if (writer.nibbles.length >= 0x80000000) {
            throw new Error('zone map: nibble stream exceeds 31-bit offsets');
        }
        setTile(x, y, writer.nibbles.length);
        const counts = new Map();
        countLeaves(node, counts);
        const palette = [...counts].sort((a, b) => b[1] - a[1] || a[0] - b[0]).slice(0, PALETTE_SIZE).map(([zone]) => zone);
        writer.push(palette.length);
        palette.forEach((zone) => {
            assertZone(zone);
            writer.push12(zone);
        });
        const slot = new Map(palette.map((zone, i) => [zone, i + 1]));
        const write = (n) => {
            if (typeof n === 'number') {
                if (slot.has(n)) {
                    writer.push(slot.get(n));
                } else {
                    assertZone(n);
                    writer.push(ESCAPE);
                    writer.push12(n);
                }
                return;
            }
            writer.push(0);
            n.forEach(write);
        };
        write(node);
    };

    const descend = (node, x, y, depth) => {
        if (depth === TILE_DEPTH) {
            encodeTile(node, x, y);
            return;
        }
        for (let i = 0; i < 4; ++i) {
            const child = typeof node === 'number' ? node : node[i];
            descend(child, 2 * x + (i & 1), 2 * y + (i >> 1), depth + 1);
        }
    };
    descend(tree, 0, 0, 0);
    return {tiles, stream: writer.bytes(), nibbleCount: writer.nibbles.length};
}

function assertZone(zone)
{
    if (!Number.isInteger(zone) || zone < 0 || zone > MAX_ZONE_INDEX) {
        throw new Error(`zone map: zone index ${zone} does not fit 12 bits`);
    }
}

// Reference lookup over the encoded form, mirroring the library's reader; used for the checks.
export function lookupZone({tiles, stream}, lat, lon)
{
    const side = 2 ** TILE_DEPTH;
    const full = 2 ** FINE_DEPTH;
    const clampIndex = (v) => Math.min(full - 1, Math.max(0, Math.floor(v)));
    const x = clampIndex(((lon + 180) / 360) * full);
    const y = clampIndex(((lat + 90) / 180) * full);
    const shift = FINE_DEPTH - TILE_DEPTH;
    const entry = tiles.readUInt32LE(((y >> shift) * side + (x >> shift)) * 4);
    if (entry & 0x80000000) {
        return entry & MAX_ZONE_INDEX;
    }
    let pos = entry;
    const nibble = () => {
        const byte = stream[pos >> 1];
        const n = pos % 2 === 0 ? byte >> 4 : byte & 0xf;
        ++pos;
        return n;
    };
    const read12 = () => (nibble() << 8) | (nibble() << 4) | nibble();
    const paletteSize = nibble();
    const palette = [];
    for (let i = 0; i < paletteSize; ++i) {
        palette.push(read12());
    }
    const skip = () => {
        let pending = 1;
        while (pending > 0) {
            const n = nibble();
            if (n === 0) {
                pending += 3;
            } else {
                if (n === ESCAPE) {
                    pos += 3;
                }
                --pending;
            }
        }
    };
    for (let level = shift - 1; ; --level) {
        const n = nibble();
        if (n === ESCAPE) {
            return read12();
        }
        if (n !== 0) {
            return palette[n - 1];
        }
        if (level < 0) {
            throw new Error('zone map: tree deeper than its finest level');
        }
        const child = ((y >> level) & 1) * 2 + ((x >> level) & 1);
        for (let i = 0; i < child; ++i) {
            skip();
        }
    }
}
