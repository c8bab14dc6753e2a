// lock_gate.ts - the application lock at start.
//
// The gate fails closed: the lock status is read only once the database is ready, and
// a status that cannot be read keeps the application locked, because an unreadable
// status says nothing about whether a password protects it.

import { session } from '$lib/storage';
import { loadAppLockStatus } from '$lib/stores/locks';
import { waitForDatabase } from './database_wait';

export const UNLOCKED_KEY = 'app_unlocked';

/** "unavailable": the database or the status could not be read; locked all the same. */
export type GateResult = 'unlocked' | 'locked' | 'unavailable';

export function markUnlocked(): void {
	session.set(UNLOCKED_KEY, '1');
}

export async function runLockGate(dbWait: () => Promise<boolean> = waitForDatabase): Promise<GateResult> {
	if (session.get(UNLOCKED_KEY) !== null) return 'unlocked';
	if (!(await dbWait())) return 'unavailable';
	const status = await loadAppLockStatus();
	if (status === null) return 'unavailable';
	if (status.has_password) return 'locked';
	markUnlocked();
	return 'unlocked';
}
