// tree_actions.ts - the book tree module: every change of a book's outline goes through
// here, first to the back-end and then, once it succeeded, into `nodes`.
//
// Functions let the command's error text reach the caller unless they say otherwise;
// the callers (tree, structure dialog, editor page) decide how to show it.

import { get } from 'svelte/store';
import { call, errorMessage, fireAndForget, type OutlineNode } from '$lib/commands';
import { tr } from '$lib/i18n';
import { newUuid, nowIso } from '$lib/ids';
import { activeNodeId, nodes } from '$lib/stores/books';
import { editorTitle } from '$lib/stores/open_document';
import {
	convertModal,
	structureDialog,
	treeBookId,
	treeToast,
	type PendingConversion
} from '$lib/stores/tree';
import type { NodeType } from './drop_rules';

export function openAdd(type: NodeType, parentId: string | null): void {
	structureDialog.set({ mode: 'add', addType: type, parentId, node: null });
}

export function openRename(node: OutlineNode): void {
	structureDialog.set({ mode: 'rename', addType: node.type, parentId: null, node });
}

export function openDelete(node: OutlineNode): void {
	structureDialog.set({ mode: 'delete', addType: node.type, parentId: null, node });
}

export function closeStructureDialog(): void {
	structureDialog.set(null);
}

function patchNodes(update: (node: OutlineNode) => OutlineNode): void {
	nodes.update((list) => list.map(update));
}

async function reloadNodes(): Promise<void> {
	nodes.set(await call('get_nodes', { bookId: get(treeBookId) }));
}

/** Adds a node as the last child of its parent and opens it, unless `open` is false. */
export async function addNode(
	type: NodeType,
	parentId: string | null,
	bookId: string,
	title: string,
	subtype: string | null = null,
	{ open = true }: { open?: boolean } = {}
): Promise<OutlineNode> {
	const id = newUuid();
	const now = nowIso();
	const position = get(nodes).filter((n) => (n.parent_id ?? null) === parentId).length;
	await call('add_node', { id, nodeType: type, title, parentId, position, bookId, now, subtype });
	const node: OutlineNode = {
		id,
		type,
		title,
		parent_id: parentId,
		position,
		collapsed: false,
		word_goal: null,
		created_at: now,
		updated_at: now,
		book_id: bookId,
		word_count: 0,
		zone: 'body',
		subtype
	};
	nodes.update((list) => [...list, node]);
	if (open) activeNodeId.set(id);
	return node;
}

/**
 * The first outline of an empty book: a part, its chapter and the chapter's section, of
 * which only the section is opened. Opening the part and the chapter on the way would let
 * the editor take keys for the chapter until the section replaced it, and what was typed
 * meanwhile would go to the chapter or nowhere. These titles are the same in every language.
 */
export async function addFirstOutline(bookId: string): Promise<OutlineNode> {
	const part = await addNode('part', null, bookId, 'Part 1', null, { open: false });
	const chapter = await addNode('chapter', part.id, bookId, 'Chapter 1', null, { open: false });
	return addNode('section', chapter.id, bookId, 'Section 1');
}

export async function renameNode(id: string, title: string, subtype: string | null = null): Promise<void> {
	const now = nowIso();
	await call('rename_node', { id, title, now });
	await call('update_node_subtype', { id, subtype });
	patchNodes((n) => (n.id === id ? { ...n, title, subtype, updated_at: now } : n));
	if (get(activeNodeId) === id) editorTitle.set(title);
}

/** Moves a node and its subtree to the trash; answers the ids that went. */
export async function trashNode(id: string): Promise<string[]> {
	const gone = await call('delete_node', { id });
	const goneSet = new Set(gone);
	nodes.update((list) => list.filter((n) => !goneSet.has(n.id)));
	const active = get(activeNodeId);
	if (active && goneSet.has(active)) activeNodeId.set(null);
	return gone;
}

export async function setCollapsed(id: string, collapsed: boolean): Promise<void> {
	await call('set_collapsed', { id, collapsed });
	patchNodes((n) => (n.id === id ? { ...n, collapsed } : n));
}

/**
 * Collapses (or expands) every part and chapter at once; each flag is stored without
 * waiting, and a failed store is not worth a message.
 */
export function setAllCollapsed(collapsed: boolean): void {
	const ids = get(nodes)
		.filter((n) => n.type === 'part' || n.type === 'chapter')
		.map((n) => n.id);
	patchNodes((n) => (ids.includes(n.id) ? { ...n, collapsed } : n));
	for (const id of ids) fireAndForget('set_collapsed', { id, collapsed });
}

export async function moveNode(id: string, newParentId: string | null, newPosition: number): Promise<void> {
	await call('move_node', { id, newParentId, newPosition });
	await reloadNodes();
}

/** Gives siblings the positions of their new order; sends only the ones that change. */
export async function reorderNodes(ids: readonly string[]): Promise<void> {
	const byId = new Map(get(nodes).map((n) => [n.id, n]));
	const positions = ids
		.map((id, position) => ({ id, position }))
		.filter(({ id, position }) => byId.get(id)?.position !== position);
	if (positions.length === 0) return;
	try {
		await call('set_node_positions', { positions });
	} catch (error) {
		console.error('[treeActions] set_node_positions FAILED:', error);
		return;
	}
	const index = new Map(ids.map((id, i) => [id, i]));
	patchNodes((n) => (index.has(n.id) ? { ...n, position: index.get(n.id)! } : n));
}

/** Runs the pending conversion; failures are told in the tree message. */
export async function convertNode(pending: PendingConversion): Promise<void> {
	convertModal.set(null);
	try {
		await call('convert_and_move_node', {
			id: pending.nodeId,
			newType: pending.newType,
			newParentId: pending.newParentId,
			newPosition: pending.newPosition
		});
		await reloadNodes();
	} catch (error) {
		treeToast.set(`Conversion failed: ${errorMessage(error)}`);
	}
}

export async function duplicateNode(id: string): Promise<void> {
	try {
		await call('duplicate_node', { id });
		await reloadNodes();
	} catch (error) {
		treeToast.set(`Duplication failed: ${errorMessage(error)}`);
	}
}

export async function promoteChapter(node: OutlineNode, structure: string | null): Promise<void> {
	if (structure !== 'part_chapter_section') {
		treeToast.set('Chapters cannot be promoted in this book structure.');
		return;
	}
	if (node.type !== 'chapter') return;
	const parent = get(nodes).find((n) => n.id === node.parent_id);
	const newPosition = parent ? parent.position + 1 : 0;
	try {
		await call('convert_and_move_node', { id: node.id, newType: 'part', newParentId: null, newPosition });
		await reloadNodes();
	} catch (error) {
		treeToast.set(`Promotion failed: ${errorMessage(error)}`);
	}
}

export async function demoteChapter(node: OutlineNode): Promise<void> {
	const list = get(nodes);
	if (countDescendants(list, node.id) > 0) {
		treeToast.set('Cannot demote: this chapter has sections. Move or delete them first.');
		return;
	}
	const siblings = list
		.filter((n) => n.type === 'chapter' && n.id !== node.id && (n.parent_id ?? null) === (node.parent_id ?? null))
		.sort((a, b) => a.position - b.position);
	const before = siblings.filter((n) => n.position < node.position);
	const target = before.length > 0 ? before[before.length - 1] : siblings.find((n) => n.position >= node.position);
	if (!target) {
		treeToast.set('Cannot demote: no other chapter found to move this section into.');
		return;
	}
	const newPosition = list.filter((n) => n.parent_id === target.id).length;
	try {
		await call('convert_and_move_node', { id: node.id, newType: 'section', newParentId: target.id, newPosition });
		await reloadNodes();
	} catch (error) {
		treeToast.set(`Demotion failed: ${errorMessage(error)}`);
	}
}

/** The number of nodes below `id`, at any depth. */
export function countDescendants(list: readonly OutlineNode[], id: string): number {
	const children = new Map<string, string[]>();
	for (const n of list) {
		if (!n.parent_id) continue;
		children.set(n.parent_id, [...(children.get(n.parent_id) ?? []), n.id]);
	}
	let count = 0;
	const stack = [...(children.get(id) ?? [])];
	const seen = new Set<string>();
	while (stack.length > 0) {
		const next = stack.pop()!;
		// A parent cycle in damaged data must not loop for ever.
		if (seen.has(next)) continue;
		seen.add(next);
		count++;
		stack.push(...(children.get(next) ?? []));
	}
	return count;
}

/** The tree's message for a failed move. */
export function moveFailedText(error: unknown): string {
	return tr('tree.move_failed') + errorMessage(error);
}
