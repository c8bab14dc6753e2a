// preview_window.ts - which blocks of the web preview are drawn: those near what its panel
// shows, a screen above and below. Every other run of blocks stands as room of its height,
// measured when it was last drawn or estimated from its words. A long section then puts
// into the page only a few screens of preview text: blocks drawn but far out of sight
// still cost the page work at every key typed in the editor beside them.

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
