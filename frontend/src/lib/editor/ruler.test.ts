import { beforeEach, describe, expect, it } from 'vitest';
import { get } from 'svelte/store';
import { installFakeShell, type FakeShell } from '$lib/testing/fake_shell';
import { currentBook } from '$lib/stores/books';
import { patchBookSettings, UNREADABLE_SETTINGS } from '$lib/stores/book_settings';
import { dragMarker, layoutOf, markerTitle, markersOf, rulerTicks, savedValue, type MarkerState } from './ruler';

describe('markers', () => {
	it('a book without settings: 22 mm, 18 mm and 0.2 inch', () => {
		const m = markersOf(layoutOf(null));
		expect(m.left).toBeCloseTo(83.15, 2);
		expect(m.right).toBeCloseTo(68.03, 2);
		expect(m.indent).toBe(0.2);
		expect(layoutOf('not json')).toEqual(layoutOf(null));
		expect(layoutOf('{"marginInner":"30","marginOuter":25}')).toMatchObject({ marginInner: 22, marginOuter: 25 });
	});

	const W = 500;
	const at: MarkerState = { left: 80, right: 100, indent: 0.2 };
	const cases: Array<[string, Parameters<typeof dragMarker>[0], number, Partial<MarkerState>]> = [
		['the inner marker stops 96 px before the outer one', 'left', 450, { left: 304 }],
		['and not left of the edge', 'left', -40, { left: 0 }],
		['it follows the pointer in between', 'left', 120, { left: 120 }],
		['the outer marker stops 96 px after the inner one', 'right', 100, { right: 324 }],
		['and not past the right edge', 'right', 900, { right: 0 }],
		['the indent is counted in inches from the inner marker', 'indent', 176, { indent: 1 }],
		['and never before it', 'indent', 10, { indent: 0 }],
		['nor beyond the text', 'indent', 499, { indent: 320 / 96 }]
	];
	for (const [name, marker, x, expected] of cases) {
		it(name, () => expect(dragMarker(marker, x, W, at)).toMatchObject(expected));
	}

	it('a ruler too narrow for the text keeps the markers at the edge', () => {
		expect(dragMarker('left', 50, 150, { left: 10, right: 100, indent: 0 }).left).toBe(0);
	});

	it('stores only the dragged value, rounded', () => {
		const m = { left: 100, right: 60, indent: 0.123456 };
		expect(savedValue('left', m)).toEqual({ marginInner: 26.5 });
		expect(savedValue('right', m)).toEqual({ marginOuter: 15.9 });
		expect(savedValue('indent', m)).toEqual({ first_line_indent: 0.123 });
	});
});

describe('scale and titles', () => {
	it('inches: a labelled tick per inch, a half tick between', () => {
		const { major, minor } = rulerTicks(300, 'in');
		expect(major.map((t) => [t.x, t.label])).toEqual([[0, 0], [96, 1], [192, 2], [288, 3]]);
		expect(minor).toEqual([48, 144, 240]);
	});

	it('centimetres relabel without moving the markers', () => {
		const m = markersOf(layoutOf(null));
		expect(rulerTicks(300, 'cm').major).toHaveLength(8);
		expect(markerTitle('left', m, 'in')).toBe('Left margin (inner): 0.87 in');
		expect(markerTitle('left', m, 'cm')).toBe('Left margin (inner): 2.2 cm');
		expect(markerTitle('indent', m, 'cm')).toBe('First-line indent: 0.5 cm');
		expect(markerTitle('right', m, 'in')).toBe('Right margin (outer): 0.71 in');
	});
});

describe('storing a drag', () => {
	let shell: FakeShell;
	let stored: string | null;

	beforeEach(() => {
		shell = installFakeShell();
		shell.on('get_book', () => ({ id: 'b1', title: 'B', created_at: 't', updated_at: 't', settings_json: stored }));
		shell.on('save_book_settings', ({ settingsJson }) => {
			stored = settingsJson as string;
			return null;
		});
	});

	const cases: Array<[string, string | null, object]> = [
		['keeps the other settings', '{"structure":"chapter_section","marginInner":20}', { structure: 'chapter_section', marginInner: 25 }],
		['a book without settings gets the one key', null, { marginInner: 25 }]
	];
	for (const [name, before, after] of cases) {
		it(name, async () => {
			stored = before;
			await patchBookSettings('b1', { marginInner: 25 });
			expect(JSON.parse(stored!)).toEqual(after);
			expect(get(currentBook)?.settings_json).toBe(stored);
		});
	}

	for (const unreadable of ['{"structure": "chapter_se', '[1, 2]']) {
		it(`never writes over settings it cannot read (${unreadable})`, async () => {
			stored = unreadable;
			await expect(patchBookSettings('b1', { marginInner: 25 })).rejects.toThrow(UNREADABLE_SETTINGS);
			expect(shell.callsOf('save_book_settings')).toEqual([]);
		});
	}
});
