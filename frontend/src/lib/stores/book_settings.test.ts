import { describe, expect, it } from 'vitest';
import { parseBookSettings, sceneBreakOf } from './book_settings';

describe('the scene-break style the editor and the preview draw', () => {
	it.each([
		['no settings', null, { style: 'asterisks', text: null }],
		['unreadable settings', '{', { style: 'asterisks', text: null }],
		['a named style', JSON.stringify({ scene_break_style: 'fleuron' }), { style: 'fleuron', text: null }],
		['a custom text', JSON.stringify({ scene_break_style: 'custom', scene_break_custom: "~ o'o ~" }), { style: 'custom', text: "'~ o\\'o ~'" }],
		['a custom style without its text', JSON.stringify({ scene_break_style: 'custom' }), { style: 'custom', text: "'* * *'" }]
	])('%s', (_name, json, expected) => {
		expect(sceneBreakOf(json)).toEqual(expected);
	});
});

describe('a book settings text read as an object', () => {
	it.each([
		['no text', null, {}],
		['a blank text', '  \n', {}],
		['an object', '{"trimSize":"a4","bodySize":11}', { trimSize: 'a4', bodySize: 11 }],
		['a text cut short', '{"trimSize":', null],
		['an array', '[1,2]', null],
		['a number', '12', null],
		['JSON null', 'null', null]
	])('%s', (_name, json, expected) => {
		expect(parseBookSettings(json)).toEqual(expected);
	});
});
