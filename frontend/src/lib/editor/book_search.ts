// book_search.ts - searching the whole book: the sections whose text or title holds the
// query, each with snippets of its text around the occurrences.
//
// The back-end matches the stored document text, markup and JSON keys included ("para"
// is in every JSON section), so a hit is kept only when its title or the text a reader
// sees holds the query. Answers come back out of order when the writer types on: only
// the answer to the latest query is shown.
//
// Snippets are lists of parts, plain text or marked; the panel draws them as text nodes
// and "mark" elements, so no stored character is ever read as markup.

import { call, type SearchHit } from '$lib/commands';
import { bookSearchBusy, bookSearchResults } from '$lib/stores/search';
import { foldCase, occurrences } from './extensions/search';

export const MIN_QUERY_LENGTH = 2;
export const SEARCH_DEBOUNCE_MS = 300;
export const SNIPPET_CONTEXT = 40;
export const MAX_SNIPPETS = 3;
const ELLIPSIS = '...';

export interface SnippetPart {
	text: string;
	mark: boolean;
}
export type Snippet = SnippetPart[];

/** A hit as the panel shows it: with its snippets and the query they were made for. */
export interface FoundSection extends SearchHit {
	query: string;
	snippets: Snippet[];
}

interface DocNode {
	type?: string;
	text?: string;
	content?: DocNode[];
}

// A block's inline children join directly; blocks are set apart by one space, so no
// word runs into the next paragraph's first word.
function jsonText(node: DocNode): string {
	if (node.type === 'text') return node.text ?? '';
	if (node.type === 'hardBreak') return ' ';
	const children = Array.isArray(node.content) ? node.content : [];
	const inline = children.every((c) => c.type === 'text' || c.type === 'hardBreak');
	const parts = children.map(jsonText);
	return inline ? parts.join('') : parts.filter((p) => p !== '').join(' ');
}

const BLOCK_END = /<(\/(p|h[1-6]|li|blockquote|div|pre)|br\s*\/?)>/gi;

function htmlText(html: string): string {
	const spaced = html.replace(BLOCK_END, (tag) => `${tag} `);
	// An inert document: nothing in it loads or runs.
	const doc = new DOMParser().parseFromString(spaced, 'text/html');
	for (const hidden of doc.body.querySelectorAll('script, style')) hidden.remove();
	return (doc.body.textContent ?? '').trim();
}

/** The text a reader sees of a stored document: a JSON document tree or HTML. */
export function plainText(content: string): string {
	const text = content.trim();
	if (text.startsWith('{')) {
		try {
			return jsonText(JSON.parse(text) as DocNode);
		} catch {
			// Not JSON after all: read as markup.
		}
	}
	return htmlText(text);
}

// Keeps a cut from splitting a character made of two code units.
function safeStart(text: string, at: number): number {
	const code = text.charCodeAt(at);
	return at > 0 && code >= 0xdc00 && code <= 0xdfff ? at - 1 : at;
}

function safeEnd(text: string, at: number): number {
	const code = text.charCodeAt(at - 1);
	return at < text.length && code >= 0xd800 && code <= 0xdbff ? at + 1 : at;
}

/** `text` cut into plain and marked parts, every occurrence of `query` marked. */
export function markParts(text: string, query: string): SnippetPart[] {
	const parts: SnippetPart[] = [];
	let done = 0;
	for (const at of occurrences(text, query, false, false)) {
		if (at > done) parts.push({ text: text.slice(done, at), mark: false });
		parts.push({ text: text.slice(at, at + query.length), mark: true });
		done = at + query.length;
	}
	if (done < text.length) parts.push({ text: text.slice(done), mark: false });
	return parts;
}

/** Up to three snippets of `text`: each occurrence with 40 characters either side. */
export function snippets(text: string, query: string): Snippet[] {
	const found = occurrences(text, query, false, false).slice(0, MAX_SNIPPETS);
	return found.map((at) => {
		const start = safeStart(text, Math.max(0, at - SNIPPET_CONTEXT));
		const end = safeEnd(text, Math.min(text.length, at + query.length + SNIPPET_CONTEXT));
		const parts = markParts(text.slice(start, end), query);
		if (start > 0) parts.unshift({ text: ELLIPSIS, mark: false });
		if (end < text.length) parts.push({ text: ELLIPSIS, mark: false });
		return parts;
	});
}

/** The hits worth showing, with their snippets; the others are dropped. */
export function foundSections(hits: readonly SearchHit[], query: string): FoundSection[] {
	const out: FoundSection[] = [];
	for (const hit of hits) {
		const found = snippets(plainText(hit.content), query);
		const inTitle = foldCase(hit.section_title).includes(foldCase(query));
		if (found.length > 0 || inTitle) out.push({ ...hit, query, snippets: found });
	}
	return out;
}

/** The line above the hits; empty while the query is too short to search. */
export function searchSummary(query: string, busy: boolean, sections: readonly FoundSection[]): string {
	if (query.length < MIN_QUERY_LENGTH) return '';
	if (busy) return 'Searching...';
	if (sections.length === 0) return 'No results';
	const count = sections.reduce((sum, s) => sum + s.snippets.length, 0);
	return `${count} result${count === 1 ? '' : 's'} in ${sections.length} section${sections.length === 1 ? '' : 's'}`;
}

// The latest query's ticket: an answer to an older one is dropped.
let latest = 0;

/** Searches `query` in the book; only the latest query's answer reaches the results. */
export async function searchBook(bookId: string, query: string): Promise<void> {
	const ticket = ++latest;
	if (query.length < MIN_QUERY_LENGTH) {
		bookSearchResults.set([]);
		bookSearchBusy.set(false);
		return;
	}
	bookSearchBusy.set(true);
	let hits: SearchHit[] = [];
	try {
		hits = await call('search_book', { bookId, query });
	} catch {
		// A failing search shows "No results".
	}
	if (ticket !== latest) return;
	bookSearchResults.set(foundSections(hits, query));
	bookSearchBusy.set(false);
}
