import { describe, expect, it } from 'vitest';
import { CHUNK_BLOCKS, chunkWindow, chunksOf, noRunHeights, pageWindow, runHeightsIn, withRunHeight } from './preview_window';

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

describe('a run measured in the web preview', () => {
	const long = blocks(48);
	const layout = 'section-1|320|{"bodySize":"12"}';

	it('stands at its height only in the layout it was measured in, and while it holds the same blocks', () => {
		const chunks = chunksOf(long);
		let heights = withRunHeight(noRunHeights, layout, chunks[0], 1000);
		heights = withRunHeight(heights, layout, chunks[1], 900);
		expect(runHeightsIn(heights, layout, chunks)).toEqual({ 0: 1000, 1: 900 });
		// Another section, panel width or book setting: nothing measured stands.
		for (const other of ['section-2|320|{"bodySize":"12"}', 'section-1|480|{"bodySize":"12"}', 'section-1|320|{"bodySize":"16"}'])
			expect(runHeightsIn(heights, other, chunks), other).toEqual({});
		// An edit in the second run, or a block put in before both: the runs that changed lose their heights.
		const edited = chunksOf([...long.slice(0, 20), { key: 'typed', words: 101 }, ...long.slice(21)]);
		expect(runHeightsIn(heights, layout, edited)).toEqual({ 0: 1000 });
		expect(runHeightsIn(heights, layout, chunksOf([{ key: 'new', words: 5 }, ...long]))).toEqual({});
	});

	it('measured in a new layout starts the heights of that layout afresh', () => {
		const chunks = chunksOf(long);
		const old = withRunHeight(withRunHeight(noRunHeights, layout, chunks[0], 1000), layout, chunks[1], 900);
		const wider = withRunHeight(old, 'section-1|480|{"bodySize":"12"}', chunks[1], 700);
		expect(runHeightsIn(wider, 'section-1|480|{"bodySize":"12"}', chunks)).toEqual({ 1: 700 });
		// The same height of the same run again changes nothing.
		expect(withRunHeight(wider, 'section-1|480|{"bodySize":"12"}', chunks[1], 700)).toBe(wider);
	});
});

describe('the printed pages of the preview', () => {
	it('are drawn near the screen shown, the others standing as room of their exact height', () => {
		// 60 pages of 434 px with their numbers, a panel 600 px high.
		const cases: Array<[number, [number, number]]> = [
			[0, [0, 3]],
			[5000, [10, 15]],
			[60 * 434 - 600, [57, 60]],
			[999999, [60, 60]] // scrolled past the end of a section that got shorter
		];
		for (const [top, [first, end]] of cases) {
			const shown = pageWindow(60, 434, top, 600);
			expect([shown.first, shown.end], `top ${top}`).toEqual([first, end]);
			expect(shown.before + (shown.end - shown.first) * 434 + shown.after).toBe(60 * 434);
		}
		// Every page that meets the screens around the view is among them.
		const { first, end } = pageWindow(60, 434, 5000, 600);
		for (let page = 0; page < 60; page++) {
			const meets = (page + 1) * 434 >= 5000 - 600 && page * 434 <= 5000 + 1200;
			expect(page >= first && page < end, `page ${page}`).toBe(meets);
		}
		expect(pageWindow(3, 0, 0, 600)).toEqual({ first: 0, end: 3, before: 0, after: 0 });
	});
});
