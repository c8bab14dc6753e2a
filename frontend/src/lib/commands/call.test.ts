import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { setBridge } from '$lib/shell/bridge';
import { bookRecord } from '$lib/testing/book_record';
import { installFakeShell, type FakeShell } from '$lib/testing/fake_shell';
import { call, CommandError, fireAndForget } from './index';

const book = bookRecord({
	id: 'b1',
	title: 'Dune',
	author: 'F. H.',
	updated_at: '2026-01-02T00:00:00Z',
	word_goal: 80000,
	daily_word_goal: null
});

let shell: FakeShell;
beforeEach(() => (shell = installFakeShell()));
afterEach(() => setBridge(null));

describe('call', () => {
	it('sends the command by name with its camelCase arguments', async () => {
		shell.on('get_book_word_count', 42);
		expect(await call('get_book_word_count', { bookId: 'b1' })).toBe(42);
		expect(shell.calls).toEqual([['get_book_word_count', { bookId: 'b1' }]]);
	});

	it('sends an empty object for a command without arguments', async () => {
		shell.on('is_db_ready', true);
		await call('is_db_ready');
		expect(shell.calls).toEqual([['is_db_ready', {}]]);
	});

	it('turns a rejection into a CommandError carrying the error text', async () => {
		shell.on('get_books', () => {
			throw 'database not initialized';
		});
		const failure = await call('get_books').catch((e: unknown) => e);
		expect(failure).toBeInstanceOf(CommandError);
		expect((failure as CommandError).message).toBe('database not initialized');
		expect((failure as CommandError).command).toBe('get_books');
	});

	it('accepts records with keys it does not name and keeps them', async () => {
		shell.on('get_books', [{ ...book, extra: 7 }]);
		const [first] = await call('get_books');
		expect(first.title).toBe('Dune');
		expect((first as Record<string, unknown>).extra).toBe(7);
	});

	it.each([
		['a record missing a field', 'get_books', [{ ...book, title: undefined }], 'Unexpected answer from get_books at 0.title'],
		['a number where a boolean belongs', 'is_db_ready', 1, 'Unexpected answer from is_db_ready'],
		['a text where a count belongs', 'get_book_word_count', '12', 'Unexpected answer from get_book_word_count'],
		['a lock status without its flag', 'get_app_lock_status', { locked: false, lockout_remaining_secs: 0 }, 'at has_password'],
		['a fractional count', 'empty_old_book_trash', 1.5, 'Unexpected answer from empty_old_book_trash']
	] as const)('fails on %s', async (_name, command, answer, message) => {
		shell.on(command, answer);
		const args = command === 'get_book_word_count' ? { bookId: 'x' } : command === 'empty_old_book_trash' ? { before: 'x' } : undefined;
		// @ts-expect-error the table of cases mixes commands
		await expect(call(command, args)).rejects.toThrow(message);
	});

	it('counts an absent answer of a command that returns nothing as null', async () => {
		shell.on('save_setting', undefined);
		expect(await call('save_setting', { key: 'k', value: 'v' })).toBeNull();
	});

	it('fails plainly outside the shell', async () => {
		setBridge(null);
		await expect(call('is_db_ready')).rejects.toThrow('The desktop shell is not available');
	});
});

describe('fireAndForget', () => {
	it('drops failures', async () => {
		shell.on('set_menu_checkbox', () => {
			throw 'no such item';
		});
		fireAndForget('set_menu_checkbox', { id: 'view.focus_mode', checked: true });
		await new Promise((r) => setTimeout(r, 0));
		expect(shell.callsOf('set_menu_checkbox')).toEqual([{ id: 'view.focus_mode', checked: true }]);
	});
});
