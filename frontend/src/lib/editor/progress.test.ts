import { describe, expect, it, vi } from 'vitest';
import { get } from 'svelte/store';
import { installFakeShell } from '$lib/testing/fake_shell';
import { bookTotalWords, progressPercent, refreshProgress, streakDays, todayWords } from './progress';

describe('bar percentages', () => {
	const cases: Array<[number, number | null, number]> = [
		[500, 0, 0], // no goal: no bar, nothing filled
		[500, null, 0],
		[250, 1000, 25],
		[333, 1000, 33],
		[1500, 1000, 100], // over the goal stays full
		[0, 1000, 0]
	];
	for (const [words, goal, expected] of cases) {
		it(`${words} words against ${goal}: ${expected} %`, () => expect(progressPercent(words, goal)).toBe(expected));
	}
});

describe('refreshing the figures', () => {
	it('sets the total at once and the day’s figures for the UTC date', async () => {
		vi.useFakeTimers();
		vi.setSystemTime(new Date('2026-03-05T23:30:00-05:00'));
		const shell = installFakeShell();
		shell.on('get_today_words', 420);
		shell.on('get_streak', 3);
		const done = refreshProgress('b1', 9000, 500);
		expect(get(bookTotalWords)).toBe(9000);
		await done;
		expect([get(todayWords), get(streakDays)]).toEqual([420, 3]);
		expect(shell.calls).toEqual([
			['get_today_words', { today: '2026-03-06' }],
			['get_streak', { today: '2026-03-06', dailyGoal: 500 }]
		]);
		shell.on('get_streak', () => {
			throw 'database not initialized';
		});
		await expect(refreshProgress('b1', 9000, 500)).rejects.toThrow('database not initialized');
		vi.useRealTimers();
	});

	it('keeps the day’s figures of the last refresh when an earlier one answers after it', async () => {
		const shell = installFakeShell();
		const answers: Array<(words: number) => void> = [];
		shell.on('get_today_words', () => new Promise<number>((resolve) => answers.push(resolve)));
		shell.on('get_streak', 1);
		const first = refreshProgress('b1', 10, 10);
		const second = refreshProgress('b1', 12, 10);
		await vi.waitFor(() => expect(answers).toHaveLength(2));
		answers[1](12);
		await second;
		answers[0](10);
		await first;
		expect([get(bookTotalWords), get(todayWords)]).toEqual([12, 12]);
	});
});
