// settings.ts - the writer's settings as the back-end keeps them (key and text value).

import { call } from '$lib/commands';

/** The setting's text, or null when it has none; failures reach the caller. */
export function getSetting(key: string): Promise<string | null> {
	return call('get_setting', { key });
}

export async function saveSetting(key: string, value: string): Promise<void> {
	await call('save_setting', { key, value });
}

/** A flag stored as "1"/"0"; a missing flag counts as "0" and a failing read as false. */
export async function readFlag(key: string): Promise<boolean> {
	try {
		return ((await getSetting(key)) ?? '0') !== '0';
	} catch {
		return false;
	}
}

/** Saves without waiting; the store already holds the value, so a failure is dropped. */
export function saveQuietly(key: string, value: string): void {
	saveSetting(key, value).catch(() => {});
}
