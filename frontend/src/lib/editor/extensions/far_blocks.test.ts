// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { getSchema } from '@tiptap/core';
import { documentExtensions } from '$lib/editor/document_schema';
import { FAR_BLOCKS_MIN, NEAR_CARET_BLOCKS, farBlocksRule, nearCaret, runWithin, type ShownRun } from './far_blocks';

// The positions (1-based) of the children of a root of `count` blocks that the rule hides,
// read by the page's own selector engine; those in `near` are marked as the caret's.
function hidden(count: number, shown: ShownRun[], near: number[] = []): number[] {
	const blocks = Array.from({ length: count }, (_, i) => (near.includes(i + 1) ? '<p class="far-blocks-near">text</p>' : '<p>text</p>'));
	document.body.innerHTML = `<div data-scope><div class="ProseMirror">${blocks.join('')}</div></div>`;
	const rule = farBlocksRule('[data-scope] > .ProseMirror', count, shown);
	if (rule === '') return [];
	const selector = /^@media screen \{ (.*) \{ visibility: hidden; \} \}$/.exec(rule)?.[1];
	expect(selector).toBeDefined();
	const children = [...document.querySelector('.ProseMirror')!.children];
	return [...document.querySelectorAll(selector!)].map((el) => children.indexOf(el) + 1);
}

const range = (from: number, to: number) => Array.from({ length: to - from + 1 }, (_, i) => from + i);

describe('the blocks drawn hidden', () => {
	it.each([
		{ what: 'a short section hides nothing', count: FAR_BLOCKS_MIN - 1, shown: [[1, 2]] as ShownRun[], expected: [] },
		{ what: 'all but the first, the last and the run shown', count: 100, shown: [[40, 50]] as ShownRun[], expected: [...range(2, 39), ...range(51, 99)] },
		{ what: 'two runs, the view and the caret', count: 100, shown: [[5, 10], [80, 85]] as ShownRun[], expected: [...range(2, 4), ...range(11, 79), ...range(86, 99)] },
		{ what: 'overlapping runs show as one', count: 100, shown: [[10, 30], [20, 40]] as ShownRun[], expected: [...range(2, 9), ...range(41, 99)] },
		{ what: 'runs past the ends are cut to the blocks there are', count: 80, shown: [[-5, 3], [70, 200]] as ShownRun[], expected: range(4, 69) },
		{ what: 'with no run shown only the ends show', count: 60, shown: [] as ShownRun[], expected: range(2, 59) }
	])('$what', ({ count, shown, expected }) => {
		expect(hidden(count, shown)).toEqual(expected);
	});

	it("shows the caret's blocks wherever they are", () => {
		expect(hidden(70, [[1, 10]], [40, 41])).toEqual([...range(11, 39), ...range(42, 69)]);
	});
});

describe("the caret's blocks", () => {
	const schema = getSchema(documentExtensions());
	const doc = (count: number) =>
		schema.node('doc', null, Array.from({ length: count }, (_, i) => schema.node('paragraph', null, schema.text(`Block ${i}.`))));
	// The indexes of the blocks marked for a caret at `head`.
	const marked = (count: number, head: number) => {
		const d = doc(count);
		return nearCaret(d, head)
			.find()
			.map((decoration) => d.childBefore(decoration.from + 1).index);
	};
	const start = (d: ReturnType<typeof doc>, index: number) => d.resolve(0).posAtIndex(index, 0);

	it('are the block the caret is in and its neighbours', () => {
		const d = doc(100);
		expect(marked(100, start(d, 50) + 3)).toEqual(range(50 - NEAR_CARET_BLOCKS, 50 + NEAR_CARET_BLOCKS));
	});

	it('stop at the ends of the text', () => {
		const d = doc(100);
		expect(marked(100, 1)).toEqual(range(0, NEAR_CARET_BLOCKS));
		expect(marked(100, d.content.size)).toEqual(range(99 - NEAR_CARET_BLOCKS, 99));
	});

	it('are marked in a short section too', () => {
		expect(marked(3, 1)).toEqual([0, 1, 2]);
	});
});

describe('the blocks that reach into a band of the screen', () => {
	// Blocks 100 px high with 20 px between them, the first at the top of the screen.
	const box = (index: number) => new DOMRect(0, index * 120, 600, 100);
	it.each([
		{ what: 'the blocks the band touches', from: 130, to: 470, expected: [2, 4] },
		{ what: 'a band in a gap between two blocks', from: 101, to: 119, expected: null },
		{ what: 'a band that reaches past both ends', from: -1000, to: 99999, expected: [1, 50] },
		{ what: 'a band above every block', from: -500, to: -1, expected: null },
		{ what: 'a band below every block', from: 6000, to: 7000, expected: null },
		{ what: 'a band that begins and ends on block edges', from: 100, to: 240, expected: [1, 3] }
	])('$what', ({ from, to, expected }) => {
		expect(runWithin(50, box, from, to)).toEqual(expected);
	});

	it('an empty root has none', () => {
		expect(runWithin(0, box, 0, 100)).toBeNull();
	});
});
