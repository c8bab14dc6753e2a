// providers.ts - the four AI providers of the chat and the challenge, and the one call
// that sends a conversation to the chosen one.

import { call, type CommandName } from '$lib/commands';
import type { ApiKeys } from '$lib/stores/provider_keys';

export type ModelId = 'claude' | 'gemini' | 'openai' | 'ollama';

export interface ChatMsg {
	role: string;
	content: string;
}

/** The provider buttons of both AI panels, in their order. */
export const modelButtons: ReadonlyArray<{ id: ModelId; labelKey: string | null; text: string }> = [
	{ id: 'claude', labelKey: 'challenge.models.claude', text: 'Claude' },
	{ id: 'gemini', labelKey: 'challenge.models.gemini', text: 'Gemini' },
	{ id: 'openai', labelKey: 'challenge.models.gpt4', text: 'GPT-4 / GPT-5' },
	{ id: 'ollama', labelKey: null, text: 'Ollama' }
];

/** The writer's key for a hosted provider; "" for Ollama, which needs none. */
export function keyFor(model: string, keys: ApiKeys): string {
	if (model === 'ollama') return '';
	if (model === 'claude') return keys.claude;
	if (model === 'gemini') return keys.gemini;
	return keys.openai;
}

/** Whether the provider is asked without a key. */
export function needsKey(model: string): boolean {
	return model !== 'ollama';
}

function commandOf(model: string): CommandName {
	if (model === 'claude') return 'chat_claude';
	if (model === 'gemini') return 'chat_gemini';
	if (model === 'ollama') return 'chat_ollama';
	return 'chat_openai';
}

/** One request to the provider; the reply text, or the command's error. */
export async function sendToProvider(model: string, apiKey: string, system: string, messages: ChatMsg[]): Promise<string> {
	const name = commandOf(model);
	if (name === 'chat_ollama') return call('chat_ollama', { system, messages });
	return call(name as 'chat_claude', { apiKey, system, messages });
}
