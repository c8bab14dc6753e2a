// active_language.ts - the current interface language and the label function bound to it.

import { derived, get, writable } from 'svelte/store';
import { translate, type LabelParams } from './translate';

export const activeLanguage = writable<string>('en');

/** The label function of the current language; every text re-renders when it changes. */
export const t = derived(
	activeLanguage,
	(language) => (key: string, params?: LabelParams) => translate(language, key, params)
);

/** The label function's current value, for code outside a component. */
export function tr(key: string, params?: LabelParams): string {
	return get(t)(key, params);
}
