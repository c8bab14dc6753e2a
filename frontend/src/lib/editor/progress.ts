// progress.ts - the goal bars under the editor: the book's words against its goal, the
// day's words against the daily goal, and the streak of days that met it.

import { writable } from 'svelte/store';
import { call } from '$lib/commands';
import { todayUtc } from '$lib/ids';
import { goalPercent } from '$lib/library/library_rules';

// The book's words, today's words over all books, the days in a row that met the daily goal.
export const bookTotalWords = writable<number>(0);
export const todayWords = writable<number>(0);
export const streakDays = writable<number>(0);

// The refresh started last: the answers of one it overtook are stale.
let latestRefresh = 0;

/**
 * Refreshes the three figures: the total at once, today's words and the streak once
 * both answers are in, unless a later refresh has started meanwhile (saves follow each
 * other faster than the answers come). Today is the UTC date, as saves count it. A
 * failure of either request reaches the caller; the book id does not enter the requests.
 */
export async function refreshProgress(_bookId: string, totalWords: number, dailyGoal: number): Promise<void> {
	const refresh = ++latestRefresh;
	bookTotalWords.set(totalWords);
	const today = todayUtc();
	const [words, streak] = await Promise.all([call('get_today_words', { today }), call('get_streak', { today, dailyGoal })]);
	if (refresh !== latestRefresh) return;
	todayWords.set(words);
	streakDays.set(streak);
}

/** A bar's fill in per cent: 0 without a goal, never above 100. */
export function progressPercent(words: number, goal: number | null | undefined): number {
	return goalPercent(words, goal) ?? 0;
}
