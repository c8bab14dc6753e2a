import { afterEach, describe, expect, it } from 'vitest';
import { get } from 'svelte/store';
import { installFakeShell } from '$lib/testing/fake_shell';
import { outlineNode as node } from '$lib/testing/outline_nodes';
import { tr } from '$lib/i18n';
import { activeNodeId, currentBook, nodes } from '$lib/stores/books';
import { treeBookId } from '$lib/stores/tree';
import type { Book } from '$lib/commands';
import { addFrontMatterPage, frontMatterPages, startingText, tocDepth } from './front_matter';

const book = (fields: Partial<Book>) => ({ title: 'Book', author: null, settings_json: null, book_type: 'novel', ...fields }) as Book;

describe('front matter texts', () => {
	it.each([
		['copyright', book({ author: 'Ann Lee' }), '<p>Copyright &copy; 2026 Ann Lee. All rights reserved.</p><p>No part of this publication may be reproduced, distributed, or transmitted in any form or by any means without the prior written permission of the author.</p>'],
		['title_page', book({ title: 'Sea', author: 'A & B <i>' }), '<h1>Sea</h1><p>A &amp; B &lt;i&gt;</p>'],
		['title_page', book({ title: '' }), '<h1>Title</h1>'],
		['title_page', book({ title: '<script>x</script>' }), '<h1>&lt;script&gt;x&lt;/script&gt;</h1>'],
		['toc', book({ book_type: 'nonfiction' }), '<p><em>Table of contents is auto-generated at export (Chapters + Sections). Change this in Book Settings &rarr; Print.</em></p>'],
		['toc', book({ settings_json: '{"toc_depth":"chapters"}', book_type: 'nonfiction' }), '<p><em>Table of contents is auto-generated at export (Chapters only). Change this in Book Settings &rarr; Print.</em></p>'],
		['dedication', book({}), '']
	])('%s of %j', (kind, b, html) => {
		expect(startingText(kind, b, 2026, tr)).toBe(html);
	});

	it('counts an unreadable settings text as chapters only', () => {
		expect(tocDepth(book({ settings_json: '{', book_type: 'nonfiction' }))).toBe('chapters');
	});

	it('lists the front matter in the kinds order, unknown kinds last', () => {
		const list = [
			node('x', 'section', null, 0, { zone: 'front_matter', subtype: 'mystery' }),
			node('p', 'section', null, 0, { zone: 'front_matter', subtype: 'preface' }),
			node('body', 'section', null, 0),
			node('h', 'section', null, 0, { zone: 'front_matter', subtype: 'half_title' })
		];
		expect(frontMatterPages(list).map((n) => n.id)).toEqual(['h', 'p', 'x']);
	});
});

describe('adding a front matter page', () => {
	afterEach(() => {
		nodes.set([]);
		treeBookId.set('');
		activeNodeId.set(null);
	});

	it('adds one page per kind, however often it is asked at once, and opens it', async () => {
		const shell = installFakeShell();
		const stored: ReturnType<typeof node>[] = [];
		shell.on('add_front_matter_node', (args) => {
			stored.push(node(String(args.id), 'section', null, Number(args.position), { zone: 'front_matter', subtype: String(args.subtype) }));
			return null;
		});
		shell.on('save_content', null);
		shell.on('get_nodes', () => [...stored]);
		treeBookId.set('b');
		currentBook.set(book({ id: 'b', author: 'Ann' }));
		await Promise.all([addFrontMatterPage('copyright'), addFrontMatterPage('copyright')]);
		await addFrontMatterPage('copyright');
		expect(shell.callsOf('add_front_matter_node')).toHaveLength(1);
		expect(shell.callsOf('add_front_matter_node')[0]).toMatchObject({ bookId: 'b', subtype: 'copyright', title: 'Copyright', position: 2 });
		const save = shell.callsOf('save_content')[0];
		expect(save.nodeId).toBe(stored[0].id);
		expect(save.today).toBe(String(save.now).slice(0, 10));
		// The starting text is the program's: no words of the writer's.
		expect(save.wordCount).toBe(0);
		expect(get(activeNodeId)).toBe(stored[0].id);
	});

	it('ends at a failing command and leaves what was made', async () => {
		const shell = installFakeShell();
		shell.on('add_front_matter_node', null);
		shell.on('save_content', () => {
			throw 'database not initialized';
		});
		treeBookId.set('b');
		await addFrontMatterPage('dedication');
		expect(shell.callsOf('get_nodes')).toHaveLength(0);
		expect(get(activeNodeId)).toBeNull();
	});
});
