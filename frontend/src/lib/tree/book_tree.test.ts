import { describe, expect, it } from 'vitest';
import type { OutlineNode } from '$lib/commands';
import { outlineNode } from '$lib/testing/outline_nodes';
import { buildTree, type TreeNode } from './book_tree';

function node(id: string, type: OutlineNode['type'], parent: string | null, position: number, zone: string | null = 'body'): OutlineNode {
	return outlineNode(id, type, parent, position, { zone });
}

const shape = (level: TreeNode[]): unknown[] =>
	level.map((n) => (n.children.length ? { [n.id]: shape(n.children) } : n.id));

describe('buildTree', () => {
	const list = [
		node('root-chapter', 'chapter', null, 1),
		node('part', 'part', null, 0),
		node('ch2', 'chapter', 'part', 1),
		node('ch1', 'chapter', 'part', 0),
		node('sec', 'section', 'ch1', 0),
		node('title-page', 'section', null, 0, 'front_matter'),
		node('orphan', 'section', 'gone', 5),
		node('blank-zone', 'section', null, 3, null)
	];

	it('nests and sorts the body nodes, orphans at the root, front matter left out', () => {
		expect(shape(buildTree(list, 'part_chapter_section'))).toEqual([
			{ part: [{ ch1: ['sec'] }, 'ch2'] },
			'root-chapter',
			'blank-zone',
			'orphan'
		]);
	});

	it('replaces root parts by their chapters in place for chapter_section books', () => {
		const two = [node('p', 'part', null, 0), node('a', 'chapter', 'p', 0), node('b', 'chapter', 'p', 1), node('c', 'chapter', null, 1)];
		expect(shape(buildTree(two, 'chapter_section'))).toEqual(['a', 'b', 'c']);
	});
});
