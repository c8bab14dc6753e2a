// saving.ts - whether the writer's text is safe: the open document's save state, when it
// was last saved, a request to save it now, and when the open book was last backed up.
// The save road writes them; the top bars and the footer show them.

import { writable } from 'svelte/store';

/** Saved; typed and not yet saved; on its way; not written; a blank text refused over a stored one. */
export type SaveStatus = 'saved' | 'unsaved' | 'saving' | 'failed' | 'kept';

export const saveStatus = writable<SaveStatus>('saved');
export const lastSavedAt = writable<Date | null>(null);
/** One more for each request to save the open document at once. */
export const saveTrigger = writable<number>(0);
/** When the open book's newest backup was made (ISO-8601), or null when it has none. */
export const lastBackupAt = writable<string | null>(null);
