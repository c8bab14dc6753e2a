// search.ts - searching: the find bar's matches in the open document, and the book
// search's panel, query, answer and the term it hands to the find bar.

import { writable } from 'svelte/store';
import type { FoundSection } from '$lib/editor/book_search';

// The find bar: how many matches the open document holds, and the one shown.
export const searchMatchCount = writable<number>(0);
export const searchActiveIndex = writable<number>(0);

// The book search.
export const bookSearchOpen = writable<boolean>(false);
export const bookSearchQuery = writable<string>('');
export const bookSearchResults = writable<FoundSection[]>([]);
/** True while the answer to the latest query is on its way. */
export const bookSearchBusy = writable<boolean>(false);
/** A term the book search hands to the find bar; empty when there is none. */
export const pendingFindTerm = writable<string>('');
