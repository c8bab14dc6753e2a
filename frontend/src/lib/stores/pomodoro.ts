// pomodoro.ts - the pomodoro timer: work periods and breaks, a long break after every
// fourth pomodoro of the day, a tone and a notification when a period ends, and one
// writing session recorded for each pomodoro.
//
// Design notes:
//   1. Time comes from the clock, not from counting ticks: a running period ends at
//      its start plus its length (`endsAt`), and writing time is the sum of the clock
//      spans spent in "writing". A ticker that the web view throttles to one call a
//      minute, or that a sleeping laptop stops, only shows the time later; it never
//      stretches a period.
//   2. A break that starts by itself starts when the work period ended.
//   3. Session times go to the back-end as local times with their offset, the form of
//      the day's bounds that the day's summary compares them with as texts; a UTC time
//      would put a session of the local early morning (east of UTC) or late evening
//      (west of UTC) on the wrong day.
//
// States: idle --start--> writing --pause--> paused --start--> writing;
//         writing --end--> break (auto-start) or idle; break --pause--> paused
//         --start--> break; break --end--> idle; any --stop--> idle.

import { get, writable } from 'svelte/store';
import { call } from '$lib/commands';
import { wordCount } from '$lib/stores/open_document';
import { getSetting } from './settings';

export type PomodoroPhase = 'idle' | 'writing' | 'paused' | 'break';

export interface PomodoroState {
	state: PomodoroPhase;
	timeLeft: number; // seconds left in the current period
	duration: number; // seconds of the current period
	pomodorosCompletedToday: number;
	sessionWordsWrittenToday: number;
	completedPomodorosInSession: number;
}

export interface PomodoroSettings {
	workDuration: number; // minutes
	breakDuration: number; // minutes
	longBreak: number; // minutes
	autoStartBreak: boolean;
	soundNotification: boolean;
	systemNotification: boolean;
}

export const DEFAULT_POMODORO_SETTINGS: Readonly<PomodoroSettings> = {
	workDuration: 25,
	breakDuration: 5,
	longBreak: 15,
	autoStartBreak: true,
	soundNotification: true,
	systemNotification: true
};

const SETTING_KEYS = {
	workDuration: 'pomodoro_work_duration',
	breakDuration: 'pomodoro_break_duration',
	longBreak: 'pomodoro_long_break',
	autoStartBreak: 'pomodoro_auto_start_break',
	soundNotification: 'pomodoro_sound_notification',
	systemNotification: 'pomodoro_system_notification'
} as const;

export const TICK_MS = 1000;
export const AUTO_START_DELAY_MS = 100;
/** Every this many pomodoros of the day, the break is the long one. */
export const LONG_BREAK_EVERY = 4;

function initialState(): PomodoroState {
	return {
		state: 'idle',
		timeLeft: 1500,
		duration: 1500,
		pomodorosCompletedToday: 0,
		sessionWordsWrittenToday: 0,
		completedPomodorosInSession: 0
	};
}

export const pomodoro = writable<PomodoroState>(initialState());
export const pomodoroSettings = writable<PomodoroSettings>({ ...DEFAULT_POMODORO_SETTINGS });

// The running session and period (not in the store).
let sessionStart: string | null = null; // local time with offset
let sessionStartWords: number | null = null;
let writingMs = 0; // closed spans of "writing"
let writingSince: number | null = null; // clock time the open span began
let recordingBook: string | null = null;
let resumeState: 'writing' | 'break' = 'writing';
let endsAt: number | null = null; // clock time the running period ends
let pausedLeftMs = 0;
let ticker: ReturnType<typeof setInterval> | null = null;
let autoStart: ReturnType<typeof setTimeout> | null = null;

function patch(fields: Partial<PomodoroState>): void {
	pomodoro.update((s) => ({ ...s, ...fields }));
}

function workSeconds(): number {
	return get(pomodoroSettings).workDuration * 60;
}

function stopTicker(): void {
	if (ticker !== null) clearInterval(ticker);
	ticker = null;
}

function closeWritingSpan(at: number): void {
	if (writingSince === null) return;
	writingMs += Math.max(0, at - writingSince);
	writingSince = null;
}

// ---- Local times -------------------------------------------------------------

const two = (n: number) => String(n).padStart(2, '0');

/**
 * `when` as the local time of a place `offsetMinutes` east of UTC: "2026-03-05T14:07:00+01:00"
 * (whole seconds; the sign "+" for UTC itself).
 */
export function localTimeText(when: Date, offsetMinutes = -when.getTimezoneOffset()): string {
	const local = new Date(when.getTime() + offsetMinutes * 60_000);
	const date = `${String(local.getUTCFullYear()).padStart(4, '0')}-${two(local.getUTCMonth() + 1)}-${two(local.getUTCDate())}`;
	const time = `${two(local.getUTCHours())}:${two(local.getUTCMinutes())}:${two(local.getUTCSeconds())}`;
	const sign = offsetMinutes >= 0 ? '+' : '-';
	const off = Math.abs(offsetMinutes);
	return `${date}T${time}${sign}${two(Math.floor(off / 60))}:${two(off % 60)}`;
}

/** The first and last second of the local day that holds `now`. */
export function localDayBounds(now: Date, offsetMinutes = -now.getTimezoneOffset()): { start: string; end: string } {
	const day = localTimeText(now, offsetMinutes).slice(0, 10);
	const zone = localTimeText(now, offsetMinutes).slice(19);
	return { start: `${day}T00:00:00${zone}`, end: `${day}T23:59:59${zone}` };
}

// ---- Settings and today's figures ---------------------------------------------

function minutes(value: string | null, current: number, fallback: number): number {
	if (value === null) return current;
	const parsed = Number.parseInt(value, 10);
	// 0, a negative number or no number at all: the default.
	return Number.isNaN(parsed) || parsed <= 0 ? fallback : parsed;
}

/** Reads the six settings; the settings page calls it again after each change. */
export async function loadPomodoroSettings(): Promise<void> {
	try {
		const keys = Object.keys(SETTING_KEYS) as Array<keyof PomodoroSettings>;
		const values = await Promise.all(keys.map((k) => getSetting(SETTING_KEYS[k])));
		const read = Object.fromEntries(keys.map((k, i) => [k, values[i]])) as Record<keyof PomodoroSettings, string | null>;
		const current = get(pomodoroSettings);
		const d = DEFAULT_POMODORO_SETTINGS;
		pomodoroSettings.set({
			workDuration: minutes(read.workDuration, current.workDuration, d.workDuration),
			breakDuration: minutes(read.breakDuration, current.breakDuration, d.breakDuration),
			longBreak: minutes(read.longBreak, current.longBreak, d.longBreak),
			autoStartBreak: read.autoStartBreak !== '0',
			soundNotification: read.soundNotification !== '0',
			systemNotification: read.systemNotification !== '0'
		});
		if (get(pomodoro).state === 'idle') patch({ timeLeft: workSeconds(), duration: workSeconds() });
	} catch (error) {
		console.error('Failed to load pomodoro settings', error);
	}
}

/** Today's pomodoros and session words of the book, which is also the one recorded for. */
export async function loadTodayStats(bookId: string | null): Promise<void> {
	recordingBook = bookId;
	if (!bookId) return;
	const { start, end } = localDayBounds(new Date());
	try {
		const summary = await call('get_today_sessions_summary', { bookId, localTodayStart: start, localTodayEnd: end });
		patch({ pomodorosCompletedToday: summary.total_pomodoros, sessionWordsWrittenToday: summary.total_words_written });
	} catch (error) {
		console.error('Failed to load today stats', error);
	}
}

// ---- The timer -------------------------------------------------------------------

function startTicker(): void {
	stopTicker();
	ticker = setInterval(tick, TICK_MS);
}

/** Start (from idle), resume (from paused), or keep going (writing, break). */
export function startPomodoro(words: number): void {
	const now = Date.now();
	const { state } = get(pomodoro);
	if (state === 'idle') {
		if (sessionStart === null) {
			sessionStart = localTimeText(new Date(now));
			sessionStartWords = words;
			writingMs = 0;
			patch({ completedPomodorosInSession: 0 });
		}
		const seconds = workSeconds();
		endsAt = now + seconds * 1000;
		writingSince = now;
		patch({ state: 'writing', timeLeft: seconds, duration: seconds });
	} else if (state === 'paused') {
		endsAt = now + pausedLeftMs;
		if (resumeState === 'writing') writingSince = now;
		patch({ state: resumeState });
	} else if (endsAt === null) {
		endsAt = now + get(pomodoro).timeLeft * 1000;
	}
	startTicker();
}

export function pausePomodoro(): void {
	stopTicker();
	if (autoStart !== null) clearTimeout(autoStart);
	autoStart = null;
	const { state } = get(pomodoro);
	if (state !== 'writing' && state !== 'break') return;
	const now = Date.now();
	closeWritingSpan(now);
	pausedLeftMs = Math.max(0, (endsAt ?? now) - now);
	endsAt = null;
	resumeState = state;
	patch({ state: 'paused', timeLeft: Math.ceil(pausedLeftMs / 1000) });
}

function tick(): void {
	if (endsAt === null) return stopTicker();
	const leftMs = endsAt - Date.now();
	if (leftMs > 0) return patch({ timeLeft: Math.ceil(leftMs / 1000) });
	stopTicker();
	const ended = endsAt;
	endsAt = null;
	if (get(pomodoro).state === 'writing') endWork(ended);
	else endBreak();
}

function endWork(ended: number): void {
	closeWritingSpan(ended);
	const s = get(pomodoro);
	const n = s.completedPomodorosInSession + 1;
	const todayNumber = s.pomodorosCompletedToday + 1;
	announce(true, n);
	const settings = get(pomodoroSettings);
	if (settings.autoStartBreak) {
		const seconds = (todayNumber % LONG_BREAK_EVERY === 0 ? settings.longBreak : settings.breakDuration) * 60;
		endsAt = ended + seconds * 1000;
		patch({ state: 'break', timeLeft: seconds, duration: seconds, completedPomodorosInSession: n });
		autoStart = setTimeout(() => {
			autoStart = null;
			resumeState = 'break';
			startPomodoro(get(wordCount));
		}, AUTO_START_DELAY_MS);
	} else {
		patch({ state: 'idle', timeLeft: workSeconds(), duration: workSeconds(), completedPomodorosInSession: n });
	}
	if (recordingBook) void recordSession(recordingBook, ended);
}

function endBreak(): void {
	announce(false, get(pomodoro).completedPomodorosInSession);
	patch({ state: 'idle', timeLeft: workSeconds(), duration: workSeconds() });
}

/** Leaves the timer idle; the session is recorded for `bookId` when it had writing time. */
export function stopPomodoro(bookId: string | null): void {
	stopTicker();
	if (autoStart !== null) clearTimeout(autoStart);
	autoStart = null;
	closeWritingSpan(Date.now());
	endsAt = null;
	if (bookId && writingMs >= 1000) {
		void recordSession(bookId);
	} else {
		writingMs = 0;
		sessionStart = null;
		sessionStartWords = null;
	}
	patch({ state: 'idle', timeLeft: workSeconds(), duration: workSeconds(), completedPomodorosInSession: 0 });
}

/**
 * Writes the running session for `bookId` and closes it; nothing without writing time.
 * A writing span still open is counted and goes on.
 */
export async function recordSession(bookId: string | null, endedAt: number = Date.now()): Promise<void> {
	if (!bookId) return;
	if (writingSince !== null) {
		closeWritingSpan(endedAt);
		writingSince = endedAt;
	}
	const seconds = Math.floor(writingMs / 1000);
	const startedAt = sessionStart;
	const wordsStart = sessionStartWords;
	writingMs = 0;
	sessionStart = null;
	sessionStartWords = null;
	if (seconds <= 0 || wordsStart === null || startedAt === null) return;
	const wordsEnd = get(wordCount);
	try {
		await call('log_writing_session', {
			bookId,
			startedAt,
			endedAt: localTimeText(new Date(endedAt)),
			durationSecs: seconds,
			wordsStart,
			wordsEnd,
			wordsWritten: Math.max(0, wordsEnd - wordsStart),
			pomodoros: get(pomodoro).completedPomodorosInSession
		});
		patch({ completedPomodorosInSession: 0 });
		await loadTodayStats(bookId);
	} catch (error) {
		console.error('Failed to log session', error);
	}
}

// ---- The end of a period -------------------------------------------------------

function beep(): void {
	try {
		const context = new AudioContext();
		const oscillator = context.createOscillator();
		const gain = context.createGain();
		oscillator.type = 'sine';
		oscillator.frequency.value = 880;
		gain.gain.setValueAtTime(0.1, context.currentTime);
		gain.gain.exponentialRampToValueAtTime(0.01, context.currentTime + 0.5);
		oscillator.connect(gain);
		gain.connect(context.destination);
		oscillator.start();
		oscillator.stop(context.currentTime + 0.5);
	} catch (error) {
		console.error('Audio context beep failed', error);
	}
}

/** The notification at the end of a period: its title and body. */
export function periodEndNotice(workEnded: boolean, count: number): { title: string; body: string } {
	return workEnded
		? { title: 'Take a break!', body: `Pomodoro completed! (${count} in this session)` }
		: { title: 'Ready to write?', body: 'Break is over, time to get back to writing.' };
}

async function notify(workEnded: boolean, count: number): Promise<void> {
	try {
		if (typeof Notification === 'undefined') return;
		const { title, body } = periodEndNotice(workEnded, count);
		let permission = Notification.permission;
		if (permission === 'default') permission = await Notification.requestPermission();
		if (permission === 'granted') new Notification(title, { body });
	} catch (error) {
		console.error('Failed to send notification', error);
	}
}

function announce(workEnded: boolean, count: number): void {
	const settings = get(pomodoroSettings);
	if (settings.soundNotification) beep();
	if (settings.systemNotification) void notify(workEnded, count);
}

/** Back to the first start of the window (tests). */
export function resetPomodoro(): void {
	stopTicker();
	if (autoStart !== null) clearTimeout(autoStart);
	autoStart = null;
	sessionStart = null;
	sessionStartWords = null;
	writingMs = 0;
	writingSince = null;
	recordingBook = null;
	resumeState = 'writing';
	endsAt = null;
	pausedLeftMs = 0;
	pomodoro.set(initialState());
	pomodoroSettings.set({ ...DEFAULT_POMODORO_SETTINGS });
}
