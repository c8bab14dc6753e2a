import { beforeEach, describe, expect, it, vi } from 'vitest';
import { get } from 'svelte/store';
import { tr } from '$lib/i18n';
import { installFakeShell } from '$lib/testing/fake_shell';
import { toasts } from '$lib/stores/toasts';
import { backupNow } from './backup_status';
import {
	backupButtonText,
	backupMenuTime,
	backupOverdue,
	saveStateText,
	timerText,
	todayStatsText,
	tomatoBadge,
	wordCountText
} from './footer_texts';

const NOW = Date.parse('2026-03-05T15:00:00Z');
const hoursAgo = (h: number) => new Date(NOW - h * 3_600_000).toISOString();

describe('footer texts', () => {
	const cases: Array<[string, () => string | null, string | null]> = [
		['words without a goal', () => wordCountText(1234, 0), '📝 1,234 words'],
		['words against the goal', () => wordCountText(1234, 50000), '📝 1,234 / 50,000 words'],
		['the timer', () => timerText(1499, 1500), '⏱ 24:59 / 25:00'],
		['a long period', () => timerText(7200, 10800), '⏱ 120:00 / 180:00'],
		['no pomodoro yet: no badge', () => tomatoBadge(0), null],
		['five tomatoes drawn', () => tomatoBadge(5), '🍅🍅🍅🍅🍅'],
		['six as a count', () => tomatoBadge(6), '🍅 x6'],
		['nothing today', () => todayStatsText(0, 0, tr), null],
		['one pomodoro', () => todayStatsText(1, 0, tr), 'Today: 1 pomodoro, 0 words'],
		['many', () => todayStatsText(6, 1500, tr), 'Today: 6 pomodoros, 1,500 words'],
		['saving', () => saveStateText('saving', null, NOW, tr), 'Saving'],
		['failed', () => saveStateText('failed', new Date(NOW), NOW, tr), 'Save failed'],
		['saved a moment ago', () => saveStateText('saved', new Date(NOW - 30_000), NOW, tr), 'Saved just now'],
		['saved minutes ago', () => saveStateText('saved', new Date(NOW - 12 * 60_000), NOW, tr), 'Saved 12m ago'],
		['saved this run not at all', () => saveStateText('saved', null, NOW, tr), 'Saved'],
		['an emptied section kept', () => saveStateText('kept', new Date(NOW), NOW, tr),
			'Not saved: an emptied section keeps its text. To remove it, delete the section.'],
		['an emptied chapter kept', () => saveStateText('kept', new Date(NOW), NOW, tr, 'editor.kept_chapter'),
			'Not saved: an emptied chapter keeps its text. To remove it, delete the chapter.']
	];
	for (const [name, text, expected] of cases) it(name, () => expect(text()).toBe(expected));
});

describe('backup state', () => {
	// The newest backup, when the book was made, and what the footer says.
	const cases: Array<[string, string | null, string | null, string]> = [
		['never backed up, made a day and more ago', null, hoursAgo(25), 'Backup overdue'],
		['never backed up, made just now', null, hoursAgo(0.01), 'No backups yet'],
		['never backed up, made when nobody knows', null, null, 'Backup overdue'],
		['just now', hoursAgo(0.001), hoursAgo(100), 'Backup just now'],
		['12 minutes', hoursAgo(0.2), hoursAgo(100), 'Backup 12m ago'],
		['23 hours', hoursAgo(23), hoursAgo(100), 'Backup 23h ago'],
		['25 hours, in a book made today', hoursAgo(25), hoursAgo(1), 'Backup overdue']
	];
	for (const [name, at, made, expected] of cases) {
		it(name, () => expect(backupButtonText(at, backupOverdue(at, made, NOW), NOW, tr)).toBe(expected));
	}

	it('names the time in the menu as "Mar 5, 3:07 PM"', () => {
		const local = (h: number, m: number) => new Date(2026, 2, 5, h, m).toISOString();
		expect(backupMenuTime(local(15, 7))).toBe('Mar 5, 3:07 PM');
		expect(backupMenuTime(local(0, 5))).toBe('Mar 5, 12:05 AM');
		expect(backupMenuTime(local(12, 0))).toBe('Mar 5, 12:00 PM');
	});

	it('a failed backup shows the back-end’s text', async () => {
		vi.spyOn(console, 'error').mockImplementation(() => {});
		const shell = installFakeShell();
		shell.on('create_backup', () => {
			throw 'Backup folder is not writable: /mnt/gone';
		});
		toasts.set([]);
		await backupNow('b1');
		expect(shell.callsOf('create_backup')).toEqual([{ bookId: 'b1', triggeredBy: 'manual' }]);
		expect(get(toasts).map((t) => [t.type, t.message])).toEqual([['error', 'Backup folder is not writable: /mnt/gone']]);
	});
});

beforeEach(() => vi.restoreAllMocks());
