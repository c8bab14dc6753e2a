// shell.ts - the shell features the pages use: opener, file dialogs, version, zoom,
// full screen, restart, events to the page itself, self-update, and local files shown
// through the asset protocol.

import { call } from '$lib/commands';
import type { DialogOpenOptions, DialogSaveOptions, UpdateOffer } from '$lib/commands';
import { bridge } from './bridge';

/** Opens a web address in the user's browser (or in the named program). */
export function openUrl(url: string, withProgram?: string): Promise<null> {
	return call('plugin:opener|open_url', withProgram ? { url, with: withProgram } : { url });
}

/** The chosen path (or paths, with `multiple`), or null when the dialog was cancelled. */
export function openDialog(options: DialogOpenOptions): Promise<string | string[] | null> {
	return call('plugin:dialog|open', options);
}

export function saveDialog(options: DialogSaveOptions): Promise<string | null> {
	return call('plugin:dialog|save', options);
}

export function getAppVersion(): Promise<string> {
	return call('plugin:app|version');
}

export function setWebviewZoom(value: number): Promise<null> {
	return call('plugin:webview|set_webview_zoom', { value });
}

export function setFullscreen(value: boolean): Promise<null> {
	return call('plugin:window|set_fullscreen', { value });
}

export function restartApp(): Promise<null> {
	return call('plugin:process|restart');
}

/** Sends an event to this window's own listeners (the page and its layouts). */
export function emitEvent(event: string, payload?: unknown): Promise<null> {
	return call('plugin:event|emit', payload === undefined ? { event } : { event, payload });
}

/** The newer version the update service offers, or null (none, or no update key in this build). */
export function checkForUpdate(): Promise<UpdateOffer | null> {
	return call('plugin:updater|check');
}

export type DownloadEvent =
	| { event: 'Started'; data: { contentLength?: number } }
	| { event: 'Progress'; data: { chunkLength: number } }
	| { event: 'Finished' };

function asDownloadEvent(payload: unknown): DownloadEvent | null {
	if (typeof payload !== 'object' || payload === null) return null;
	const { event, data } = payload as { event?: unknown; data?: Record<string, unknown> };
	if (event === 'Finished') return { event };
	if (event === 'Started') {
		const length = data?.contentLength;
		return { event, data: typeof length === 'number' ? { contentLength: length } : {} };
	}
	if (event === 'Progress' && typeof data?.chunkLength === 'number') return { event, data: { chunkLength: data.chunkLength } };
	return null;
}

/** How long the events may trail the answer (a browser bridge delivers them on their own road). */
export const EVENTS_GRACE_MS = 5000;

/**
 * Downloads, verifies and installs `update`, handing its progress events to `onEvent`
 * in order. Resolves once it is installed and "Finished" was handed on; rejects with
 * the shell's reason, leaving the installed program as it was.
 */
export async function downloadAndInstall(update: UpdateOffer, onEvent: (event: DownloadEvent) => void): Promise<void> {
	const channel = `updater-download-${Date.now().toString(36)}-${Math.random().toString(36).slice(2)}`;
	let finished: () => void = () => {};
	const sawFinished = new Promise<void>((resolve) => (finished = resolve));
	const stop = await bridge().listen(channel, (payload) => {
		const event = asDownloadEvent(payload);
		if (!event) return;
		onEvent(event);
		if (event.event === 'Finished') finished();
	});
	try {
		await call('plugin:updater|download_and_install', { rid: update.rid, onEvent: channel });
		await Promise.race([sawFinished, new Promise<void>((resolve) => setTimeout(resolve, EVENTS_GRACE_MS))]);
	} finally {
		stop();
	}
}

/**
 * A local file as a URL the web view may load. Texts that already are URLs the page
 * can use (data:, asset:, http and https) are kept as they are.
 */
export function assetUrl(path: string): string {
	if (path.startsWith('data:') || path.startsWith('asset:') || path.startsWith('http')) return path;
	return `asset://localhost/${encodeURIComponent(path)}`;
}
