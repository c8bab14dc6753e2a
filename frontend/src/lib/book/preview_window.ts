// preview_window.ts - which blocks of the preview are drawn: those near what its panel
// shows, a screen above and below. On the web page every other run of blocks stands as
// room of its height, measured when it was last drawn (with the same blocks, in the same
// section, panel width and book settings) or estimated from its words; of the printed
// pages, all of one height, every other page stands as room of that height. A long
// section then puts into the page only a few screens of preview text: blocks drawn but
// far out of sight still cost the page work at every key typed in the editor beside them.

/** Blocks are drawn, and stand in for, this many at a time. */
export const CHUNK_BLOCKS = 16;
// The least room a block takes (an empty paragraph, a rule, an image not yet measured).
const BLOCK_MIN_PX = 24;
// Before any run was measured: a word of body text in the preview's narrow column.
const FALLBACK_PX_PER_WORD = 2.4;
// The height of the panel taken while it has not been measured yet.
const FALLBACK_VIEW_PX = 800;

export interface PreviewChunk<T> {
	index: number;
	blocks: readonly T[];
	words: number;
}

export interface ChunkWindow {
	/** The indices of the runs to draw. */
	drawn: ReadonlySet<number>;
	/** The room of each run, in pixels: measured, or estimated. */
	heights: readonly number[];
}

/** The blocks in runs of `size`, in order. */
export function chunksOf<T extends { words: number }>(blocks: readonly T[], size = CHUNK_BLOCKS): PreviewChunk<T>[] {
	const chunks: PreviewChunk<T>[] = [];
	for (let start = 0; start < blocks.length; start += size) {
		const run = blocks.slice(start, start + size);
		chunks.push({ index: chunks.length, blocks: run, words: run.reduce((sum, b) => sum + b.words, 0) });
	}
	return chunks;
}

/**
 * The runs to draw for a panel scrolled to `top` and `height` high, given the heights
 * measured of runs drawn before (by index). A run is drawn when its room meets the
 * screen shown or the one above or below it.
 */
export function chunkWindow<T>(
	chunks: readonly PreviewChunk<T>[],
	measured: Readonly<Record<number, number | undefined>>,
	top: number,
	height: number
): ChunkWindow {
	let words = 0;
	let pixels = 0;
	for (const chunk of chunks) {
		const known = measured[chunk.index];
		if (known && known > 0 && chunk.words > 0) {
			words += chunk.words;
			pixels += known;
		}
	}
	const perWord = words > 0 ? pixels / words : FALLBACK_PX_PER_WORD;
	const view = height > 0 ? height : FALLBACK_VIEW_PX;
	const from = top - view;
	const to = top + 2 * view;
	const drawn = new Set<number>();
	const heights: number[] = [];
	let y = 0;
	for (const chunk of chunks) {
		const known = measured[chunk.index];
		const room = known && known > 0 ? known : Math.max(chunk.words * perWord, chunk.blocks.length * BLOCK_MIN_PX);
		heights.push(room);
		if (y + room >= from && y <= to) drawn.add(chunk.index);
		y += room;
	}
	return { drawn, heights };
}

/** A run's height as it was drawn, and the blocks it held then. */
export interface RunMeasure<T> {
	height: number;
	blocks: readonly T[];
}

/**
 * The heights measured of the runs drawn in one layout: the open section, the panel's
 * width and the book's settings (fonts, size, spacing, style). A height stands only for
 * the layout and the blocks it was measured with.
 */
export interface RunHeights<T> {
	layout: string;
	runs: Readonly<Record<number, RunMeasure<T>>>;
}

export const noRunHeights: RunHeights<never> = { layout: '', runs: {} };

/** `heights` with `chunk` measured at `height` in `layout`; those of another layout go. */
export function withRunHeight<T>(heights: RunHeights<T>, layout: string, chunk: PreviewChunk<T>, height: number): RunHeights<T> {
	const runs = heights.layout === layout ? heights.runs : {};
	const known = runs[chunk.index];
	if (known && known.height === height && sameBlocks(known.blocks, chunk.blocks)) return heights.layout === layout ? heights : { layout, runs };
	return { layout, runs: { ...runs, [chunk.index]: { height, blocks: chunk.blocks } } };
}

/**
 * Of each run, the height measured in `layout` while it held the blocks it holds now: a
 * run whose blocks changed since, or measured in another layout, has none.
 */
export function runHeightsIn<T>(heights: RunHeights<T>, layout: string, chunks: readonly PreviewChunk<T>[]): Record<number, number> {
	const out: Record<number, number> = {};
	if (heights.layout !== layout) return out;
	for (const chunk of chunks) {
		const known = heights.runs[chunk.index];
		if (known && sameBlocks(known.blocks, chunk.blocks)) out[chunk.index] = known.height;
	}
	return out;
}

function sameBlocks<T>(a: readonly T[], b: readonly T[]): boolean {
	return a.length === b.length && a.every((block, i) => block === b[i]);
}

/** Under each printed page: its number and the room after it, in pixels. */
export const PAGE_FOOT_PX = 32;

/** The printed pages to draw: `first` to `end` (not included), room for the others. */
export interface PageWindow {
	first: number;
	end: number;
	/** The room of the pages before `first` and after `end`, in pixels. */
	before: number;
	after: number;
}

/**
 * Of `count` printed pages, each `slot` pixels high with its number, those to draw for a
 * panel scrolled to `top` and `height` high: the pages that meet the screen shown or the
 * one above or below it. Every page has the same height, so the room of the others is
 * exact.
 */
export function pageWindow(count: number, slot: number, top: number, height: number): PageWindow {
	if (!(slot > 0)) return { first: 0, end: count, before: 0, after: 0 };
	const view = height > 0 ? height : FALLBACK_VIEW_PX;
	const end = Math.max(0, Math.min(count, Math.floor((top + 2 * view) / slot) + 1));
	const first = Math.min(end, Math.max(0, Math.ceil((top - view) / slot) - 1));
	return { first, end, before: first * slot, after: (count - end) * slot };
}
