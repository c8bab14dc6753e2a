// books.ts - the books module: the book list, the open book and its editor state, and
// the functions that change books through the back-end.
//
// Functions wait for their command and let its error text reach the caller, which
// shows it; the stores change only after the command succeeded.

import { derived, get, writable } from 'svelte/store';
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

export interface ActiveFormats {
	bold: boolean;
	italic: boolean;
	underline: boolean;
	strike: boolean;
	h2: boolean;
	h3: boolean;
	h4: boolean;
	blockquote: boolean;
	bulletList: boolean;
	orderedList: boolean;
	firstLineIndent: boolean;
	link: boolean;
	fontFamily: string | null;
	fontSize: string | null;
	color: string | null;
	highlight: string | null;
	textAlign: string | null;
	lineHeight: string | null;
}

export const noFormats: Readonly<ActiveFormats> = {
	bold: false,
	italic: false,
	underline: false,
	strike: false,
	h2: false,
	h3: false,
	h4: false,
	blockquote: false,
	bulletList: false,
	orderedList: false,
	firstLineIndent: false,
	link: false,
	fontFamily: null,
	fontSize: null,
	color: null,
	highlight: null,
	textAlign: null,
	lineHeight: null
};

export interface EditorHeading {
	level: number;
	text: string;
	pos: number;
}

export const bookList = writable<Book[]>([]);
export const currentBook = writable<Book | null>(null);
export const nodes = writable<OutlineNode[]>([]);
export const activeNodeId = writable<string | null>(null);
export const pendingCursorOffset = writable<number>(-1);
export const editorContent = writable<string>('');
// One more for each change the writer makes to the open document. Its texts reach
// `editorContent`, `editorHtmlContent` and `editorTextContent` when typing pauses, since
// making them costs the length of the section: whoever reads them at another moment
// calls `flushEditorDocument` first.
export const editorEdits = writable<number>(0);
// Of the words the open document gained since its last save, those that came by pasting,
// dropping or importing a file: they count in the book, not as the day's writing.
export const pastedWords = writable<number>(0);
// True until the open section's text is in the editor: while it is on its way, or after it
// could not be read, the editor takes no keys, since the text that arrives would replace
// what they typed, or what they typed would replace a text never shown.
export const sectionLoading = writable<boolean>(true);
// The open document's HTML block by block: a view that shows the document redraws only
// the blocks an edit changed.
export const editorHtmlBlocks = writable<readonly string[]>([]);
// The open document's HTML, joined from its blocks when read.
export const editorHtmlContent = derived(editorHtmlBlocks, (blocks) => blocks.join(''));
export const editorTextContent = writable<string>('');
export const editorTitle = writable<string>('');
export const selectedText = writable<string>('');
export const wordCount = writable<number>(0);
export const editorHeadings = writable<EditorHeading[]>([]);
export const jumpToPos = writable<number | null>(null);
export const activeHeadingPos = writable<number | null>(null);
export const activeFormats = writable<ActiveFormats>({ ...noFormats });
export const saveStatus = writable<string>('saved');
export const lastSavedAt = writable<Date | null>(null);
export const saveTrigger = writable<number>(0);
export const canUndo = writable<boolean>(false);
export const canRedo = writable<boolean>(false);
export const sidebarHidden = writable<boolean>(false);
export const contactModalOpen = writable<boolean>(false);
export const triggerNewBook = writable<boolean>(false);

/** What the editor gives of its open document beyond the stores. */
export interface EditorDocument {
	/** Puts the document's latest texts into the stores. */
	flush(): void;
	/** The document's JSON text as it is now, made only when it is read. */
	snapshot(): () => string;
	/** Tells the back-end where the caret is now; done once it knows. */
	reportCursor(): Promise<void>;
}

let editorDocument: EditorDocument | null = null;

/** The editor's open document, or null when there is no editor. */
export function setEditorDocument(document: EditorDocument | null): void {
	editorDocument = document;
}

/** Puts the open document's latest texts into the stores at once. */
export function flushEditorDocument(): void {
	editorDocument?.flush();
}

/** Tells the back-end where the editor's caret is now (at once, not after a pause). */
export function reportEditorCursor(): Promise<void> {
	return editorDocument?.reportCursor() ?? Promise.resolve();
}

/**
 * The open document's JSON text as it is at this call, typed keys included, made only when
 * read: a later edit does not change it, and nothing is built for a reader that never reads.
 */
export function snapshotEditorContent(): () => string {
	if (editorDocument) return editorDocument.snapshot();
	const content = get(editorContent);
	return () => content;
}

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
async function storeSettingsJson(id: string, settingsJson: string): Promise<void> {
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

export const UNREADABLE_SETTINGS = "This book's settings cannot be read, so the change was not saved";

/**
 * Merges `patch` into the book's settings and stores them, then reloads `currentBook`.
 * Settings that exist but cannot be read are never replaced: writing the patch alone
 * would drop every other setting of the book. Nothing happens for a missing book.
 */
export async function patchBookSettings(id: string, patch: Record<string, unknown>): Promise<void> {
	const book = await call('get_book', { id });
	if (!book) return;
	let settings: Record<string, unknown> = {};
	if (book.settings_json && book.settings_json.trim() !== '') {
		let parsed: unknown;
		try {
			parsed = JSON.parse(book.settings_json);
		} catch {
			throw new Error(UNREADABLE_SETTINGS);
		}
		if (!parsed || typeof parsed !== 'object' || Array.isArray(parsed)) throw new Error(UNREADABLE_SETTINGS);
		settings = parsed as Record<string, unknown>;
	}
	await storeSettingsJson(id, JSON.stringify({ ...settings, ...patch }));
	currentBook.set(await call('get_book', { id }));
}
