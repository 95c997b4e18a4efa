// Planar polygon helpers in degrees. A polygon is a list of rings (the outer ring first, then
// holes); a ring is a list of [lon, lat] points, closed or not.

// Sutherland-Hodgman against one axis-aligned half plane; exact for convex clip regions, and the
// clipped area stays correct for concave rings (degenerate edges along the boundary add nothing).
function clipAgainst(points, axis, bound, keepAbove)
{
    const out = [];
    const n = points.length;
    if (n === 0) {
        return out;
    }
    const inside = (p) => (keepAbove ? p[axis] >= bound : p[axis] <= bound);
    let prev = points[n - 1];
    let prevIn = inside(prev);
    for (let i = 0; i < n; ++i) {
        const cur = points[i];
        const curIn = inside(cur);
        if (curIn !== prevIn) {
            const t = (bound - prev[axis]) / (cur[axis] - prev[axis]);
            const p = [prev[0] + t * (cur[0] - prev[0]), prev[1] + t * (cur[1] - prev[1])];
            p[axis] = bound;
            out.push(p);
        }
        if (curIn) {
            out.push(cur);
        }
        prev = cur;
        prevIn = curIn;
    }
    return out;
}

export function clipRing(ring, rect)
{
    let pts = ring;
    if (pts.length > 1) {
        const first = pts[0];
        const last = pts[pts.length - 1];
        if (first[0] === last[0] && first[1] === last[1]) {
            pts = pts.slice(0, -1);
        }
    }
    pts = clipAgainst(pts, 0, rect.west, true);
    pts = clipAgainst(pts, 0, rect.east, false);
    pts = clipAgainst(pts, 1, rect.south, true);
    pts = clipAgainst(pts, 1, rect.north, false);
    return pts.length >= 3 ? pts : null;
}

export function ringArea(ring)
{
    let sum = 0;
    const n = ring.length;
    for (let i = 0, j = n - 1; i < n; j = i++) {
        sum += (ring[j][0] - ring[i][0]) * (ring[j][1] + ring[i][1]);
    }
    return sum / 2;
}

// A polygon clipped to a rectangle; null when nothing of its outer ring remains.
export function clipPolygon(rings, rect)
{
    const outer = clipRing(rings[0], rect);
    if (!outer) {
        return null;
    }
    const result = [outer];
    for (let i = 1; i < rings.length; ++i) {
        const hole = clipRing(rings[i], rect);
        if (hole) {
            result.push(hole);
        }
    }
    return result;
}

export function polygonArea(rings)
{
    let area = Math.abs(ringArea(rings[0]));
    for (let i = 1; i < rings.length; ++i) {
        area -= Math.abs(ringArea(rings[i]));
    }
    return Math.max(0, area);
}

export function ringBounds(ring)
{
    let west = Infinity;
    let east = -Infinity;
    let south = Infinity;
    let north = -Infinity;
    for (const [x, y] of ring) {
        west = Math.min(west, x);
        east = Math.max(east, x);
        south = Math.min(south, y);
        north = Math.max(north, y);
    }
    return {west, east, south, north};
}

export function rectsIntersect(a, b)
{
    return a.west <= b.east && b.west <= a.east && a.south <= b.north && b.south <= a.north;
}
