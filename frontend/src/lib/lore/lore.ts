// lore.ts - the book's lorebook: its items, the selected one, the tree they make, and the
// operations that store every change at once.

import { derived, get, writable } from 'svelte/store';
import { call, errorMessage, type LoreItem } from '$lib/commands';
import { showToast } from '$lib/stores/toasts';
import { newUuid } from '$lib/ids';

export const LORE_KINDS = [
	{ type: 'folder', treeIcon: '📁', addIcon: '📁' },
	{ type: 'character', treeIcon: '👤', addIcon: '👤' },
	{ type: 'location', treeIcon: '📍', addIcon: '📍' },
	{ type: 'item', treeIcon: '⚔️', addIcon: '📄' },
	{ type: 'event', treeIcon: '📅', addIcon: '📄' },
	{ type: 'other', treeIcon: '📄', addIcon: '📄' }
] as const;

export const NEW_ITEM_POSITION = 999;
export const LORE_EDITOR_MIN = 200;
export const LORE_EDITOR_MAX = 640;
export const LORE_EDITOR_DEFAULT = 320;

export function loreIcon(type: string): string {
	return LORE_KINDS.find((k) => k.type === type)?.treeIcon ?? '📄';
}

export function newLoreTitle(type: string): string {
	return type === 'folder' ? 'New Folder' : `New ${type.charAt(0).toUpperCase()}${type.slice(1)}`;
}

export interface LoreNode extends LoreItem {
	children: LoreNode[];
}

export const loreItems = writable<LoreItem[]>([]);
export const activeLoreId = writable<string | null>(null);

/**
 * The items as a tree: an item under the item its parent id names, every other item a
 * root, each level by position. The items of a parent cycle would never reach a root:
 * each of them is shown as a root itself, so nothing goes missing.
 */
export function buildLoreTree(items: readonly LoreItem[]): LoreNode[] {
	const byId = new Map<string, LoreNode>();
	for (const item of items) byId.set(item.id, { ...item, children: [] });
	// True when the item's own parent chain leads back to it.
	const inCycle = (item: LoreItem): boolean => {
		const seen = new Set<string>();
		let parentId = item.parent_id;
		while (parentId && !seen.has(parentId)) {
			if (parentId === item.id) return true;
			seen.add(parentId);
			parentId = byId.get(parentId)?.parent_id ?? null;
		}
		return false;
	};
	const roots: LoreNode[] = [];
	for (const node of byId.values()) {
		const parent = node.parent_id ? byId.get(node.parent_id) : undefined;
		if (parent && !inCycle(node)) parent.children.push(node);
		else roots.push(node);
	}
	const sortLevel = (level: LoreNode[]) => {
		level.sort((a, b) => a.position - b.position);
		for (const node of level) sortLevel(node.children);
	};
	sortLevel(roots);
	return roots;
}

export const loreTree = derived(loreItems, buildLoreTree);

/**
 * The folders an item may move into: every folder but the item itself and the folders
 * below it, by title. The walk down stops at a parent cycle.
 */
export function folderOptions(items: readonly LoreItem[], itemId: string): LoreItem[] {
	const below = new Set<string>([itemId]);
	let grew = true;
	while (grew) {
		grew = false;
		for (const item of items) {
			if (!below.has(item.id) && item.parent_id && below.has(item.parent_id)) {
				below.add(item.id);
				grew = true;
			}
		}
	}
	return items.filter((i) => i.lore_type === 'folder' && !below.has(i.id)).sort((a, b) => a.title.localeCompare(b.title));
}

// Writes begun so far. A list read while one began may hold the item as it was before
// the write, and would undo on the screen (and in the next write, which carries every
// field) what the writer had just changed: such a list is read again.
let writesBegun = 0;

// The items with writes still on their way: the last version stored, the version the
// writer left (shown meanwhile, and carried by the next write), and the chain of writes.
// Each write of an item waits for the one before it, so the store takes them in the
// order they were made, and a later one never carries a field from before an earlier one.
interface PendingItem {
	stored: LoreItem | null;
	latest: LoreItem | null;
	writes: number;
	chain: Promise<void>;
}
const pending = new Map<string, PendingItem>();

// Runs `write` after every earlier write of the item. `latest` is the version the writer
// left (null for a delete); when the last write is done the list shows what was stored.
// Called before the list shows `latest`: the item shown now is the one last stored.
function queueWrite(id: string, latest: LoreItem | null, write: () => Promise<void>): Promise<boolean> {
	const shown = get(loreItems).find((i) => i.id === id) ?? null;
	const entry = pending.get(id) ?? { stored: shown, latest: shown, writes: 0, chain: Promise.resolve() };
	pending.set(id, entry);
	entry.writes++;
	entry.latest = latest;
	writesBegun++;
	let ok = false;
	const done = entry.chain.then(async () => {
		try {
			await write();
			entry.stored = latest;
			ok = true;
		} catch (error) {
			showToast({ message: errorMessage(error), type: 'error' });
		}
		if (--entry.writes > 0) return;
		pending.delete(id);
		const stored = entry.stored;
		loreItems.update((list) =>
			stored ? list.map((i) => (i.id === id ? { ...stored } : i)) : list.filter((i) => i.id !== id)
		);
	});
	entry.chain = done;
	return done.then(() => ok);
}

// The list as read, with the writer's versions of items whose writes are on their way.
function withPendingWrites(items: LoreItem[]): LoreItem[] {
	const shown: LoreItem[] = [];
	for (const item of items) {
		const entry = pending.get(item.id);
		if (!entry) shown.push(item);
		else if (entry.latest) shown.push({ ...entry.latest });
	}
	return shown;
}

export async function loadLoreItems(bookId: string): Promise<void> {
	try {
		for (;;) {
			const seen = writesBegun;
			const items = await call('get_lore_items', { bookId });
			if (seen !== writesBegun) continue;
			loreItems.set(withPendingWrites(items));
			return;
		}
	} catch (error) {
		console.error('Failed to load lore items:', error);
	}
}

export async function addLoreItem(bookId: string, loreType: string, parentId: string | null = null): Promise<string | null> {
	const item: LoreItem = {
		id: newUuid(),
		book_id: bookId,
		parent_id: parentId,
		title: newLoreTitle(loreType),
		lore_type: loreType,
		content: '',
		position: NEW_ITEM_POSITION,
		created_at: null,
		updated_at: null
	};
	writesBegun++;
	try {
		await call('upsert_lore_item', {
			id: item.id,
			bookId,
			parentId,
			title: item.title,
			loreType,
			content: '',
			position: NEW_ITEM_POSITION
		});
	} catch (error) {
		showToast({ message: errorMessage(error), type: 'error' });
		return null;
	}
	// A list read after the write may hold the item already.
	loreItems.update((list) => (list.some((i) => i.id === item.id) ? list : [...list, item]));
	activeLoreId.set(item.id);
	return item.id;
}

/**
 * Stores every field of `item`. The list shows it at once; when its writes are done the
 * list shows what was stored (the version before, should this write fail).
 */
export async function updateLoreItem(item: LoreItem): Promise<boolean> {
	const latest = { ...item };
	const stored = queueWrite(item.id, latest, () =>
		call('upsert_lore_item', {
			id: item.id,
			bookId: item.book_id,
			parentId: item.parent_id,
			title: item.title,
			loreType: item.lore_type,
			content: item.content,
			position: item.position
		}).then(() => {})
	);
	loreItems.update((list) => list.map((i) => (i.id === item.id ? { ...latest } : i)));
	return stored;
}

/** Deletes the item once the writes before it are stored (a write after it would bring it back). */
export async function deleteLoreItem(id: string, bookId: string): Promise<void> {
	const deleted = await queueWrite(id, null, () => call('delete_lore_item', { id }).then(() => {}));
	if (!deleted) return;
	activeLoreId.set(null);
	await loadLoreItems(bookId);
}

/** The lore state of another book starts empty. */
export function resetLore(): void {
	loreItems.set([]);
	activeLoreId.set(null);
}

export function selectedLoreItem(): LoreItem | null {
	const id = get(activeLoreId);
	return get(loreItems).find((i) => i.id === id) ?? null;
}

/** The edit area's height while its handle is dragged from `startY` to `y`. */
export function draggedHeight(startHeight: number, startY: number, y: number): number {
	return Math.min(LORE_EDITOR_MAX, Math.max(LORE_EDITOR_MIN, startHeight + (startY - y)));
}
