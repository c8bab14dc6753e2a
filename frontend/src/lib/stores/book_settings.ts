// book_settings.ts - the open book's settings as the views read them: its typography,
// its scene-break style and its structure, each with its default when the book has no
// such setting or its settings cannot be read. Changing them is `patchBookSettings` in
// `books`.

import { derived } from 'svelte/store';
import { cssQuoted } from '$lib/editor/text_forms';
import { currentBook } from './books';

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
