// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { get } from 'svelte/store';
import { setBridge } from '$lib/shell/bridge';
import { installFakeShell, type FakeShell } from '$lib/testing/fake_shell';
import { activeLanguage } from '$lib/i18n';
import { apiKeys } from '$lib/stores/provider_keys';
import { acknowledgeVersion, versionToAnnounce } from './version_check';
import { gateOpened, resetRootListeners, runRootStart, type RootHooks } from './root_start';

let shell: FakeShell;
const settings = new Map<string, string>();
const flush = () => new Promise((r) => setTimeout(r, 0));

function hooks(): RootHooks & { log: string[] } {
	const log: string[] = [];
	return {
		log,
		navigate: (path) => log.push(`navigate ${path}`),
		gate: (result) => log.push(`gate ${result}`),
		announce: (version) => log.push(`announce ${version}`),
		closing: () => log.push('closing')
	};
}

beforeEach(async () => {
	await resetRootListeners();
	localStorage.clear();
	sessionStorage.clear();
	settings.clear();
	settings.set('last_seen_version', '0.2.8');
	apiKeys.set({ claude: '', gemini: '', openai: '' });
	shell = installFakeShell();
	shell.on('get_setting', ({ key }) => settings.get(key as string) ?? null);
	shell.on('save_setting', ({ key, value }) => void settings.set(key as string, value as string));
	shell.on('read_provider_key', ({ name }) => (name === 'fv_key_gemini' ? 'g-key' : null));
	shell.on('plugin:webview|set_webview_zoom', null);
	shell.on('plugin:app|version', '0.2.8');
	shell.on('is_db_ready', true);
	shell.on('get_app_lock_status', { locked: false, has_password: false, lockout_remaining_secs: 0 });
	shell.on('get_os_language', 'de');
	shell.on('set_menu_locale', null);
	shell.on('set_menu_checkbox', null);
	shell.on('refresh_recent_books', null);
});
afterEach(() => setBridge(null));

describe('the root start sequence', () => {
	it('loads the preferences, opens the gate, listens, picks the language and labels the menu', async () => {
		const h = hooks();
		await runRootStart(h);
		await flush();
		expect(h.log).toEqual(['gate unlocked']);
		expect(get(apiKeys)).toEqual({ claude: '', gemini: 'g-key', openai: '' });
		expect(shell.callsOf('read_provider_key').map((a) => a.name)).toEqual(['fv_key_claude', 'fv_key_gemini', 'fv_key_openai']);
		expect(document.documentElement.getAttribute('data-theme')).toBe('light');
		expect(get(activeLanguage)).toBe('de');
		expect(shell.listeners('menu-action')).toBe(1);
		expect(shell.listeners('force-save-before-close')).toBe(1);
		expect(shell.callsOf('set_menu_locale')).toHaveLength(1);
		// The menu is labelled after the language is known.
		const order = shell.calls.map(([name]) => name);
		expect(order.indexOf('get_os_language')).toBeLessThan(order.indexOf('set_menu_locale'));
		// The check items say what the window shows, and the recent books come after the labels.
		expect(shell.callsOf('set_menu_checkbox')).toEqual([
			{ id: 'view.toggle_sidebar', checked: true },
			{ id: 'view.focus_mode', checked: false },
			{ id: 'view.typewriter_mode', checked: false }
		]);
		expect(order.indexOf('set_menu_locale')).toBeLessThan(order.indexOf('refresh_recent_books'));
	});

	it('installs its listeners once per document', async () => {
		await runRootStart(hooks());
		await runRootStart(hooks());
		expect(shell.listeners('menu-action')).toBe(1);
	});

	it('dispatches menu ids and shows the closing overlay on the close request', async () => {
		const h = hooks();
		await runRootStart(h);
		shell.emit('menu-action', 'help.shortcuts');
		shell.emit('force-save-before-close');
		expect(h.log).toEqual(['gate unlocked', 'navigate /help?section=shortcuts', 'closing']);
	});

	it('shows the lock screen and no release notes while a password protects the program', async () => {
		shell.on('get_app_lock_status', { locked: true, has_password: true, lockout_remaining_secs: 0 });
		settings.set('last_seen_version', '0.2.7');
		const h = hooks();
		await runRootStart(h);
		await flush();
		expect(h.log).toEqual(['gate locked']);
		// Nothing of the writer's data is asked for behind the lock screen: no setting, no
		// key, and File > Open Recent names no book.
		expect(shell.callsOf('get_setting')).toEqual([]);
		expect(shell.callsOf('read_provider_key')).toEqual([]);
		expect(shell.callsOf('refresh_recent_books')).toEqual([]);
		// Once it opens, they are read.
		await gateOpened();
		expect(get(apiKeys)).toEqual({ claude: '', gemini: 'g-key', openai: '' });
		expect(shell.callsOf('refresh_recent_books')).toHaveLength(1);
	});

	it('keeps the window usable when every command fails', async () => {
		vi.useFakeTimers();
		const failing = installFakeShell();
		const h = hooks();
		const started = runRootStart(h);
		await vi.advanceTimersByTimeAsync(30_200);
		await started;
		vi.useRealTimers();
		expect(h.log).toEqual(['gate unavailable']);
		expect(get(activeLanguage)).toBe('en');
		expect(failing.callsOf('get_app_lock_status')).toEqual([]);
	});
});

describe('the version check', () => {
	it('stores the version of a first installation and announces nothing', async () => {
		settings.delete('last_seen_version');
		expect(await versionToAnnounce()).toBeNull();
		expect(settings.get('last_seen_version')).toBe('0.2.8');
	});

	it('announces a changed version until it is acknowledged', async () => {
		settings.set('last_seen_version', '0.2.7');
		expect(await versionToAnnounce()).toBe('0.2.8');
		expect(await versionToAnnounce()).toBe('0.2.8');
		await acknowledgeVersion('0.2.8');
		expect(await versionToAnnounce()).toBeNull();
	});

	it('announces nothing when the version cannot be read', async () => {
		const error = vi.spyOn(console, 'error').mockImplementation(() => {});
		shell.on('plugin:app|version', () => {
			throw 'denied';
		});
		expect(await versionToAnnounce()).toBeNull();
		expect(error).toHaveBeenCalledWith('Failed to check app version or get_setting:', expect.anything());
		error.mockRestore();
	});
});
