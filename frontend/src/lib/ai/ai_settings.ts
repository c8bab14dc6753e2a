// ai_settings.ts - the fixed tables and rules of the AI settings tab.

import type { Provider } from '$lib/stores/provider_keys';

/** The address of a local Ollama server while none is set; the chat command's default too. */
export const DEFAULT_OLLAMA_URL = 'http://localhost:11434';
export const TEST_MESSAGE = 'Say "Connection successful" in one sentence.';
export const NO_KEY_ENTERED = 'No API key entered';
export const CUSTOM = 'custom';

export interface ProviderRow {
	id: Provider;
	labelKey: string;
	modelKey: string;
	defaultModel: string;
	colour: string;
}

export const providerRows: readonly ProviderRow[] = [
	{ id: 'claude', labelKey: 'settings.anthropic', modelKey: 'claude_model', defaultModel: 'claude-sonnet-5', colour: '--claude' },
	{ id: 'gemini', labelKey: 'settings.google', modelKey: 'gemini_model', defaultModel: 'gemini-3.5-flash', colour: '--gemini' },
	{ id: 'openai', labelKey: 'settings.openai', modelKey: 'openai_model', defaultModel: 'gpt-5.5', colour: '--openai' }
];

export const MODEL_CHOICES: Readonly<Record<Provider, readonly string[]>> = {
	claude: ['claude-fable-5', 'claude-opus-4-8', 'claude-sonnet-5', 'claude-haiku-4-5', CUSTOM],
	gemini: [
		'gemini-3.5-flash',
		'gemini-3.1-pro',
		'gemini-3-flash',
		'gemini-3.1-flash-lite',
		'gemini-2.5-pro',
		'gemini-2.5-flash',
		'gemini-2.5-flash-lite',
		'gemini-omni',
		CUSTOM
	],
	openai: ['gpt-5.6-sol', 'gpt-5.5-pro', 'gpt-5.5', 'gpt-5.5-instant', 'gpt-5.4-mini', 'gpt-4o', CUSTOM]
};

export interface ModelState {
	choice: string;
	custom: string;
	showCustom: boolean;
}

/** The model line as a stored setting loads it; an empty or failed read keeps the default. */
export function loadedModel(provider: Provider, stored: string | null | undefined, defaultModel: string): ModelState {
	const text = (stored ?? '').trim();
	if (!text) return { choice: defaultModel, custom: '', showCustom: false };
	if (text !== CUSTOM && MODEL_CHOICES[provider].includes(text)) return { choice: text, custom: '', showCustom: false };
	return { choice: CUSTOM, custom: text, showCustom: true };
}

/** The model a connection test asks for. */
export function modelForTest(state: ModelState): string {
	return state.choice === CUSTOM ? state.custom : state.choice;
}

/** A model's size as the Ollama drop-down shows it; "" for 0 or a missing size. */
export function formatModelSize(size: number | null | undefined): string {
	if (!size) return '';
	const gb = size / 1073741824;
	if (gb >= 1) return `${gb.toFixed(1)} GB`;
	return `${Math.round(size / 1048576)} MB`;
}
