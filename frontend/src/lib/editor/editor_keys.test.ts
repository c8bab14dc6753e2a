import { describe, expect, it } from 'vitest';
import { barKeyAction, pageKeyAction, type KeyPress } from './editor_keys';

// "Mod+Shift+g" style names: Mod is Ctrl here, Meta where it says so.
function press(name: string): KeyPress {
	const parts = name.split('+');
	const key = parts.pop()!;
	return {
		key: key === 'Space' ? ' ' : key,
		code: key === 'Space' ? 'Space' : undefined,
		ctrlKey: parts.includes('Mod'),
		metaKey: parts.includes('Meta'),
		shiftKey: parts.includes('Shift')
	};
}

describe('the bars’ keys', () => {
	const cases: Array<[string, boolean, string | null]> = [
		['Mod+s', false, 'save'],
		['Meta+s', false, 'save'],
		['Mod+S', false, 'save'],
		['Mod+Shift+S', false, null], // the editor's strike-through
		['Mod+p', false, 'print'],
		['Mod+f', false, 'find'],
		['Mod+f', true, 'find'],
		['Mod+Shift+F', true, null], // focus mode, the page's
		['Mod+h', false, 'replace'],
		['Mod+h', true, 'replace'],
		['Mod+g', true, 'next'],
		['Mod+g', false, null],
		['Mod+Shift+G', true, 'prev'],
		['Mod+Shift+g', true, 'prev'],
		['Mod+Shift+G', false, null],
		['Escape', true, 'close'],
		['Escape', false, null],
		['s', false, null],
		['Mod+b', false, null] // the editor's own
	];
	for (const [name, open, expected] of cases) {
		it(`${name} with the find bar ${open ? 'open' : 'closed'}`, () => expect(barKeyAction(press(name), open)).toBe(expected));
	}

	it('Mod+P does nothing without a print action', () => expect(barKeyAction(press('Mod+p'), false, false)).toBeNull());
});

describe('the page’s keys', () => {
	const cases: Array<[string, boolean, string | null]> = [
		['Mod+Shift+F', false, 'toggleFocus'],
		['Mod+Shift+f', true, 'toggleFocus'],
		['Meta+Shift+F', false, 'toggleFocus'],
		['Mod+f', false, null],
		['Mod+Shift+Space', false, 'toggleBookSearch'],
		['Mod+Shift+H', false, 'backups'],
		['Mod+h', false, null], // find and replace, the bars'
		['Mod+e', false, 'export'],
		['Mod+Shift+E', false, null],
		['Escape', true, 'leaveFocus'],
		['Escape', false, null]
	];
	for (const [name, focus, expected] of cases) {
		it(`${name}${focus ? ' in focus mode' : ''}`, () => expect(pageKeyAction(press(name), focus)).toBe(expected));
	}
});
