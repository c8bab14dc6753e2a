import { describe, expect, it } from 'vitest';
import { fitInWindow } from './keep_in_window';

const room = { width: 1280, height: 800 };
const menu = { width: 180, height: 120 };

describe('a box placed at a point', () => {
	it.each([
		['opens right of and below the point when it fits', { x: 100, y: 100 }, menu, { x: 100, y: 100 }],
		['flips left at the right edge', { x: 1250, y: 100 }, menu, { x: 1070, y: 100 }],
		['flips up at the bottom edge', { x: 100, y: 760 }, menu, { x: 100, y: 640 }],
		['shifts when neither side has room', { x: 150, y: 100 }, { width: 1200, height: 120 }, { x: 72, y: 100 }],
		['keeps its start inside a window smaller than itself', { x: 50, y: 50 }, { width: 1400, height: 900 }, { x: 8, y: 8 }]
	])('%s', (_name, at, size, expected) => {
		expect(fitInWindow(at, size, room)).toEqual(expected);
	});
});
