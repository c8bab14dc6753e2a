// library_rules.ts - the library's small rules: relative times, goal bars, the lock
// dialog's messages and the age of trashed books.

import type { LabelParams } from '$lib/i18n';

type Label = (key: string, params?: LabelParams) => string;

const MINUTE = 60_000;

/**
 * "just now", then whole minutes, hours and days with their suffixes; past `maxDays`
 * days the local date. The trash passes no limit and counts days for ever.
 */
export function relativeTime(when: string, now: number, t: Label, maxDays: number | null = 7): string {
	const then = Date.parse(when);
	if (Number.isNaN(then)) return '';
	const minutes = Math.floor((now - then) / MINUTE);
	if (minutes < 1) return t('dashboard.just_now');
	if (minutes < 60) return `${minutes}${t('dashboard.m_ago')}`;
	const hours = Math.floor(minutes / 60);
	if (hours < 24) return `${hours}${t('dashboard.h_ago')}`;
	const days = Math.floor(hours / 24);
	if (maxDays === null || days < maxDays) return `${days}${t('dashboard.d_ago')}`;
	return new Date(then).toLocaleDateString();
}

/** Width of a goal bar in per cent, or null when no bar is shown. */
export function goalPercent(words: number | undefined, goal: number | null | undefined): number | null {
	if (!goal || goal <= 0 || words === undefined) return null;
	return Math.min(100, Math.round((words / goal) * 100));
}

export const BOOK_PASSWORD_ATTEMPTS = 5;

/** The lock dialog's message after `failures` wrong passwords in a row. */
export function wrongPasswordMessage(failures: number, t: Label): string {
	if (failures < 3) return t('book_password.incorrect');
	const remaining = Math.max(0, BOOK_PASSWORD_ATTEMPTS - failures);
	if (remaining === 1) return t('book_password.attempts_left_singular');
	if (remaining === 0) return t('book_password.incorrect');
	return t('book_password.attempts_left_plural', { count: remaining });
}

export const TRASH_AGE_MS = 720 * 3600_000;

export function oldTrashCount(list: ReadonlyArray<{ deleted_at: string }>, now: number): number {
	return list.filter((b) => now - Date.parse(b.deleted_at) > TRASH_AGE_MS).length;
}
