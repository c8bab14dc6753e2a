// book_tree.ts - the displayed outline of a book, built from its flat node list.

import type { OutlineNode } from '$lib/commands';

export interface TreeNode extends OutlineNode {
	children: TreeNode[];
}

/**
 * Keeps the body nodes (zone empty or "body"), hangs each under its parent when the
 * parent is kept and makes it a root otherwise, and sorts every level by position.
 * With the structure "chapter_section" each root part gives way to its children, in
 * place.
 */
export function buildTree(list: readonly OutlineNode[], structure: string): TreeNode[] {
	const kept = list.filter((n) => !n.zone || n.zone === 'body');
	const byId = new Map<string, TreeNode>();
	for (const node of kept) byId.set(node.id, { ...node, children: [] });

	const roots: TreeNode[] = [];
	for (const node of byId.values()) {
		const parent = node.parent_id ? byId.get(node.parent_id) : undefined;
		if (parent) parent.children.push(node);
		else roots.push(node);
	}

	const sortLevel = (level: TreeNode[]) => {
		level.sort((a, b) => a.position - b.position);
		for (const node of level) sortLevel(node.children);
	};
	sortLevel(roots);

	if (structure !== 'chapter_section') return roots;
	return roots.flatMap((root) => (root.type === 'part' ? root.children : [root]));
}
