import { afterEach, describe, expect, it } from 'vitest';
import { get } from 'svelte/store';
import type { LoreItem } from '$lib/commands';
import { installFakeShell } from '$lib/testing/fake_shell';
import { toasts } from '$lib/stores/toasts';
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

	it('sends an item\'s writes one after another, each with the fields the writer left before it', async () => {
		const shell = installFakeShell();
		// Each write is held until the test answers it; the stored rows are what arrived last.
		const held: Array<() => void> = [];
		const stored = new Map<string, Record<string, unknown>>();
		shell.on('upsert_lore_item', (args) => new Promise((resolve) => held.push(() => resolve(stored.set(args.id as string, args) && null))));
		shell.on('delete_lore_item', (args) => new Promise((resolve) => held.push(() => resolve(stored.delete(args.id as string) && null))));
		shell.on('get_lore_items', () => []);
		const flush = async () => {
			for (let i = 0; i < 20; i++) await Promise.resolve();
		};
		loreItems.set([item('ann', 'character', null, 0, 'New Character'), item('people', 'folder', null, 1, 'People')]);
		const shown = () => get(loreItems).find((i) => i.id === 'ann')!;
		// The folder is chosen, then the text typed while the folder's write is on its way:
		// the text's write is built from the item shown, as the panel builds it.
		const folder = updateLoreItem({ ...shown(), parent_id: 'people' });
		expect(shown().parent_id).toBe('people');
		const text = updateLoreItem({ ...shown(), content: 'Keeper of the light' });
		await flush();
		expect(shell.callsOf('upsert_lore_item')).toHaveLength(1);
		held.shift()!();
		await flush();
		expect(shell.callsOf('upsert_lore_item')).toHaveLength(2);
		held.shift()!();
		expect(await Promise.all([folder, text])).toEqual([true, true]);
		expect(stored.get('ann')).toMatchObject({ parentId: 'people', content: 'Keeper of the light' });
		expect(shown()).toMatchObject({ parent_id: 'people', content: 'Keeper of the light' });

		// A delete asked while a write is on its way goes after it, so nothing brings the item back.
		void updateLoreItem({ ...shown(), title: 'Ann' });
		const gone = deleteLoreItem('ann', 'b');
		await flush();
		expect(shell.calls.map(([name]) => name).slice(-1)).toEqual(['upsert_lore_item']);
		held.shift()!();
		await flush();
		held.shift()!();
		await gone;
		expect([...stored.keys()]).toEqual([]);
	});

	it('leaves the stores as they were when a command fails', async () => {
		const shell = installFakeShell();
		shell.on('upsert_lore_item', () => {
			throw 'database not initialized';
		});
		loreItems.set([item('a', 'other', null, 0)]);
		expect(await addLoreItem('b', 'event')).toBeNull();
		const changed = updateLoreItem({ ...item('a', 'other', null, 0), title: 'changed' });
		expect(get(loreItems).map((i) => i.title)).toEqual(['changed']);
		expect(await changed).toBe(false);
		expect(get(loreItems).map((i) => i.title)).toEqual(['a']);
		expect(get(toasts).map((t) => t.type)).toEqual(['error', 'error']);
	});
});
