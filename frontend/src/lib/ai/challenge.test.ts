import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { get } from 'svelte/store';
import { setBridge } from '$lib/shell/bridge';
import { installFakeShell, type FakeShell } from '$lib/testing/fake_shell';
import { currentBook } from '$lib/stores/books';
import { editorTextContent } from '$lib/stores/open_document';
import { apiKeys } from '$lib/stores/provider_keys';
import {
	aggLevel,
	aiHighlights,
	buildChallengePrompt,
	buildChallengeSystem,
	challengeIssues,
	issueBadge,
	parseChallengeReply,
	PulseTally,
	withAlpha
} from './challenge';
import { dismissIssue, fixIssueWithAi, runChallengeAnalysis } from './challenge_session';
import { activeModel } from './chat_stores';

const issue = (n: number, extra: Record<string, unknown> = {}) => ({ type: 'weak_claim', quote: `q${n}`, issue: `i${n}`, ...extra });
let counter = 0;
const ids = () => `id${counter++}`;

describe('parseChallengeReply', () => {
	beforeEach(() => (counter = 0));

	it('reads the array between prose and keeps at most five complete issues', () => {
		const list = [issue(1), { type: 'repetition', issue: 'no quote' }, ...[2, 3, 4, 5, 6, 7, 8].map((n) => issue(n))];
		const parsed = parseChallengeReply(`Here you go:\n${JSON.stringify(list)}\nHope it helps.`, ids);
		expect(parsed.map((i) => i.quote)).toEqual(['q1', 'q2', 'q3', 'q4', 'q5']);
		expect(parsed[0]).toEqual({ id: 'id0', type: 'weak_claim', quote: 'q1', issue: 'i1', suggestion: '' });
	});

	it.each([
		['no bracket at all', 'I found no issues.', 'No JSON array in response'],
		['a closing bracket before the opening one', '] then [', 'No JSON array in response']
	])('%s', (_name, reply, text) => {
		expect(() => parseChallengeReply(reply, ids)).toThrow(text);
	});

	it('an array that is not JSON fails as a parse error', () => {
		expect(() => parseChallengeReply('[{type: weak}]', ids)).toThrow();
	});
});

describe('prompts', () => {
	it('the analysis prompt carries the level, the format, the text and the master context', () => {
		expect(buildChallengePrompt('light', 'The text.', '  Thesis  ')).toBe(
			'Analyze this text and return ONLY a valid JSON array of issues. No prose, no markdown fences.\n' +
				'Be lenient. Report only the most obvious, clear-cut issues. Limit to 3 issues.\n\n' +
				'Categories: weak_claim, missing_justification, repetition, contradiction, vague_statement\n\n' +
				'Format:\n[{"type":"weak_claim","quote":"exact sentence from text","issue":"specific problem","suggestion":"what would make it stronger"}]\n\n' +
				'Text to analyze:\nThe text.\n\nMaster context (book thesis):\nThesis'
		);
		expect(buildChallengePrompt('brutal', 'T', '')).not.toContain('Master context');
	});

	it('the system text names the language without the right-to-left sentence', () => {
		expect(buildChallengeSystem('ar').split('\n')[0]).toBe('This book is written in Arabic. Respond in Arabic.');
		expect(buildChallengeSystem(null).split('\n')[0]).toBe('This book is written in English. Respond in English.');
	});

	it.each([
		['contradiction', 'challenge.types.contradiction', '#c85c5c'],
		['style', null, '#888']
	])('badge of %s', (type, key, colour) => {
		expect(issueBadge(type)).toEqual({ labelKey: key, colour });
	});

	it('colours get their alpha byte in the long form', () => {
		expect(withAlpha('#888', '20')).toBe('#88888820');
		expect(withAlpha('#c85c5c', '20')).toBe('#c85c5c20');
	});
});

describe('PulseTally', () => {
	afterEach(() => vi.useRealTimers());

	it('pulses 5 s after 300 added words; typing restarts the wait; decreases do not count', () => {
		vi.useFakeTimers();
		const pulse: boolean[] = [];
		const tally = new PulseTally((on) => pulse.push(on));
		tally.seen(450);
		vi.advanceTimersByTime(4999);
		expect(pulse.at(-1)).toBe(false);
		vi.advanceTimersByTime(1);
		expect(pulse.at(-1)).toBe(true);
		tally.seen(451);
		expect(pulse.at(-1)).toBe(false);
		vi.advanceTimersByTime(5000);
		expect(pulse.at(-1)).toBe(true);

		tally.analysed();
		tally.seen(351);
		tally.seen(451);
		expect(tally.wordsAdded).toBe(100);
		vi.advanceTimersByTime(10000);
		expect(pulse.at(-1)).toBe(false);
	});
});

describe('the analysis road', () => {
	let shell: FakeShell;
	const hooks = { alert: vi.fn(), started: vi.fn(), succeeded: vi.fn() };

	beforeEach(() => {
		shell = installFakeShell();
		activeModel.set('claude');
		aggLevel.set('standard');
		apiKeys.set({ claude: 'sk-c', gemini: '', openai: '' });
		currentBook.set({ id: 'b', language: 'en', master_context: '' } as never);
		editorTextContent.set('  Some argument.  ');
		challengeIssues.set([]);
		aiHighlights.set([{ quote: 'old', type: 'repetition' }]);
		vi.clearAllMocks();
	});
	afterEach(() => setBridge(null));

	it('without a key alerts and sends nothing', async () => {
		apiKeys.set({ claude: '', gemini: '', openai: '' });
		await runChallengeAnalysis(hooks);
		expect(hooks.alert).toHaveBeenCalledWith('No API key for claude');
		expect(shell.calls).toEqual([]);
	});

	it('sends one user turn, shows the issues and underlines their quotes; dismissing updates both', async () => {
		shell.on('chat_claude', () => JSON.stringify([issue(1), issue(2, { type: 'contradiction' }), issue(3)]));
		await runChallengeAnalysis(hooks);
		const [args] = shell.callsOf('chat_claude');
		expect(args.apiKey).toBe('sk-c');
		expect((args.messages as unknown[]).length).toBe(1);
		expect((args.messages as Array<{ content: string }>)[0].content).toContain('Text to analyze:\nSome argument.');
		expect(get(challengeIssues)).toHaveLength(3);
		expect(hooks.succeeded).toHaveBeenCalled();
		dismissIssue(get(challengeIssues)[1].id);
		expect(get(aiHighlights)).toEqual([
			{ quote: 'q1', type: 'weak_claim' },
			{ quote: 'q3', type: 'weak_claim' }
		]);
	});

	it('a failed analysis shows one card and keeps the previous underlines', async () => {
		shell.on('chat_claude', () => 'Sorry, no issues.');
		await runChallengeAnalysis(hooks);
		expect(get(challengeIssues)).toEqual([
			{ id: 'err', type: 'weak_claim', quote: '', issue: 'Analysis failed: No JSON array in response', suggestion: '' }
		]);
		expect(get(aiHighlights)).toEqual([{ quote: 'old', type: 'repetition' }]);
		expect(hooks.succeeded).not.toHaveBeenCalled();
	});

	it('a fix is the trimmed reply, or "Error: " with the failure', async () => {
		shell.on('chat_claude', () => '  Better passage.\n');
		const one = { id: 'x', type: 'weak_claim', quote: 'Q', issue: 'I', suggestion: 'S' };
		expect(await fixIssueWithAi(one)).toBe('Better passage.');
		expect(shell.callsOf('chat_claude')[0].system).toBe(
			'You are a precise editor. Rewrite only what is asked. Return only the new passage.'
		);
		shell.on('chat_claude', () => {
			throw 'Rate limited';
		});
		expect(await fixIssueWithAi(one)).toBe('Error: Rate limited');
		apiKeys.set({ claude: '', gemini: '', openai: '' });
		expect(await fixIssueWithAi(one)).toBeNull();
	});
});
