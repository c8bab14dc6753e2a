// root_start.ts - what the root layout brings up when the window's document starts.
//
// Order: the window's own preferences, the lock gate, the menu and close listeners, the
// language, the menu labels; once the gate is open, the preferences kept among the
// writer's settings (the back-end serves none of them while it is locked), the menu's
// check items as the stores have them, and the recent books. The gate and the language
// are awaited before the next step; no failure here stops the window from showing.

import { get } from 'svelte/store';
import { bridge, type Unlisten } from '$lib/shell/bridge';
import { fireAndForget } from '$lib/commands';
import { sidebarHidden } from '$lib/stores/view';
import { syncMenuCheckbox } from '$lib/stores/menu';
import { focusMode } from '$lib/editor/focus_mode';
import { chooseStartLanguage, sendMenuLocale } from '$lib/i18n';
import { loadApiKeys } from '$lib/stores/provider_keys';
import { aiStateKnown, loadOllamaConfigured } from '$lib/ai/ai_availability';
import {
	loadAiEnabled,
	loadEditorBackground,
	loadEditorSpacing,
	loadRuler,
	loadTheme,
	loadTypewriterMode,
	loadUiScale,
	typewriterMode
} from '$lib/stores/window_settings';
import { holdUntilDraftsPutBack, putBackDrafts } from '$lib/editor/draft_journal';
import { runLockGate, type GateResult } from './lock_gate';
import { dispatchMenuAction, type MenuEnvironment } from './menu_dispatch';
import { versionToAnnounce } from './version_check';

export const MENU_ACTION_EVENT = 'menu-action';
export const FORCE_SAVE_EVENT = 'force-save-before-close';

export interface RootHooks extends MenuEnvironment {
	/** The gate's outcome: the lock screen shows unless it is "unlocked". */
	gate(result: GateResult): void;
	/** A version whose release notes should show. */
	announce(version: string): void;
	/** The program is closing: the closing overlay shows for good. */
	closing(): void;
}

/** The preferences the window keeps itself, which the lock screen shows in. */
function loadWindowPreferences(): void {
	loadTheme();
	loadUiScale();
	loadEditorSpacing();
}

/** The preferences kept among the settings; resolves once typewriter mode is known. */
function loadStoredPreferences(): Promise<void> {
	void Promise.allSettled([loadApiKeys(), loadAiEnabled(), loadOllamaConfigured()]).then(() => aiStateKnown.set(true));
	const typewriter = loadTypewriterMode().catch(() => {});
	loadEditorBackground().catch(() => {});
	loadRuler().catch(() => {});
	return typewriter;
}

/**
 * The menu's check items start unticked; they are set to what the window shows (the
 * sidebar visible, typewriter mode as stored). Each is kept by the menu's later builds.
 */
function syncMenuChecks(): void {
	syncMenuCheckbox('view.toggle_sidebar', !get(sidebarHidden));
	syncMenuCheckbox('view.focus_mode', get(focusMode));
	syncMenuCheckbox('view.typewriter_mode', get(typewriterMode));
}

/**
 * The gate is open: the drafts a page left behind are put back, the settings are read,
 * and the menu may name the recent books now (while the lock screen shows, File > Open
 * Recent names none).
 */
export async function gateOpened(): Promise<void> {
	void putBackDrafts();
	await loadStoredPreferences();
	syncMenuChecks();
	fireAndForget('refresh_recent_books');
}

/** After the gate opens: the release notes of a new version, if any. */
export function checkVersion(hooks: Pick<RootHooks, 'announce'>): void {
	versionToAnnounce().then((version) => {
		if (version) hooks.announce(version);
	});
}

// The listeners are installed once per document, whatever number of layouts mount.
let listening: Promise<Unlisten[]> | null = null;

function listenOnce(hooks: RootHooks): Promise<Unlisten[]> {
	listening ??= Promise.all([
		bridge()
			.listen(MENU_ACTION_EVENT, (payload) => {
				if (typeof payload === 'string') dispatchMenuAction(payload, hooks);
			})
			.catch(() => () => {}),
		bridge()
			.listen(FORCE_SAVE_EVENT, () => hooks.closing())
			.catch(() => () => {})
	]);
	return listening;
}

/** Forgets the installed listeners (tests). */
export async function resetRootListeners(): Promise<void> {
	const installed = listening;
	listening = null;
	for (const stop of (await installed) ?? []) stop();
}

export async function runRootStart(hooks: RootHooks): Promise<void> {
	holdUntilDraftsPutBack();
	loadWindowPreferences();

	const gate = await runLockGate();
	hooks.gate(gate);
	if (gate === 'unlocked') checkVersion(hooks);

	await listenOnce(hooks);
	await chooseStartLanguage();
	await sendMenuLocale();
	// After the labels: both rebuild the menu, and the later build keeps the earlier one's.
	if (gate === 'unlocked') await gateOpened();
}
