// active_language.ts - the current interface language and the label function bound to it.

import { derived, get, writable } from 'svelte/store';
import { translate, withPlatformKeys, type LabelParams } from './translate';

export const activeLanguage = writable<string>('en');

function onMac(): boolean {
	try {
		return /mac/i.test(navigator.platform);
	} catch {
		return false;
	}
}

const MAC = typeof navigator !== 'undefined' && onMac();

/** A text with the key names of this keyboard ("Cmd+S" reads "Ctrl+S" but on a Mac). */
export function keyNames(text: string): string {
	return withPlatformKeys(text, MAC);
}

/** The label function of the current language; every text re-renders when it changes. */
export const t = derived(
	activeLanguage,
	(language) => (key: string, params?: LabelParams) => keyNames(translate(language, key, params))
);

/** The label function's current value, for code outside a component. */
export function tr(key: string, params?: LabelParams): string {
	return get(t)(key, params);
}
