// provider_keys.ts - the AI provider keys, kept in the system's protected per-user
// store, never in web storage or the database.

import { writable } from 'svelte/store';
import { call, errorMessage } from '$lib/commands';

export const providers = ['claude', 'gemini', 'openai'] as const;
export type Provider = (typeof providers)[number];
export type ApiKeys = Record<Provider, string>;

export const apiKeys = writable<ApiKeys>({ claude: '', gemini: '', openai: '' });

/**
 * Why the protected store could not be read or written, or null while it works. Without
 * it keys cannot be kept at all: they are never put anywhere else instead.
 */
export const keyStoreProblem = writable<string | null>(null);

export function providerKeyEntry(provider: Provider): string {
	return `fv_key_${provider}`;
}

/** Reads every provider's entry in turn; an absent or unreadable entry stays "". */
export async function loadApiKeys(): Promise<void> {
	for (const provider of providers) {
		let value: string | null = null;
		try {
			value = await call('read_provider_key', { name: providerKeyEntry(provider) });
		} catch (error) {
			// A store that cannot be read leaves the key unset for this run.
			keyStoreProblem.set(errorMessage(error));
		}
		if (value) apiKeys.update((keys) => ({ ...keys, [provider]: value }));
	}
}

/** Writes a non-empty key; an empty one removes the entry. */
export async function setApiKey(provider: Provider, key: string): Promise<void> {
	const name = providerKeyEntry(provider);
	try {
		if (key) await call('write_provider_key', { name, value: key });
		else await call('remove_provider_key', { name });
		keyStoreProblem.set(null);
	} catch (error) {
		keyStoreProblem.set(errorMessage(error));
		throw error;
	}
}
