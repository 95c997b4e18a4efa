// Little-endian table writing with the width checks that the library's readers rely on.

export function fail(message)
{
    throw new Error(message);
}

function checkRange(value, max, what)
{
    if (!Number.isInteger(value) || value < 0 || value > max) {
        fail(`${what}: ${value} does not fit (0 to ${max})`);
    }
    return value;
}

export class TableBuilder {
    constructor(name, rowSize)
    {
        this.name = name;
        this.rowSize = rowSize;
        this.rows = [];
    }

    // fill(writer) writes one row through the writer's typed setters.
    add(fill)
    {
        const buffer = Buffer.alloc(this.rowSize);
        const at = (offset, width) => {
            if (offset + width > this.rowSize) {
                fail(`${this.name}: field at ${offset} overruns the ${this.rowSize}-byte row`);
            }
            return offset;
        };
        fill({
            u8: (offset, v, what) => buffer.writeUInt8(checkRange(v, 0xff, `${this.name} ${what}`), at(offset, 1)),
            u16: (offset, v, what) => buffer.writeUInt16LE(checkRange(v, 0xffff, `${this.name} ${what}`), at(offset, 2)),
            u24: (offset, v, what) => buffer.writeUIntLE(checkRange(v, 0xffffff, `${this.name} ${what}`), at(offset, 3), 3),
            u32: (offset, v, what) => buffer.writeUInt32LE(checkRange(v, 0xffffffff, `${this.name} ${what}`), at(offset, 4)),
            f32: (offset, v) => buffer.writeFloatLE(v, at(offset, 4)),
            ascii: (offset, text, width, what) => {
                if (!/^[\x21-\x7e]*$/.test(text) || text.length > width) {
                    fail(`${this.name} ${what}: "${text}" is not ASCII of at most ${width} characters`);
                }
                buffer.write(text, at(offset, width), 'latin1');
            },
        });
        this.rows.push(buffer);
        return this.rows.length - 1;
    }

    get count()
    {
        return this.rows.length;
    }

    bytes()
    {
        return Buffer.concat(this.rows);
    }
}

// Byte order of the library's name indexes: bytes compared over the shorter length, then the
// shorter name first.
export function compareBytes(a, b)
{
    const n = Math.min(a.length, b.length);
    for (let i = 0; i < n; ++i) {
        if (a[i] !== b[i]) {
            return a[i] - b[i];
        }
    }
    return a.length - b.length;
}

export function assertStrictlyAscending(keys, compare, what)
{
    for (let i = 1; i < keys.length; ++i) {
        if (compare(keys[i - 1], keys[i]) >= 0) {
            fail(`${what}: keys not strictly ascending at row ${i}`);
        }
    }
}
