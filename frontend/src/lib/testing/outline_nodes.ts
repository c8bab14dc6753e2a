// outline_nodes.ts - outline node records for tests.

import type { OutlineNode } from '$lib/commands';

export function outlineNode(
	id: string,
	type: OutlineNode['type'],
	parent: string | null,
	position: number,
	fields: Partial<OutlineNode> = {}
): OutlineNode {
	return {
		id,
		type,
		title: id,
		parent_id: parent,
		position,
		collapsed: false,
		word_goal: 0,
		created_at: '',
		updated_at: '',
		book_id: 'b',
		word_count: 0,
		zone: 'body',
		subtype: null,
		...fields
	};
}
