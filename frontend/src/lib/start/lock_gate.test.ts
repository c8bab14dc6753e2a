// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setBridge } from '$lib/shell/bridge';
import { installFakeShell, type FakeShell } from '$lib/testing/fake_shell';
import { waitForDatabase } from './database_wait';
import { runLockGate } from './lock_gate';
import { lockedOutMessage, unlockFailureMessage } from './lock_messages';

let shell: FakeShell;
beforeEach(() => {
	sessionStorage.clear();
	shell = installFakeShell();
	shell.on('is_db_ready', true);
});
afterEach(() => {
	setBridge(null);
	vi.useRealTimers();
});

const status = (locked: boolean, has_password = locked) => ({ locked, has_password, lockout_remaining_secs: 0 });

describe('the lock gate', () => {
	it.each([
		['no password exists', status(false), 'unlocked'],
		['the password was given earlier in this run', status(false, true), 'unlocked'],
		['a password exists that this run was not given', status(true), 'locked']
	])('follows the back-end when %s', async (_name, answer, gate) => {
		// A marker of an earlier document in the web view's storage counts for nothing.
		sessionStorage.setItem('app_unlocked', '1');
		shell.on('get_app_lock_status', answer);
		expect(await runLockGate()).toBe(gate);
	});

	it('asks for the status only once the database is ready', async () => {
		shell.on('get_app_lock_status', status(false));
		let ready = false;
		const gate = runLockGate(async () => {
			expect(shell.callsOf('get_app_lock_status')).toEqual([]);
			ready = true;
			return true;
		});
		expect(await gate).toBe('unlocked');
		expect(ready).toBe(true);
	});

	it.each([
		['the status cannot be read', () => shell.on('get_app_lock_status', () => { throw 'database not initialized'; })],
		['the status has the wrong shape', () => shell.on('get_app_lock_status', { locked: false })]
	])('stays locked when %s', async (_name, arrange) => {
		arrange();
		expect(await runLockGate()).toBe('unavailable');
	});

	it('stays locked when the database never becomes ready', async () => {
		shell.on('get_app_lock_status', status(false));
		expect(await runLockGate(async () => false)).toBe('unavailable');
		expect(shell.callsOf('get_app_lock_status')).toEqual([]);
	});
});

describe('the database wait', () => {
	it('asks every 200 ms until the database is ready', async () => {
		vi.useFakeTimers();
		let answers = 0;
		shell.on('is_db_ready', () => ++answers >= 4);
		const waiting = waitForDatabase();
		await vi.advanceTimersByTimeAsync(599);
		expect(answers).toBe(3);
		await vi.advanceTimersByTimeAsync(1);
		expect(await waiting).toBe(true);
		expect(answers).toBe(4);
	});

	it('gives up after 30 seconds, counting failures as not ready', async () => {
		vi.useFakeTimers();
		shell.on('is_db_ready', () => {
			throw 'starting';
		});
		let done: boolean | undefined;
		waitForDatabase().then((ready) => (done = ready));
		await vi.advanceTimersByTimeAsync(29_800);
		expect(done).toBeUndefined();
		await vi.advanceTimersByTimeAsync(400);
		expect(done).toBe(false);
		expect(shell.callsOf('is_db_ready')).toHaveLength(150);
	});
});

describe('lock screen messages', () => {
	it.each([
		[{ success: false, failures: 1, lockout_remaining_secs: 0 }, 'Incorrect password. '],
		[{ success: false, failures: 3, lockout_remaining_secs: 0 }, 'Incorrect password. 2 attempts remaining.'],
		[{ success: false, failures: 4, lockout_remaining_secs: 0 }, 'Incorrect password. 1 attempt remaining.'],
		[{ success: false, failures: 5, lockout_remaining_secs: 30 }, 'Too many attempts. Locked for 30s.']
	])('%j says %j', (result, message) => {
		expect(unlockFailureMessage(result)).toBe(message);
	});

	it('names the seconds of a running lock-out', () => {
		expect(lockedOutMessage(12)).toBe('Too many attempts. Locked for 12s.');
	});
});
