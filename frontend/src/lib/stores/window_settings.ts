// window_settings.ts - preferences applied to the whole window: theme, zoom, editor
// spacing, ruler, typewriter mode, editor background and the AI switch.
//
// Loaders never fail: an unreadable value leaves the documented default. Setters set
// the store first and drop a failing save, so the window reacts at once.

import { writable } from 'svelte/store';
import { setWebviewZoom } from '$lib/shell/shell';
import { persistent } from '$lib/storage';
import { getSetting, readFlag, saveQuietly } from './settings';

export const themeNames = ['dark', 'light', 'sepia', 'gray', 'soft-dark', 'forest', 'high-contrast'] as const;
export type ThemeName = (typeof themeNames)[number];

export const lineHeightChoices = [1, 1.15, 1.5, 1.8, 2] as const;
export const paraSpacingChoices = [
	{ label: 'None', value: '0em' },
	{ label: 'Small', value: '0.5em' },
	{ label: 'Medium', value: '1em' },
	{ label: 'Large', value: '1.5em' }
] as const;
export const editorBackgrounds = ['blank', 'lined', 'grid', 'dots', 'notepad'] as const;
export type EditorBackground = (typeof editorBackgrounds)[number];

export const MIN_UI_SCALE = 0.75;
export const MAX_UI_SCALE = 2;

const KEY_THEME = 'fv_theme';
const KEY_UI_SCALE = 'fv_ui_scale';
const KEY_LINE_HEIGHT = 'fv_editor_line_height';
const KEY_PARA_SPACING = 'fv_editor_para_spacing';

export const theme = writable<ThemeName>('light');
export const uiScale = writable<number>(1);
export const lineHeight = writable<number>(1.5);
export const paraSpacing = writable<string>('1em');
export const rulerVisible = writable<boolean>(false);
export const rulerUnit = writable<'in' | 'cm'>('in');
export const typewriterMode = writable<boolean>(false);
export const editorBackground = writable<EditorBackground>('blank');
export const aiEnabled = writable<boolean>(false);

function root(): HTMLElement | null {
	return typeof document === 'undefined' ? null : document.documentElement;
}

// --- theme

function applyTheme(name: ThemeName): void {
	root()?.setAttribute('data-theme', name);
}

export function isThemeName(value: unknown): value is ThemeName {
	return typeof value === 'string' && (themeNames as readonly string[]).includes(value);
}

export function loadTheme(): ThemeName {
	const stored = persistent.get(KEY_THEME);
	const name = isThemeName(stored) ? stored : 'light';
	theme.set(name);
	applyTheme(name);
	return name;
}

export function setTheme(name: ThemeName): void {
	theme.set(name);
	persistent.set(KEY_THEME, name);
	applyTheme(name);
}

// --- interface zoom

export function clampUiScale(value: number): number {
	if (!Number.isFinite(value)) return 1;
	return Math.min(MAX_UI_SCALE, Math.max(MIN_UI_SCALE, value));
}

function applyZoom(value: number): void {
	// The zoom call fails outside the shell; the stored value still counts.
	setWebviewZoom(value).catch(() => {});
}

export function loadUiScale(): number {
	const stored = persistent.get(KEY_UI_SCALE);
	const parsed = stored === null ? NaN : Number.parseFloat(stored);
	const value = clampUiScale(Number.isNaN(parsed) ? 1 : parsed);
	uiScale.set(value);
	applyZoom(value);
	return value;
}

export function setUiScale(value: number): number {
	// Steps of 0.1 accumulate binary fractions; two decimals keep the stored text exact.
	const clamped = clampUiScale(Math.round(value * 100) / 100);
	uiScale.set(clamped);
	persistent.set(KEY_UI_SCALE, String(clamped));
	applyZoom(clamped);
	return clamped;
}

// --- editor spacing

let currentLineHeight = 1.5;
let currentParaSpacing = '1em';

function applySpacing(): void {
	const el = root();
	if (!el) return;
	el.style.setProperty('--editor-line-height', String(currentLineHeight));
	el.style.setProperty('--editor-para-spacing', currentParaSpacing);
}

export function loadEditorSpacing(): void {
	const storedHeight = persistent.get(KEY_LINE_HEIGHT);
	const parsed = storedHeight === null ? NaN : Number.parseFloat(storedHeight);
	currentLineHeight = Number.isFinite(parsed) ? parsed : 1.5;
	currentParaSpacing = persistent.get(KEY_PARA_SPACING) ?? '1em';
	lineHeight.set(currentLineHeight);
	paraSpacing.set(currentParaSpacing);
	applySpacing();
}

export function setLineHeight(value: number): void {
	currentLineHeight = value;
	lineHeight.set(value);
	persistent.set(KEY_LINE_HEIGHT, String(value));
	applySpacing();
}

export function setParaSpacing(value: string): void {
	currentParaSpacing = value;
	paraSpacing.set(value);
	persistent.set(KEY_PARA_SPACING, value);
	applySpacing();
}

// --- settings-backed preferences

export async function loadRuler(): Promise<void> {
	rulerVisible.set(await readFlag('editor_ruler_visible'));
	let unit: 'in' | 'cm' = 'in';
	try {
		unit = (await getSetting('editor_ruler_unit')) === 'cm' ? 'cm' : 'in';
	} catch {
		// The default unit stays.
	}
	rulerUnit.set(unit);
}

export function setRulerVisible(visible: boolean): void {
	rulerVisible.set(visible);
	saveQuietly('editor_ruler_visible', visible ? '1' : '0');
}

export function setRulerUnit(unit: 'in' | 'cm'): void {
	rulerUnit.set(unit);
	saveQuietly('editor_ruler_unit', unit);
}

export async function loadTypewriterMode(): Promise<void> {
	typewriterMode.set(await readFlag('typewriter_mode'));
}

export function setTypewriterMode(on: boolean): void {
	typewriterMode.set(on);
	saveQuietly('typewriter_mode', on ? '1' : '0');
}

export async function loadAiEnabled(): Promise<void> {
	aiEnabled.set(await readFlag('ai_enabled'));
}

export function isEditorBackground(value: unknown): value is EditorBackground {
	return typeof value === 'string' && (editorBackgrounds as readonly string[]).includes(value);
}

export async function loadEditorBackground(): Promise<void> {
	let value: EditorBackground = 'blank';
	try {
		const stored = await getSetting('editor_background');
		if (isEditorBackground(stored)) value = stored;
	} catch {
		// The blank background stays.
	}
	editorBackground.set(value);
}

export function setEditorBackground(value: EditorBackground): void {
	editorBackground.set(value);
	saveQuietly('editor_background', value);
}
