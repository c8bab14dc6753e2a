// tree.ts - the outline tree's shared state: the book it shows and whether its nodes were
// read, its dialogs (structure, conversion, context menu, chapter export) and its short
// message.

import { writable } from 'svelte/store';
import type { OutlineNode } from '$lib/commands';

export interface PendingConversion {
	nodeId: string;
	nodeTitle: string;
	hasChildren: boolean;
	newType: 'part' | 'chapter' | 'section';
	newParentId: string | null;
	newPosition: number;
}

/**
 * The structure dialog: adding a node of `addType` under `parentId`, or renaming or
 * trashing `node` (of type `addType`).
 */
export interface StructureRequest {
	mode: 'add' | 'rename' | 'delete';
	addType: string;
	parentId: string | null;
	node: OutlineNode | null;
}

/** The chapter the export dialog was opened for from the tree. */
export interface ChapterExport {
	id: string;
	title: string;
}

export interface TreeContextMenu {
	node: OutlineNode;
	x: number;
	y: number;
}

/** The book whose outline the tree shows. */
export const treeBookId = writable<string>('');
// The book whose nodes have been read: until then its outline is not known, and an empty
// book's first section is not offered (it would be made beside nodes not yet read, and the
// read that answers later would drop it from the outline).
export const treeNodesRead = writable<string | null>(null);
export const convertModal = writable<PendingConversion | null>(null);
export const structureDialog = writable<StructureRequest | null>(null);
export const treeContextMenu = writable<TreeContextMenu | null>(null);
export const exportChapter = writable<ChapterExport | null>(null);

export const TREE_MESSAGE_MS = 3000;

const message = writable<string>('');
let clearTimer: ReturnType<typeof setTimeout> | undefined;

/** The tree's short message: a new text shows and clears 3 s after the last one. */
export const treeToast = {
	subscribe: message.subscribe,
	set(text: string): void {
		message.set(text);
		clearTimeout(clearTimer);
		clearTimer = setTimeout(() => message.set(''), TREE_MESSAGE_MS);
	}
};
