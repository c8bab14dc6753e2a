// books.ts - the books module: the book list, the open book, its outline and the node
// open in it, and the functions that change books through the back-end.
//
// Functions wait for their command and let its error text reach the caller, which
// shows it; the stores change only after the command succeeded.

import { get, writable } from 'svelte/store';
import {
	call,
	type Book,
	type BookTemplate,
	type ExportPreset,
	type ImportPreview,
	type ImportResult,
	type OutlineNode,
	type TrashedBook
} from '$lib/commands';
import { newUuid, nowIso } from '$lib/ids';

export const DEFAULT_COVER_COLOR = '#c8a96e';
export const JOURNAL_COVER_COLOR = '#6b7c6e';

export const bookList = writable<Book[]>([]);
export const currentBook = writable<Book | null>(null);
export const nodes = writable<OutlineNode[]>([]);
export const activeNodeId = writable<string | null>(null);

function putFirst(book: Book): void {
	bookList.update((list) => [book, ...list.filter((b) => b.id !== book.id)]);
}

function removeBook(id: string): void {
	bookList.update((list) => list.filter((b) => b.id !== id));
}

// The record the back-end would answer for a book it has just created.
export function freshBook(fields: Partial<Book> & Pick<Book, 'id' | 'title'>, now: string): Book {
	return {
		author: null,
		created_at: now,
		updated_at: now,
		word_goal: 0,
		daily_word_goal: 0,
		cover_color: DEFAULT_COVER_COLOR,
		master_context: '',
		settings_json: null,
		cover_front_path: null,
		cover_back_path: null,
		blurb: null,
		author_bio: null,
		spine_color: null,
		language: null,
		book_type: 'novel',
		is_locked: false,
		...fields
	};
}

/** Stores a book's settings text and nothing else of it. */
export async function storeSettingsJson(id: string, settingsJson: string): Promise<void> {
	await call('save_book_settings', {
		id,
		title: null,
		author: null,
		wordGoal: null,
		dailyWordGoal: null,
		settingsJson,
		language: null
	});
}

export async function loadBooks(): Promise<Book[]> {
	const books = await call('get_books');
	bookList.set(books);
	return books;
}

export async function createNewBook(
	title: string,
	author: string,
	wordGoal: number | null,
	dailyWordGoal: number | null,
	structure = 'part_chapter_section'
): Promise<Book> {
	const id = newUuid();
	const now = nowIso();
	await call('create_book', {
		id,
		title,
		author,
		now,
		coverColor: DEFAULT_COVER_COLOR,
		wordGoal: wordGoal ?? null,
		dailyWordGoal: dailyWordGoal ?? null
	});
	const settingsJson = JSON.stringify({ structure });
	await storeSettingsJson(id, settingsJson);
	const book = freshBook(
		{ id, title, author, word_goal: wordGoal ?? 0, daily_word_goal: dailyWordGoal ?? 0, settings_json: settingsJson },
		now
	);
	putFirst(book);
	return book;
}

export async function moveBookToTrash(id: string): Promise<void> {
	await call('delete_book', { id });
	removeBook(id);
}

export async function deleteBookForever(id: string, confirmedTitle: string): Promise<void> {
	await call('delete_book_permanent', { id, confirmedTitle });
	removeBook(id);
}

export function listTrashedBooks(): Promise<TrashedBook[]> {
	return call('get_trashed_books');
}

export async function restoreBook(id: string): Promise<void> {
	await call('restore_book', { id });
}

export function purgeOldBookTrash(before: string): Promise<number> {
	return call('empty_old_book_trash', { before });
}

export async function duplicateBook(id: string): Promise<Book> {
	const book = await call('duplicate_book', { id, newId: newUuid(), now: nowIso() });
	putFirst(book);
	return book;
}

export async function touchBook(id: string): Promise<void> {
	await call('touch_book', { id, now: nowIso() });
}

export function getBookWordCount(bookId: string): Promise<number> {
	return call('get_book_word_count', { bookId });
}

export async function saveMasterContext(id: string, context: string): Promise<void> {
	await call('update_master_context', { id, context });
	const open = get(currentBook);
	if (open && open.id === id) currentBook.set({ ...open, master_context: context });
	bookList.update((list) => list.map((b) => (b.id === id ? { ...b, master_context: context } : b)));
}

export function previewImport(filePath: string): Promise<ImportPreview> {
	return call('preview_import', { filePath });
}

export async function confirmImport(
	preview: ImportPreview,
	title: string,
	author: string
): Promise<ImportResult> {
	const result = await call('confirm_import', { preview, title, author });
	putFirst(freshBook({ id: result.book_id, title: result.title, author, master_context: '' }, nowIso()));
	return result;
}

export function listTemplates(): Promise<BookTemplate[]> {
	return call('list_templates');
}

export async function createFromTemplate(
	title: string,
	author: string,
	templateId: string,
	wordGoal: number | null,
	dailyWordGoal: number | null
): Promise<Book> {
	const bookId = newUuid();
	const now = nowIso();
	await call('create_book_from_template', {
		bookId,
		title,
		author,
		now,
		coverColor: DEFAULT_COVER_COLOR,
		// The goals the writer typed are kept with the book, not only in this list.
		wordGoal: wordGoal ?? null,
		dailyWordGoal: dailyWordGoal ?? null,
		templateId
	});
	const book = freshBook(
		{ id: bookId, title, author, word_goal: wordGoal ?? 0, daily_word_goal: dailyWordGoal ?? 0 },
		now
	);
	putFirst(book);
	return book;
}

export async function createJournal(title: string, author: string, password: string | null): Promise<Book> {
	const id = newUuid();
	const now = nowIso();
	await call('create_journal_book', {
		id,
		title,
		author,
		now,
		coverColor: JOURNAL_COVER_COLOR,
		password: password ?? null
	});
	const book = freshBook(
		{
			id,
			title,
			author,
			word_goal: null,
			daily_word_goal: null,
			cover_color: JOURNAL_COVER_COLOR,
			book_type: 'journal',
			is_locked: Boolean(password)
		},
		now
	);
	putFirst(book);
	return book;
}

export function getExportPresets(): Promise<ExportPreset[]> {
	return call('get_export_presets');
}

export function exportWithPreset(args: {
	bookId: string;
	outputPath: string;
	format: string;
	presetId: string;
	typography: string;
}): Promise<string> {
	return call('export_with_preset', args);
}

export function getExportLogPath(): Promise<string> {
	return call('get_export_log_path');
}
