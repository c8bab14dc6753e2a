// book_settings_form.ts - the book settings dialog's values: read from a book, shown in
// the writer's unit, and written back as the book's columns and its settings text.

import type { Book } from '$lib/commands';
import { parseBookSettings } from '$lib/stores/book_settings';

export const TRIM_SIZES = [
	{ id: 'pocket', name: 'Pocket', width: 107.95, height: 174.5 },
	{ id: 'digest', name: 'Digest', width: 139.7, height: 215.9 },
	{ id: 'trade', name: 'US Trade', width: 152.4, height: 228.6 },
	{ id: 'a4', name: 'A4', width: 210, height: 297 }
] as const;

export const BOOK_FONTS = [
	'Arial', 'Cardo', 'Comic Neue', 'Crimson Pro', 'EB Garamond', 'Fredoka', 'Helvetica', 'Inter', 'JetBrains Mono',
	'Libre Baskerville', 'Libre Caslon Text', 'Lora', 'Montserrat', 'Oswald', 'Playfair Display', 'Raleway', 'Roboto',
	'Times New Roman'
] as const;

export const BOOK_LANGUAGES = [
	['en', 'English'], ['tr', 'Türkçe'], ['de', 'Deutsch'], ['fr', 'Français'], ['es', 'Español'], ['pl', 'Polski'],
	['pt', 'Português'], ['zh', '中文 (简体)'], ['ja', '日本語'], ['ar', 'العربية']
] as const;

export const SCENE_BREAKS = [
	['asterisks', '* * *'], ['line', '———'], ['fleuron', '❧'], ['blank', 'Blank space'], ['custom', 'Custom']
] as const;

export const BODY_SIZES = ['10', '11', '12'] as const;
export const LINE_SPACINGS = ['1.2', '1.4', '1.5', '1.6', '2.0'] as const;
export const DEFAULT_SPINE = '#0e0e0f';

/** The settings text's values, in the order they are written. */
export interface BookSettingsValues {
	subtitle: string;
	genre: string;
	description: string;
	measurementUnit: string;
	trimSize: string;
	customWidth: number;
	customHeight: number;
	marginTop: number;
	marginBottom: number;
	marginInner: number;
	marginOuter: number;
	bleed: boolean;
	first_line_indent: number;
	headerRule: boolean;
	bodyFont: string;
	bodySize: string;
	lineSpacing: string;
	headingFont: string;
	showPageBreaks: boolean;
	scene_break_style: string;
	scene_break_custom: string;
	toc_depth: string;
	isbn: string;
	publisher: string;
	rights: string;
	deadline: string;
	structure: string;
}

export const SETTINGS_KEYS: ReadonlyArray<keyof BookSettingsValues> = [
	'subtitle', 'genre', 'description', 'measurementUnit', 'trimSize', 'customWidth', 'customHeight', 'marginTop',
	'marginBottom', 'marginInner', 'marginOuter', 'bleed', 'first_line_indent', 'headerRule', 'bodyFont', 'bodySize',
	'lineSpacing', 'headingFont', 'showPageBreaks', 'scene_break_style', 'scene_break_custom', 'toc_depth', 'isbn',
	'publisher', 'rights', 'deadline', 'structure'
];

/** The table-of-contents depth a book has when its settings name none. */
export function defaultTocDepth(bookType: string | null | undefined): string {
	return bookType === 'nonfiction' ? 'chapters_sections' : 'chapters';
}

export function defaultSettings(bookType?: string | null): BookSettingsValues {
	return {
		subtitle: '',
		genre: '',
		description: '',
		measurementUnit: 'metric',
		trimSize: 'trade',
		customWidth: 152.4,
		customHeight: 228.6,
		marginTop: 20,
		marginBottom: 20,
		marginInner: 22,
		marginOuter: 18,
		bleed: false,
		first_line_indent: 0.2,
		headerRule: true,
		bodyFont: 'Crimson Pro',
		bodySize: '12',
		lineSpacing: '1.5',
		headingFont: 'Crimson Pro',
		showPageBreaks: true,
		scene_break_style: 'asterisks',
		scene_break_custom: '',
		toc_depth: defaultTocDepth(bookType),
		isbn: '',
		publisher: '',
		rights: '',
		deadline: '',
		structure: 'part_chapter_section'
	};
}

export interface ReadSettings {
	values: BookSettingsValues;
	/** The stored text could not be read: the values are the defaults. */
	unreadable: boolean;
}

/**
 * The values of a settings text: each stored value of the right kind, else its default.
 * A text that is not a JSON object gives the defaults and says so.
 */
export function readSettings(json: string | null | undefined, bookType?: string | null): ReadSettings {
	const values = defaultSettings(bookType);
	const stored = parseBookSettings(json);
	if (!stored) return { values, unreadable: true };
	const target = values as unknown as Record<string, unknown>;
	for (const key of SETTINGS_KEYS) {
		const value = stored[key];
		if (value === undefined || value === null) continue;
		const kind = typeof target[key];
		if (kind === 'number') {
			const n = typeof value === 'number' ? value : Number(value);
			if (Number.isFinite(n)) target[key] = n;
		} else if (kind === 'boolean') {
			if (typeof value === 'boolean') target[key] = value;
		} else {
			target[key] = String(value);
		}
	}
	return { values, unreadable: false };
}

/** The settings text a save writes: exactly the 27 keys, in their order. */
export function settingsJson(values: BookSettingsValues): string {
	const out: Record<string, unknown> = {};
	for (const key of SETTINGS_KEYS) out[key] = values[key];
	return JSON.stringify(out);
}

function round(value: number, decimals: number): number {
	const f = 10 ** decimals;
	return Math.round((value + Number.EPSILON) * f) / f;
}

export type Unit = 'in' | 'cm';

export function unitOf(measurementUnit: string): Unit {
	return measurementUnit === 'imperial' ? 'in' : 'cm';
}

/** A length held in millimetres, as the unit shows it. */
export function mmShown(mm: number, unit: Unit): number {
	return unit === 'in' ? round(mm / 25.4, 3) : round(mm / 10, 2);
}

/** An edited length back in millimetres; anything unreadable counts as 0. */
export function mmStored(entered: string | number, unit: Unit): number {
	const value = Number.parseFloat(String(entered));
	const n = Number.isFinite(value) ? value : 0;
	return unit === 'in' ? n * 25.4 : n * 10;
}

/** The first-line indent, held in inches, as the unit shows it. */
export function indentShown(inches: number, unit: Unit): number {
	return unit === 'in' ? round(inches, 3) : round(inches * 2.54, 2);
}

export function indentStored(entered: string | number, unit: Unit): number {
	const value = Number.parseFloat(String(entered));
	const n = Number.isFinite(value) ? value : 0;
	return unit === 'in' ? n : n / 2.54;
}

/** A trim button's text: its name and its size in the unit, two decimals each. */
export function trimLabel(trim: (typeof TRIM_SIZES)[number], unit: Unit): string {
	const show = (mm: number) => (unit === 'in' ? mm / 25.4 : mm / 10).toFixed(2);
	return `${trim.name} (${show(trim.width)} × ${show(trim.height)} ${unit})`;
}

/** The spine preview's text colour: gold on dark colours, near-black on light ones. */
export function spineTextColour(colour: string): string {
	const lower = colour.toLowerCase();
	return colour === DEFAULT_SPINE || lower < '#888' ? '#c8a96e' : '#0e0e0f';
}

/** A cover file's media type, from its extension. */
export function coverMediaType(path: string): string {
	const dot = path.lastIndexOf('.');
	const ext = dot < 0 ? '' : path.slice(dot + 1).toLowerCase();
	if (ext === 'jpg' || ext === 'jpeg') return 'image/jpeg';
	if (ext === 'webp') return 'image/webp';
	return 'image/png';
}

export interface BookColumns {
	title: string;
	author: string;
	language: string;
	wordGoal: number;
	dailyGoal: number;
	blurb: string;
	authorBio: string;
	spineColor: string;
}

export function bookColumns(book: Book | null): BookColumns {
	return {
		title: book?.title ?? '',
		author: book?.author ?? '',
		language: book?.language || 'en',
		wordGoal: book?.word_goal ?? 0,
		dailyGoal: book?.daily_word_goal ?? 0,
		blurb: book?.blurb ?? '',
		authorBio: book?.author_bio ?? '',
		spineColor: book?.spine_color || DEFAULT_SPINE
	};
}

const textOrNull = (value: string) => (value === '' ? null : value);
const goalOrNull = (value: number | string | null) => {
	const n = Number(value);
	return value === null || value === '' || !Number.isFinite(n) || n === 0 ? null : Math.trunc(n);
};

/** The arguments of the save: empty texts and goals of 0 leave their columns as they are. */
export function saveArguments(id: string, columns: BookColumns, values: BookSettingsValues) {
	return {
		settings: {
			id,
			title: textOrNull(columns.title),
			author: textOrNull(columns.author),
			wordGoal: goalOrNull(columns.wordGoal),
			dailyWordGoal: goalOrNull(columns.dailyGoal),
			settingsJson: settingsJson(values),
			language: textOrNull(columns.language)
		},
		cover: {
			bookId: id,
			blurb: textOrNull(columns.blurb),
			authorBio: textOrNull(columns.authorBio),
			spineColor: textOrNull(columns.spineColor)
		}
	};
}
