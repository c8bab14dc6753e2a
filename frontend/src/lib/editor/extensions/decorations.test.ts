// @vitest-environment jsdom
import { afterEach, describe, expect, it } from 'vitest';
import { Editor } from '@tiptap/core';
import type { Node as PmNode } from '@tiptap/pm/model';
import { documentExtensions } from '$lib/editor/document_schema';
import { pageBreakMarks, type PageBreakMark } from './decorations';

let editor: Editor | undefined;
afterEach(() => editor?.destroy());

// The document's text with blocks parted by "|" and each page break drawn as ⟨page⟩.
function drawn(doc: PmNode, marks: readonly PageBreakMark[]): string {
	let out = '';
	let from = 0;
	for (const { pos, page } of marks) {
		out += doc.textBetween(from, pos, '|', ' ') + `⟨${page}⟩`;
		from = pos;
	}
	return (out + doc.textBetween(from, doc.content.size, '|', ' ')).replace(/⟩\|/g, '⟩').replace(/\|⟨/g, '⟨');
}

describe('the estimated page breaks', () => {
	it.each([
		{ what: 'a heading is never cut: the page ends before it', html: '<p>one two</p><h2>The Storm</h2><p>rain fell</p>', wpp: 3, expected: 'one two⟨2⟩The Storm|rain⟨3⟩ fell' },
		{ what: 'a heading that opens its page ends it after itself', html: '<h2>one two three four</h2><p>x y</p>', wpp: 3, expected: 'one two three four⟨2⟩x y' },
		{ what: 'a word across marks is one word', html: '<p>a b wo<strong>rd</strong> c</p>', wpp: 3, expected: 'a b word⟨2⟩ c' },
		{ what: 'a link is not cut', html: '<p>a <a href="https://example.org">b c d</a> e f</p>', wpp: 2, expected: 'a b c d⟨2⟩ e f⟨3⟩' },
		{ what: 'a template guide counts no words', html: '<p data-guide="true"><em>the guide says this</em></p><p>a b</p>', wpp: 2, expected: 'the guide says this|a b⟨2⟩' },
		{ what: 'body text in a list or a quote breaks between words', html: '<ul><li><p>a b c</p></li></ul><blockquote><p>d e</p></blockquote>', wpp: 2, expected: 'a b⟨2⟩ c|d⟨3⟩ e' }
	])('$what', ({ html, wpp, expected }) => {
		editor = new Editor({ extensions: documentExtensions(), content: html });
		const doc = editor.state.doc;
		expect(drawn(doc, pageBreakMarks(doc, { enabled: true, wpp, startPage: 1 }))).toBe(expected);
	});

	it('counts as many words as the section does, and none while switched off', () => {
		editor = new Editor({ extensions: documentExtensions(), content: '<p>a<br>b c</p>' });
		const doc = editor.state.doc;
		expect(pageBreakMarks(doc, { enabled: true, wpp: 3, startPage: 7 })).toEqual([{ pos: doc.content.size - 1, page: 8 }]);
		expect(pageBreakMarks(doc, { enabled: false, wpp: 3, startPage: 1 })).toEqual([]);
	});
});
