// view.ts - what the window shows: the resizable panels' sizes, whether the sidebar is
// hidden, the editor page's writing mode, and the dialogs any page opens (a new book,
// the contact form). Focus mode is in `$lib/editor/focus_mode`, the settings of the
// window (theme, scale, ruler, typewriter mode) in `window_settings`.
//
// Each panel size is read once when the module loads and written 100 ms after its last
// change, so dragging a divider writes once instead of at every pixel.

import { writable, type Writable } from 'svelte/store';
import { persistent } from '$lib/storage';

export const SIZE_WRITE_DELAY_MS = 100;

export function readSize(key: string, fallback: number): number {
	const stored = persistent.get(key);
	if (stored === null || !/^-?\d+$/.test(stored.trim())) return fallback;
	return Number.parseInt(stored, 10);
}

function persistedSize(key: string, fallback: number): Writable<number> {
	const store = writable(readSize(key, fallback));
	let timer: ReturnType<typeof setTimeout> | undefined;
	let first = true;
	store.subscribe((value) => {
		// The first notification is the value just read.
		if (first) {
			first = false;
			return;
		}
		clearTimeout(timer);
		timer = setTimeout(() => persistent.set(key, String(value)), SIZE_WRITE_DELAY_MS);
	});
	return store;
}

export const sidebarLeftWidth = persistedSize('ui_sidebar_left_width', 268);
export const sidebarRightWidth = persistedSize('ui_sidebar_right_width', 360);
export const lorebookEditorHeight = persistedSize('ui_lorebook_editor_height', 320);

export const sidebarHidden = writable<boolean>(false);

export type WritingMode = 'writing' | 'assist' | 'challenge';
export const WRITING_MODE_KEY = 'fv_writing_mode';

function readWritingMode(): WritingMode {
	const stored = persistent.get(WRITING_MODE_KEY);
	return stored === 'writing' || stored === 'challenge' || stored === 'assist' ? stored : 'assist';
}

export const writingMode = writable<WritingMode>(readWritingMode());
writingMode.subscribe((mode) => persistent.set(WRITING_MODE_KEY, mode));

// Dialogs of the layout, opened from any page and from the menu.
export const triggerNewBook = writable<boolean>(false);
export const contactModalOpen = writable<boolean>(false);
