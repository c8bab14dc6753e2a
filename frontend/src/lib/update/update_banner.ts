// update_banner.ts - when to ask for a newer version, and the banner's road from the offer
// to the restart.
//
//   idle --check finds an update--> available --Update Now--> downloading
//   downloading --Finished--> ready --Install & Restart--> installing --> restart
//   downloading --failure--> refused: the banner says why, once, and offers that update
//   no more (a refused package is refused again: downloading it anew would change nothing)
// Dismissing hides the banner in "available", "ready" and "refused" without changing the
// state; since the hourly check runs only in "idle", a dismissed or refused update waits
// for the next start.

import { get, writable, type Readable } from 'svelte/store';
import { errorMessage, type UpdateOffer } from '$lib/commands';
import { CHANGELOG_PAGE_URL } from '$lib/config';
import { FORCE_SAVE_EVENT } from '$lib/start/root_start';
import { checkForUpdate, downloadAndInstall, emitEvent, openUrl, restartApp, type DownloadEvent } from '$lib/shell/shell';

export type UpdateState = 'idle' | 'available' | 'downloading' | 'ready' | 'refused' | 'installing';

export interface UpdateBanner {
	state: UpdateState;
	dismissed: boolean;
	version: string;
	percent: number; // 0..100
	downloaded: number; // bytes
	/** Why the update was not installed (state "refused"). */
	refusal: string;
}

/** What one check found, for a caller that shows it (the settings' Check for updates). */
export type CheckOutcome = { kind: 'none' } | { kind: 'offered'; version: string } | { kind: 'failed'; reason: string };

/** The updater's answer in a build without an update key: it cannot check at all. */
export const NO_SELF_UPDATE = 'This build does not update itself: it was made without an update key';

export const FIRST_CHECK_MS = 3000;
export const CHECK_EVERY_MS = 3_600_000;
export const RESTART_AFTER_MS = 1000;

/** What the banner needs of the shell; tests hand in their own. */
export interface UpdaterShell {
	check(): Promise<UpdateOffer | null>;
	downloadAndInstall(update: UpdateOffer, onEvent: (event: DownloadEvent) => void): Promise<void>;
	emit(event: string): Promise<unknown>;
	restart(): Promise<unknown>;
	openUrl(url: string): Promise<unknown>;
}

const realShell: UpdaterShell = {
	check: checkForUpdate,
	downloadAndInstall,
	emit: (event) => emitEvent(event),
	restart: restartApp,
	openUrl: (url) => openUrl(url)
};

/** "12.3MB": the downloaded bytes in mebibytes with one decimal. */
export function formatDownloaded(bytes: number): string {
	return `${(bytes / 1_048_576).toFixed(1)}MB`;
}

/** Shown while not dismissed and neither idle nor installing. */
export function bannerVisible(banner: UpdateBanner): boolean {
	return !banner.dismissed && banner.state !== 'idle' && banner.state !== 'installing';
}

export interface UpdateController {
	banner: Readable<UpdateBanner>;
	/** Schedules the first check and the hourly ones. */
	start(): void;
	/** Clears the timers (the root layout ends). */
	stop(): void;
	/** Asks the updater; an offer shows in the banner, a failure only in the answer. */
	check(): Promise<CheckOutcome>;
	updateNow(): Promise<void>;
	dismiss(): void;
	installAndRestart(): Promise<void>;
	openReleaseNotes(): void;
}

let shared: UpdateController | null = null;

/** The one controller of the window: the root layout's banner and the settings' check share it. */
export function windowUpdates(): UpdateController {
	shared ??= createUpdateController();
	return shared;
}

export function createUpdateController(shell: UpdaterShell = realShell): UpdateController {
	const banner = writable<UpdateBanner>({
		state: 'idle',
		dismissed: false,
		version: '',
		percent: 0,
		downloaded: 0,
		refusal: ''
	});
	let offer: UpdateOffer | null = null;
	let first: ReturnType<typeof setTimeout> | undefined;
	let hourly: ReturnType<typeof setInterval> | undefined;

	async function check(): Promise<CheckOutcome> {
		let found: UpdateOffer | null;
		try {
			found = await shell.check();
		} catch (error) {
			// The banner says nothing of a failed check; the caller may.
			return { kind: 'failed', reason: errorMessage(error) };
		}
		if (!found?.available) return { kind: 'none' };
		// An offer under way (downloading, ready) or refused in this run stays as it is; a
		// refused one is no offer: the caller is told why it was not installed.
		const current = get(banner);
		if (current.state === 'refused') return { kind: 'failed', reason: current.refusal };
		if (current.state !== 'idle' && current.state !== 'available') {
			// The banner that installs it shows again, should "Later" have hidden it.
			banner.update((b) => ({ ...b, dismissed: false }));
			return { kind: 'offered', version: current.version };
		}
		offer = found;
		banner.update((b) => ({ ...b, state: 'available', version: found.version, dismissed: false }));
		return { kind: 'offered', version: found.version };
	}

	async function updateNow(): Promise<void> {
		if (!offer || get(banner).state !== 'available') return;
		let total = 0;
		banner.update((b) => ({ ...b, state: 'downloading', percent: 0, downloaded: 0 }));
		const onEvent = (event: DownloadEvent) => {
			if (event.event === 'Started') {
				total = event.data.contentLength ?? 0;
			} else if (event.event === 'Progress') {
				banner.update((b) => {
					const downloaded = b.downloaded + event.data.chunkLength;
					const percent = total > 0 ? Math.min(100, Math.round((downloaded / total) * 100)) : 0;
					return { ...b, downloaded, percent };
				});
			} else {
				banner.update((b) => ({ ...b, state: 'ready' }));
			}
		};
		try {
			await shell.downloadAndInstall(offer, onEvent);
			// Installed: "Finished" may only trail the answer, the state is ready either way.
			banner.update((b) => (b.state === 'downloading' ? { ...b, state: 'ready' } : b));
		} catch (error) {
			offer = null;
			banner.update((b) => ({ ...b, state: 'refused', refusal: errorMessage(error), dismissed: false }));
		}
	}

	async function installAndRestart(): Promise<void> {
		banner.update((b) => ({ ...b, state: 'installing' }));
		// The open document is saved on this event; the restart does not wait for the save.
		shell.emit(FORCE_SAVE_EVENT).catch(() => {});
		await new Promise((resolve) => setTimeout(resolve, RESTART_AFTER_MS));
		await shell.restart().catch(() => {});
	}

	return {
		banner: { subscribe: banner.subscribe },
		start() {
			first = setTimeout(() => void check(), FIRST_CHECK_MS);
			hourly = setInterval(() => {
				if (get(banner).state === 'idle') void check();
			}, CHECK_EVERY_MS);
		},
		stop() {
			clearTimeout(first);
			clearInterval(hourly);
		},
		check,
		updateNow,
		dismiss: () => banner.update((b) => ({ ...b, dismissed: true })),
		installAndRestart,
		openReleaseNotes: () => void shell.openUrl(CHANGELOG_PAGE_URL).catch(() => {})
	};
}
