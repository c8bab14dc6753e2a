// chat_session.ts - one question of the chat panel, from the input to the answer.

import { get } from 'svelte/store';
import { errorMessage } from '$lib/commands';
import { newUuid, nowIso } from '$lib/ids';
import { currentBook } from '$lib/stores/books';
import { editorTextContent, editorTitle, flushEditorDocument, selectedText } from '$lib/stores/open_document';
import { apiKeys } from '$lib/stores/provider_keys';
import { tr } from '$lib/i18n';
import { postUsageEvent } from '$lib/usage';
import { activeModel, chatMode, contextEnabled, isSending, messages, THINKING_ID, type ChatEntry } from './chat_stores';
import { buildChatSystemPrompt, historyForRequest, questionWithSelection } from './chat_prompt';
import { keyFor, needsKey, sendToProvider } from './providers';

/** The panel's own state that a send changes: its input text and its error text. */
export interface ChatInputState {
	setInput(text: string): void;
	setError(text: string | null): void;
}

function entry(role: ChatEntry['role'], model: string | null, content: string, id = newUuid()): ChatEntry {
	return { id, session_id: 'local', role, model, mode: get(chatMode), content, node_id: null, created_at: nowIso() };
}

export async function sendChatMessage(input: string, ui: ChatInputState): Promise<void> {
	if (get(isSending) || !input.trim()) return;
	ui.setError(null);
	const model = get(activeModel);
	const apiKey = keyFor(model, get(apiKeys));
	if (needsKey(model) && !apiKey) {
		ui.setError(tr('chat.no_api_key', { model }));
		return;
	}
	const question = entry('user', null, questionWithSelection(input.trim(), get(selectedText)));
	messages.update((list) => [...list, question]);
	ui.setInput('');
	isSending.set(true);
	messages.update((list) => [...list, entry('assistant', model, '...', THINKING_ID)]);

	const book = get(currentBook);
	flushEditorDocument();
	const system = buildChatSystemPrompt({
		language: book?.language,
		masterContext: book?.master_context,
		contextEnabled: get(contextEnabled),
		sectionTitle: get(editorTitle),
		sectionText: get(editorTextContent),
		chatMode: get(chatMode)
	});
	const history = historyForRequest(get(messages));
	const mode = get(chatMode);
	try {
		const reply = await sendToProvider(model, apiKey, system, history);
		messages.update((list) =>
			list.map((e) => (e.id === THINKING_ID ? { ...e, id: newUuid(), content: reply } : e))
		);
		void postUsageEvent('ai_request', { model, mode });
	} catch (error) {
		// The question stays in the panel, marked, and travels with no later request.
		messages.update((list) =>
			list.filter((e) => e.id !== THINKING_ID).map((e) => (e.id === question.id ? { ...e, failed: true as const } : e))
		);
		ui.setError(errorMessage(error));
	} finally {
		isSending.set(false);
	}
}
