// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { Editor } from '@tiptap/core';
import StarterKit from '@tiptap/starter-kit';
import {
	SearchDecorations,
	foldCase,
	matchCountText,
	replaceActive,
	replaceEvery,
	searchKey,
	searchState,
	type SearchMeta
} from './search';

// One document for every finding case: repeated letters, a word bold in its second
// half, mixed case, a letter whose lower case is longer, and the characters a regular
// expression would read as operators.
const FIXTURE =
	'<p>aaa Rose rose ROSE</p>' +
	'<p>wor<strong>ld</strong> world</p>' +
	'<p>İstanbul is far from Rome</p>' +
	'<p>a.b a*b (c) back\\slash [x]</p>';

let editor: Editor;

// A document loaded the way a section is: not an undo step of its own. With no grouping
// delay, every transaction is one undo step.
function load(content: string) {
	editor?.destroy();
	editor = new Editor({
		extensions: [StarterKit.configure({ undoRedo: { newGroupDelay: 0 } }), SearchDecorations],
		content
	});
}

function dispatch(meta: SearchMeta) {
	editor.view.dispatch(editor.state.tr.setMeta(searchKey, meta));
}

function found(term: string, caseSensitive = false): string[] {
	dispatch({ type: 'update', term, caseSensitive });
	const { results } = searchState(editor.state);
	return results.map(({ from, to }) => editor.state.doc.textBetween(from, to));
}

function active(): number {
	return searchState(editor.state).activeIndex;
}

beforeEach(() => load(FIXTURE));

afterEach(() => editor.destroy());

describe('finding in the document', () => {
	const cases: Array<{ name: string; term: string; caseSensitive?: boolean; expected: string[] }> = [
		{ name: 'overlapping occurrences all count', term: 'aa', expected: ['aa', 'aa'] },
		{ name: 'without case, every spelling', term: 'rose', expected: ['Rose', 'rose', 'ROSE'] },
		{ name: 'with case, only the same spelling', term: 'Rose', caseSensitive: true, expected: ['Rose'] },
		{ name: 'a word split by formatting is not found whole', term: 'world', expected: ['world'] },
		{ name: 'a dotted capital I folds to i', term: 'istanbul', expected: ['İstanbul'] },
		// Folding must keep lengths, or every later match in the node would shift.
		{ name: 'matches after a long-folding letter keep their place', term: 'rome', expected: ['Rome'] },
		{ name: 'a dot is a dot', term: 'a.b', expected: ['a.b'] },
		{ name: 'a star is a star', term: 'a*b', expected: ['a*b'] },
		{ name: 'parentheses and brackets', term: '(c)', expected: ['(c)'] },
		{ name: 'an unbalanced bracket cannot fail', term: '[', expected: ['['] },
		{ name: 'a backslash', term: 'k\\s', expected: ['k\\s'] },
		{ name: 'an empty term finds nothing', term: '', expected: [] },
		{ name: 'a missing term finds nothing', term: 'zebra', expected: [] }
	];
	for (const { name, term, caseSensitive, expected } of cases) {
		it(`${name} (${JSON.stringify(term)})`, () => expect(found(term, caseSensitive)).toEqual(expected));
	}

	it('folds only where the length stays', () => {
		expect(foldCase('İSTANBUL Ǆ ß')).toBe('istanbul ǆ ß');
		expect(foldCase('İx').length).toBe(2);
	});

	it('marks every match and the active one', () => {
		found('rose');
		const html = editor.view.dom.innerHTML;
		expect(html.match(/class="search-highlight"/g)).toHaveLength(2);
		expect(html.match(/search-highlight search-highlight-active/g)).toHaveLength(1);
	});
});

describe('the active match', () => {
	it('wraps in both directions and follows deletions', () => {
		load('<p>x x x x x</p>');
		found('x');
		const steps: Array<[string, () => void, number]> = [
			['four steps on', () => [1, 2, 3, 4].forEach(() => dispatch({ type: 'navigate', delta: 1 })), 4],
			['next from the last goes to the first', () => dispatch({ type: 'navigate', delta: 1 }), 0],
			['previous from the first goes to the last', () => dispatch({ type: 'navigate', delta: -1 }), 4],
			// Deleting "x x x " leaves two matches: the index moves to the last of them.
			['a deletion keeps it inside the matches', () => editor.commands.deleteRange({ from: 1, to: 7 }), 1]
		];
		for (const [name, step, expected] of steps) {
			step();
			expect(active(), name).toBe(expected);
		}
		expect(searchState(editor.state).results).toHaveLength(2);
	});

	it('a new term starts on the first match; navigating without matches changes nothing', () => {
		found('rose');
		dispatch({ type: 'navigate', delta: 1 });
		found('ROSE');
		expect(active()).toBe(0);
		found('zebra');
		dispatch({ type: 'navigate', delta: -1 });
		expect(active()).toBe(0);
	});

	it('clearing forgets the term, so edits find nothing again', () => {
		found('rose');
		dispatch({ type: 'clear' });
		editor.commands.insertContentAt(1, 'rose ');
		expect(searchState(editor.state)).toMatchObject({ term: '', results: [] });
	});
});

describe('replacing', () => {
	it('replaces the active match with plain text, or deletes it', () => {
		load('<p><strong>big</strong> cat big</p>');
		found('big');
		dispatch({ type: 'navigate', delta: 1 });
		expect(replaceActive(editor.state, editor.view.dispatch, 'small')).toBe(true);
		expect(editor.getHTML()).toBe('<p><strong>big</strong> cat small</p>');
		expect(replaceActive(editor.state, editor.view.dispatch, '')).toBe(true);
		expect(editor.getHTML()).toBe('<p> cat small</p>');
		expect(replaceActive(editor.state, editor.view.dispatch, 'x')).toBe(false);
	});

	it('replaces all matches as one undo step', () => {
		load('<p>one fish two fish</p><p>red fish</p>');
		found('fish');
		expect(replaceEvery(editor.state, editor.view.dispatch, 'bird')).toBe(3);
		expect(editor.getText()).toBe('one bird two bird\n\nred bird');
		editor.commands.undo();
		expect(editor.getText()).toBe('one fish two fish\n\nred fish');
	});

	it('replaces overlapping matches once, and nothing without matches', () => {
		load('<p>aaa</p>');
		found('aa');
		expect(replaceEvery(editor.state, editor.view.dispatch, 'b')).toBe(1);
		expect(editor.getText()).toBe('ba');
		found('zebra');
		expect(replaceEvery(editor.state, editor.view.dispatch, 'b')).toBe(0);
	});
});

describe('the find bar’s count', () => {
	const cases: Array<[string, number, number, string]> = [
		['', 0, 0, ''],
		['zebra', 0, 0, '0'],
		['rose', 3, 0, '1 / 3'],
		['rose', 3, 2, '3 / 3']
	];
	for (const [term, count, active, expected] of cases) {
		it(`${JSON.stringify(term)}, ${count} matches, active ${active}: ${JSON.stringify(expected)}`, () =>
			expect(matchCountText(term, count, active)).toBe(expected));
	}
});
