// search.ts - find and replace inside the open document: the matches of a term, drawn
// over the text, stepped through and replaced.
//
// Finding is literal: the term's characters match themselves (".", "*", "(" and "\"
// included), so no term can fail. A match lies inside one text node; a change of
// formatting inside a word splits it. Case folding maps every character to one of the
// same length, so an index into the folded text is an index into the document's text.

import { Extension } from '@tiptap/core';
import { Plugin, PluginKey, type EditorState, type Transaction } from '@tiptap/pm/state';
import { Decoration, DecorationSet } from '@tiptap/pm/view';
import type { Node as PmNode } from '@tiptap/pm/model';

export interface SearchMatch {
	from: number;
	to: number;
}

export interface SearchState {
	term: string;
	caseSensitive: boolean;
	results: SearchMatch[];
	activeIndex: number;
	decorations: DecorationSet;
}

export type SearchMeta =
	| { type: 'update'; term?: string; caseSensitive?: boolean }
	| { type: 'navigate'; delta: 1 | -1 }
	| { type: 'clear' };

export const searchKey = new PluginKey<SearchState>('search');

/**
 * The text with each character lower-cased where that keeps its length. A character
 * whose lower case is longer ("İ" gives "i" and a combining dot) takes the lower case
 * of its base letter, or stays as it is.
 */
export function foldCase(text: string): string {
	let out = '';
	for (const ch of text) {
		const lower = ch.toLowerCase();
		if (lower.length === ch.length) {
			out += lower;
			continue;
		}
		const base = ch.normalize('NFD')[0].toLowerCase();
		out += base.length === ch.length ? base : ch;
	}
	return out;
}

/**
 * The start indexes of `term` in `text`, overlapping occurrences included unless
 * `overlapping` is false (the search then goes on after each occurrence).
 */
export function occurrences(text: string, term: string, caseSensitive: boolean, overlapping = true): number[] {
	if (term === '') return [];
	const haystack = caseSensitive ? text : foldCase(text);
	const needle = caseSensitive ? term : foldCase(term);
	const step = overlapping ? 1 : needle.length;
	const found: number[] = [];
	for (let at = haystack.indexOf(needle); at >= 0; at = haystack.indexOf(needle, at + step)) found.push(at);
	return found;
}

export function findMatches(doc: PmNode, term: string, caseSensitive: boolean): SearchMatch[] {
	const results: SearchMatch[] = [];
	if (term === '') return results;
	doc.descendants((node, pos) => {
		if (!node.isText || !node.text) return;
		for (const at of occurrences(node.text, term, caseSensitive)) results.push({ from: pos + at, to: pos + at + term.length });
	});
	return results;
}

function decorate(doc: PmNode, results: SearchMatch[], activeIndex: number): DecorationSet {
	return DecorationSet.create(
		doc,
		results.map(({ from, to }, i) =>
			Decoration.inline(from, to, { class: i === activeIndex ? 'search-highlight search-highlight-active' : 'search-highlight' })
		)
	);
}

function emptyState(): SearchState {
	return { term: '', caseSensitive: false, results: [], activeIndex: 0, decorations: DecorationSet.empty };
}

function withResults(doc: PmNode, term: string, caseSensitive: boolean, activeIndex: (n: number) => number): SearchState {
	const results = findMatches(doc, term, caseSensitive);
	const active = results.length === 0 ? 0 : activeIndex(results.length);
	return { term, caseSensitive, results, activeIndex: active, decorations: decorate(doc, results, active) };
}

function apply(tr: Transaction, old: SearchState): SearchState {
	const meta = tr.getMeta(searchKey) as SearchMeta | undefined;
	if (meta?.type === 'clear') return emptyState();
	if (meta?.type === 'update') {
		return withResults(tr.doc, meta.term ?? old.term, meta.caseSensitive ?? old.caseSensitive, () => 0);
	}
	if (meta?.type === 'navigate') {
		const n = old.results.length;
		if (n === 0) return old;
		const active = (((old.activeIndex + meta.delta) % n) + n) % n;
		return { ...old, activeIndex: active, decorations: decorate(tr.doc, old.results, active) };
	}
	if (tr.docChanged && old.term !== '') {
		return withResults(tr.doc, old.term, old.caseSensitive, (n) => Math.min(old.activeIndex, n - 1));
	}
	return old;
}

export function searchState(state: EditorState): SearchState {
	return searchKey.getState(state) ?? emptyState();
}

export const SearchDecorations = Extension.create({
	name: 'search-decorations',
	addProseMirrorPlugins() {
		return [
			new Plugin<SearchState>({
				key: searchKey,
				state: { init: emptyState, apply },
				props: { decorations: (state) => searchKey.getState(state)?.decorations }
			})
		];
	}
});

type Dispatch = (tr: Transaction) => void;

function replaceMatch(state: EditorState, tr: Transaction, { from, to }: SearchMatch, replacement: string): void {
	// The replacement is plain text: it takes none of the marks of what it replaces.
	if (replacement === '') tr.delete(from, to);
	else tr.replaceWith(from, to, state.schema.text(replacement));
}

/** Replaces the active match; false when there is none. */
export function replaceActive(state: EditorState, dispatch: Dispatch, replacement: string): boolean {
	const { results, activeIndex } = searchState(state);
	const match = results[activeIndex];
	if (!match) return false;
	const tr = state.tr;
	replaceMatch(state, tr, match, replacement);
	dispatch(tr);
	return true;
}

/** The matches from the first on that do not overlap an earlier one ("aa" in "aaa": the first). */
export function separateMatches(results: readonly SearchMatch[]): SearchMatch[] {
	const kept: SearchMatch[] = [];
	for (const match of results) {
		if (kept.length === 0 || match.from >= kept[kept.length - 1].to) kept.push(match);
	}
	return kept;
}

/**
 * Replaces every match in one transaction (one undo step), the last first so the
 * earlier positions stay valid; the number replaced. Of overlapping matches only the
 * first is replaced: replacing both would cut into the text the first replacement wrote.
 */
export function replaceEvery(state: EditorState, dispatch: Dispatch, replacement: string): number {
	const matches = separateMatches(searchState(state).results);
	if (matches.length === 0) return 0;
	const tr = state.tr;
	for (let i = matches.length - 1; i >= 0; i--) replaceMatch(state, tr, matches[i], replacement);
	dispatch(tr);
	return matches.length;
}

/** The find bar's count: "2 / 5"; "0" for a term without matches; nothing for no term. */
export function matchCountText(term: string, count: number, activeIndex: number): string {
	if (count === 0) return term === '' ? '' : '0';
	return `${activeIndex + 1} / ${count}`;
}
