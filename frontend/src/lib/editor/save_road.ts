// save_road.ts - the editor page's data road: loading a book, opening its nodes, and
// saving the open document.
//
// Invariants:
//   1. A document is saved only under the node it was loaded for: switching nodes waits
//      for the old node's save before the new content is asked for.
//   2. "saved" is shown only while nothing is waiting to be written and no save of any
//      node is running. A document whose save failed is kept, with its node id, until a
//      later save of it goes through; it is tried again with the next save (the next
//      edit, an explicit save, a node or book switch, the page closing and the close
//      request of the window). A node left with its text not stored (failed, or an
//      emptied text the store kept) is named in a toast as it is left.
//   3. A save that finishes after newer edits leaves the state "unsaved": the newer
//      text still waits for its own save.
//   4. Content set while a node loads is never taken for an edit; a node whose stored
//      text was refused for its size never gets another document written over it.
//   5. Only edits are written: opening a node, leaving it, switching books and closing
//      the page write nothing (and so leave the book's "Last edited" time alone) while
//      the open document is as it was loaded or last saved. An explicit save writes.
//   6. An emptied document sent over a stored text is refused by the store, which keeps
//      that text: the state is then "kept", never "saved", and the node's words stay
//      as stored, until a later save of the node is stored.
//   7. What is typed and not yet saved goes to the draft journal as it is typed
//      (draft_journal.ts), and no node's text is read before the drafts a page left
//      behind are put back.
//   8. A node's documents reach the store one at a time, in the order they were taken
//      (a timed save and an explicit one can be asked for together): each counts the
//      day's words from what the one before it stored, so no word typed counts twice.
//      The state shows "saving" until the last save asked for has finished.

import { resetLore } from '$lib/lore/lore';
import { get, type Unsubscriber } from 'svelte/store';
import { call, errorMessage, fireAndForget, type Book, type OutlineNode } from '$lib/commands';
import { tr } from '$lib/i18n';
import { nowIso } from '$lib/ids';
import { bridge, type Unlisten } from '$lib/shell/bridge';
import { session } from '$lib/storage';
import { aiHighlights, challengeIssues } from '$lib/ai/challenge';
import { markedGuide } from './extensions/guide_text';
import { DraftWriter, draftsSettled, putBackDrafts } from './draft_journal';
import { refreshProgress } from './progress';
import { activeNodeId, currentBook, getBookWordCount, nodes } from '$lib/stores/books';
import {
	editorContent,
	editorEdits,
	editorHeadings,
	editorHtmlBlocks,
	editorTextContent,
	editorTitle,
	flushEditorDocument,
	pastedWords,
	pendingCursorOffset,
	reportEditorCursor,
	sectionLoading,
	snapshotEditorContent,
	storedWords,
	wordCount
} from '$lib/stores/open_document';
import { lastSavedAt, saveStatus, saveTrigger, type SaveStatus } from '$lib/stores/saving';
import { unlockedBooks } from '$lib/stores/locks';
import { loadPomodoroSettings, loadTodayStats, recordSession, stopPomodoro } from '$lib/stores/pomodoro';
import { getSetting } from '$lib/stores/settings';
import { showToast } from '$lib/stores/toasts';
import { treeBookId, treeNodesRead } from '$lib/stores/tree';

export const MAX_CONTENT_CHARS = 2 * 1024 * 1024;
export const SAVE_DEBOUNCE_MS = 500;
export const UNSAVED_TICK_MS = 3000;
export const LIVE_WORDS_MS = 3000;
export const PULSE_MS = 2100;
export const ONBOARDING_DELAY_MS = 800;
export const NEW_BOOK_KEY = 'new_book_just_created';

export interface TooLarge {
	nodeId: string;
	length: number;
}

export interface RoadHooks {
	/** Asks for a locked book's password; true once it was given, false on Cancel. */
	askUnlock(book: Book): Promise<boolean>;
	navigate(path: string): void;
	/** The node the tree highlights after it was opened by itself, or null. */
	pulse?(nodeId: string | null): void;
	showOnboarding?(): void;
	tooLarge?(state: TooLarge | null): void;
	trashCount?(count: number): void;
	bookTitle?(title: string): void;
	lastBackup?(createdAt: string | null): void;
}

/** What became of one document sent to the store. */
type Written = 'saved' | 'kept' | 'failed';

interface WaitingDocument {
	bookId: string;
	content: string;
	wordCount: number;
	/** Of its words, those that came by pasting, dropping or importing a file. */
	pastedWords: number;
	/** The words of the text it replaces, as the editor counted them. */
	baseWords: number;
	/** The opening of the node's text in the editor it was taken from (`SaveRoad.opened`). */
	opening: number;
	/**
	 * Of its pasted words, those of a document of an earlier opening that the store refused
	 * and whose text this opening shows: the stores of this opening never counted them.
	 */
	carriedPasted: number;
}

/** A document on its way to the store, and what became of it once it got there. */
interface Sending {
	doc: WaitingDocument;
	written: Promise<Written>;
}

/**
 * A document taken while the one before it (of the same node, from the same opening) was
 * on its way was taken from the stores as they were before that one was stored: it counts
 * from what that one left instead. Once stored, its words are those the text it replaces
 * has; stored or kept, its pasted words were told to the store already.
 */
function follow(doc: WaitingDocument, before: WaitingDocument, written: Written): void {
	if (written === 'failed') return;
	doc.pastedWords = Math.max(0, doc.pastedWords - before.pastedWords);
	doc.carriedPasted = 0; // the one before it carried them to the store
	if (written === 'saved') doc.baseWords = before.wordCount;
}

/** True for the text an editor leaves once it was torn down: nothing worth saving. */
export function isEmptyDocument(text: string): boolean {
	return text === '' || text === '<p></p>' || text === '<p></p>\n';
}

// The first node of `type` in position order (stable for equal positions) that passes `keep`.
function firstOfType(list: readonly OutlineNode[], type: OutlineNode['type'], keep = (_: OutlineNode) => true): OutlineNode | null {
	const found = list.filter((n) => n.type === type && keep(n));
	return found.map((n, i) => ({ n, i })).sort((a, b) => a.n.position - b.n.position || a.i - b.i)[0]?.n ?? null;
}

/** The first section in position order (stable for equal positions), or null. */
export function firstSection(list: readonly OutlineNode[]): OutlineNode | null {
	return firstOfType(list, 'section');
}

/**
 * The node a book opens on: its first section; in a book without sections whose chapters
 * hold the text (an imported file whose headings were all of one level), the first
 * chapter with words; else null.
 */
export function firstWritten(list: readonly OutlineNode[]): OutlineNode | null {
	return firstSection(list) ?? firstOfType(list, 'chapter', (n) => n.word_count > 0);
}

export class SaveRoad {
	loadedBookId: string | null = null;
	openNodeId: string | null = null;
	loading = false;

	private readonly refused = new Set<string>();
	// The nodes whose last document sent was blank and refused: their stored text is kept.
	private readonly kept = new Set<string>();
	private readonly drafts = new DraftWriter((nodeId, noted) => (nodeId === this.openNodeId ? get(wordCount) : noted));
	private readonly waiting = new Map<string, WaitingDocument>();
	// Of each node, the last document sent to the store while it is on its way: the next
	// one goes after it.
	private readonly sending = new Map<string, Sending>();
	// One more each time a node's text is put into the editor: the stores of the open
	// document (its stored and pasted words) belong to that opening.
	private opened = 0;
	// Saves begun and not finished: the last one to finish says what the state is.
	private busy = 0;
	// Of each node, its saves begun and not finished, as one promise.
	private running = new Map<string, Promise<unknown>>();
	private revision = 0;
	// The revision that is stored: the one loaded, or the last one written.
	private savedRevision = 0;
	private debounce: ReturnType<typeof setTimeout> | undefined;
	private liveWords: ReturnType<typeof setTimeout> | undefined;
	private tick: ReturnType<typeof setInterval> | undefined;
	private timers = new Set<ReturnType<typeof setTimeout>>();
	private unsubscribers: Unsubscriber[] = [];
	private unlisteners: Unlisten[] = [];
	private opening: Promise<void> = Promise.resolve();
	// Openings asked for and not finished, and whether the last one finished put its
	// section's text into the editor: only then may the editor take keys.
	private pendingOpens = 0;
	private textIn = false;
	private stopped = false;

	constructor(private readonly hooks: RoadHooks) {}

	/** Subscribes to the stores and the back-end's events, and starts the unsaved tick. */
	start(): void {
		this.stopped = false;
		let first = true;
		this.unsubscribers.push(
			activeNodeId.subscribe((id) => {
				this.restartLiveWords();
				// The first call only reports the current value; the book load opens it.
				if (first) return void (first = false);
				this.queueOpen(id);
			}),
			wordCount.subscribe(() => this.restartLiveWords())
		);
		this.tick = setInterval(() => {
			if (get(saveStatus) === 'unsaved' && this.openNodeId && !this.loading) void this.saveSection(this.openNodeId);
		}, UNSAVED_TICK_MS);
		this.subscribeEdits();
		this.listen('backup-complete', (payload) => {
			const created = (payload as { created_at?: unknown } | null)?.created_at;
			if (typeof created === 'string') this.hooks.lastBackup?.(created);
		});
		this.listen('force-save-before-close', () => void this.forceSave());
		fireAndForget('refresh_recent_books');
	}

	/** Ends everything `start` began and saves what is open, without waiting. */
	stop(): void {
		this.stopped = true;
		for (const unsubscribe of this.unsubscribers) unsubscribe();
		this.unsubscribers = [];
		for (const unlisten of this.unlisteners) unlisten();
		this.unlisteners = [];
		clearTimeout(this.debounce);
		clearTimeout(this.liveWords);
		clearInterval(this.tick);
		this.drafts.cancel();
		for (const timer of this.timers) clearTimeout(timer);
		this.timers.clear();
		if (this.openNodeId && this.loadedBookId) {
			this.saveSection(this.openNodeId, this.loadedBookId).catch((e) => console.error('Save failed:', e));
		}
		if (this.loadedBookId) stopPomodoro(this.loadedBookId);
		fireAndForget('persist_cursor_state');
		resetEditorStores();
	}

	private listen(event: string, handler: (payload: unknown) => void): void {
		bridge()
			.listen(event, handler)
			.then((unlisten) => {
				if (this.stopped) unlisten();
				else this.unlisteners.push(unlisten);
			})
			.catch((error) => console.error(`Failed to listen to ${event}:`, error));
	}

	private later(ms: number, run: () => void): void {
		const timer = setTimeout(() => {
			this.timers.delete(timer);
			run();
		}, ms);
		this.timers.add(timer);
	}

	private subscribeEdits(): void {
		let firstEdit = true;
		let firstTitle = true;
		let firstTrigger = true;
		this.unsubscribers.push(
			editorEdits.subscribe(() => {
				if (firstEdit) return void (firstEdit = false);
				if (this.loading || !this.openNodeId) return;
				this.revision++;
				saveStatus.set('unsaved');
				if (this.draftable(this.openNodeId)) this.drafts.note(this.openNodeId, snapshotEditorContent(), get(wordCount));
				clearTimeout(this.debounce);
				this.debounce = setTimeout(() => {
					if (this.openNodeId) void this.saveSection(this.openNodeId);
				}, SAVE_DEBOUNCE_MS);
			}),
			editorTitle.subscribe((title) => {
				if (firstTitle) return void (firstTitle = false);
				void this.renameOpenNode(title);
			}),
			saveTrigger.subscribe((value) => {
				if (firstTrigger) return void (firstTrigger = false);
				if (value > 0 && this.openNodeId) void this.saveAndTell();
			})
		);
	}

	/** An explicit save: the toast says "saved" only when everything was written. */
	async saveAndTell(): Promise<void> {
		if (!this.openNodeId) return;
		const status = (await this.saveSection(this.openNodeId, this.loadedBookId, { force: true })) ?? get(saveStatus);
		if (status === 'failed') showToast({ message: tr('editor.save_failed'), type: 'error' });
		else if (status === 'kept') showToast({ message: tr(keptLabel(this.openNodeType())), type: 'error' });
		else showToast({ message: tr('editor.saved'), type: 'success', duration: 2000 });
	}

	private restartLiveWords(): void {
		clearTimeout(this.liveWords);
		if (!get(activeNodeId)) return;
		this.liveWords = setTimeout(() => {
			const id = get(activeNodeId);
			const words = get(wordCount);
			// A node whose text was kept still has the words it had.
			if (id && !this.kept.has(id)) nodes.update((list) => list.map((n) => (n.id === id ? { ...n, word_count: words } : n)));
		}, LIVE_WORDS_MS);
	}

	private async renameOpenNode(title: string): Promise<void> {
		const id = this.openNodeId;
		if (!id || this.loading) return;
		const node = get(nodes).find((n) => n.id === id);
		if (!node || node.title === title) return;
		try {
			await call('rename_node', { id, title, now: nowIso() });
			nodes.update((list) => list.map((n) => (n.id === id ? { ...n, title } : n)));
		} catch (error) {
			showToast({ message: errorMessage(error), type: 'error' });
		}
	}

	// ---- Books ------------------------------------------------------------------

	async switchBook(id: string): Promise<void> {
		if (this.loadedBookId && this.openNodeId) await this.leave(this.openNodeId, this.loadedBookId);
		this.openNodeId = null;
		// The running session belongs to the book that is closing.
		if (this.loadedBookId) stopPomodoro(this.loadedBookId);
		this.loadedBookId = id;
		await this.loadBook(id);
		if (id) {
			await loadPomodoroSettings();
			await loadTodayStats(id);
		}
	}

	async loadBook(id: string): Promise<void> {
		if (!id) return;
		resetEditorStores();
		// Nothing of the book opened before shows while this one loads, or asks for its password.
		nodes.set([]);
		lastSavedAt.set(null);
		treeNodesRead.set(null);
		treeBookId.set(id);
		let book: Book | null = null;
		try {
			book = await call('get_book', { id });
			// A locked book comes without its texts: it is read again once it is open.
			if (book?.is_locked && !get(unlockedBooks).has(book.id)) {
				if (!(await this.hooks.askUnlock(book))) {
					this.hooks.navigate('/');
					return;
				}
				await putBackDrafts(); // the drafts its lock held back
				book = await call('get_book', { id });
			}
			if (book) {
				currentBook.set(book);
				this.hooks.bookTitle?.(book.title);
				await refreshProgress(id, await getBookWordCount(id), book.daily_word_goal ?? 0);
			}
		} catch (error) {
			console.error('Failed to load book:', error);
		}
		try {
			nodes.set(await call('get_nodes', { bookId: id }));
			treeNodesRead.set(id);
		} catch (error) {
			console.error('Failed to load nodes:', error);
		}
		call('get_backup_list', { bookId: id })
			.then((list) => this.hooks.lastBackup?.(list[0]?.created_at ?? null))
			.catch(() => {});
		await this.refreshTrashCount(id);
		await this.chooseNode(id);
	}

	async refreshTrashCount(bookId = this.loadedBookId): Promise<void> {
		if (!bookId) return;
		const count = await call('get_trash', { bookId }).then((list) => list.length, () => 0);
		this.hooks.trashCount?.(count);
	}

	private async chooseNode(bookId: string): Promise<void> {
		const list = get(nodes);
		const active = get(activeNodeId);
		if (active && list.some((n) => n.id === active)) {
			// A resumed book reopens its remembered section.
			this.queueOpen(active);
			return;
		}
		// Every road into a book (its card, the menu's recent books, an address) goes back
		// to where the book was left, as the library's "Continue" does for the last one.
		const left = await call('get_book_position', { bookId }).catch(() => null);
		if (left?.node_id && list.some((n) => n.id === left.node_id)) {
			pendingCursorOffset.set(left.cursor_offset);
			activeNodeId.set(left.node_id);
			return;
		}
		const first = firstWritten(list);
		if (!first) {
			activeNodeId.set(null);
			return;
		}
		this.hooks.pulse?.(first.id);
		this.later(PULSE_MS, () => this.hooks.pulse?.(null));
		activeNodeId.set(first.id);
		if (session.get(NEW_BOOK_KEY) === bookId) {
			session.remove(NEW_BOOK_KEY);
			getSetting('onboarding_editor_tip_shown')
				.then((shown) => {
					if (!shown) this.later(ONBOARDING_DELAY_MS, () => this.hooks.showOnboarding?.());
				})
				.catch(() => {});
		}
	}

	// ---- Nodes ------------------------------------------------------------------

	private queueOpen(id: string | null): void {
		this.pendingOpens++;
		this.setTextIn(false);
		this.opening = this.opening
			.then(() => this.openNode(id))
			.catch((e) => console.error('Failed to open node:', e))
			.finally(() => {
				this.pendingOpens--;
				if (this.pendingOpens === 0) sectionLoading.set(!this.textIn);
			});
	}

	private setTextIn(value: boolean): void {
		this.textIn = value;
		sectionLoading.set(!value || this.pendingOpens > 0);
	}

	/** Waits until every node opening asked for so far has finished (tests, page code). */
	settled(): Promise<void> {
		return this.opening;
	}

	private async openNode(id: string | null): Promise<void> {
		// An opening that finished after this one was asked for put its own text in: this
		// node's text is not in until it came.
		this.textIn = false;
		if (this.openNodeId && this.openNodeId !== id) await this.leave(this.openNodeId);
		if (this.openNodeId !== id) {
			// The challenge's findings belong to the section they were made for.
			challengeIssues.set([]);
			aiHighlights.set([]);
		}
		this.openNodeId = id;
		const node = id ? get(nodes).find((n) => n.id === id) : undefined;
		this.loading = true;
		try {
			if (!node) {
				editorContent.set('');
				editorTitle.set('');
				clearDocumentStores();
				return;
			}
			editorTitle.set(node.title);
			if (node.type === 'part') {
				editorContent.set('');
				clearDocumentStores();
				return;
			}
			await draftsSettled();
			if (this.openNodeId !== node.id) return;
			// A document of the node that the store refused is the writer's newest text: it is
			// stored before the node's text is read, or shown in its place while the store
			// still refuses it, so that a save of the older text never replaces it.
			const left = this.waiting.get(node.id);
			if (left && (await this.send(node.id, left)) !== 'failed' && this.waiting.get(node.id) === left)
				this.waiting.delete(node.id);
			if (this.openNodeId !== node.id) return;
			const unsaved = this.waiting.get(node.id);
			const text = unsaved ? unsaved.content : await call('get_content', { nodeId: node.id });
			if (this.openNodeId !== node.id) return;
			if (text !== null && text.length > MAX_CONTENT_CHARS) {
				this.refused.add(node.id);
				this.hooks.tooLarge?.({ nodeId: node.id, length: text.length });
				return;
			}
			this.hooks.tooLarge?.(null);
			this.kept.delete(node.id); // what is stored is what the editor shows again
			// A template's guide, alone and counted as no words, is shown as the guide it is.
			const stored = unsaved?.wordCount ?? get(nodes).find((n) => n.id === node.id)?.word_count ?? node.word_count;
			editorContent.set(markedGuide(text ?? '', stored));
			// The node now open is where the book was left, even when the editor already
			// showed the same text (two empty sections) and so took nothing new.
			void reportEditorCursor();
			this.textIn = true;
			this.opened++;
			this.revision++;
			this.savedRevision = this.revision;
			this.showStatus();
		} catch (error) {
			console.error('Failed to load content:', error);
			showToast({ message: errorMessage(error), type: 'error' });
		} finally {
			this.loading = false;
		}
		nextFrame(() => window.dispatchEvent(new Event('folvane:focus-editor')));
	}

	/** "Clear Section Content" of the too-large dialog. */
	async clearRefused(nodeId: string): Promise<void> {
		await call('clear_section_content', { nodeId });
		this.refused.delete(nodeId);
		this.loading = true;
		editorContent.set('');
		this.loading = false;
		this.setTextIn(true);
		this.opened++;
		this.savedRevision = this.revision;
		this.showStatus();
		this.hooks.tooLarge?.(null);
	}

	// ---- Saving -----------------------------------------------------------------

	/**
	 * Saves the open node's document when it changed since it was loaded or saved (or
	 * always, with `force`), then whatever an earlier failure left waiting. The document
	 * is taken at the call, before anything is awaited. Gives the state this save left, or
	 * null when it had nothing to do.
	 */
	saveSection(
		nodeId: string,
		bookId: string | null = this.loadedBookId,
		options: { force?: boolean } = {}
	): Promise<SaveStatus | null> {
		const run = this.runSave(nodeId, bookId, options);
		const all = Promise.allSettled([this.running.get(nodeId), run]);
		this.running.set(nodeId, all);
		void all.then(() => {
			if (this.running.get(nodeId) === all) this.running.delete(nodeId);
		});
		return run;
	}

	/**
	 * Leaves the open node: saves it, waits for every save of it still running, and names
	 * it in a toast when its text is not stored after all (the text of a failed save
	 * waits for the next save; an emptied text the store refused leaves the stored one).
	 */
	private async leave(nodeId: string, bookId: string | null = this.loadedBookId): Promise<void> {
		await this.saveSection(nodeId, bookId);
		for (let run = this.running.get(nodeId); run; run = this.running.get(nodeId)) await run;
		const node = get(nodes).find((n) => n.id === nodeId);
		if (!node) return;
		const label = this.waiting.has(nodeId)
			? 'editor.left_save_failed'
			: this.kept.has(nodeId)
				? node.type === 'chapter'
					? 'editor.left_kept_chapter'
					: 'editor.left_kept_section'
				: null;
		if (label) showToast({ message: tr(label, { title: node.title }), type: 'error' });
	}

	private async runSave(
		nodeId: string,
		bookId: string | null,
		{ force = false }: { force?: boolean }
	): Promise<SaveStatus | null> {
		clearTimeout(this.debounce);
		const node = get(nodes).find((n) => n.id === nodeId);
		if (!node || node.type === 'part' || this.refused.has(nodeId) || !bookId) return null;
		const revision = this.revision;
		const changed = force || revision !== this.savedRevision;
		if (!changed && this.waiting.size === 0) return null;
		this.busy++;
		saveStatus.set('saving');
		let status: SaveStatus;
		try {
			if (changed) {
				flushEditorDocument();
				// The refused document of an earlier opening whose text the editor shows: the store
				// still holds the text that one replaces, and was told of none of its pastes.
				const left = this.waiting.get(nodeId);
				const carried = left && left.opening !== this.opened && nodeId === this.openNodeId ? left : null;
				const doc: WaitingDocument = {
					bookId,
					content: get(editorContent),
					wordCount: get(wordCount),
					pastedWords: get(pastedWords) + (carried?.pastedWords ?? 0),
					baseWords: carried ? carried.baseWords : get(storedWords),
					opening: this.opened,
					carriedPasted: carried?.pastedWords ?? 0
				};
				const written = await this.send(nodeId, doc);
				if (written !== 'failed') {
					this.waiting.delete(nodeId);
					// The text the editor shows, whether or not its node is still the open one.
					if (doc.opening === this.opened) {
						this.savedRevision = Math.max(this.savedRevision, revision);
						// What the store was told of (`follow` made it this document's own share).
						pastedWords.update((n) => Math.max(0, n - (doc.pastedWords - doc.carriedPasted)));
						if (written === 'saved') storedWords.set(doc.wordCount);
					}
				} else {
					this.waiting.set(nodeId, doc);
				}
			}
			if (!this.waiting.has(nodeId)) await this.retryWaiting();
			status = this.currentStatus();
		} finally {
			this.busy--;
			this.showStatus();
		}
		return status;
	}

	/** The state of what is written, leaving aside the saves still running. */
	private currentStatus(): SaveStatus {
		const open = this.openNodeId;
		if (this.waiting.size > 0) return 'failed';
		if (open && this.revision !== this.savedRevision) return 'unsaved';
		if (open && this.kept.has(open)) return 'kept';
		return 'saved';
	}

	/** The footer's state: "saving" while any save of any node runs. */
	private showStatus(): void {
		saveStatus.set(this.busy > 0 ? 'saving' : this.currentStatus());
	}

	/** Whether what is typed under the node is saved, and so kept as a draft meanwhile. */
	private draftable(nodeId: string): boolean {
		const node = get(nodes).find((n) => n.id === nodeId);
		return !!node && node.type !== 'part' && !this.refused.has(nodeId);
	}

	/** The type of the open node, for the texts that name it. */
	openNodeType(): OutlineNode['type'] | null {
		return get(nodes).find((n) => n.id === this.openNodeId)?.type ?? null;
	}

	/** Documents that failed to save, by node id (shown to nobody; kept for the retry). */
	waitingNodeIds(): string[] {
		return [...this.waiting.keys()];
	}

	private async retryWaiting(): Promise<void> {
		for (const [nodeId, doc] of [...this.waiting]) {
			// A later document of the node on its way replaces this one once it is stored.
			for (let ahead = this.sending.get(nodeId); ahead; ahead = this.sending.get(nodeId)) await ahead.written;
			if (this.waiting.get(nodeId) !== doc) continue;
			if ((await this.send(nodeId, doc)) !== 'failed' && this.waiting.get(nodeId) === doc) this.waiting.delete(nodeId);
		}
	}

	/**
	 * Writes `doc` once the node's document sent before it (if any) has reached the store,
	 * counting from what that one stored.
	 */
	private send(nodeId: string, doc: WaitingDocument): Promise<Written> {
		const ahead = this.sending.get(nodeId);
		const written = ahead
			? ahead.written.then((outcome) => {
					if (ahead.doc.opening === doc.opening) follow(doc, ahead.doc, outcome);
					return this.write(nodeId, doc);
				})
			: this.write(nodeId, doc);
		const entry: Sending = { doc, written };
		this.sending.set(nodeId, entry);
		const done = () => {
			if (this.sending.get(nodeId) === entry) this.sending.delete(nodeId);
		};
		written.then(done, done);
		return written;
	}

	private async write(nodeId: string, doc: WaitingDocument): Promise<Written> {
		const now = nowIso();
		try {
			const outcome = await call('save_content', {
				nodeId,
				content: doc.content,
				wordCount: doc.wordCount,
				now,
				today: now.slice(0, 10),
				pastedWords: doc.pastedWords,
				baseWords: doc.baseWords
			});
			if (outcome) {
				// Nothing was written: the node keeps its text, its words and its times.
				this.kept.add(nodeId);
				console.warn(`The emptied text of ${nodeId} was not saved: its ${outcome.kept_characters} stored characters are kept`);
				return 'kept';
			}
			this.kept.delete(nodeId);
			nodes.update((list) => list.map((n) => (n.id === nodeId ? { ...n, word_count: doc.wordCount } : n)));
			// The text is stored: a book's time that fails to move does not make the save fail,
			// which would send the stored text again and count its words twice.
			await call('touch_book', { id: doc.bookId, now }).catch((error) => console.error('Failed to touch the book:', error));
			lastSavedAt.set(new Date(now));
			// Where the writer is goes to the store after the caret's last move is told.
			void reportEditorCursor().then(() => fireAndForget('persist_cursor_state'));
			// The text is stored; figures that fail to refresh do not make the save fail.
			getBookWordCount(doc.bookId)
				.then((total) => refreshProgress(doc.bookId, total, get(currentBook)?.daily_word_goal ?? 0))
				.catch((error) => console.error('Failed to refresh progress:', error));
			return 'saved';
		} catch (error) {
			console.error('Save failed:', error);
			return 'failed';
		}
	}

	/**
	 * Puts the texts of the backup at `backupPath` back into the loaded book. What the
	 * writer typed is stored first, so the book's own backup, taken by the restore before
	 * it writes, holds it; nothing is restored while any text could not be stored. Then the
	 * outline and the open section are read anew, the restored text in the editor.
	 */
	async restoreBackup(backupPath: string): Promise<void> {
		const bookId = this.loadedBookId;
		if (!bookId) return;
		if (this.openNodeId) await this.saveSection(this.openNodeId, bookId);
		if (this.waiting.size > 0) throw new Error(tr('backup.unsaved'));
		// No key reaches the old text while the new one is on its way.
		sectionLoading.set(true);
		try {
			await call('restore_from_backup', { backupPath, bookId });
		} finally {
			const open = this.openNodeId;
			try {
				nodes.set(await call('get_nodes', { bookId }));
			} catch (error) {
				console.error('Failed to load nodes:', error);
			}
			// The open section is opened as a new one: the editor's text is the old one.
			this.openNodeId = null;
			this.queueOpen(open);
			await this.settled();
		}
		getBookWordCount(bookId)
			.then((total) => refreshProgress(bookId, total, get(currentBook)?.daily_word_goal ?? 0))
			.catch((error) => console.error('Failed to refresh progress:', error));
	}

	/** The window is about to close: save what is open unless the editor is already gone. */
	async forceSave(): Promise<void> {
		clearTimeout(this.debounce);
		if (this.loadedBookId) void recordSession(this.loadedBookId);
		if (!this.openNodeId) {
			await this.retryWaiting();
			return;
		}
		flushEditorDocument();
		if (isEmptyDocument(get(editorContent))) {
			console.log('[force-save] skipped — content is empty, editor likely destroyed');
			await this.retryWaiting();
			return;
		}
		await this.saveSection(this.openNodeId);
	}
}

/** The footer's words for a node whose emptied text was refused and kept. */
export function keptLabel(type: OutlineNode['type'] | null): string {
	return type === 'chapter' ? 'editor.kept_chapter' : 'editor.kept_section';
}

function nextFrame(run: () => void): void {
	if (typeof requestAnimationFrame === 'function') requestAnimationFrame(run);
	else setTimeout(run, 16);
}

/**
 * Empties the open document's stores (the book's own stores stay). The word count goes
 * too: it is the open section's, and the footer and the next pomodoro must not show or
 * start from the section of a book that was closed. Saves take it before this runs.
 */
export function resetEditorStores(): void {
	sectionLoading.set(true);
	editorContent.set('');
	editorTitle.set('');
	clearDocumentStores();
	resetLore();
}

/**
 * Empties what the page shows of an open document: with no section open (one moved to
 * the trash, a part chosen) no editor is there to do it, and the preview, the footer's
 * count and the outline panel would go on showing the section that was closed.
 */
function clearDocumentStores(): void {
	wordCount.set(0);
	editorHtmlBlocks.set([]);
	editorTextContent.set('');
	editorHeadings.set([]);
}
