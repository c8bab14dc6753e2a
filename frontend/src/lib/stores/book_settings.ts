// book_settings.ts - the open book's settings: reading a settings text, the views of
// them (typography, scene-break style, structure, each with its default when the book
// has no such setting or its settings cannot be read) and changing some of them.

import { derived } from 'svelte/store';
import { call } from '$lib/commands';
import { cssQuoted } from '$lib/editor/text_forms';
import { currentBook, storeSettingsJson } from './books';

/**
 * The settings object of a book's settings text: empty when it has none, null when the
 * text is not a JSON object. Whoever writes settings back leaves unreadable ones alone.
 */
export function parseBookSettings(json: string | null | undefined): Record<string, unknown> | null {
	if (!json || json.trim() === '') return {};
	let parsed: unknown;
	try {
		parsed = JSON.parse(json);
	} catch {
		return null;
	}
	return parsed && typeof parsed === 'object' && !Array.isArray(parsed) ? (parsed as Record<string, unknown>) : null;
}

/** The book's settings object; empty when it has none or they cannot be read. */
export function bookSettings(json: string | null | undefined): Record<string, unknown> {
	return parseBookSettings(json) ?? {};
}

export const UNREADABLE_SETTINGS = "This book's settings cannot be read, so the change was not saved";

/**
 * Merges `patch` into the book's settings and stores them, then reloads `currentBook`.
 * Settings that exist but cannot be read are never replaced: writing the patch alone
 * would drop every other setting of the book. Nothing happens for a missing book.
 */
export async function patchBookSettings(id: string, patch: Record<string, unknown>): Promise<void> {
	const book = await call('get_book', { id });
	if (!book) return;
	const settings = parseBookSettings(book.settings_json);
	if (!settings) throw new Error(UNREADABLE_SETTINGS);
	await storeSettingsJson(id, JSON.stringify({ ...settings, ...patch }));
	currentBook.set(await call('get_book', { id }));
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
