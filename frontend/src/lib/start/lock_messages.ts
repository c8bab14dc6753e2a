// lock_messages.ts - what the lock screen says after a failed unlock.

import type { UnlockResult } from '$lib/commands';

/** Consecutive failures before the back-end starts a lock-out. */
export const MAX_FAILURES = 5;
/** From this many failures on, the message counts the attempts left. */
export const WARN_FROM_FAILURES = 3;

export function lockedOutMessage(seconds: number): string {
	return `Too many attempts. Locked for ${seconds}s.`;
}

export function unlockFailureMessage(result: UnlockResult): string {
	if (result.lockout_remaining_secs > 0) return lockedOutMessage(result.lockout_remaining_secs);
	let message = 'Incorrect password. ';
	if (result.failures >= WARN_FROM_FAILURES) {
		const left = MAX_FAILURES - result.failures;
		message += `${left} attempt${left === 1 ? '' : 's'} remaining.`;
	}
	return message;
}
