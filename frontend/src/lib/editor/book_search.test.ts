// @vitest-environment jsdom
import { beforeEach, describe, expect, it } from 'vitest';
import { get } from 'svelte/store';
import { installFakeShell, type FakeShell } from '$lib/testing/fake_shell';
import { bookSearchBusy, bookSearchResults } from '$lib/stores/search';
import {
	type FoundSection,
	foundSections,
	plainText,
	searchBook,
	searchSummary,
	type Snippet,
	snippets
} from './book_search';

// A snippet as one text, marks in brackets: "...before [match] after...".
function shown(snippet: Snippet): string {
	return snippet.map((p) => (p.mark ? `[${p.text}]` : p.text)).join('');
}

function hit(content: string, title = 'A section', parent: string | null = null) {
	return { node_id: title, section_title: title, node_type: 'section', content, parent_title: parent };
}

const forty = 'x'.repeat(40);

describe('the text of a stored document', () => {
	const cases: Array<[string, string, string]> = [
		[
			'JSON: the text nodes in order, blocks apart',
			JSON.stringify({
				type: 'doc',
				content: [
					{ type: 'paragraph', content: [{ type: 'text', text: 'Half ' }, { type: 'text', text: 'bold', marks: [{ type: 'bold' }] }] },
					{ type: 'paragraph' },
					{ type: 'heading', attrs: { level: 2 }, content: [{ type: 'text', text: 'Next' }] }
				]
			}),
			'Half bold Next'
		],
		['HTML: the tags removed, entities read', '<p>Fish &amp; <em>chips</em></p><p>Tea</p>', 'Fish & chips Tea'],
		['scripts and styles are no text', '<p>a</p><script>let x = 1</script><style>p {}</style>', 'a'],
		['text that only looks like JSON', '{ not json', '{ not json']
	];
	for (const [name, content, expected] of cases) it(name, () => expect(plainText(content)).toBe(expected));

	it('never runs what it reads', () => {
		plainText('<img src=x onerror="window.ran=1">');
		expect((window as { ran?: number }).ran).toBeUndefined();
	});
});

describe('snippets', () => {
	const cases: Array<{ name: string; text: string; query: string; expected: string[] }> = [
		{ name: 'a short text shows whole, without dots', text: 'the lamp is lit', query: 'lamp', expected: ['the [lamp] is lit'] },
		{
			name: '40 characters either side, dots where the text goes on',
			text: `a${forty}lamp${forty}b`,
			query: 'lamp',
			expected: [`...${forty}[lamp]${forty}...`]
		},
		{
			name: 'exactly 40 before and after: no dots',
			text: `${forty}lamp${forty}`,
			query: 'lamp',
			expected: [`${forty}[lamp]${forty}`]
		},
		{
			name: 'at most three, every occurrence inside marked, any case',
			text: 'Lamp lamp LAMP lamp',
			query: 'lamp',
			expected: ['[Lamp] [lamp] [LAMP] [lamp]', '[Lamp] [lamp] [LAMP] [lamp]', '[Lamp] [lamp] [LAMP] [lamp]']
		},
		{ name: 'markup in the text stays text', text: 'if a <b> c & d', query: '<b>', expected: ['if a [<b>] c & d'] },
		{ name: 'the query is literal', text: 'a.b axb', query: 'a.b', expected: ['[a.b] axb'] },
		{ name: 'nothing to show', text: 'the sea', query: 'lamp', expected: [] }
	];
	for (const { name, text, query, expected } of cases) {
		it(name, () => expect(snippets(text, query).map(shown)).toEqual(expected));
	}

	it('keeps a character of two code units whole at a cut', () => {
		const text = `😀${'y'.repeat(39)}lamp`;
		expect(shown(snippets(text, 'lamp')[0])).toBe(`😀${'y'.repeat(39)}[lamp]`);
	});
});

describe('which hits are shown', () => {
	it('drops a hit that only the stored JSON matched', () => {
		const json = JSON.stringify({ type: 'doc', content: [{ type: 'paragraph', content: [{ type: 'text', text: 'Sea' }] }] });
		expect(foundSections([hit(json)], 'para')).toEqual([]);
	});

	it('keeps a hit found by its title, with no snippets', () => {
		const [found] = foundSections([hit('<p>nothing here</p>', 'The Lamp')], 'lamp');
		expect(found).toMatchObject({ section_title: 'The Lamp', query: 'lamp', snippets: [] });
	});
});

describe('the summary', () => {
	const section = (n: number) => ({ snippets: Array.from({ length: n }, () => []) }) as unknown as FoundSection;
	const cases: Array<[string, string, boolean, FoundSection[], string]> = [
		['one character: nothing', 'a', false, [], ''],
		['while searching', 'ab', true, [], 'Searching...'],
		['no hits', 'ab', false, [], 'No results'],
		['one of each', 'ab', false, [section(1)], '1 result in 1 section'],
		['plurals', 'ab', false, [section(3), section(2)], '5 results in 2 sections'],
		['a title-only hit counts no result', 'ab', false, [section(0)], '0 results in 1 section']
	];
	for (const [name, query, busy, sections, expected] of cases) {
		it(name, () => expect(searchSummary(query, busy, sections)).toBe(expected));
	}
});

describe('searching the book', () => {
	let shell: FakeShell;
	let answers: Map<string, (hits: unknown) => void>;

	beforeEach(() => {
		shell = installFakeShell();
		answers = new Map();
		shell.on('search_book', ({ query }) => new Promise((resolve) => answers.set(query as string, resolve)));
		bookSearchResults.set([]);
	});

	it('shows only the latest query’s answer, whatever order they arrive in', async () => {
		const first = searchBook('b1', 'la');
		const second = searchBook('b1', 'lamp');
		answers.get('lamp')!([hit('<p>the lamp</p>', 'New')]);
		await second;
		answers.get('la')!([hit('<p>la la</p>', 'Old')]);
		await first;
		expect(get(bookSearchResults).map((s) => s.section_title)).toEqual(['New']);
		expect(get(bookSearchBusy)).toBe(false);
	});

	it('a short query empties the results without asking; a failure shows none', async () => {
		bookSearchResults.set(foundSections([hit('<p>lamp</p>')], 'lamp'));
		await searchBook('b1', 'l');
		expect(get(bookSearchResults)).toEqual([]);
		expect(shell.callsOf('search_book')).toEqual([]);
		shell.on('search_book', () => {
			throw 'database not initialized';
		});
		await searchBook('b1', 'lamp');
		expect(get(bookSearchResults)).toEqual([]);
		expect(searchSummary('lamp', get(bookSearchBusy), get(bookSearchResults))).toBe('No results');
	});
});
