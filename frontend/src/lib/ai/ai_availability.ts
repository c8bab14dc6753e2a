// ai_availability.ts - whether the editor page may offer its AI features, and the hint
// shown when it may not.

import { writable } from 'svelte/store';
import { getSetting } from '$lib/stores/settings';
import type { ApiKeys } from '$lib/stores/provider_keys';

/** Whether the AI switch and the keys have been read at start; until then nothing is switched off. */
export const aiStateKnown = writable<boolean>(false);

/** Whether a local Ollama model has been chosen (the setting `ollama_model` is not blank). */
export const ollamaConfigured = writable<boolean>(false);

export const AI_OFF_HINT = 'Enable AI features in Settings to use this';
export const NO_KEYS_HINT = 'Configure API keys in Settings to use AI features';

export interface AiAvailability {
	usable: boolean;
	hint: string;
}

/**
 * AI is usable when it is switched on and some provider can be asked: a hosted
 * provider with a key, or a local Ollama model, which needs no key.
 */
export function aiAvailability(aiEnabled: boolean, keys: ApiKeys, ollamaReady: boolean): AiAvailability {
	if (!aiEnabled) return { usable: false, hint: AI_OFF_HINT };
	const anyKey = keys.claude !== '' || keys.gemini !== '' || keys.openai !== '';
	return anyKey || ollamaReady ? { usable: true, hint: '' } : { usable: false, hint: NO_KEYS_HINT };
}

/** Reads at start whether a local model is chosen; a failing read counts as none. */
export async function loadOllamaConfigured(): Promise<void> {
	try {
		ollamaConfigured.set(((await getSetting('ollama_model')) ?? '').trim() !== '');
	} catch {
		ollamaConfigured.set(false);
	}
}
