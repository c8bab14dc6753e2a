// focus_mode.ts - focus mode of the editor page: only the page of text, the window in
// full screen, the header and two small overlays shown while the pointer moves.
//
// `focusMode` is the one switch. The page's button, its keys and the View menu's check
// item all change it, and every change takes the same steps here: entering shows the
// overlays and asks for full screen 220 ms later; leaving ends full screen and hides the
// header. The menu's check item follows every change, whatever made it.
//
// Leaving from the page (button, keys, Escape) first ends full screen and changes the
// layout 80 ms later, once the window has its size back.

import { get, writable, type Unsubscriber } from 'svelte/store';
import { setFullscreen } from '$lib/shell/shell';
import { syncMenuCheckbox } from '$lib/stores/menu';

export const OVERLAY_MS = 3000;
export const FULLSCREEN_DELAY_MS = 220;
export const LEAVE_DELAY_MS = 80;
export const HEADER_HIDE_MS = 1500;
/** A pointer this close to the window's top edge shows the header. */
export const TOP_EDGE_PX = 4;
export const FOCUS_MENU_ID = 'view.focus_mode';

export const focusMode = writable<boolean>(false);
/** The page's header, shown in focus mode while the pointer is at the top edge or over it. */
export const focusHeaderVisible = writable<boolean>(false);
/** The save dot and the word count shown over the page in focus mode. */
export const focusOverlaysVisible = writable<boolean>(false);

type Timer = ReturnType<typeof setTimeout> | undefined;
const timers: Record<'overlay' | 'fullscreen' | 'leave' | 'header', Timer> = {
	overlay: undefined,
	fullscreen: undefined,
	leave: undefined,
	header: undefined
};
let fullscreen = false;
let unsubscribe: Unsubscriber | null = null;

function restart(name: keyof typeof timers, ms: number, run: () => void): void {
	clearTimeout(timers[name]);
	timers[name] = setTimeout(() => {
		timers[name] = undefined;
		run();
	}, ms);
}

function cancel(name: keyof typeof timers): void {
	clearTimeout(timers[name]);
	timers[name] = undefined;
}

// A refused full screen still leaves focus mode working: the columns are hidden.
function requestFullscreen(on: boolean): void {
	if (fullscreen === on) return;
	fullscreen = on;
	setFullscreen(on).catch(() => {});
}

function showOverlays(): void {
	focusOverlaysVisible.set(true);
	restart('overlay', OVERLAY_MS, () => focusOverlaysVisible.set(false));
}

function entered(): void {
	cancel('leave');
	showOverlays();
	restart('fullscreen', FULLSCREEN_DELAY_MS, () => requestFullscreen(true));
}

function left(): void {
	cancel('fullscreen');
	cancel('leave');
	cancel('overlay');
	cancel('header');
	requestFullscreen(false);
	focusHeaderVisible.set(false);
	focusOverlaysVisible.set(false);
}

/** Follows `focusMode` while the editor page lives. */
export function startFocusMode(): void {
	unsubscribe?.();
	let first = true;
	unsubscribe = focusMode.subscribe((on) => {
		// Switched on from the menu before the page opened: the page enters it now.
		if (first && !on) return void (first = false);
		first = false;
		if (on) entered();
		else left();
		syncMenuCheckbox(FOCUS_MENU_ID, on);
	});
}

/** The page ends: focus mode and full screen end with it. */
export function stopFocusMode(): void {
	unsubscribe?.();
	unsubscribe = null;
	const wasOn = get(focusMode);
	left();
	focusMode.set(false);
	if (wasOn) syncMenuCheckbox(FOCUS_MENU_ID, false);
}

/** Leaves focus mode: full screen first, the layout once the window has its size back. */
export function leaveFocusMode(): void {
	if (!get(focusMode)) return;
	cancel('overlay');
	requestFullscreen(false);
	restart('leave', LEAVE_DELAY_MS, () => {
		focusHeaderVisible.set(false);
		cancel('header');
		focusMode.set(false);
	});
}

export function toggleFocusMode(): void {
	if (get(focusMode)) leaveFocusMode();
	else focusMode.set(true);
}

/** Every pointer movement in focus mode shows the overlays; the top edge shows the header. */
export function focusPointerMoved(y: number): void {
	if (!get(focusMode)) return;
	showOverlays();
	if (y <= TOP_EDGE_PX) {
		cancel('header');
		focusHeaderVisible.set(true);
	}
}

export function focusHeaderEntered(): void {
	if (!get(focusMode)) return;
	cancel('header');
	focusHeaderVisible.set(true);
}

export function focusHeaderLeft(): void {
	if (!get(focusMode)) return;
	restart('header', HEADER_HIDE_MS, () => focusHeaderVisible.set(false));
}
