import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { get } from 'svelte/store';
import { setBridge } from '$lib/shell/bridge';
import { bookRecord } from '$lib/testing/book_record';
import { installFakeShell, type FakeShell } from '$lib/testing/fake_shell';
import { apiKeys, keyStoreProblem } from '$lib/stores/provider_keys';
import { finishSetup, setupGate, type SetupEntries } from './setup_finish';

const NO_STORE = 'No protected key store is available on this desktop, so keys cannot be stored.';
const blank: SetupEntries = { author: '', claudeKey: '', geminiKey: '', usageEvents: false, sampleBook: false };

let shell: FakeShell;
let settings: Map<string, string>;

// What the finish wrote, as "command key=value" lines in the order sent.
function writes(): string[] {
	return shell.calls.map(([command, args]) => {
		const shown = Object.entries(args)
			.map(([k, v]) => `${k}=${typeof v === 'string' ? v : JSON.stringify(v)}`)
			.join(' ');
		return shown ? `${command} ${shown}` : command;
	});
}

beforeEach(() => {
	shell = installFakeShell();
	settings = new Map();
	apiKeys.set({ claude: '', gemini: '', openai: '' });
	keyStoreProblem.set(null);
	shell.on('save_setting', ({ key, value }) => {
		settings.set(key as string, value as string);
		return null;
	});
	shell.on('write_provider_key', null);
	shell.on('set_analytics_enabled', null);
	shell.on('seed_demo_book', 'guide-id');
	shell.on('get_book', ({ id }) => (id === 'demo_book' ? demoBook : null));
	shell.on('get_setting', null);
	shell.on('get_nodes', [demoSection()]);
	shell.on('delete_book_permanent', null);
});

// The book a new database is made with, as the first start finds it.
const demoBook = bookRecord({
	id: 'demo_book',
	title: 'Getting Started with Folvane',
	author: 'Folvane Team',
	created_at: '2026-03-24T00:00:00.000Z',
	updated_at: '2026-03-24T00:00:00.000Z'
});
// One row of its outline.
const demoSection = (updated_at = demoBook.created_at) => ({
	id: 'demo_sec_1',
	type: 'section',
	title: 'Privacy First & Local Data',
	parent_id: 'demo_ch_1',
	position: 0,
	collapsed: 0,
	word_goal: 0,
	created_at: demoBook.created_at,
	updated_at,
	book_id: 'demo_book',
	word_count: 60
});
const LOOK = ['get_book id=demo_book', 'get_setting key=save_counter_demo_book', 'get_nodes bookId=demo_book'];
const RETIRE = [...LOOK, 'delete_book_permanent id=demo_book confirmedTitle=Getting Started with Folvane'];
afterEach(() => setBridge(null));

describe('the finish steps of the setup wizard', () => {
	it.each([
		{
			name: 'a blank author and unticked boxes write only setup_complete',
			entries: { ...blank, author: '   ' },
			arrange: () => {},
			outcome: { ok: true, keyNotice: null },
			sent: [...RETIRE, 'save_setting key=setup_complete value=true']
		},
		{
			name: 'every entry is stored in order, trimmed, setup_complete last',
			entries: { author: ' Ada Byron ', claudeKey: ' sk-claude ', geminiKey: 'AIza-g', usageEvents: true, sampleBook: true },
			arrange: () => {},
			outcome: { ok: true, keyNotice: null },
			sent: [
				'save_setting key=default_author value=Ada Byron',
				'write_provider_key name=fv_key_claude value=sk-claude',
				'write_provider_key name=fv_key_gemini value=AIza-g',
				'set_analytics_enabled enabled=true',
				...RETIRE,
				'seed_demo_book',
				'save_setting key=setup_complete value=true'
			]
		},
		{
			name: 'a failing step stops the steps after it and is told',
			entries: { ...blank, author: 'Ada', sampleBook: true },
			arrange: () => shell.on('seed_demo_book', () => {
				throw 'database is locked';
			}),
			outcome: { ok: false, error: 'database is locked' },
			sent: ['save_setting key=default_author value=Ada', ...RETIRE, 'seed_demo_book']
		},
		{
			name: 'a first start book the writer has renamed stays',
			entries: { ...blank },
			arrange: () => shell.on('get_book', () => ({ ...demoBook, updated_at: '2026-04-01T09:00:00.000Z' })),
			outcome: { ok: true, keyNotice: null },
			sent: [LOOK[0], 'save_setting key=setup_complete value=true']
		},
		{
			name: 'a first start book with a section the writer has saved stays',
			entries: { ...blank },
			arrange: () => shell.on('get_setting', ({ key }) => (key === 'save_counter_demo_book' ? '1' : null)),
			outcome: { ok: true, keyNotice: null },
			sent: [...LOOK.slice(0, 2), 'save_setting key=setup_complete value=true']
		},
		{
			name: 'a first start book whose outline the writer has changed stays',
			entries: { ...blank },
			arrange: () => shell.on('get_nodes', [demoSection(), demoSection('2026-04-01T09:00:00.000Z')]),
			outcome: { ok: true, keyNotice: null },
			sent: [...LOOK, 'save_setting key=setup_complete value=true']
		},
		{
			name: 'a first start book that cannot be removed keeps no writer from finishing',
			entries: { ...blank },
			arrange: () => shell.on('delete_book_permanent', () => {
				throw 'database is locked';
			}),
			outcome: { ok: true, keyNotice: null },
			sent: [...RETIRE, 'save_setting key=setup_complete value=true']
		},
		{
			name: 'a key the protected store cannot keep is kept for the run, and the finish goes on',
			entries: { ...blank, claudeKey: 'sk-claude', usageEvents: true },
			arrange: () => shell.on('write_provider_key', () => {
				throw NO_STORE;
			}),
			outcome: { ok: true, keyNotice: NO_STORE },
			sent: [
				'write_provider_key name=fv_key_claude value=sk-claude',
				'set_analytics_enabled enabled=true',
				...RETIRE,
				'save_setting key=setup_complete value=true'
			]
		}
	])('$name', async ({ entries, arrange, outcome, sent }) => {
		arrange();
		expect(await finishSetup(entries)).toEqual(outcome);
		expect(writes()).toEqual(sent);
		expect(settings.get('setup_complete')).toBe(outcome.ok ? 'true' : undefined);
		if (entries.claudeKey.trim()) expect(get(apiKeys).claude).toBe(entries.claudeKey.trim());
	});

	it('runs every step again after a failure, and then finishes', async () => {
		let refuse = true;
		shell.on('set_analytics_enabled', () => {
			if (refuse) throw 'disk I/O error';
			return null;
		});
		const entries = { ...blank, author: 'Ada', usageEvents: true };
		expect(await finishSetup(entries)).toEqual({ ok: false, error: 'disk I/O error' });
		refuse = false;
		expect(await finishSetup(entries)).toEqual({ ok: true, keyNotice: null });
		expect(writes().filter((line) => line.startsWith('save_setting'))).toEqual([
			'save_setting key=default_author value=Ada',
			'save_setting key=default_author value=Ada',
			'save_setting key=setup_complete value=true'
		]);
	});

	it('never removes a stored key for a field left blank', async () => {
		apiKeys.set({ claude: 'sk-old', gemini: '', openai: '' });
		await finishSetup({ ...blank, claudeKey: '  ' });
		expect(shell.callsOf('remove_provider_key')).toEqual([]);
		expect(get(apiKeys).claude).toBe('sk-old');
	});
});

describe('the setup gate', () => {
	it.each([
		['a fresh data folder', () => null, 'wizard'],
		['a finished setup', () => 'true', 'done'],
		['an unreadable setting', () => { throw 'database disk image is malformed'; }, 'db_failed']
	])('answers %s with %s', async (_name, answer, gate) => {
		shell.on('get_setting', answer);
		expect(await setupGate(async () => true)).toBe(gate);
		expect(shell.callsOf('save_setting')).toEqual([]);
	});

	it('shows the database failure when the database never gets ready', async () => {
		expect(await setupGate(async () => false)).toBe('db_failed');
		expect(shell.calls).toEqual([]);
	});
});
