// locks.ts - the application lock and the books unlocked in this run.
//
// Nothing here is persisted: a restart forgets every unlocked book, and the lock gate
// asks again whenever a password exists.

import { writable } from 'svelte/store';
import { call, type LockStatus, type UnlockResult } from '$lib/commands';

export const appLockStatus = writable<LockStatus>({
	locked: false,
	has_password: false,
	lockout_remaining_secs: 0
});

export const unlockedBooks = writable<ReadonlySet<string>>(new Set());

/**
 * Reads the lock status into `appLockStatus`. Answers null, leaving the store as it
 * was, when the status cannot be read: the caller must then treat the application as
 * locked, never as unprotected.
 */
export async function loadAppLockStatus(): Promise<LockStatus | null> {
	try {
		const status = await call('get_app_lock_status');
		appLockStatus.set(status);
		return status;
	} catch {
		return null;
	}
}

/**
 * Sets the application password, or clears it with the empty text. Once a password is
 * set, the back-end asks for it (`currentPassword`) before it changes or clears it.
 */
export async function setAppLock(password: string, currentPassword?: string): Promise<void> {
	await call('set_app_password', currentPassword === undefined ? { password } : { password, currentPassword });
	await loadAppLockStatus();
}

export function unlockApp(password: string): Promise<UnlockResult> {
	return call('verify_app_password', { password });
}

export async function unlockBook(bookId: string, password: string): Promise<boolean> {
	const ok = await call('verify_book_password', { bookId, password });
	if (ok) unlockedBooks.update((set) => new Set([...set, bookId]));
	return ok;
}
