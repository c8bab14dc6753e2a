// database_wait.ts - waiting for the back-end's database at start.

import { call } from '$lib/commands';

export const DB_POLL_MS = 200;
export const DB_WAIT_MS = 30_000;

const sleep = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));

/**
 * Asks is_db_ready until it answers true or the time is up; true when the database
 * became ready. A failing call counts as "not yet".
 */
export async function waitForDatabase(timeoutMs = DB_WAIT_MS, intervalMs = DB_POLL_MS): Promise<boolean> {
	const start = Date.now();
	while (Date.now() - start < timeoutMs) {
		try {
			if (await call('is_db_ready')) return true;
		} catch {
			// The answer is "not ready" until the time is up.
		}
		await sleep(intervalMs);
	}
	return false;
}
