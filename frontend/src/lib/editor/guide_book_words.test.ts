// @vitest-environment jsdom
// The guide book's sections are stored with the words the editor counts in their texts,
// so that opening and saving one moves the book's total only by what the writer typed.
import { describe, expect, it } from 'vitest';
import { Editor } from '@tiptap/core';
import { documentExtensions } from './document_schema';
import { DocumentFormCache } from './document_forms';
// The seed's source, read as text.
import seedSource from '../../../../src/commands/db/src/guide_book.cpp?raw';

// The section texts the build embeds, read as text.
const GUIDE_FILES = import.meta.glob<string>('../../../../src/commands/db/guide/*.html', { query: '?raw', import: 'default', eager: true });

// The seed's table of sections and their stored words, in reading order.
function storedCounts(): Array<{ title: string; words: number }> {
	const table = /sections = \{\{([\s\S]*?)\}\};/.exec(seedSource)?.[1] ?? '';
	return [...table.matchAll(/\{"((?:[^"\\]|\\.)*)", (\d+)\}/g)].map((m) => ({ title: m[1], words: Number(m[2]) }));
}

// The section texts in the order the build embeds them: by file name.
function texts(): string[] {
	return Object.keys(GUIDE_FILES)
		.sort()
		.map((name) => GUIDE_FILES[name]);
}

describe('the guide book', () => {
	it('stores each section with the words the editor counts in its text', () => {
		const stored = storedCounts();
		const all = texts();
		expect(stored.length).toBe(all.length);
		const counted = all.map((html, i) => {
			const editor = new Editor({ extensions: documentExtensions(), content: html });
			const words = new DocumentFormCache(editor.schema).of(editor.state.doc).words;
			editor.destroy();
			return { title: stored[i].title, words };
		});
		expect(stored).toEqual(counted);
	});
});
