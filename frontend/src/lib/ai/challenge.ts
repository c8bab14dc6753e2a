// challenge.ts - the argument challenge: its prompts, the reading of the model's issue
// list, and the word tally behind the Analyze reminder.

import { writable } from 'svelte/store';
import type { AiHighlight } from '$lib/editor/extensions/decorations';
import { newUuid } from '$lib/ids';
import { bookLanguageCode, languageName } from './languages';

export type AggLevel = 'light' | 'standard' | 'brutal';

export interface ChallengeIssue {
	id: string;
	type: string;
	quote: string;
	issue: string;
	suggestion?: string;
}

export const aggLevel = writable<AggLevel>('standard');
export const challengeIssues = writable<ChallengeIssue[]>([]);
export const isAnalyzing = writable<boolean>(false);
/** The quotes of the issues, marked in the editor's text. */
export const aiHighlights = writable<AiHighlight[]>([]);

export const aggLevels: readonly AggLevel[] = ['light', 'standard', 'brutal'];

export const strictnessInstructions: Readonly<Record<AggLevel, string>> = {
	light: 'Be lenient. Report only the most obvious, clear-cut issues. Limit to 3 issues.',
	standard: 'Identify significant logical gaps and repetition. Limit to 5 issues.',
	brutal: 'Be ruthless. Challenge every assumption. Catch small details and vague language. 5 issues.'
};

export const issueTypeColours: Readonly<Record<string, string>> = {
	weak_claim: '#c8a96e',
	missing_justification: '#5c8fb8',
	repetition: '#888',
	contradiction: '#c85c5c',
	vague_statement: '#c8a96e'
};

/** The badge of an issue type: its label key (null for a type outside the table) and colour. */
export function issueBadge(type: string): { labelKey: string | null; colour: string } {
	if (Object.hasOwn(issueTypeColours, type)) return { labelKey: `challenge.types.${type}`, colour: issueTypeColours[type] };
	return { labelKey: null, colour: '#888' };
}

export const MAX_ISSUES = 5;
export const NO_ARRAY_TEXT = 'No JSON array in response';
export const FIX_SYSTEM = 'You are a precise editor. Rewrite only what is asked. Return only the new passage.';

const FORMAT_EXAMPLE = JSON.stringify([
	{ type: 'weak_claim', quote: 'exact sentence from text', issue: 'specific problem', suggestion: 'what would make it stronger' }
]);

export function buildChallengePrompt(level: AggLevel, sectionText: string, masterContext: string | null | undefined): string {
	let prompt =
		'Analyze this text and return ONLY a valid JSON array of issues. No prose, no markdown fences.\n' +
		`${strictnessInstructions[level]}\n\n` +
		'Categories: weak_claim, missing_justification, repetition, contradiction, vague_statement\n\n' +
		`Format:\n${FORMAT_EXAMPLE}\n\n` +
		`Text to analyze:\n${sectionText}`;
	const master = (masterContext ?? '').trim();
	if (master) prompt += `\n\nMaster context (book thesis):\n${master}`;
	return prompt;
}

export function buildChallengeSystem(language: string | null | undefined): string {
	const name = languageName(bookLanguageCode(language));
	return (
		`This book is written in ${name}. Respond in ${name}.\n` +
		'You are a critical intellectual opponent. Challenge assumptions. Find weak arguments. Detect contradictions. ' +
		'Identify repetition. Do NOT agree. Do NOT soften criticism. Do NOT rewrite unless explicitly asked. Return ONLY a JSON array.'
	);
}

function filled(value: unknown): value is string {
	return typeof value === 'string' && value !== '';
}

/**
 * The issues of a reply: the stretch from its first "[" to its last "]" read as JSON,
 * keeping the elements that have a type, a quote and an issue, at most five. Throws
 * with the text to show when there is no array or it is not valid JSON.
 */
export function parseChallengeReply(reply: string, makeId: () => string = newUuid): ChallengeIssue[] {
	const start = reply.indexOf('[');
	const end = reply.lastIndexOf(']');
	if (start < 0 || end < start) throw new Error(NO_ARRAY_TEXT);
	const parsed: unknown = JSON.parse(reply.slice(start, end + 1));
	if (!Array.isArray(parsed)) throw new Error(NO_ARRAY_TEXT);
	const issues: ChallengeIssue[] = [];
	for (const element of parsed) {
		if (issues.length === MAX_ISSUES) break;
		if (!element || typeof element !== 'object') continue;
		const { type, quote, issue, suggestion } = element as Record<string, unknown>;
		if (!filled(type) || !filled(quote) || !filled(issue)) continue;
		issues.push({ id: makeId(), type, quote, issue, suggestion: typeof suggestion === 'string' ? suggestion : '' });
	}
	return issues;
}

/** The card shown when an analysis fails. */
export function failureIssue(text: string): ChallengeIssue {
	return { id: 'err', type: 'weak_claim', quote: '', issue: `Analysis failed: ${text}`, suggestion: '' };
}

export function buildFixPrompt(issue: ChallengeIssue): string {
	return (
		'Rewrite ONLY the following passage to fix this specific issue.\n\n' +
		`Issue: ${issue.issue}\n` +
		`Suggestion: ${issue.suggestion ?? ''}\n\n` +
		`Original passage:\n"${issue.quote}"\n\n` +
		'Return only the improved passage, no explanation.'
	);
}

/** Words added since the last analysis that make the Analyze button pulse after a pause. */
export const PULSE_WORDS = 300;
export const PULSE_PAUSE_MS = 5000;

/**
 * The reminder's tally: increases of the word count add up, decreases are not
 * subtracted; every change stops the pulse, and once the tally reaches 300 a pause of
 * five seconds switches it on.
 */
export class PulseTally {
	private lastSeen = 0;
	private added = 0;
	private timer: ReturnType<typeof setTimeout> | undefined;

	constructor(private readonly setPulse: (on: boolean) => void) {}

	get wordsAdded(): number {
		return this.added;
	}

	seen(count: number): void {
		if (count > this.lastSeen) this.added += count - this.lastSeen;
		this.lastSeen = count;
		this.stopPulse();
		if (this.added >= PULSE_WORDS) this.timer = setTimeout(() => this.setPulse(true), PULSE_PAUSE_MS);
	}

	stopPulse(): void {
		clearTimeout(this.timer);
		this.timer = undefined;
		this.setPulse(false);
	}

	analysed(): void {
		this.added = 0;
	}

	dispose(): void {
		clearTimeout(this.timer);
	}
}

/** The colour "#rgb" or "#rrggbb" with the alpha byte `alpha` (two hex digits). */
export function withAlpha(colour: string, alpha: string): string {
	const short = /^#([0-9a-f])([0-9a-f])([0-9a-f])$/i.exec(colour);
	const full = short ? `#${short[1]}${short[1]}${short[2]}${short[2]}${short[3]}${short[3]}` : colour;
	return `${full}${alpha}`;
}
