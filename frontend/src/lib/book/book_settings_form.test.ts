import { describe, expect, it } from 'vitest';
import {
	SETTINGS_KEYS,
	bookColumns,
	coverMediaType,
	indentShown,
	indentStored,
	mmShown,
	mmStored,
	readSettings,
	saveArguments,
	settingsJson,
	spineTextColour,
	trimLabel,
	TRIM_SIZES
} from './book_settings_form';

describe('book settings', () => {
	it('writes the 27 keys in their order, lengths as numbers', () => {
		const { values } = readSettings(JSON.stringify({ structure: 'chapter_section', trimSize: 'custom', customWidth: 100, unknown: 1 }));
		const written = JSON.parse(settingsJson(values));
		expect(Object.keys(written)).toEqual([
			'subtitle', 'genre', 'description', 'measurementUnit', 'trimSize', 'customWidth', 'customHeight', 'marginTop',
			'marginBottom', 'marginInner', 'marginOuter', 'bleed', 'first_line_indent', 'headerRule', 'bodyFont', 'bodySize',
			'lineSpacing', 'headingFont', 'showPageBreaks', 'scene_break_style', 'scene_break_custom', 'toc_depth', 'isbn',
			'publisher', 'rights', 'deadline', 'structure'
		]);
		expect(SETTINGS_KEYS).toHaveLength(27);
		expect(written).toMatchObject({ structure: 'chapter_section', customWidth: 100, customHeight: 228.6, marginTop: 20, bleed: false, headerRule: true, toc_depth: 'chapters' });
	});

	it.each([
		['an absent text', null, false],
		['a text that does not parse', '{oops', true],
		['a list', '[1]', true]
	])('%s gives the defaults (unreadable: %s)', (_name, json, unreadable) => {
		const read = readSettings(json, 'nonfiction');
		expect(read.unreadable).toBe(unreadable);
		expect(read.values.toc_depth).toBe('chapters_sections');
		expect(read.values.trimSize).toBe('trade');
	});

	it.each([
		['in', 20, 0.787],
		['cm', 20, 2],
		['in', 152.4, 6],
		['cm', 22, 2.2]
	] as const)('in %s, %d mm shows %d', (unit, mm, shown) => {
		expect(mmShown(mm, unit)).toBe(shown);
	});

	it('stores edited lengths in millimetres and the indent in inches', () => {
		expect(mmStored('1', 'in')).toBe(25.4);
		expect(mmStored('2.5', 'cm')).toBe(25);
		expect(mmStored('abc', 'cm')).toBe(0);
		expect(indentShown(0.2, 'cm')).toBe(0.51);
		expect(indentShown(0.2, 'in')).toBe(0.2);
		expect(indentStored('1', 'cm')).toBeCloseTo(0.3937007874, 9);
	});

	it('labels the trims with two decimals in the unit', () => {
		const trade = TRIM_SIZES.find((t) => t.id === 'trade')!;
		expect(trimLabel(trade, 'cm')).toBe('US Trade (15.24 × 22.86 cm)');
		expect(trimLabel(trade, 'in')).toBe('US Trade (6.00 × 9.00 in)');
	});

	it.each([
		['#0e0e0f', '#c8a96e'],
		['#123456', '#c8a96e'],
		['#7fffff', '#c8a96e'],
		['#888888', '#0e0e0f'],
		['#a0a0a0', '#0e0e0f'],
		['#ffffff', '#0e0e0f'],
		['#7FFFFF', '#c8a96e']
	])('the spine %s has the text colour %s', (colour, text) => {
		expect(spineTextColour(colour)).toBe(text);
	});

	it.each([
		['/c/front.JPG', 'image/jpeg'],
		['/c/a.jpeg', 'image/jpeg'],
		['/c/a.webp', 'image/webp'],
		['/c/a.gif', 'image/png'],
		['/c/noext', 'image/png']
	])('the cover %s is %s', (path, type) => {
		expect(coverMediaType(path)).toBe(type);
	});

	it('sends empty texts and goals of 0 as null', () => {
		const columns = { ...bookColumns(null), title: 'T', wordGoal: 80000, dailyGoal: 0, spineColor: '' };
		const { settings, cover } = saveArguments('b1', columns, readSettings(null).values);
		expect(settings).toMatchObject({ id: 'b1', title: 'T', author: null, wordGoal: 80000, dailyWordGoal: null, language: 'en' });
		expect(cover).toEqual({ bookId: 'b1', blurb: null, authorBio: null, spineColor: null });
	});
});
