import { afterEach, describe, expect, it } from 'vitest';
import { get } from 'svelte/store';
import type { LoreItem } from '$lib/commands';
import { installFakeShell } from '$lib/testing/fake_shell';
import { activeLoreId, addLoreItem, buildLoreTree, deleteLoreItem, draggedHeight, folderOptions, loadLoreItems, loreItems, newLoreTitle, resetLore, updateLoreItem } from './lore';

function item(id: string, type: string, parent: string | null, position: number, title = id): LoreItem {
	return { id, book_id: 'b', parent_id: parent, title, lore_type: type, content: '', position, created_at: null, updated_at: null };
}

const shape = (level: ReturnType<typeof buildLoreTree>): unknown[] =>
	level.map((n) => (n.children.length ? { [n.id]: shape(n.children) } : n.id));

describe('the lore tree', () => {
	it.each([
		['an orphan is a root', [item('f', 'folder', null, 1), item('orphan', 'character', 'gone', 0), item('c', 'character', 'f', 0)], ['orphan', { f: ['c'] }]],
		['levels sort by position', [item('b', 'other', null, 2), item('a', 'other', null, 1)], ['a', 'b']],
		['a parent cycle shows as roots', [item('x', 'folder', 'y', 0), item('y', 'folder', 'x', 1), item('z', 'other', 'y', 0)], ['x', { y: ['z'] }]]
	])('%s', (_name, items, expected) => {
		expect(shape(buildLoreTree(items))).toEqual(expected);
	});

	it('offers every folder but the item and the folders below it, by title, also around a cycle', () => {
		const items = [
			item('top', 'folder', null, 0, 'Zeta'),
			item('mid', 'folder', 'top', 0, 'Mid'),
			item('low', 'folder', 'mid', 0, 'Low'),
			item('other', 'folder', null, 1, 'Alpha'),
			item('char', 'character', null, 2),
			item('c1', 'folder', 'c2', 0, 'C1'),
			item('c2', 'folder', 'c1', 0, 'C2')
		];
		expect(folderOptions(items, 'mid').map((i) => i.title)).toEqual(['Alpha', 'C1', 'C2', 'Zeta']);
		expect(folderOptions(items, 'c1').map((i) => i.title)).toEqual(['Alpha', 'Low', 'Mid', 'Zeta']);
	});

	it('names new items and keeps the edit area within 200..640', () => {
		expect(['folder', 'character', 'item'].map(newLoreTitle)).toEqual(['New Folder', 'New Character', 'New Item']);
		expect(draggedHeight(320, 500, 100)).toBe(640);
		expect(draggedHeight(320, 100, 500)).toBe(200);
		expect(draggedHeight(320, 300, 250)).toBe(370);
	});
});

describe('the lore operations', () => {
	afterEach(resetLore);

	it('adds, updates and deletes through the back-end', async () => {
		const shell = installFakeShell();
		shell.on('upsert_lore_item', null);
		shell.on('delete_lore_item', null);
		shell.on('get_lore_items', []);
		const id = await addLoreItem('b', 'location');
		expect(shell.callsOf('upsert_lore_item')[0]).toMatchObject({ bookId: 'b', parentId: null, title: 'New Location', loreType: 'location', content: '', position: 999 });
		expect(get(activeLoreId)).toBe(id);
		const added = get(loreItems)[0];
		await updateLoreItem({ ...added, title: 'Harbour' });
		expect(get(loreItems)[0].title).toBe('Harbour');
		await deleteLoreItem(id!, 'b');
		expect(get(activeLoreId)).toBeNull();
		expect(get(loreItems)).toEqual([]);
	});

	it('never lets a list read before a write undo it', async () => {
		const shell = installFakeShell();
		const stored = new Map<string, LoreItem>();
		const answers: Array<() => void> = [];
		shell.on('upsert_lore_item', (args) => {
			const { id, title } = args as { id: string; title: string };
			stored.set(id, { ...item(id, 'folder', null, 999), title });
			return null;
		});
		// Each read takes a snapshot now and answers when the test says.
		shell.on('get_lore_items', () => {
			const snapshot = [...stored.values()].map((i) => ({ ...i }));
			return new Promise((resolve) => answers.push(() => resolve(snapshot)));
		});
		const load = loadLoreItems('b');
		const id = (await addLoreItem('b', 'folder'))!;
		await updateLoreItem({ ...get(loreItems)[0], title: 'People' });
		answers.shift()!(); // the read sent before the writes answers late
		for (let i = 0; i < 20; i++) await Promise.resolve();
		answers.shift()!(); // the read sent again answers
		await load;
		expect(get(loreItems).map((i) => [i.id, i.title])).toEqual([[id, 'People']]);
		expect(answers).toEqual([]);
	});

	it('leaves the stores as they were when a command fails', async () => {
		const shell = installFakeShell();
		shell.on('upsert_lore_item', () => {
			throw 'database not initialized';
		});
		loreItems.set([item('a', 'other', null, 0)]);
		expect(await addLoreItem('b', 'event')).toBeNull();
		await updateLoreItem({ ...item('a', 'other', null, 0), title: 'changed' });
		expect(get(loreItems).map((i) => i.title)).toEqual(['a']);
	});
});
