// footer_texts.ts - what the editor's footer says: the word count, the pomodoro's timer
// and today's tally, the save state and the backup state.

import type { LabelParams } from '$lib/i18n';
import { relativeTime } from '$lib/library/library_rules';

type Label = (key: string, params?: LabelParams) => string;

export const BACKUP_OVERDUE_MS = 86_400_000;
/** Up to this many tomatoes are drawn; more are written as a count. */
export const MAX_TOMATOES = 5;

// The backup's relative times are the same in every language.
const UNTRANSLATED: Record<string, string> = {
	'dashboard.just_now': 'just now',
	'dashboard.m_ago': 'm ago',
	'dashboard.h_ago': 'h ago',
	'dashboard.d_ago': 'd ago'
};
const untranslated: Label = (key) => UNTRANSLATED[key] ?? key;

/** "📝 1,234 / 2,000 words": the open section's words, and its own goal when it has one. */
export function wordCountText(words: number, goal: number | null | undefined): string {
	const target = goal && goal > 0 ? ` / ${goal.toLocaleString()}` : '';
	return `📝 ${words.toLocaleString()}${target} words`;
}

function clock(seconds: number): string {
	const s = Math.max(0, Math.floor(seconds));
	return `${String(Math.floor(s / 60)).padStart(2, '0')}:${String(s % 60).padStart(2, '0')}`;
}

/** "⏱ 24:59 / 25:00". */
export function timerText(timeLeft: number, duration: number): string {
	return `⏱ ${clock(timeLeft)} / ${clock(duration)}`;
}

/** The badge of today's pomodoros: one tomato each up to five, else "🍅 x" and the count. */
export function tomatoBadge(count: number): string | null {
	if (count <= 0) return null;
	return count <= MAX_TOMATOES ? '🍅'.repeat(count) : `🍅 x${count}`;
}

/** "Today: 2 pomodoros, 1,200 words", or null while both are 0. */
export function todayStatsText(pomodoros: number, words: number, t: Label): string | null {
	if (pomodoros <= 0 && words <= 0) return null;
	return t('pomodoro.today_stats_text', {
		pomodoros,
		pomodoro_label: t(pomodoros === 1 ? 'pomodoro.singular' : 'pomodoro.plural'),
		words: words.toLocaleString()
	});
}

/**
 * The footer's save state; "saving" comes with its animated dots beside it. "kept": the
 * emptied text of the open node (a chapter or a section, `keptLabel`) was refused.
 */
export function saveStateText(status: string, lastSavedAt: Date | null, now: number, t: Label, keptLabel = 'editor.kept_section'): string {
	if (status === 'saving') return t('editor.saving_dots');
	if (status === 'failed') return t('editor.save_failed');
	if (status === 'kept') return t(keptLabel);
	if (lastSavedAt) return t('editor.saved_time_ago', { timeAgo: relativeTime(lastSavedAt.toISOString(), now, t, null) });
	return t('editor.saved_status');
}

/**
 * True when the newest backup is more than a day old at `now`, or, for a book that has
 * none yet, when the book itself is: a book made (or imported) a minute ago is not late
 * for its first backup. A time that cannot be read counts as overdue.
 */
export function backupOverdue(lastBackupAt: string | null, bookCreatedAt: string | null, now: number): boolean {
	const since = lastBackupAt ?? bookCreatedAt;
	if (!since) return true;
	const at = Date.parse(since);
	return Number.isNaN(at) || now - at > BACKUP_OVERDUE_MS;
}

export function backupButtonText(lastBackupAt: string | null, overdue: boolean, now: number, t: Label): string {
	if (overdue) return t('editor.backup_overdue');
	if (!lastBackupAt) return t('editor.no_backups_yet');
	return t('editor.backup_ago', { timeAgo: relativeTime(lastBackupAt, now, untranslated, null) });
}

const MONTHS = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];

/** "Mar 5, 3:07 PM" in local time. */
export function backupMenuTime(lastBackupAt: string): string {
	const at = new Date(lastBackupAt);
	if (Number.isNaN(at.getTime())) return lastBackupAt;
	const hours = at.getHours();
	const hour12 = hours % 12 === 0 ? 12 : hours % 12;
	const minutes = String(at.getMinutes()).padStart(2, '0');
	return `${MONTHS[at.getMonth()]} ${at.getDate()}, ${hour12}:${minutes} ${hours < 12 ? 'AM' : 'PM'}`;
}
