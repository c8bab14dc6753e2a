// @vitest-environment jsdom
import { afterEach, describe, expect, it } from 'vitest';
import { Editor } from '@tiptap/core';
import { documentExtensions } from './document_schema';
import { DocumentFormCache } from './document_forms';
import { countWords } from './text_forms';
import { markedGuide } from './extensions/guide_text';

// Every kind of block, nested blocks, marks, inline and block leaves.
const FIXTURE =
	'<h2>The <em>Harbour</em></h2>' +
	'<p>The lamp was lit<br>at dusk.</p>' +
	'<blockquote><p>First line</p><p>second line</p></blockquote>' +
	'<ul><li><p>one</p></li><li><p>two <strong>three</strong></p></li></ul>' +
	'<hr>' +
	'<div data-page-break="true"></div>' +
	'<p style="text-align: center">A <span style="font-size: 14pt">sized</span> word</p>' +
	'<img src="data:image/png;base64,AAAA">' +
	'<p></p>';

let editor: Editor;

afterEach(() => editor?.destroy());

function whole(e: Editor) {
	const doc = e.state.doc;
	return {
		json: JSON.stringify(e.getJSON()),
		html: e.getHTML(),
		text: e.getText(),
		words: countWords(doc.textBetween(0, doc.content.size, ' ', ' '))
	};
}

describe('DocumentFormCache', () => {
	it('gives the forms of the whole document, before and after edits', () => {
		editor = new Editor({ extensions: documentExtensions(), content: FIXTURE });
		const cache = new DocumentFormCache(editor.schema);
		// A second cache sees every document as typing does, but its texts are read only at
		// the end: a block's texts are made from the document it was first seen in.
		const unread = new DocumentFormCache(editor.schema);
		const check = () => {
			const forms = cache.of(editor.state.doc);
			expect({ json: forms.json(), html: forms.html(), text: forms.text(), words: forms.words }).toEqual(whole(editor));
			expect(unread.of(editor.state.doc).words).toBe(forms.words);
		};
		check();
		// Typing inside a block, a new block, a block removed, a block changed in form.
		editor.commands.insertContentAt(5, 'xyz ');
		check();
		editor.commands.insertContentAt(editor.state.doc.content.size, '<p>A new last block</p>');
		check();
		editor.commands.deleteRange({ from: 0, to: editor.state.doc.child(0).nodeSize });
		check();
		editor.chain().setTextSelection(3).toggleHeading({ level: 3 }).run();
		check();
		const late = unread.of(editor.state.doc);
		expect({ json: late.json(), html: late.html(), text: late.text(), words: late.words }).toEqual(whole(editor));
		const forms = cache.of(editor.state.doc);
		expect(forms.htmlBlocks().join('')).toBe(forms.html());
		expect(forms.htmlBlocks().length).toBe(editor.state.doc.childCount);
	});

	it('reads an empty document as the editor does', () => {
		editor = new Editor({ extensions: documentExtensions(), content: '' });
		const cache = new DocumentFormCache(editor.schema);
		const forms = cache.of(editor.state.doc);
		expect({ json: forms.json(), html: forms.html(), text: forms.text(), words: forms.words }).toEqual(whole(editor));
		expect(forms.words).toBe(0);
	});
});

describe("a template's guide", () => {
	const GUIDE = 'Open on your hero in their ordinary world.';
	const words = (e: Editor) => new DocumentFormCache(e.schema).of(e.state.doc).words;

	it.each([
		['a guide alone, counted as no words, is marked', `<p><em>${GUIDE}</em></p>`, 0, true],
		['a text counted as words is no guide', `<p><em>${GUIDE}</em></p>`, 8, false],
		['two paragraphs are no guide', `<p><em>${GUIDE}</em></p><p>More.</p>`, 0, false],
		['a plain paragraph is no guide', `<p>${GUIDE}</p>`, 0, false]
	])('%s', (_name, stored, count, marked) => {
		expect(markedGuide(stored, count).includes('data-guide')).toBe(marked);
	});

	it('counts only what the writer adds, until the guide itself is changed', () => {
		editor = new Editor({ extensions: documentExtensions(), content: markedGuide(`<p><em>${GUIDE}</em></p>`, 0) });
		expect(words(editor)).toBe(0);
		// Enter at the guide's end, then a sentence: a paragraph of the writer's, not italic.
		editor.chain().focus('end').splitBlock().run();
		editor.commands.insertContent('The lamp was lit.');
		expect(words(editor)).toBe(4);
		expect(editor.getHTML()).toContain('<p>The lamp was lit.</p>');
		expect(editor.state.doc.child(0).attrs.guide).toBe(GUIDE);
		// A word typed into the guide makes it the writer's: it counts whole.
		editor.commands.insertContentAt(6, 'brave ');
		expect(editor.state.doc.child(0).attrs.guide).toBeNull();
		expect(words(editor)).toBe(4 + 8 + 1);
		// What is stored says it: the JSON of a guide keeps its mark.
		const stored = new Editor({ extensions: documentExtensions(), content: markedGuide(`<p><em>${GUIDE}</em></p>`, 0) });
		expect(JSON.stringify(stored.getJSON())).toContain(`"guide":"${GUIDE}"`);
		stored.destroy();
	});
});
