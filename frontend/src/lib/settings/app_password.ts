// app_password.ts - setting, changing and removing the application password.
//
// Once a password exists the back-end asks for the current one with every change, and
// checks it once: that check is the attempt that counts towards the lock-out.

import { errorMessage } from '$lib/commands';
import { setAppLock } from '$lib/stores/locks';
import { PASSWORD_REMOVED, PASSWORD_SET, newPasswordProblem, passwordFailureText } from './settings_rules';

export interface PasswordOutcome {
	error: string;
	success: string;
	/** Which fields to empty: all three after a new password, the current one after a removal. */
	clear: 'all' | 'current' | 'none';
}

const failed = (error: string): PasswordOutcome => ({ error, success: '', clear: 'none' });

export async function savePassword(hasPassword: boolean, current: string, password: string, confirmation: string): Promise<PasswordOutcome> {
	const problem = newPasswordProblem(password, confirmation);
	if (problem) return failed(problem);
	try {
		await setAppLock(password, hasPassword ? current : undefined);
		return { error: '', success: PASSWORD_SET, clear: 'all' };
	} catch (error) {
		return failed(passwordFailureText(errorMessage(error)));
	}
}

export async function removePassword(hasPassword: boolean, current: string): Promise<PasswordOutcome> {
	try {
		await setAppLock('', hasPassword ? current : undefined);
		return { error: '', success: PASSWORD_REMOVED, clear: 'current' };
	} catch (error) {
		return failed(passwordFailureText(errorMessage(error)));
	}
}
