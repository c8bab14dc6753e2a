import { describe, expect, it } from 'vitest';
import { CHUNK_BLOCKS, chunkWindow, chunksOf } from './preview_window';

const blocks = (count: number, words = 100) => Array.from({ length: count }, (_, i) => ({ key: `b${i}`, words }));

describe('the web preview draws only the runs of blocks near what its panel shows', () => {
	it('cuts the blocks into runs in order, with their words', () => {
		const chunks = chunksOf(blocks(CHUNK_BLOCKS * 2 + 3, 10));
		expect(chunks.map((c) => [c.index, c.blocks.length, c.words])).toEqual([
			[0, CHUNK_BLOCKS, 10 * CHUNK_BLOCKS],
			[1, CHUNK_BLOCKS, 10 * CHUNK_BLOCKS],
			[2, 3, 30]
		]);
		expect(chunks[2].blocks[0].key).toBe(`b${2 * CHUNK_BLOCKS}`);
		expect(chunksOf([])).toEqual([]);
	});

	it('draws a short section whole, and of a long one the screens around the view', () => {
		const short = chunksOf(blocks(3));
		expect([...chunkWindow(short, {}, 0, 600).drawn]).toEqual([0]);

		// 200 blocks of 100 words in 13 runs, each measured at 1000 px.
		const long = chunksOf(blocks(200));
		const measured = Object.fromEntries(long.map((c) => [c.index, 1000]));
		const cases: Array<[number, number[]]> = [
			[0, [0, 1]], // the screen shown and the one below it
			[5000, [4, 5, 6]], // a screen above, the one shown, one below
			[12000, [11, 12]] // the end: nothing below
		];
		for (const [top, drawn] of cases) expect([...chunkWindow(long, measured, top, 600).drawn], `top ${top}`).toEqual(drawn);
	});

	it('stands each run not drawn as room of its measured height, else of its words at the measured rate', () => {
		const long = chunksOf([...blocks(32), ...blocks(16, 50), ...blocks(16, 0)]);
		// Only the first run was measured: 1600 words in 4000 px, 2.5 px a word.
		const { heights, drawn } = chunkWindow(long, { 0: 4000 }, 0, 500);
		expect(heights).toEqual([4000, 4000, 2000, 16 * 24]);
		expect([...drawn]).toEqual([0]);
		// Nothing measured yet (a panel not laid out): a default rate and screen.
		const first = chunkWindow(long, {}, 0, 0);
		expect(first.drawn.has(0)).toBe(true);
		expect(first.heights.every((h) => h > 0)).toBe(true);
	});
});
