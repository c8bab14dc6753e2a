// setup_finish.ts - the setup wizard's gate and its finish steps.
//
// The wizard runs only for a writer who has not finished it: a data folder whose
// `setup_complete` is already "true" is never shown the wizard again, and one whose
// setting cannot be read is not taken for a fresh one (its data stays untouched).

import { get } from 'svelte/store';
import { call, errorMessage } from '$lib/commands';
import { apiKeys, setApiKey, type Provider } from '$lib/stores/provider_keys';
import { getSetting, saveSetting } from '$lib/stores/settings';
import { waitForDatabase } from './database_wait';

/** Whether the wizard is shown: "wizard", "done" (go to the library) or "db_failed". */
export type SetupGate = 'wizard' | 'done' | 'db_failed';

export async function setupGate(dbWait: () => Promise<boolean> = waitForDatabase): Promise<SetupGate> {
	if (!(await dbWait())) return 'db_failed';
	try {
		return (await getSetting('setup_complete')) === 'true' ? 'done' : 'wizard';
	} catch {
		return 'db_failed';
	}
}

export interface SetupEntries {
	author: string;
	claudeKey: string;
	geminiKey: string;
	usageEvents: boolean;
	sampleBook: boolean;
}

export type FinishOutcome =
	/** Finished; `keyNotice` is the key store's complaint when a key is kept for this run only. */
	| { ok: true; keyNotice: string | null }
	/** A step failed; nothing after it ran, and the wizard stays with its entries. */
	| { ok: false; error: string };

/** The wizard's entries as they start: the keys the protected store already holds. */
export function initialEntries(): SetupEntries {
	const keys = get(apiKeys);
	return { author: '', claudeKey: keys.claude, geminiKey: keys.gemini, usageEvents: false, sampleBook: false };
}

// A key goes into this run's keys first, so the assistant can use it even when the
// protected store cannot keep it; the store's failure is reported, not fatal.
async function keepKey(provider: Provider, typed: string): Promise<string | null> {
	const key = typed.trim();
	if (!key) return null;
	apiKeys.update((keys) => ({ ...keys, [provider]: key }));
	try {
		await setApiKey(provider, key);
		return null;
	} catch (error) {
		return errorMessage(error);
	}
}

/** The small book every new database is made with; the wizard's sample book is the full guide. */
export const FIRST_START_BOOK_ID = 'demo_book';

// The first start's book goes, whatever the sample box says: unticked, the writer asked
// for no sample; ticked, the guide is the sample and a second book of the same title
// would only confuse. A book the writer has changed since (its record, its outline, or
// a section's text: any save is counted) is theirs and stays. Its removal is no step of
// its own: a failure leaves one book too many, nothing worse.
async function retireFirstStartBook(): Promise<void> {
	try {
		const book = await call('get_book', { id: FIRST_START_BOOK_ID });
		if (!book || book.updated_at !== book.created_at) return;
		if ((await getSetting(`save_counter_${book.id}`)) !== null) return;
		const nodes = await call('get_nodes', { bookId: book.id });
		if (nodes.some((node) => node.updated_at !== book.created_at)) return;
		await call('delete_book_permanent', { id: book.id, confirmedTitle: book.title });
	} catch (error) {
		console.error('Failed to remove the first start book:', error);
	}
}

/**
 * Runs the finish steps in order, each after the one before succeeded: the author,
 * the two keys, the usage-events opt-in, the sample book, and last `setup_complete`.
 * Running them again after a failure is harmless.
 */
export async function finishSetup(entries: SetupEntries): Promise<FinishOutcome> {
	try {
		const author = entries.author.trim();
		if (author) await saveSetting('default_author', author);
		const claude = await keepKey('claude', entries.claudeKey);
		const gemini = await keepKey('gemini', entries.geminiKey);
		if (entries.usageEvents) await call('set_analytics_enabled', { enabled: true });
		await retireFirstStartBook();
		if (entries.sampleBook) await call('seed_demo_book');
		await saveSetting('setup_complete', 'true');
		return { ok: true, keyNotice: claude ?? gemini };
	} catch (error) {
		return { ok: false, error: errorMessage(error) };
	}
}
