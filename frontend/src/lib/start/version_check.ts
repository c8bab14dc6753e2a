// version_check.ts - whether to show the release notes of this version.

import { getAppVersion } from '$lib/shell/shell';
import { getSetting, saveSetting } from '$lib/stores/settings';

export const LAST_SEEN_VERSION = 'last_seen_version';

/**
 * The version whose release notes to show, or null. A first installation stores its
 * version and shows nothing; only "Got it!" in the dialog stores a later one.
 */
export async function versionToAnnounce(): Promise<string | null> {
	try {
		const current = await getAppVersion();
		const seen = await getSetting(LAST_SEEN_VERSION);
		if (seen === null) {
			await saveSetting(LAST_SEEN_VERSION, current);
			return null;
		}
		return seen === current ? null : current;
	} catch (error) {
		console.error('Failed to check app version or get_setting:', error);
		return null;
	}
}

export async function acknowledgeVersion(version: string): Promise<void> {
	try {
		await saveSetting(LAST_SEEN_VERSION, version);
	} catch (error) {
		console.error('Failed to save last seen version', error);
	}
}
