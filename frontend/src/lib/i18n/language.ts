// language.ts - choosing the interface language: at start and when the user picks one.

import { call } from '$lib/commands';
import { OS_LANGUAGES } from '$lib/config';
import { persistent } from '$lib/storage';
import { activeLanguage } from './active_language';
import { sendMenuLocale } from './menu_labels';

export const LANGUAGE_KEY = 'user_language';

/**
 * The language at start: the stored choice as it is (even one the operating-system
 * check would never pick), else the system's language when the table offers it at
 * first start, else English. A first choice is stored.
 */
export async function chooseStartLanguage(): Promise<string> {
	const stored = persistent.get(LANGUAGE_KEY);
	if (stored) {
		activeLanguage.set(stored);
		return stored;
	}
	let chosen = 'en';
	try {
		const system = await call('get_os_language');
		if ((OS_LANGUAGES as readonly string[]).includes(system)) chosen = system;
	} catch {
		// An unreadable system language starts the interface in English.
	}
	activeLanguage.set(chosen);
	persistent.set(LANGUAGE_KEY, chosen);
	return chosen;
}

/** The user's choice (settings page): takes effect at once, menu bar included. */
export function setLanguage(language: string): Promise<void> {
	activeLanguage.set(language);
	persistent.set(LANGUAGE_KEY, language);
	return sendMenuLocale();
}
