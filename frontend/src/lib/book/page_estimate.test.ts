// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { outlineNode as node } from '$lib/testing/outline_nodes';
import { PreviewBlockCache, computePageState, paginate, previewGeometry, previewScale, trimNameKey, withListRoom, wordsPerPage } from './page_estimate';

const settings = (s: Record<string, unknown>) => JSON.stringify(s);

describe('words per page', () => {
	it.each([
		['the defaults', null, 343],
		['A4 at 12 pt and 2.0', settings({ trimSize: 'a4', bodySize: '12', lineSpacing: '2.0' }), 445],
		['a pocket book with 35 mm margins', settings({ trimSize: 'pocket', bodySize: '12', lineSpacing: '2.0', marginTop: 35, marginBottom: 35, marginInner: 35, marginOuter: 35 }), 50],
		['A4 at 10 pt and 1.2 with 10 mm margins', settings({ trimSize: 'a4', bodySize: '10', lineSpacing: '1.2', marginTop: 10, marginBottom: 10, marginInner: 10, marginOuter: 10 }), 1000],
		['an unreadable text', '{', 343],
		['a custom trim without a height', settings({ trimSize: 'custom', customWidth: 300 }), 343]
	])('%s: %d', (_name, json, expected) => {
		expect(wordsPerPage(json)).toBe(expected);
	});
});

describe('the page state', () => {
	const book = [
		node('fm', 'section', null, 0, { zone: 'front_matter', word_count: 900 }),
		node('p1', 'part', null, 0),
		node('c1', 'chapter', 'p1', 0),
		node('s1', 'section', 'c1', 0, { word_count: 344 }),
		node('s2', 'section', 'c1', 1, { word_count: 0 }),
		node('s3', 'section', 'c1', 2, { word_count: 10 }),
		node('p2', 'part', null, 1),
		node('c2', 'chapter', 'p2', 0),
		node('s4', 'section', 'c2', 0)
	];

	it('counts sections in reading order, skipping front matter', () => {
		const state = computePageState(book, null, 's3', 344);
		expect([...state.sectionOffsets]).toEqual([['c1', 1], ['s1', 1], ['s2', 3], ['s3', 3], ['c2', 4], ['s4', 4]]);
		expect([...state.partRanges]).toEqual([['p1', { start: 1, end: 3, pages: 3 }], ['p2', { start: 4, end: 4, pages: 0 }]]);
		expect(state.totalPages).toBe(3);
		expect(state.sectionPages).toBe(2);
		expect(state.sectionStartPage).toBe(3);
	});

	it("counts a chapter's own text before its sections", () => {
		// An imported book's chapters hold their text themselves.
		const imported = [
			node('c1', 'chapter', null, 0, { word_count: 20000 }),
			node('c2', 'chapter', null, 1, { word_count: 28 }),
			node('s1', 'section', 'c2', 0, { word_count: 400 })
		];
		const state = computePageState(imported, settings({ structure: 'chapter_section' }), 'c2', 28);
		expect(state.totalPages).toBe(59 + 1 + 2);
		expect([...state.sectionOffsets]).toEqual([['c1', 1], ['c2', 60], ['s1', 61]]);
		expect(state.sectionStartPage).toBe(60);
	});

	it('skips the part level in a chapter_section book and starts on page 1 with nothing written', () => {
		const state = computePageState(book, settings({ structure: 'chapter_section' }), 'unknown', 0);
		expect(state.partRanges.size).toBe(0);
		expect(state.sectionOffsets.get('s4')).toBe(4);
		expect(computePageState([node('p', 'part', null, 0)], null, null, 0)).toMatchObject({ totalPages: 0, sectionPages: 0, sectionStartPage: 1 });
		expect(computePageState([node('p', 'part', null, 0)], null, null, 0).partRanges.get('p')).toEqual({ start: 1, end: 1, pages: 0 });
	});
});

describe('the printed preview', () => {
	it('keeps a long paragraph on one page and breaks before a paragraph that would overfill', () => {
		const cache = new PreviewBlockCache();
		const long = cache.of([`<p>${'word '.repeat(1000)}</p>`]);
		expect(paginate(long, 343)).toHaveLength(1);
		const pages = paginate(cache.of([`<p>${'a '.repeat(300)}</p>`, '<h2>Next</h2>', `<p>${'b '.repeat(100)}</p>`]), 343);
		expect(pages.map((p) => p.length)).toEqual([2, 1]);
		expect(paginate(cache.of(['  ']), 343)).toEqual([[]]);
		expect(paginate(cache.of([]), 343)).toEqual([[]]);
	});

	it('shows blocks made safe, each keyed apart from its equals', () => {
		const blocks = new PreviewBlockCache().of(['<p>x</p>', '<p onclick="alert(1)">y</p>', '<p>x</p>']);
		expect(blocks.map((b) => b.html)).toEqual(['<p>x</p>', '<p>y</p>', '<p>x</p>']);
		expect(new Set(blocks.map((b) => b.key)).size).toBe(3);
	});

	it.each([
		['two items from 1', '<ol><li>a</li><li>b</li></ol>', ['1.6em']],
		['four digits', '<ol start="1984"><li>a</li><li>b</li></ol>', ['3.25em']],
		['nine items from 995 reach four digits', `<ol start="995">${'<li>x</li>'.repeat(9)}</ol>`, ['3.25em']],
		['a start that is no number counts from 1', '<ol start="x"><li>a</li></ol>', ['1.6em']],
		['roman numbers by their letters', '<ol type="i" start="8"><li>a</li></ol>', ['3.25em']],
		['letters', '<ol type="a" start="27"><li>aa</li></ol>', ['2.15em']],
		['bullets, and a list inside an item', '<ul><li>a<ol start="100"><li>b</li></ol></li></ul>', ['1.2em', '2.7em']]
	])('gives every list room for its markers: %s', (_name, html, rooms) => {
		const doc = new DOMParser().parseFromString(withListRoom(html), 'text/html');
		expect([...doc.querySelectorAll('ol, ul')].map((l) => (l as HTMLElement).style.paddingLeft)).toEqual(rooms);
		expect(doc.body.textContent).toBe(new DOMParser().parseFromString(html, 'text/html').body.textContent);
	});

	it('scales trade pages into a 300 px panel', () => {
		const geometry = previewGeometry(null);
		expect(geometry).toEqual({ width: 576, height: 864, padX: 76, padY: 76 });
		const { frameWidth, frameHeight } = previewScale(300, geometry.width, geometry.height);
		expect([frameWidth, frameHeight]).toEqual([268, 402]);
		expect(previewScale(20, 576, 864).frameWidth).toBe(200);
	});

	it.each([
		[null, 'preview.trims.trade'],
		['{', 'preview.trims.trade'],
		[settings({ trimSize: 'a4' }), 'preview.trims.a4'],
		[settings({ trimSize: 'folio' }), 'preview.trims.custom']
	])('the settings %j name the trim %s', (json, key) => {
		expect(trimNameKey(json)).toBe(key);
	});
});
