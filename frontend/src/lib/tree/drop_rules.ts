// drop_rules.ts - which lists of the outline tree accept which dragged nodes, and what a
// drop means: a move, a change of the node's type, or a refusal.

export type NodeType = 'part' | 'chapter' | 'section';
export type ParentType = NodeType | 'root';

export interface ListGroup {
	name: 'parts' | 'chapters' | 'sections';
	pull: boolean;
	put: NodeType[];
}

/** The sortable group of a list, by the book's structure and the list's parent. */
export function listGroup(structure: string | null, parentType: ParentType): ListGroup {
	if (structure === 'chapter_section') {
		if (parentType === 'chapter') return { name: 'sections', pull: true, put: ['section', 'chapter'] };
		return { name: 'chapters', pull: true, put: ['chapter', 'section'] };
	}
	if (parentType === 'part') return { name: 'chapters', pull: true, put: ['chapter', 'section'] };
	if (parentType === 'chapter') return { name: 'sections', pull: true, put: ['section', 'chapter'] };
	// Parts never leave the root: there is no level above it to take them.
	return { name: 'parts', pull: false, put: ['chapter', 'section'] };
}

export function isValidDrop(structure: string | null, type: NodeType, parentType: ParentType): boolean {
	if (structure === 'chapter_section') {
		return (type === 'chapter' && parentType === 'root') || (type === 'section' && parentType === 'chapter');
	}
	return (
		(type === 'part' && parentType === 'root') ||
		(type === 'chapter' && parentType === 'part') ||
		(type === 'section' && parentType === 'chapter')
	);
}

/** The type an invalidly dropped node may become where it landed, or null for a refusal. */
export function conversionFor(structure: string | null, type: NodeType, parentType: ParentType): NodeType | null {
	if (structure === 'chapter_section') {
		if (type === 'section' && parentType === 'root') return 'chapter';
		if (type === 'chapter' && parentType === 'chapter') return 'section';
		return null;
	}
	if ((type === 'chapter' || type === 'section') && parentType === 'root') return 'part';
	if (type === 'section' && parentType === 'part') return 'chapter';
	if (type === 'chapter' && parentType === 'chapter') return 'section';
	return null;
}

export type DropOutcome =
	| { kind: 'move' }
	| { kind: 'reorder' }
	| { kind: 'convert'; newType: NodeType }
	| { kind: 'invalid' };

/** What a drop of `type` into a list under `parentType` does. */
export function classifyDrop(
	structure: string | null,
	type: NodeType,
	parentType: ParentType,
	sameList: boolean
): DropOutcome {
	if (isValidDrop(structure, type, parentType)) return { kind: sameList ? 'reorder' : 'move' };
	const newType = conversionFor(structure, type, parentType);
	return newType ? { kind: 'convert', newType } : { kind: 'invalid' };
}
