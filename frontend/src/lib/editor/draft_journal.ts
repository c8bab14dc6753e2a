// draft_journal.ts - what the editor holds and has not saved yet, kept on disk as it is
// typed, and put back when a page starts after one that ended before it saved.
//
// While the open node's text differs from what was last stored, its document goes to
// the back-end's draft journal (save_draft) once typing pauses for DRAFT_PAUSE_MS, and
// while it goes on, DRAFT_MAX_MS at the latest after the first change not yet written: a
// page that crashes or a program that is killed loses at most the last second typed. A
// draft is the whole document, so a long section's costs its length: written at a pause,
// and once a second while the keys keep coming, it takes no time from them. A save that
// stores that very text removes the draft there. When the window's document starts, once
// the lock gate is open, each draft left behind is stored as a save would store it
// (list_drafts, then put_back_draft for each) and a notice names each node whose text was
// put back. No node's text is read for the editor before that is done (draftsSettled), so
// the editor never shows, and then saves over, the older text. A locked book refuses its
// drafts as it refuses any command: they wait until its password is given, and the
// editor puts them back when it opens the book (putBackDrafts again).

import { call, errorMessage } from '$lib/commands';
import { tr } from '$lib/i18n';
import { nowIso } from '$lib/ids';
import { showToast } from '$lib/stores/toasts';

export const DRAFT_PAUSE_MS = 250;
export const DRAFT_MAX_MS = 1000;
/** Long enough to be read; the notice tells of text that was nearly lost. */
export const PUT_BACK_NOTICE_MS = 15000;

// The longest JSON text an empty document has (no block, or one empty paragraph with its
// few attributes) is far shorter: a longer text holds more, and is not read through.
const BLANK_DOCUMENT_MAX = 4096;

/** An empty document: nothing typed that a draft could keep. */
export function isBlankDocument(text: string): boolean {
	const trimmed = text.trim();
	if (trimmed === '' || trimmed === '<p></p>' || trimmed === 'null' || trimmed === 'undefined') return true;
	if (!trimmed.startsWith('{') || trimmed.length > BLANK_DOCUMENT_MAX) return false;
	try {
		const doc = JSON.parse(trimmed) as { type?: unknown; content?: unknown };
		if (doc.type !== 'doc') return false;
		if (!Array.isArray(doc.content) || doc.content.length === 0) return true;
		const [only] = doc.content as Array<{ type?: unknown; content?: unknown }>;
		return doc.content.length === 1 && only?.type === 'paragraph' && (!Array.isArray(only.content) || only.content.length === 0);
	} catch {
		return false;
	}
}

interface Pending {
	nodeId: string;
	content: () => string;
	wordCount: number;
}

/**
 * Writes the drafts of the open node, each with the newest text: at a pause in its
 * changes, or DRAFT_MAX_MS after the first change it has not written. `words(nodeId)`
 * gives the node's count when the draft is written.
 */
export class DraftWriter {
	private pending: Pending | null = null;
	private pause: ReturnType<typeof setTimeout> | undefined;
	private limit: ReturnType<typeof setTimeout> | undefined;

	constructor(private readonly words: (nodeId: string, noted: number) => number) {}

	/**
	 * The node's text changed to `content` (its words were `wordCount` before the change).
	 * The text may come as the reader of one document's text, read when the draft is
	 * written: a long section's text is then made once a draft, not once a key.
	 */
	note(nodeId: string, content: string | (() => string), wordCount: number): void {
		if (this.pending && this.pending.nodeId !== nodeId) this.write();
		this.pending = { nodeId, content: typeof content === 'string' ? () => content : content, wordCount };
		clearTimeout(this.pause);
		this.pause = setTimeout(() => this.write(), DRAFT_PAUSE_MS);
		this.limit ??= setTimeout(() => this.write(), DRAFT_MAX_MS);
	}

	/** Forgets what was not written yet (the page is going away, and saves what it has). */
	cancel(): void {
		this.stopTimers();
		this.pending = null;
	}

	private stopTimers(): void {
		clearTimeout(this.pause);
		clearTimeout(this.limit);
		this.pause = undefined;
		this.limit = undefined;
	}

	private write(): void {
		this.stopTimers();
		const draft = this.pending;
		this.pending = null;
		if (!draft) return;
		// An emptied editor keeps nothing a draft could hold.
		const content = draft.content();
		if (isBlankDocument(content)) return;
		call('save_draft', {
			nodeId: draft.nodeId,
			content,
			wordCount: this.words(draft.nodeId, draft.wordCount),
			at: nowIso()
		}).catch((error) => console.error('The draft could not be kept:', error));
	}
}

let settled: Promise<void> = Promise.resolve();
let release: (() => void) | null = null;
let putBackRun: Promise<void> | null = null;

/** The window's document starts: node texts wait until the drafts are put back. */
export function holdUntilDraftsPutBack(): void {
	if (release) return;
	settled = new Promise((resolve) => (release = resolve));
}

/** Resolves once the drafts left behind are put back (at once when none are held). */
export function draftsSettled(): Promise<void> {
	return settled;
}

function place(title: string, book: string): Record<string, string> {
	return { title: title.trim() || tr('drafts.untitled'), book };
}

async function putBack(): Promise<void> {
	let ids: string[] = [];
	try {
		ids = await call('list_drafts');
	} catch (error) {
		console.error('The drafts could not be read:', error);
	}
	for (const nodeId of ids) {
		const now = nowIso();
		try {
			const outcome = await call('put_back_draft', { nodeId, now, today: now.slice(0, 10) });
			if (outcome.put_back)
				showToast({ message: tr('drafts.put_back', place(outcome.title, outcome.book_title)), type: 'info', duration: PUT_BACK_NOTICE_MS });
		} catch (error) {
			// A locked book keeps its drafts until its password is given.
			if (isLockRefusal(error)) continue;
			showToast({ message: tr('drafts.not_put_back', { error: errorMessage(error) }), type: 'error', duration: PUT_BACK_NOTICE_MS });
		}
	}
}

function isLockRefusal(error: unknown): boolean {
	return / is locked: enter (its|your) password/.test(errorMessage(error));
}

/**
 * Stores the drafts left behind, one run at a time, then lets the editor read: once the
 * gate is open, and again when a locked book was opened with its password.
 */
export function putBackDrafts(): Promise<void> {
	putBackRun = (putBackRun ?? Promise.resolve()).then(putBack).finally(() => {
		release?.();
		release = null;
	});
	return putBackRun;
}

/** Forgets the document's put-back (tests). */
export function resetDraftJournal(): void {
	release?.();
	release = null;
	settled = Promise.resolve();
	putBackRun = null;
}
