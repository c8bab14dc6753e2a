// editor_stores.ts - the editor page's own stores: the challenge's findings, the prompt
// handed to the assistant, the writing mode, the searches, the writing progress, the
// newest backup, and the book's typography.

import { derived, writable } from 'svelte/store';
import { persistent } from '$lib/storage';
import { currentBook } from '$lib/stores/books';
import type { FoundSection } from './book_search';
import { cssQuoted } from './text_forms';
import type { AiHighlight } from './extensions/decorations';

export const aiHighlights = writable<AiHighlight[]>([]);
/** A finished prompt of an assist action, waiting for the chat panel to send it. */
export const assistPrompt = writable<string | null>(null);

export type WritingMode = 'writing' | 'assist' | 'challenge';
export const WRITING_MODE_KEY = 'fv_writing_mode';

function readWritingMode(): WritingMode {
	const stored = persistent.get(WRITING_MODE_KEY);
	return stored === 'writing' || stored === 'challenge' || stored === 'assist' ? stored : 'assist';
}

export const writingMode = writable<WritingMode>(readWritingMode());
writingMode.subscribe((mode) => persistent.set(WRITING_MODE_KEY, mode));

// Find and replace in the open document, and the book search.
export const searchMatchCount = writable<number>(0);
export const searchActiveIndex = writable<number>(0);
export const bookSearchOpen = writable<boolean>(false);
export const bookSearchQuery = writable<string>('');
export const bookSearchResults = writable<FoundSection[]>([]);
/** A term the book search hands to the find bar; empty when there is none. */
export const pendingFindTerm = writable<string>('');

// The goal bars: the book's words, today's words over all books, the days in a row
// that met the daily goal.
export const bookTotalWords = writable<number>(0);
export const todayWords = writable<number>(0);
export const streakDays = writable<number>(0);

/** When the open book's newest backup was made (ISO-8601), or null when it has none. */
export const lastBackupAt = writable<string | null>(null);

/** The book's settings object; empty when it has none or they cannot be read. */
export function bookSettings(json: string | null | undefined): Record<string, unknown> {
	if (!json) return {};
	try {
		const parsed: unknown = JSON.parse(json);
		return parsed && typeof parsed === 'object' && !Array.isArray(parsed) ? (parsed as Record<string, unknown>) : {};
	} catch {
		return {};
	}
}

export interface BookTypography {
	bodyFont: string;
	headingFont: string;
	bodySize: string;
	lineSpacing: string;
}

const TYPOGRAPHY_DEFAULTS: BookTypography = {
	bodyFont: 'Crimson Pro',
	headingFont: 'Crimson Pro',
	bodySize: '12',
	lineSpacing: '1.5'
};

export function typographyOf(json: string | null | undefined): BookTypography {
	const settings = bookSettings(json);
	const pick = (key: keyof BookTypography) => {
		const value = settings[key];
		return typeof value === 'string' && value !== '' ? value : typeof value === 'number' ? String(value) : TYPOGRAPHY_DEFAULTS[key];
	};
	return { bodyFont: pick('bodyFont'), headingFont: pick('headingFont'), bodySize: pick('bodySize'), lineSpacing: pick('lineSpacing') };
}

export const bookTypography = derived(currentBook, (book) => typographyOf(book?.settings_json));

export interface SceneBreakStyle {
	/** The book's scene-break style ("asterisks" when it has none). */
	style: string;
	/** For the "custom" style, its text as a quoted CSS string; else null. */
	text: string | null;
}

/** How the book draws a scene break, from its settings text. */
export function sceneBreakOf(json: string | null | undefined): SceneBreakStyle {
	const s = bookSettings(json);
	const style = typeof s.scene_break_style === 'string' && s.scene_break_style ? s.scene_break_style : 'asterisks';
	if (style !== 'custom') return { style, text: null };
	const custom = typeof s.scene_break_custom === 'string' && s.scene_break_custom ? s.scene_break_custom : '* * *';
	return { style, text: cssQuoted(custom) };
}

/**
 * The open book's scene-break style. Whatever shows the book's text (the editor, the
 * preview) carries it as `data-scene-break` and `--scene-break-text`, and the global
 * style draws each "hr" in it.
 */
export const sceneBreak = derived(currentBook, (book) => sceneBreakOf(book?.settings_json));

/** The book's structure setting, or null when it has none. */
export function structureOf(json: string | null | undefined): string | null {
	const value = bookSettings(json).structure;
	return typeof value === 'string' ? value : null;
}
