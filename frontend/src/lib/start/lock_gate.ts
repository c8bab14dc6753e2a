// lock_gate.ts - the application lock at start.
//
// The back-end holds the lock: it knows whether the password was given in this run, so
// a document loaded again in the same run asks nothing more, and a restart asks again.
// The gate fails closed: the status is read only once the database is ready, and a
// status that cannot be read keeps the application locked, because an unreadable status
// says nothing about whether a password protects it.

import { loadAppLockStatus } from '$lib/stores/locks';
import { waitForDatabase } from './database_wait';

/** "unavailable": the database or the status could not be read; locked all the same. */
export type GateResult = 'unlocked' | 'locked' | 'unavailable';

export async function runLockGate(dbWait: () => Promise<boolean> = waitForDatabase): Promise<GateResult> {
	if (!(await dbWait())) return 'unavailable';
	const status = await loadAppLockStatus();
	if (status === null) return 'unavailable';
	return status.locked ? 'locked' : 'unlocked';
}
