// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { get } from 'svelte/store';
import { setBridge } from '$lib/shell/bridge';
import { installFakeShell, type FakeShell } from '$lib/testing/fake_shell';
import { activeNodeId } from '$lib/stores/books';
import { pendingCursorOffset } from '$lib/stores/open_document';
import { unlockedBooks } from '$lib/stores/locks';
import { runLibraryStart, trashCutoff } from './library_start';

const book = (id: string, is_locked = false) => ({
	id,
	title: id,
	author: '',
	created_at: '2026-01-01T00:00:00Z',
	updated_at: '2026-01-01T00:00:00Z',
	is_locked
});
const last = { book_id: 'b1', book_title: 'b1', node_id: 'n7', node_title: 'Seven', cursor_offset: 12 };

let shell: FakeShell;
const settings = new Map<string, string>();
const ready = async () => true;
const flush = () => new Promise((r) => setTimeout(r, 0));

beforeEach(() => {
	sessionStorage.clear();
	settings.clear();
	settings.set('setup_complete', 'true');
	activeNodeId.set(null);
	pendingCursorOffset.set(-1);
	unlockedBooks.set(new Set());
	shell = installFakeShell();
	shell.on('get_setting', ({ key }) => settings.get(key as string) ?? null);
	shell.on('get_analytics_enabled', false);
	shell.on('empty_all_old_trash', null);
	shell.on('empty_old_book_trash', 0);
	shell.on('get_last_opened_book', last);
	shell.on('get_books', [book('b1'), book('b2')]);
});
afterEach(() => setBridge(null));

describe('the library start gates', () => {
	it('stops when the database does not become ready', async () => {
		expect(await runLibraryStart(async () => false)).toEqual({ kind: 'db_failed' });
		expect(shell.calls).toEqual([]);
	});

	it('shows the database failure, not the wizard, when setup_complete cannot be read', async () => {
		shell.on('get_setting', () => {
			throw 'database is locked';
		});
		expect(await runLibraryStart(ready)).toEqual({ kind: 'db_failed' });
		expect(shell.callsOf('get_last_opened_book')).toEqual([]);
	});

	it.each([[undefined], ['false'], ['TRUE']])('sends a setup_complete of %j to the wizard', async (value) => {
		if (value === undefined) settings.delete('setup_complete');
		else settings.set('setup_complete', value);
		expect(await runLibraryStart(ready)).toEqual({ kind: 'setup' });
		expect(shell.callsOf('get_last_opened_book')).toEqual([]);
	});

	it('purges trash older than 720 hours without waiting', async () => {
		await runLibraryStart(ready);
		await flush();
		const [all] = shell.callsOf('empty_all_old_trash');
		const [books] = shell.callsOf('empty_old_book_trash');
		expect(all.before).toBe(books.before);
		const age = Date.now() - Date.parse(all.before as string);
		expect(Math.abs(age - 720 * 3600_000)).toBeLessThan(5000);
		expect(trashCutoff(Date.parse('2026-02-01T00:00:00Z'))).toBe('2026-01-02T00:00:00.000Z');
	});

	it('resumes the last book once per run, with its section and cursor', async () => {
		expect(await runLibraryStart(ready)).toEqual({ kind: 'resume', bookId: 'b1' });
		expect([get(activeNodeId), get(pendingCursorOffset)]).toEqual(['n7', 12]);
		expect(sessionStorage.getItem('has_auto_resumed')).toBe('true');

		const again = await runLibraryStart(ready);
		expect(again).toMatchObject({ kind: 'list', lastOpened: last });
	});

	it('leaves the stores alone when the book has no open section', async () => {
		shell.on('get_last_opened_book', { ...last, node_id: '', node_title: '', cursor_offset: 0 });
		expect(await runLibraryStart(ready)).toEqual({ kind: 'resume', bookId: 'b1' });
		expect([get(activeNodeId), get(pendingCursorOffset)]).toEqual([null, -1]);
	});

	it.each([
		['auto_resume is off', () => settings.set('auto_resume', '0')],
		['the book is locked', () => shell.on('get_books', [book('b1', true)])],
		['the book is gone', () => shell.on('get_books', [book('b2')])],
		['the last book cannot be read', () => shell.on('get_last_opened_book', () => { throw 'boom'; })]
	])('shows the list when %s, and resumes nothing later in the run', async (_name, arrange) => {
		arrange();
		expect((await runLibraryStart(ready)).kind).toBe('list');
		shell.on('get_books', [book('b1'), book('b2')]);
		shell.on('get_last_opened_book', last);
		settings.delete('auto_resume');
		// The writer opened a book and came back to the library.
		expect((await runLibraryStart(ready)).kind).toBe('list');
	});

	it('resumes a locked book whose password was given in this run', async () => {
		shell.on('get_books', [book('b1', true)]);
		unlockedBooks.set(new Set(['b1']));
		expect(await runLibraryStart(ready)).toEqual({ kind: 'resume', bookId: 'b1' });
	});

	it('hands over the books it loaded, so the page need not load them again', async () => {
		shell.on('get_books', [book('b1', true)]);
		const next = await runLibraryStart(ready);
		expect(next).toMatchObject({ kind: 'list', books: [{ id: 'b1' }] });
		expect(shell.callsOf('get_books')).toHaveLength(1);
	});
});
