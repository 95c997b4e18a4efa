// The name tables of the airport-name search: every word of every name, city and local name that
// the airport sources give, in the library's normalised form. A word of one airport goes to the
// unique-name index, a word of several to the shared-word index with the list of their rows.

import {TableBuilder, compareBytes, fail} from './binary.mjs';

// In nearly every name, so it would only make every search slower.
const STOP_WORDS = new Set(['airport']);

// @p wordsOfNames maps the list of names to one list of normalised words per name.
export function airportNameTables(airports, wordsOfNames, log)
{
    const names = [];
    const owners = [];
    airports.forEach((a, row) => {
        for (const name of a.names) {
            // One name per line for the host tool.
            const line = name.replace(/[\r\n]+/g, ' ').trim();
            if (line) {
                names.push(line);
                owners.push(row);
            }
        }
    });
    const words = wordsOfNames(names);

    const rowsOfWord = new Map();
    words.forEach((list, i) => {
        for (const word of list) {
            // The tokenizer gives three units at least; folding may have shortened the word.
            if (word.length < 3 || STOP_WORDS.has(word)) {
                continue;
            }
            if (!rowsOfWord.has(word)) {
                rowsOfWord.set(word, new Set());
            }
            rowsOfWord.get(word).add(owners[i]);
        }
    });

    const entries = [...rowsOfWord].map(([word, rows]) => ({word, bytes: Buffer.from(word, 'utf8'), rows: [...rows].sort((a, b) => a - b)}))
        .sort((a, b) => compareBytes(a.bytes, b.bytes));
    const unique = entries.filter((e) => e.rows.length === 1);
    const shared = entries.filter((e) => e.rows.length > 1);

    const uniqueIndex = new TableBuilder('unique airport names', 6);
    const uniqueText = [];
    let uniqueOffset = 0;
    for (const e of unique) {
        uniqueIndex.add((w) => {
            w.u16(0, uniqueOffset >> 8, 'name offset');
            w.u8(2, uniqueOffset & 0xff, 'name offset');
            w.u8(3, e.bytes.length, 'name length');
            w.u16(4, e.rows[0], 'airport row');
        });
        uniqueText.push(e.bytes);
        uniqueOffset += e.bytes.length;
    }
    if (uniqueOffset > 0xffffff) {
        fail('unique airport names: text beyond 24-bit offsets');
    }

    const sharedIndex = new TableBuilder('shared airport words', 8);
    const sharedText = [];
    const lists = new TableBuilder('airport word lists', 2);
    let sharedOffset = 0;
    for (const e of shared) {
        const firstSlot = lists.count;
        for (const row of e.rows) {
            lists.add((w) => w.u16(0, row, 'airport row'));
        }
        sharedIndex.add((w) => {
            w.u16(0, sharedOffset, 'word offset');
            w.u16(2, e.bytes.length, 'word length');
            w.u16(4, firstSlot, 'first slot');
            w.u16(6, e.rows.length, 'slot count');
        });
        sharedText.push(e.bytes);
        sharedOffset += e.bytes.length;
    }

    const nonAscii = unique.filter((e) => e.bytes.length !== e.word.length).length;
    const largest = shared.reduce((a, b) => (b.rows.length > a.rows.length ? b : a), {rows: []});
    log(`airport names: ${unique.length} unique words (${nonAscii} not ASCII), ${shared.length} shared words in ${lists.count} slots (largest: ${largest.word}, ${largest.rows.length} airports)`);
    return {
        airportnames: uniqueIndex.bytes(),
        airportnametext: Buffer.concat(uniqueText),
        airportwords: sharedIndex.bytes(),
        airportwordtext: Buffer.concat(sharedText),
        airportwordlists: lists.bytes(),
    };
}
