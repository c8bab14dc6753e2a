import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { get } from 'svelte/store';
import { installFakeShell, type FakeShell } from '$lib/testing/fake_shell';
import { wordCount } from '$lib/stores/open_document';
import {
	loadPomodoroSettings,
	loadTodayStats,
	localDayBounds,
	localTimeText,
	pausePomodoro,
	pomodoro,
	pomodoroSettings,
	resetPomodoro,
	startPomodoro,
	stopPomodoro
} from './pomodoro';

const MIN = 60_000;
let shell: FakeShell;
let settings: Record<string, string>;
let earlierPomodoros: number;
let notices: string[];

function sessions() {
	return shell.callsOf('log_writing_session');
}

const state = () => get(pomodoro);

beforeEach(() => {
	vi.useFakeTimers();
	vi.setSystemTime(new Date('2026-03-05T10:00:00Z'));
	vi.spyOn(console, 'error').mockImplementation(() => {});
	shell = installFakeShell();
	settings = {};
	earlierPomodoros = 0;
	notices = [];
	shell.on('get_setting', ({ key }) => settings[key as string] ?? null);
	shell.on('log_writing_session', null);
	shell.on('get_today_sessions_summary', () => ({
		total_pomodoros: earlierPomodoros + sessions().reduce((n, s) => n + (s.pomodoros as number), 0),
		total_words_written: sessions().reduce((n, s) => n + (s.wordsWritten as number), 0)
	}));
	vi.stubGlobal(
		'Notification',
		class {
			static permission = 'granted';
			constructor(title: string, options: { body: string }) {
				notices.push(`${title} ${options.body}`);
			}
		}
	);
	resetPomodoro();
	wordCount.set(100);
});

afterEach(() => {
	resetPomodoro();
	vi.unstubAllGlobals();
	vi.useRealTimers();
	vi.restoreAllMocks();
});

describe('periods', () => {
	it('the fourth pomodoro of the day brings the long break, the fifth the short one', async () => {
		earlierPomodoros = 3;
		await loadTodayStats('b1');
		startPomodoro(100);
		await vi.advanceTimersByTimeAsync(25 * MIN);
		expect(state()).toMatchObject({ state: 'break', duration: 15 * 60, pomodorosCompletedToday: 4 });
		await vi.advanceTimersByTimeAsync(15 * MIN + 100);
		expect(state().state).toBe('idle');
		startPomodoro(100);
		await vi.advanceTimersByTimeAsync(25 * MIN);
		expect(state()).toMatchObject({ state: 'break', duration: 5 * 60, pomodorosCompletedToday: 5 });
		expect(sessions().map((s) => [s.pomodoros, s.durationSecs])).toEqual([
			[1, 1500],
			[1, 1500]
		]);
	});

	it('a break that starts by itself counts down from its whole length and ends with its notice', async () => {
		await loadTodayStats('b1');
		startPomodoro(100);
		await vi.advanceTimersByTimeAsync(25 * MIN);
		expect(state()).toMatchObject({ state: 'break', timeLeft: 300, completedPomodorosInSession: 0 });
		await vi.advanceTimersByTimeAsync(100 + 1000);
		expect(state().timeLeft).toBe(299);
		await vi.advanceTimersByTimeAsync(5 * MIN);
		expect(state()).toMatchObject({ state: 'idle', timeLeft: 1500 });
		expect(notices).toEqual([
			'Take a break! Pomodoro completed! (1 in this session)',
			'Ready to write? Break is over, time to get back to writing.'
		]);
	});

	it('without auto-start the timer waits idle after the work period', async () => {
		settings.pomodoro_auto_start_break = '0';
		await loadPomodoroSettings();
		startPomodoro(100);
		await vi.advanceTimersByTimeAsync(25 * MIN + 5000);
		expect(state()).toMatchObject({ state: 'idle', timeLeft: 1500, completedPomodorosInSession: 1 });
	});

	it('a pause in a break keeps the time left; resuming goes on from there', async () => {
		startPomodoro(100);
		await vi.advanceTimersByTimeAsync(25 * MIN + 100 + 60_000);
		expect(state()).toMatchObject({ state: 'break', timeLeft: 240 });
		pausePomodoro();
		await vi.advanceTimersByTimeAsync(10 * MIN);
		expect(state()).toMatchObject({ state: 'paused', timeLeft: 240 });
		startPomodoro(100);
		await vi.advanceTimersByTimeAsync(1000);
		expect(state()).toMatchObject({ state: 'break', timeLeft: 239 });
	});

	it('a late ticker does not stretch the period: it ends on the clock', async () => {
		await loadTodayStats('b1');
		startPomodoro(100);
		// The web view ran no timer for 25 minutes and a half.
		vi.setSystemTime(Date.now() + 25 * MIN + 30_000);
		await vi.advanceTimersByTimeAsync(1000 + 100 + 1000);
		expect(state().state).toBe('break');
		expect(state().timeLeft).toBe(300 - 32);
		expect(sessions()[0]).toMatchObject({ durationSecs: 1500, pomodoros: 1 });
	});
});

describe('sessions', () => {
	const cases: Array<{ name: string; writing: number; wordsEnd: number; expected: object | null }> = [
		{ name: 'stopping before any writing time records nothing', writing: 0, wordsEnd: 100, expected: null },
		{ name: 'stopping records the time and the words gained', writing: 90_000, wordsEnd: 130, expected: { durationSecs: 90, wordsStart: 100, wordsEnd: 130, wordsWritten: 30, pomodoros: 0 } },
		{ name: 'words lost record 0 written', writing: 60_000, wordsEnd: 40, expected: { wordsEnd: 40, wordsWritten: 0 } }
	];
	for (const { name, writing, wordsEnd, expected } of cases) {
		it(name, async () => {
			startPomodoro(100);
			await vi.advanceTimersByTimeAsync(writing);
			wordCount.set(wordsEnd);
			stopPomodoro('b1');
			await vi.advanceTimersByTimeAsync(0);
			expect(sessions()).toEqual(expected ? [expect.objectContaining({ bookId: 'b1', ...expected })] : []);
			expect(state()).toMatchObject({ state: 'idle', timeLeft: 1500, completedPomodorosInSession: 0 });
		});
	}

	it('a paused stretch is no writing time', async () => {
		startPomodoro(100);
		await vi.advanceTimersByTimeAsync(30_000);
		pausePomodoro();
		await vi.advanceTimersByTimeAsync(10 * MIN);
		stopPomodoro('b1');
		await vi.advanceTimersByTimeAsync(0);
		expect(sessions()[0]).toMatchObject({ durationSecs: 30 });
		expect(sessions()[0].startedAt).toMatch(/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d$/);
	});
});

describe('settings', () => {
	const cases: Array<{ name: string; stored: Record<string, string>; expected: object }> = [
		{ name: 'none stored: the defaults', stored: {}, expected: { workDuration: 25, breakDuration: 5, longBreak: 15, autoStartBreak: true, soundNotification: true } },
		{ name: 'numbers and flags as stored', stored: { pomodoro_work_duration: '50', pomodoro_long_break: '30', pomodoro_sound_notification: '0', pomodoro_system_notification: '1' }, expected: { workDuration: 50, longBreak: 30, soundNotification: false, systemNotification: true } },
		{ name: '0, a negative number and a word give the defaults', stored: { pomodoro_work_duration: '0', pomodoro_break_duration: '-5', pomodoro_long_break: 'abc' }, expected: { workDuration: 25, breakDuration: 5, longBreak: 15 } },
		{ name: 'a flag is off only for "0"', stored: { pomodoro_auto_start_break: 'false' }, expected: { autoStartBreak: true } }
	];
	for (const { name, stored, expected } of cases) {
		it(name, async () => {
			settings = stored;
			await loadPomodoroSettings();
			expect(get(pomodoroSettings)).toMatchObject(expected);
		});
	}

	it('a missing key keeps the value read before; an idle timer shows the new length', async () => {
		settings = { pomodoro_work_duration: '40' };
		await loadPomodoroSettings();
		expect(state()).toMatchObject({ timeLeft: 2400, duration: 2400 });
		settings = {};
		await loadPomodoroSettings();
		expect(get(pomodoroSettings).workDuration).toBe(40);
	});
});

describe('the local day', () => {
	const moment = new Date('2026-03-05T22:30:00Z');
	const cases: Array<[string, number, string, string]> = [
		['at UTC', 0, '2026-03-05T00:00:00+00:00', '2026-03-05T22:30:00+00:00'],
		['east of UTC the day has turned', 120, '2026-03-06T00:00:00+02:00', '2026-03-06T00:30:00+02:00'],
		['west of UTC', -300, '2026-03-05T00:00:00-05:00', '2026-03-05T17:30:00-05:00'],
		['half-hour offsets', -210, '2026-03-05T00:00:00-03:30', '2026-03-05T19:00:00-03:30']
	];
	for (const [name, offset, start, sessionTime] of cases) {
		it(name, () => {
			const bounds = localDayBounds(moment, offset);
			expect(bounds.start).toBe(start);
			expect(bounds.end).toBe(`${start.slice(0, 10)}T23:59:59${start.slice(19)}`);
			// The summary compares texts: a session of that moment falls inside its day.
			const at = localTimeText(moment, offset);
			expect(at).toBe(sessionTime);
			expect(at >= bounds.start && at <= bounds.end).toBe(true);
		});
	}
});
