// menu_dispatch.ts - what a native menu item does when the front-end hears its id.
//
// The first rule that applies wins: the key of the item, to a text field that uses it;
// a built-in action; the handler the current page registered for the id; else a toast
// saying the item cannot be used now.

import { get } from 'svelte/store';
import { DOCUMENTATION_URL } from '$lib/config';
import { tr } from '$lib/i18n';
import { openUrl } from '$lib/shell/shell';
import { contactModalOpen, sidebarHidden, triggerNewBook } from '$lib/stores/view';
import { menuHandler, syncMenuCheckbox } from '$lib/stores/menu';
import { showToast } from '$lib/stores/toasts';
import { focusMode } from '$lib/editor/focus_mode';
import type { FrontMatterKind } from '$lib/front_matter/front_matter';
import { setTypewriterMode, setUiScale, typewriterMode, uiScale } from '$lib/stores/window_settings';

export interface MenuEnvironment {
	navigate(path: string): void;
	/** Adds a front-matter page to the open book; absent while no page can do it. */
	addFrontMatter?: (kind: FrontMatterKind) => void;
}

const RECENT_PREFIX = 'file.open_recent.';
const FRONT_MATTER_PREFIX = 'insert.front_matter.';
const MENU_FRONT_MATTER = ['title_page', 'copyright', 'dedication', 'epigraph', 'foreword', 'preface'] as const;
const COMING_SOON = new Set(['format.drop_caps', 'book.story_timeline', 'file.save_as', 'edit.paste_match_style']);
const ZOOM_STEP = 0.1;

function toggle(store: { update(fn: (v: boolean) => boolean): void }): boolean {
	let next = false;
	store.update((value) => (next = !value));
	return next;
}

// Runs the built-in action of `id`; false when the id has none.
function builtIn(id: string, env: MenuEnvironment): boolean {
	if (id.startsWith(RECENT_PREFIX) && id.length > RECENT_PREFIX.length) {
		env.navigate(`/editor/${id.slice(RECENT_PREFIX.length)}`);
		return true;
	}
	if (id.startsWith(FRONT_MATTER_PREFIX) || id === 'insert.toc') {
		const kind = id === 'insert.toc' ? 'toc' : id.slice(FRONT_MATTER_PREFIX.length);
		const known = kind === 'toc' || (MENU_FRONT_MATTER as readonly string[]).includes(kind);
		if (!known || !env.addFrontMatter) return false;
		env.addFrontMatter(kind as FrontMatterKind);
		return true;
	}
	switch (id) {
		case 'new_book':
			triggerNewBook.set(true);
			return true;
		case 'about':
			env.navigate('/settings?tab=about');
			return true;
		case 'settings':
			env.navigate('/settings?tab=general');
			return true;
		case 'file.open':
		case 'file.close':
			env.navigate('/');
			return true;
		case 'view.typewriter_mode': {
			const on = !get(typewriterMode);
			setTypewriterMode(on);
			syncMenuCheckbox(id, on);
			return true;
		}
		case 'view.focus_mode':
			syncMenuCheckbox(id, toggle(focusMode));
			return true;
		case 'view.toggle_sidebar':
			// The check item says whether the sidebar is visible.
			syncMenuCheckbox(id, !toggle(sidebarHidden));
			return true;
		case 'view.zoom_in':
			setUiScale(get(uiScale) + ZOOM_STEP);
			return true;
		case 'view.zoom_out':
			setUiScale(get(uiScale) - ZOOM_STEP);
			return true;
		case 'view.actual_size':
			setUiScale(1);
			return true;
		case 'help.shortcuts':
			env.navigate('/help?section=shortcuts');
			return true;
		case 'help.documentation':
			openUrl(DOCUMENTATION_URL).catch(() => {});
			return true;
		case 'help.report_issue':
			contactModalOpen.set(true);
			return true;
		default:
			return false;
	}
}

// The page sees a key before the menu's accelerators do, and the menu acts only on a key
// the page left alone; a choice made with the mouse comes as it is. A text field that has
// the focus and a meaning of its own for one of them (Ctrl+Enter saves the master
// context and sends a chat message) gets the key, instead of the item acting on the
// document behind it.
const FIELD_KEYS: Record<string, KeyboardEventInit> = {
	'insert.page_break': { key: 'Enter', code: 'Enter', ctrlKey: true }
};

function gaveKeyToField(id: string): boolean {
	const key = FIELD_KEYS[id];
	const field = typeof document === 'undefined' ? null : document.activeElement;
	if (!key || !(field instanceof HTMLTextAreaElement || field instanceof HTMLInputElement)) return false;
	field.dispatchEvent(new KeyboardEvent('keydown', { ...key, bubbles: true, cancelable: true }));
	return true;
}

export function dispatchMenuAction(id: string, env: MenuEnvironment): void {
	if (gaveKeyToField(id)) return;
	if (builtIn(id, env)) return;
	const handler = menuHandler(id);
	if (handler) {
		Promise.resolve()
			.then(handler)
			.catch((error) => console.error(`Menu action ${id} failed:`, error));
		return;
	}
	const key = COMING_SOON.has(id) ? 'menu.coming_soon' : 'menu.not_available';
	showToast({ message: tr(key), type: 'info' });
}
