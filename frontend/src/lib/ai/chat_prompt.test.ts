import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { get } from 'svelte/store';
import { setBridge } from '$lib/shell/bridge';
import { installFakeShell, type FakeShell } from '$lib/testing/fake_shell';
import { currentBook } from '$lib/stores/books';
import { editorTextContent, editorTitle, selectedText } from '$lib/stores/open_document';
import { apiKeys } from '$lib/stores/provider_keys';
import { buildChatSystemPrompt, historyForRequest, type ChatContext } from './chat_prompt';
import { activeModel, chatMode, contextEnabled, isSending, messages, type ChatEntry } from './chat_stores';
import { sendChatMessage } from './chat_session';

const GEN = 'Help the author write and develop the argument. Be constructive.';
const CRIT =
	'Attack the argument. Find logical gaps, unsupported claims, inconsistencies. Do NOT agree. Do NOT invent references.';
const base: ChatContext = {
	language: 'en',
	masterContext: '',
	contextEnabled: true,
	sectionTitle: 'Opening',
	sectionText: '',
	chatMode: 'generate'
};

describe('buildChatSystemPrompt', () => {
	const cases: Array<[string, Partial<ChatContext>, string]> = [
		['no book: English', { language: null }, `This book is written in English. Respond in English unless asked otherwise.\n\n${GEN}`],
		['German book', { language: 'de' }, `This book is written in German. Respond in German unless asked otherwise.\n\n${GEN}`],
		[
			'Arabic adds the right-to-left sentence in the same part',
			{ language: 'ar' },
			`This book is written in Arabic. Respond in Arabic unless asked otherwise.\nThis is a right-to-left language.\n\n${GEN}`
		],
		['a code outside the table is its own name', { language: 'it' }, `This book is written in it. Respond in it unless asked otherwise.\n\n${GEN}`],
		[
			'master context and section while the context is on',
			{ masterContext: '  The thesis.  ', sectionText: 'Line one\nline two  ' },
			`This book is written in English. Respond in English unless asked otherwise.\n\nThe thesis.\n\nCURRENT SECTION: "Opening"\nContent:\nLine one\nline two  \n\n${GEN}`
		],
		[
			'context off sends neither',
			{ masterContext: 'The thesis.', sectionText: 'Text', contextEnabled: false },
			`This book is written in English. Respond in English unless asked otherwise.\n\n${GEN}`
		],
		[
			'an empty section has no section part; a blank master context none either',
			{ masterContext: '   ', sectionText: '' },
			`This book is written in English. Respond in English unless asked otherwise.\n\n${GEN}`
		],
		['critique mode', { chatMode: 'critique' }, `This book is written in English. Respond in English unless asked otherwise.\n\n${CRIT}`]
	];
	it.each(cases)('%s', (_name, change, expected) => {
		expect(buildChatSystemPrompt({ ...base, ...change })).toBe(expected);
	});
});

function entry(i: number, role: ChatEntry['role'], id = `id-${i}`): ChatEntry {
	return { id, session_id: 'local', role, model: null, mode: 'generate', content: `m${i}`, node_id: null, created_at: '' };
}

describe('historyForRequest', () => {
	it('keeps the last 12 turns without the placeholder', () => {
		const list = Array.from({ length: 40 }, (_, i) => entry(i, i % 2 ? 'assistant' : 'user'));
		list.push(entry(40, 'user'), entry(41, 'assistant', 'thinking'));
		const history = historyForRequest(list);
		expect(history).toHaveLength(12);
		expect(history.at(-1)).toEqual({ role: 'user', content: 'm40' });
		expect(history[0]).toEqual({ role: 'assistant', content: 'm29' });
	});
});

describe('sendChatMessage', () => {
	let shell: FakeShell;
	let input: string;
	let error: string | null;
	const ui = { setInput: (v: string) => (input = v), setError: (v: string | null) => (error = v) };

	beforeEach(() => {
		shell = installFakeShell();
		shell.on('get_analytics_enabled', false);
		messages.set([]);
		activeModel.set('claude');
		chatMode.set('generate');
		contextEnabled.set(true);
		isSending.set(false);
		apiKeys.set({ claude: '', gemini: '', openai: '' });
		currentBook.set({ id: 'b', language: 'fr', master_context: 'Thèse' } as never);
		editorTitle.set('Un');
		editorTextContent.set('Texte.');
		selectedText.set('');
		input = '';
		error = null;
	});
	afterEach(() => setBridge(null));

	it('without a key for the hosted provider says so and sends nothing', async () => {
		input = 'Why?';
		await sendChatMessage(input, ui);
		expect(error).toBe('No API key set for claude — add it in Settings.');
		expect(get(messages)).toEqual([]);
		expect(input).toBe('Why?');
		expect(shell.calls).toEqual([]);
	});

	it('sends Ollama only the system text and the history, and shows the answer', async () => {
		activeModel.set('ollama');
		chatMode.set('critique');
		shell.on('chat_ollama', () => 'An answer <b>as text</b>');
		for (let i = 0; i < 20; i++) {
			await sendChatMessage(`q${i}`, ui);
		}
		const sent = shell.callsOf('chat_ollama');
		expect(sent).toHaveLength(20);
		expect(Object.keys(sent[19]).sort()).toEqual(['messages', 'system']);
		const last = sent[19].messages as Array<{ role: string; content: string }>;
		expect(last).toHaveLength(12);
		expect(last.at(-1)).toEqual({ role: 'user', content: 'q19' });
		expect(last.at(-2)).toEqual({ role: 'assistant', content: 'An answer <b>as text</b>' });
		expect(sent[0].system).toBe(
			`This book is written in French. Respond in French unless asked otherwise.\n\nThèse\n\nCURRENT SECTION: "Un"\nContent:\nTexte.\n\n${CRIT}`
		);
		const list = get(messages);
		expect(list).toHaveLength(40);
		expect(list.at(-1)).toMatchObject({ role: 'assistant', model: 'ollama', mode: 'critique', session_id: 'local', node_id: null });
		expect(list.at(-1)?.id).not.toBe('thinking');
		expect(list.at(-2)).toMatchObject({ role: 'user', model: null, content: 'q19' });
		expect(get(isSending)).toBe(false);
		expect(input).toBe('');
	});

	it('puts the selection before the question and hands the key to the chosen provider', async () => {
		activeModel.set('openai');
		apiKeys.set({ claude: '', gemini: '', openai: 'sk-o' });
		selectedText.set('A chosen passage');
		shell.on('chat_openai', () => 'ok');
		await sendChatMessage('  Is this clear?  ', ui);
		const [args] = shell.callsOf('chat_openai');
		expect(args.apiKey).toBe('sk-o');
		expect(args.messages).toEqual([{ role: 'user', content: '[Selected]:\n"A chosen passage"\n\nIs this clear?' }]);
		expect(get(selectedText)).toBe('A chosen passage');
	});

	it('a failed request keeps the question, drops the placeholder and shows the text', async () => {
		activeModel.set('gemini');
		apiKeys.set({ claude: '', gemini: 'g', openai: '' });
		let fail = true;
		shell.on('chat_gemini', () => {
			if (fail) throw 'Invalid API key';
			return 'Hi';
		});
		await sendChatMessage('Hello', ui);
		expect(get(messages).map((e) => [e.role, e.content])).toEqual([['user', 'Hello']]);
		expect(error).toBe('Invalid API key');
		expect(get(isSending)).toBe(false);

		// The failed question is not sent again with the next one.
		fail = false;
		await sendChatMessage('Hello again', ui);
		expect(shell.callsOf('chat_gemini')[1].messages).toEqual([{ role: 'user', content: 'Hello again' }]);
		expect(get(messages).map((e) => [e.role, e.content, e.failed ?? false])).toEqual([
			['user', 'Hello', true],
			['user', 'Hello again', false],
			['assistant', 'Hi', false]
		]);
		expect(error).toBeNull();
	});

	it('sends nothing while a request is under way or for a blank input', async () => {
		activeModel.set('ollama');
		isSending.set(true);
		input = 'Later';
		await sendChatMessage(input, ui);
		isSending.set(false);
		await sendChatMessage('   ', ui);
		expect(shell.calls).toEqual([]);
		expect(input).toBe('Later');
	});
});
