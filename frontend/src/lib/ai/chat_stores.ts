// chat_stores.ts - the AI conversation of the editor page. It lives in memory for the
// whole run, across books and sections, and is never written anywhere.

import { writable } from 'svelte/store';
import type { ModelId } from './providers';

export type ChatMode = 'generate' | 'critique';

export interface ChatEntry {
	id: string;
	session_id: 'local';
	role: 'user' | 'assistant';
	model: string | null;
	mode: ChatMode;
	content: string;
	node_id: null;
	created_at: string;
	/** A question whose request failed: it stays in the panel but is not sent again. */
	failed?: true;
}

export const THINKING_ID = 'thinking';

export const messages = writable<ChatEntry[]>([]);
export const activeModel = writable<ModelId>('claude');
export const chatMode = writable<ChatMode>('generate');
export const isSending = writable<boolean>(false);
export const contextEnabled = writable<boolean>(true);
/** A finished prompt of an assist action, waiting for the chat panel to send it. */
export const assistPrompt = writable<string | null>(null);
