// @vitest-environment jsdom
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeShell, type FakeShell } from '$lib/testing/fake_shell';
import { appLockStatus } from '$lib/stores/locks';
import { get } from 'svelte/store';
import { removePassword, savePassword } from './app_password';
import { initialPageState, runEntrySequence, type SettingsPageState } from './settings_entry';
import {
	canStep,
	presetActive,
	readMinutes,
	readNumberSetting,
	readOnFlag,
	scalePercent,
	stepScale,
	tabFromQuery
} from './settings_rules';

describe('the interface scale', () => {
	it.each([
		{ scale: 1.25, step: 1, next: 1.35 },
		{ scale: 0.85, step: -1, next: 0.75 },
		{ scale: 1.95, step: 1, next: 2.05 }, // clamped by setUiScale, not here
		{ scale: 0.7999999999, step: -1, next: 0.7 }
	] as const)('$scale and $step give $next', ({ scale, step, next }) => {
		expect(stepScale(scale, step)).toBe(next);
	});

	it.each([
		{ scale: 0.75, minus: false, plus: true, small: false, percent: '75%' },
		{ scale: 2, minus: true, plus: false, small: false, percent: '200%' },
		{ scale: 0.855, minus: true, plus: true, small: true, percent: '86%' },
		{ scale: 1.25, minus: true, plus: true, small: false, percent: '125%' }
	])('at $scale', ({ scale, minus, plus, small, percent }) => {
		expect(canStep(scale, -1)).toBe(minus);
		expect(canStep(scale, 1)).toBe(plus);
		expect(presetActive(scale, 0.85)).toBe(small);
		expect(scalePercent(scale)).toBe(percent);
	});
});

describe('stored and typed values', () => {
	it.each([
		['25', 25],
		['  40', 40],
		['+12', 12],
		['500', 500], // the field's limits bind only its step buttons
		['7 minutes', 7],
		['0', 25],
		['abc', 25],
		['', 25],
		['-5', 25] // no negative duration
	])('minutes %j read as %i', (text, minutes) => {
		expect(readMinutes(text, 25)).toBe(minutes);
	});

	it.each([
		[null, true],
		['0', false],
		['1', true],
		['false', true]
	])('the flag %j reads as %s', (text, on) => {
		expect(readOnFlag(text)).toBe(on);
	});

	it('a missing or empty number keeps its default', () => {
		expect(readNumberSetting(null, 5)).toBe(5);
		expect(readNumberSetting('', 15)).toBe(15);
		expect(readNumberSetting('9', 15)).toBe(9);
	});

	it.each([
		['about', 'about'],
		['api_keys', 'api_keys'],
		['general', 'version'],
		[null, 'version']
	])('?tab=%j opens %s', (query, tab) => {
		expect(tabFromQuery(query)).toBe(tab);
	});
});

describe('the entry sequence', () => {
	let shell: FakeShell;
	const settings: Record<string, string> = {
		auto_resume: '0',
		backup_folder: '  /home/writer/Backups ',
		pomodoro_work_duration: '50',
		pomodoro_break_duration: 'x',
		pomodoro_sound_notification: '0'
	};

	beforeEach(() => {
		shell = installFakeShell();
		shell.on('plugin:app|version', '0.2.8');
		shell.on('get_app_lock_status', { locked: false, has_password: true, lockout_remaining_secs: 0 });
		shell.on('get_analytics_enabled', true);
		shell.on('get_setting', ({ key }: Record<string, unknown>) => settings[key as string] ?? null);
		shell.on('get_default_backup_path', '/home/writer/.local/share/org.folvane.app/backups');
		shell.on('get_readable_path', ({ path }: Record<string, unknown>) => String(path).replace('/home/writer', '~'));
		shell.on('fetch_changelog', '## 0.2.8\n- **Faster** saves');
	});

	async function run(query: string | null = null): Promise<SettingsPageState> {
		const state = initialPageState();
		await runEntrySequence(query, (patch) => Object.assign(state, patch));
		return state;
	}

	it('loads every tab', async () => {
		const state = await run('security');
		expect(state).toMatchObject({
			tab: 'security',
			version: '0.2.8',
			lockStatus: 'known',
			analytics: true,
			autoResume: false,
			savedBackupFolder: '/home/writer/Backups',
			shownBackupLocation: '~/Backups',
			pomodoro: { work: 50, brk: 5, long: 15, autoStartBreak: true, sound: false, system: true }
		});
		expect(state.changelogHtml).toContain('<strong>Faster</strong>');
	});

	it.each([
		{ failing: 'plugin:app|version', changed: { version: '0.1.0' } },
		{ failing: 'get_app_lock_status', changed: { lockStatus: 'unreadable' } },
		{ failing: 'get_analytics_enabled', changed: { analytics: false } },
		{ failing: 'get_setting', changed: { autoResume: true, savedBackupFolder: '', shownBackupLocation: '~/.local/share/org.folvane.app/backups', pomodoro: initialPageState().pomodoro } },
		{ failing: 'get_default_backup_path', changed: { defaultBackupFolder: '' } },
		{ failing: 'get_readable_path', changed: { shownBackupLocation: '/home/writer/Backups' } },
		{ failing: 'fetch_changelog', changed: { changelogHtml: '' } }
	])('a failing $failing keeps its own values and the rest still load', async ({ failing, changed }) => {
		const all = await run();
		vi.spyOn(console, 'error').mockImplementation(() => {});
		shell.on(failing, () => {
			throw 'unavailable';
		});
		const state = await run();
		const { changelogHtml: _html, ...rest } = { ...all, ...changed };
		expect(state).toMatchObject(rest);
		if ('changelogHtml' in changed) expect(state.changelogHtml).toBe('');
		else expect(state.changelogHtml).toBe(all.changelogHtml);
	});
});

describe('the application password', () => {
	let shell: FakeShell;
	let stored: string; // the back-end's password, '' for none
	let lockedOut: boolean;

	beforeEach(() => {
		shell = installFakeShell();
		stored = 'harbour';
		lockedOut = false;
		shell.on('get_app_lock_status', () => ({ locked: false, has_password: stored !== '', lockout_remaining_secs: 0 }));
		// The back-end's rule: once a password exists, the current one comes with every change.
		shell.on('set_app_password', ({ password, currentPassword }: Record<string, unknown>) => {
			if (stored !== '') {
				if (currentPassword === undefined) throw 'The current password is required';
				if (lockedOut) throw 'Too many failed attempts; try again in 30 seconds';
				if (currentPassword !== stored) throw 'The current password is wrong';
			}
			stored = String(password);
			return null;
		});
		shell.on('verify_app_password', () => ({ success: true, lockout_remaining_secs: 0, failures: 0 }));
	});

	it.each([
		{ name: 'three characters', has: true, current: 'harbour', next: 'abc', confirm: 'abc', error: 'Password must be at least 4 characters.', stored: 'harbour' },
		{ name: 'four characters are counted as characters', has: true, current: 'harbour', next: '🔑🔑🔑', confirm: '🔑🔑🔑', error: 'Password must be at least 4 characters.', stored: 'harbour' },
		{ name: 'two different entries', has: true, current: 'harbour', next: 'abcd', confirm: 'abce', error: 'Passwords do not match.', stored: 'harbour' },
		{ name: 'a wrong current password', has: true, current: 'wrong', next: 'lights', confirm: 'lights', error: 'Current password is incorrect.', stored: 'harbour' },
		{ name: 'a change with the right one', has: true, current: 'harbour', next: 'lights', confirm: 'lights', success: 'Password set. App will require it on next launch.', stored: 'lights' },
		{ name: 'a first password', has: false, current: '', next: 'lights', confirm: 'lights', success: 'Password set. App will require it on next launch.', stored: 'lights' }
	])('$name', async ({ has, current, next, confirm, error, success, stored: after }) => {
		if (!has) stored = '';
		const outcome = await savePassword(has, current, next, confirm);
		expect(outcome.error).toBe(error ?? '');
		expect(outcome.success).toBe(success ?? '');
		expect(stored).toBe(after);
		// One check of the current password per attempt, by the change itself.
		expect(shell.callsOf('verify_app_password')).toHaveLength(0);
		const sent = shell.callsOf('set_app_password');
		expect(sent).toHaveLength(error && !error.startsWith('Current') ? 0 : 1);
		if (sent.length > 0) expect(sent[0]).toEqual(has ? { password: next, currentPassword: current } : { password: next });
		if (success) expect(get(appLockStatus).has_password).toBe(true);
	});

	it('a lock-out shows the back-end\'s own text', async () => {
		lockedOut = true;
		const outcome = await savePassword(true, 'harbour', 'lights', 'lights');
		expect(outcome.error).toBe('Too many failed attempts; try again in 30 seconds');
		expect(stored).toBe('harbour');
	});

	it.each([
		{ current: 'harbour', error: '', success: 'App password removed.', stored: '' },
		{ current: 'nope', error: 'Current password is incorrect.', success: '', stored: 'harbour' }
	])('removing with $current', async ({ current, error, success, stored: after }) => {
		const outcome = await removePassword(true, current);
		expect(outcome).toMatchObject({ error, success });
		expect(stored).toBe(after);
		if (!error) expect(get(appLockStatus).has_password).toBe(false);
	});
});
