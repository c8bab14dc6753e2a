// shell.ts - the shell features the pages use: opener, file dialogs, version, zoom,
// full screen, restart, and local files shown through the asset protocol.

import { call } from '$lib/commands';
import type { DialogOpenOptions, DialogSaveOptions } from '$lib/commands';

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

/**
 * A local file as a URL the web view may load. Texts that already are URLs the page
 * can use (data:, asset:, http and https) are kept as they are.
 */
export function assetUrl(path: string): string {
	if (path.startsWith('data:') || path.startsWith('asset:') || path.startsWith('http')) return path;
	return `asset://localhost/${encodeURIComponent(path)}`;
}
