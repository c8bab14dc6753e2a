// trash_rules.ts - the trash panel's small rules: an item's age and which items are old.

import type { TrashedNode } from '$lib/commands';

/** Trashed items older than this are old (30 days). */
export const OLD_TRASH_HOURS = 720;
export const OLD_TRASH_MS = 2_592_000_000;

export const TYPE_MARKS: Record<string, string> = { part: '§', chapter: '¶', section: '·' };

export function typeMark(type: string): string {
	return Object.hasOwn(TYPE_MARKS, type) ? TYPE_MARKS[type] : '·';
}

type Translate = (key: string) => string;

/** "just now", "5m ago", "3h ago", "2d ago" since `deletedAt`. */
export function trashAge(deletedAt: string, now: number, t: Translate): string {
	const minutes = Math.floor((now - Date.parse(deletedAt)) / 60_000);
	if (!(minutes >= 1)) return t('dashboard.just_now');
	if (minutes < 60) return `${minutes}${t('dashboard.m_ago')}`;
	const hours = Math.floor(minutes / 60);
	if (hours < 24) return `${hours}${t('dashboard.h_ago')}`;
	return `${Math.floor(hours / 24)}${t('dashboard.d_ago')}`;
}

/** How many items lie more than 720 hours back. */
export function oldItemCount(items: readonly TrashedNode[], now: number): number {
	return items.filter((item) => (now - Date.parse(item.deleted_at)) / 3_600_000 > OLD_TRASH_HOURS).length;
}

/** The cut-off of the purge of old items, as ISO-8601 text. */
export function oldTrashCutoff(now: number): string {
	return new Date(now - OLD_TRASH_MS).toISOString();
}
