// chat_prompt.ts - what the chat panel sends: the system text and the history.

import { bookLanguageCode, languageName } from './languages';
import { THINKING_ID, type ChatEntry, type ChatMode } from './chat_stores';
import type { ChatMsg } from './providers';

/** How many turns of the history travel with a request, the new question included. */
export const HISTORY_TURNS = 12;

export const GENERATE_INSTRUCTION = 'Help the author write and develop the argument. Be constructive.';
export const CRITIQUE_INSTRUCTION =
	'Attack the argument. Find logical gaps, unsupported claims, inconsistencies. Do NOT agree. Do NOT invent references.';

export interface ChatContext {
	language: string | null | undefined;
	masterContext: string | null | undefined;
	contextEnabled: boolean;
	sectionTitle: string;
	sectionText: string;
	chatMode: ChatMode;
}

export function buildChatSystemPrompt(context: ChatContext): string {
	const name = languageName(bookLanguageCode(context.language));
	let language = `This book is written in ${name}. Respond in ${name} unless asked otherwise.`;
	if (bookLanguageCode(context.language) === 'ar') language += '\nThis is a right-to-left language.';
	const parts = [language];
	const master = (context.masterContext ?? '').trim();
	if (context.contextEnabled && master) parts.push(master);
	if (context.contextEnabled && context.sectionText)
		parts.push(`CURRENT SECTION: "${context.sectionTitle}"\nContent:\n${context.sectionText}`);
	parts.push(context.chatMode === 'generate' ? GENERATE_INSTRUCTION : CRITIQUE_INSTRUCTION);
	return parts.join('\n\n');
}

/** The question as sent: the selection, when there is one, goes first. */
export function questionWithSelection(question: string, selection: string): string {
	return selection ? `[Selected]:\n"${selection}"\n\n${question}` : question;
}

/**
 * The last turns of the history, as the providers take them: without the waiting
 * placeholder and without questions that failed, which never got an answer (sent again,
 * they would stand as two questions in a row, which some providers refuse).
 */
export function historyForRequest(entries: readonly ChatEntry[]): ChatMsg[] {
	return entries
		.filter((e) => (e.role === 'user' || e.role === 'assistant') && e.id !== THINKING_ID && !e.failed)
		.slice(-HISTORY_TURNS)
		.map((e) => ({ role: e.role, content: e.content }));
}
