// Letter codes packed as the library packs them: 5 bits per letter (A = 1), the first letter highest.
export function alphaId(text, length)
{
    if (typeof text !== 'string' || text.length !== length || !/^[A-Z]+$/.test(text)) {
        return 0;
    }
    let value = 0;
    for (const c of text) {
        value = value * 32 + (c.charCodeAt(0) - 64);
    }
    return value;
}
