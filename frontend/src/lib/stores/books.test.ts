import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { get } from 'svelte/store';
import { setBridge } from '$lib/shell/bridge';
import { installFakeShell, type FakeShell } from '$lib/testing/fake_shell';
import { bookList, createFromTemplate, createJournal, createNewBook, currentBook, moveBookToTrash, saveMasterContext } from './books';
import { setApiKey } from './provider_keys';
import { appLockStatus, loadAppLockStatus, setAppLock, unlockBook, unlockedBooks } from './locks';
import { showToast, toasts } from './toasts';
import { treeToast } from './tree';

let shell: FakeShell;
const uuid = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;

beforeEach(() => {
	bookList.set([]);
	currentBook.set(null);
	shell = installFakeShell();
	for (const c of ['create_book', 'save_book_settings', 'create_journal_book', 'create_book_from_template', 'delete_book', 'update_master_context', 'write_provider_key', 'remove_provider_key']) shell.on(c, null);
});
afterEach(() => {
	setBridge(null);
	vi.useRealTimers();
});

describe('books', () => {
	it('creates a book, stores its structure and puts it first', async () => {
		bookList.set([{ id: 'old', title: 'Old' } as never]);
		const book = await createNewBook('Dune', 'F. H.', 90000, null, 'chapter_section');
		const [create] = shell.callsOf('create_book');
		expect(create).toMatchObject({ title: 'Dune', author: 'F. H.', coverColor: '#c8a96e', wordGoal: 90000, dailyWordGoal: null });
		expect(create.id).toMatch(uuid);
		expect(shell.callsOf('save_book_settings')).toEqual([
			{ id: create.id, title: null, author: null, wordGoal: null, dailyWordGoal: null, settingsJson: '{"structure":"chapter_section"}', language: null }
		]);
		expect(get(bookList).map((b) => b.id)).toEqual([create.id, 'old']);
		expect(book).toMatchObject({ word_goal: 90000, daily_word_goal: 0, book_type: 'novel', is_locked: false, master_context: '' });
	});

	it('changes nothing when the back-end refuses', async () => {
		shell.on('create_book', () => {
			throw 'database not initialized';
		});
		await expect(createNewBook('X', '', null, null)).rejects.toThrow('database not initialized');
		expect(get(bookList)).toEqual([]);
	});

	it.each([
		['', false],
		[null, false],
		['secret', true]
	])('a journal with password %j is locked: %j', async (password, locked) => {
		const book = await createJournal('Diary', 'Me', password);
		expect(book).toMatchObject({ book_type: 'journal', is_locked: locked, cover_color: '#6b7c6e' });
		expect(shell.callsOf('create_journal_book')[0]).toMatchObject({ coverColor: '#6b7c6e', password });
	});

	it('keeps the goals typed for a template book', async () => {
		await createFromTemplate('Memoir', 'Me', 'memoir', 50000, 500);
		expect(shell.callsOf('create_book_from_template')[0]).toMatchObject({ templateId: 'memoir', wordGoal: 50000, dailyWordGoal: 500 });
	});

	it('updates the open book and the list after saving the master context', async () => {
		const book = { id: 'b', title: 'B', master_context: '' } as never;
		bookList.set([book]);
		currentBook.set(book);
		await saveMasterContext('b', 'A desert planet.');
		expect(get(currentBook)?.master_context).toBe('A desert planet.');
		expect(get(bookList)[0].master_context).toBe('A desert planet.');
	});

	it('removes a trashed book from the list', async () => {
		bookList.set([{ id: 'a' } as never, { id: 'b' } as never]);
		await moveBookToTrash('a');
		expect(get(bookList).map((b) => b.id)).toEqual(['b']);
	});
});

describe('locks', () => {
	it('reports an unreadable status as unknown and keeps the store', async () => {
		appLockStatus.set({ locked: true, has_password: true, lockout_remaining_secs: 0 });
		shell.on('get_app_lock_status', () => {
			throw 'database not initialized';
		});
		expect(await loadAppLockStatus()).toBeNull();
		expect(get(appLockStatus).has_password).toBe(true);
	});

	it('sends the current password only when one is given', async () => {
		shell.on('set_app_password', null);
		shell.on('get_app_lock_status', { locked: false, has_password: true, lockout_remaining_secs: 0 });
		await setAppLock('first');
		await setAppLock('second', 'first');
		expect(shell.callsOf('set_app_password')).toEqual([
			{ password: 'first' },
			{ password: 'second', currentPassword: 'first' }
		]);
	});

	it('remembers a book unlocked in this run', async () => {
		unlockedBooks.set(new Set());
		shell.on('verify_book_password', ({ password }) => password === 'right');
		expect(await unlockBook('b', 'wrong')).toBe(false);
		expect(get(unlockedBooks).has('b')).toBe(false);
		expect(await unlockBook('b', 'right')).toBe(true);
		expect(get(unlockedBooks).has('b')).toBe(true);
	});
});

describe('provider keys', () => {
	it('writes a key and removes an emptied one', async () => {
		await setApiKey('claude', 'sk-1');
		await setApiKey('openai', '');
		expect(shell.calls).toEqual([
			['write_provider_key', { name: 'fv_key_claude', value: 'sk-1' }],
			['remove_provider_key', { name: 'fv_key_openai' }]
		]);
	});
});

describe('messages', () => {
	it('translates error toasts and removes every toast after its duration', () => {
		vi.useFakeTimers();
		toasts.set([]);
		showToast({ message: 'Book not found', type: 'error' });
		showToast({ message: 'Saved', duration: 1000 });
		expect(get(toasts).map((t) => [t.message, t.type, t.duration])).toEqual([
			['Book not found', 'error', 4000],
			['Saved', 'info', 1000]
		]);
		vi.advanceTimersByTime(1000);
		expect(get(toasts)).toHaveLength(1);
		vi.advanceTimersByTime(3000);
		expect(get(toasts)).toHaveLength(0);
	});

	it('clears the tree message 3 s after the last one', () => {
		vi.useFakeTimers();
		treeToast.set('Moved');
		vi.advanceTimersByTime(2000);
		treeToast.set('Moved again');
		vi.advanceTimersByTime(2999);
		expect(get(treeToast)).toBe('Moved again');
		vi.advanceTimersByTime(1);
		expect(get(treeToast)).toBe('');
	});
});
