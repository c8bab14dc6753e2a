// new_book_rules.ts - the checks and counts of the New book dialog.

import type { TemplateNode } from '$lib/commands';

export const MAX_TITLE = 200;

export interface FreshErrors {
	title?: string;
	author?: string;
}

/** The first message of each field; the values come back trimmed when valid. */
export function checkFresh(title: string, author: string): { errors: FreshErrors; title: string; author: string } {
	const errors: FreshErrors = {};
	if (title.length < 1) errors.title = 'Book title is required';
	else if (title.length > MAX_TITLE) errors.title = 'Title too long';
	else if (title.trim() === '') errors.title = 'Book title is required';
	if (author.length > MAX_TITLE) errors.author = 'Author name too long';
	return { errors, title: title.trim(), author: author.trim() };
}

/** A number field's goal: an integer, or null when the field is empty or unreadable. */
export function goalValue(field: string | number | null | undefined): number | null {
	if (field === null || field === undefined || field === '') return null;
	const value = typeof field === 'number' ? field : Number(field);
	return Number.isFinite(value) ? Math.trunc(value) : null;
}

export interface NodeCounts {
	part: number;
	chapter: number;
	section: number;
}

export function countTemplate(structure: readonly TemplateNode[]): NodeCounts {
	const counts: NodeCounts = { part: 0, chapter: 0, section: 0 };
	const walk = (list: readonly TemplateNode[]) => {
		for (const node of list) {
			if (node.type in counts) counts[node.type]++;
			walk(node.children ?? []);
		}
	};
	walk(structure);
	return counts;
}

/** Categories in order of first appearance, after "All". */
export function categories(list: ReadonlyArray<{ category: string }>): string[] {
	return [...new Set(list.map((t) => t.category))];
}

export function fileName(path: string): string {
	return path.split(/[/\\]/).pop() ?? path;
}

/** The file name without its extension, underscores read as the spaces they stand for. */
export function proposedTitle(name: string): string {
	const stem = name.replace(/\.(md|markdown|txt|docx)$/i, '');
	const readable = stem.replace(/_+/g, ' ').replace(/\s+/g, ' ').trim();
	return readable === '' ? stem : readable;
}

/**
 * The title a preview offers: its own, unless that is only the file's name, which is
 * offered in its readable form.
 */
export function importTitle(previewTitle: string, name: string): string {
	const title = previewTitle.trim();
	if (title === '' || title === fileStem(name)) return proposedTitle(name);
	return title;
}

function fileStem(name: string): string {
	const dot = name.lastIndexOf('.');
	return dot > 0 ? name.slice(0, dot) : name;
}

export function isPdf(name: string): boolean {
	return /\.pdf$/i.test(name);
}

export const MIN_JOURNAL_PASSWORD = 4;

/** The journal tab's refusal, or null; the password is checked only with the switch on. */
export function checkJournal(name: string, protect: boolean, password: string, confirm: string): string | null {
	if (name.trim() === '') return 'Journal title is required.';
	if (!protect) return null;
	if (password.length < MIN_JOURNAL_PASSWORD) return 'Password must be at least 4 characters.';
	if (password !== confirm) return 'Passwords do not match.';
	return null;
}
