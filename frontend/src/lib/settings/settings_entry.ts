// settings_entry.ts - what the settings page loads when it opens, step by step.
//
// The steps run one after the other, each awaited and each guarded on its own: a step
// that fails leaves its value at the initial one and the next step still runs. Values
// are handed to `apply` as each step ends, so the controls show at once and change as
// the values arrive.

import { call } from '$lib/commands';
import { getAppVersion } from '$lib/shell/shell';
import { renderChangelog } from '$lib/start/release_notes';
import { loadAppLockStatus } from '$lib/stores/locks';
import { getSetting } from '$lib/stores/settings';
import {
	DEFAULT_POMODORO,
	POMODORO_NUMBERS,
	POMODORO_TOGGLES,
	readNumberSetting,
	readOnFlag,
	tabFromQuery,
	type PomodoroValues,
	type TabId
} from './settings_rules';

export const FALLBACK_VERSION = '0.1.0';

/** "pending" until read; "unreadable" keeps the Security tab closed, like the lock gate. */
export type LockStatusRead = 'pending' | 'known' | 'unreadable';

export interface SettingsPageState {
	tab: TabId;
	version: string;
	lockStatus: LockStatusRead;
	analytics: boolean;
	autoResume: boolean;
	savedBackupFolder: string;
	defaultBackupFolder: string;
	shownBackupLocation: string;
	pomodoro: PomodoroValues;
	changelogHtml: string;
}

export function initialPageState(): SettingsPageState {
	return {
		tab: 'version',
		version: '',
		lockStatus: 'pending',
		analytics: false,
		autoResume: true,
		savedBackupFolder: '',
		defaultBackupFolder: '',
		shownBackupLocation: '',
		pomodoro: { ...DEFAULT_POMODORO },
		changelogHtml: ''
	};
}

/** The saved folder, else the default one, as the user reads it ("~/..."); a failing lookup shows the path itself. */
export async function shownBackupLocation(saved: string, fallback: string): Promise<string> {
	const path = saved || fallback;
	if (!path) return '';
	try {
		return await call('get_readable_path', { path });
	} catch {
		return path;
	}
}

async function guarded(step: () => Promise<void>): Promise<void> {
	try {
		await step();
	} catch {
		// The value keeps its initial state.
	}
}

export async function runEntrySequence(query: string | null, apply: (patch: Partial<SettingsPageState>) => void): Promise<void> {
	apply({ tab: tabFromQuery(query) });
	let version = FALLBACK_VERSION;
	await guarded(async () => {
		version = await getAppVersion();
	});
	apply({ version });
	const status = await loadAppLockStatus();
	apply({ lockStatus: status ? 'known' : 'unreadable' });
	await guarded(async () => apply({ analytics: await call('get_analytics_enabled') }));
	await guarded(async () => apply({ autoResume: readOnFlag(await getSetting('auto_resume')) }));
	let saved = '';
	let fallback = '';
	await guarded(async () => {
		saved = ((await getSetting('backup_folder')) ?? '').trim();
		apply({ savedBackupFolder: saved });
	});
	await guarded(async () => {
		fallback = await call('get_default_backup_path');
		apply({ defaultBackupFolder: fallback });
	});
	apply({ shownBackupLocation: await shownBackupLocation(saved, fallback) });
	// The AI Settings tab loads its own values when it shows.
	const pomodoro: PomodoroValues = { ...DEFAULT_POMODORO };
	for (const row of POMODORO_NUMBERS)
		await guarded(async () => {
			pomodoro[row.field] = readNumberSetting(await getSetting(row.key), row.fallback);
		});
	for (const row of POMODORO_TOGGLES)
		await guarded(async () => {
			pomodoro[row.field] = readOnFlag(await getSetting(row.key));
		});
	apply({ pomodoro });
	try {
		apply({ changelogHtml: renderChangelog(await call('fetch_changelog')) });
	} catch (error) {
		console.error('Failed to fetch changelog', error);
		apply({ changelogHtml: '' });
	}
}
