// library_start.ts - the gates the library page runs each time it mounts.

import { get } from 'svelte/store';
import { call, type Book, type LastOpenedBook } from '$lib/commands';
import { session } from '$lib/storage';
import { activeNodeId, loadBooks } from '$lib/stores/books';
import { pendingCursorOffset } from '$lib/stores/open_document';
import { unlockedBooks } from '$lib/stores/locks';
import { getSetting } from '$lib/stores/settings';
import { postUsageEvent } from '$lib/usage';
import { waitForDatabase } from './database_wait';

export const AUTO_RESUMED_KEY = 'has_auto_resumed';
export const TRASH_RETENTION_HOURS = 720;

export type LibraryStart =
	| { kind: 'db_failed' }
	| { kind: 'setup' }
	| { kind: 'resume'; bookId: string }
	| { kind: 'list'; books: Book[] | null; lastOpened: LastOpenedBook | null };

export function trashCutoff(now = Date.now()): string {
	return new Date(now - TRASH_RETENTION_HOURS * 3600_000).toISOString();
}

/** A locked book opens only once its password was given in this run. */
export function mayOpen(book: Pick<Book, 'id' | 'is_locked'>): boolean {
	return !book.is_locked || get(unlockedBooks).has(book.id);
}

/** Puts the section and cursor to reopen into the stores, when there is a section. */
export function rememberPosition(last: LastOpenedBook): void {
	if (!last.node_id) return;
	activeNodeId.set(last.node_id);
	pendingCursorOffset.set(last.cursor_offset);
}

async function tryResume(): Promise<LibraryStart> {
	let lastOpened: LastOpenedBook | null = null;
	let books: Book[] | null = null;
	// Only the run's first visit of the library resumes: a writer who has come back from
	// a book (the first visit had none to resume) is not sent into it again.
	const firstVisit = session.get(AUTO_RESUMED_KEY) === null;
	session.set(AUTO_RESUMED_KEY, 'true');
	try {
		const [autoResume, last] = await Promise.all([
			getSetting('auto_resume'),
			call('get_last_opened_book')
		]);
		lastOpened = last;
		const allowed = autoResume === null || autoResume === '1';
		if (last && allowed && firstVisit) {
			books = await loadBooks();
			const book = books.find((b) => b.id === last.book_id);
			if (book && mayOpen(book)) {
				rememberPosition(last);
				return { kind: 'resume', bookId: last.book_id };
			}
		}
	} catch {
		// Resuming is a convenience; the list shows instead.
	}
	return { kind: 'list', books, lastOpened };
}

/**
 * Runs the start gates in order and says where the page goes: nowhere (database
 * failed), to the setup wizard, into the last book, or to the list (with the books
 * when resuming already loaded them).
 */
export async function runLibraryStart(dbWait: () => Promise<boolean> = waitForDatabase): Promise<LibraryStart> {
	if (!(await dbWait())) return { kind: 'db_failed' };
	let setupComplete: string | null;
	try {
		setupComplete = await getSetting('setup_complete');
	} catch {
		// An unreadable setting is no first start: the wizard must not run over a
		// writer's data, so the page shows the database's failure instead.
		return { kind: 'db_failed' };
	}
	if (setupComplete !== 'true') return { kind: 'setup' };
	postUsageEvent('app_open').catch(() => {});
	const before = trashCutoff();
	call('empty_all_old_trash', { before }).catch(() => {});
	call('empty_old_book_trash', { before }).catch(() => {});
	return tryResume();
}
