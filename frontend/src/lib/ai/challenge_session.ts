// challenge_session.ts - the challenge's requests: one analysis, and one fix per issue.

import { get } from 'svelte/store';
import { errorMessage } from '$lib/commands';
import { currentBook } from '$lib/stores/books';
import { editorTextContent, flushEditorDocument } from '$lib/stores/open_document';
import { apiKeys } from '$lib/stores/provider_keys';
import { activeModel } from './chat_stores';
import {
	aggLevel,
	aiHighlights,
	buildChallengePrompt,
	buildChallengeSystem,
	buildFixPrompt,
	challengeIssues,
	failureIssue,
	FIX_SYSTEM,
	isAnalyzing,
	parseChallengeReply,
	type ChallengeIssue
} from './challenge';
import { keyFor, needsKey, sendToProvider } from './providers';

export interface AnalysisHooks {
	alert(text: string): void;
	/** The analysis starts: the pulse stops and the fix texts are forgotten. */
	started(): void;
	/** The analysis succeeded: the word tally starts again. */
	succeeded(): void;
}

export async function runChallengeAnalysis(hooks: AnalysisHooks): Promise<void> {
	const model = get(activeModel);
	const apiKey = keyFor(model, get(apiKeys));
	if (needsKey(model) && !apiKey) {
		hooks.alert(`No API key for ${model}`);
		return;
	}
	flushEditorDocument();
	const text = get(editorTextContent).trim();
	if (!text) return;
	isAnalyzing.set(true);
	hooks.started();
	const book = get(currentBook);
	try {
		const reply = await sendToProvider(model, apiKey, buildChallengeSystem(book?.language), [
			{ role: 'user', content: buildChallengePrompt(get(aggLevel), text, book?.master_context) }
		]);
		const issues = parseChallengeReply(reply);
		challengeIssues.set(issues);
		aiHighlights.set(issues.map(({ quote, type }) => ({ quote, type })));
		hooks.succeeded();
	} catch (error) {
		challengeIssues.set([failureIssue(errorMessage(error))]);
	} finally {
		isAnalyzing.set(false);
	}
}

/** The fix text for one issue; null when there is no key (nothing is asked then). */
export async function fixIssueWithAi(issue: ChallengeIssue): Promise<string | null> {
	const model = get(activeModel);
	const apiKey = keyFor(model, get(apiKeys));
	if (needsKey(model) && !apiKey) return null;
	try {
		const reply = await sendToProvider(model, apiKey, FIX_SYSTEM, [{ role: 'user', content: buildFixPrompt(issue) }]);
		return reply.trim();
	} catch (error) {
		return `Error: ${errorMessage(error)}`;
	}
}

/** Removes one issue; the editor underlines only the quotes of the others. */
export function dismissIssue(id: string): void {
	const rest = get(challengeIssues).filter((i) => i.id !== id);
	challengeIssues.set(rest);
	aiHighlights.set(rest.map(({ quote, type }) => ({ quote, type })));
}
