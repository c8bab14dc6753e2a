// panel_sizes.ts - the resizable panels' sizes, kept in web storage.
//
// Each size is read once when the module loads and written 100 ms after its last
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
