// settings_rules.ts - the settings page's tabs and the rules its controls follow.

import { MAX_UI_SCALE, MIN_UI_SCALE } from '$lib/stores/window_settings';

export const TAB_IDS = [
	'version',
	'language',
	'appearance',
	'editor',
	'api_keys',
	'usage_analytics',
	'behavior',
	'writing',
	'security',
	'about'
] as const;
export type TabId = (typeof TAB_IDS)[number];

export const TAB_LABELS: Record<TabId, string> = {
	version: 'settings.version',
	language: 'settings.language',
	appearance: 'settings.appearance',
	editor: 'settings.editor_tab',
	api_keys: 'settings.api_keys',
	usage_analytics: 'settings.usage_analytics',
	behavior: 'settings.behavior',
	writing: 'settings.writing_tab',
	security: 'settings.security_tab',
	about: 'menu.about'
};

/** The tab the URL names, or the Version tab. */
export function tabFromQuery(value: string | null): TabId {
	return (TAB_IDS as readonly string[]).includes(value ?? '') ? (value as TabId) : 'version';
}

// --- interface scale

export const SCALE_PRESETS = [
	{ id: 'small', scale: 0.85, labelKey: 'settings.text_size_small', size: 11 },
	{ id: 'default', scale: 1, labelKey: 'settings.text_size_default', size: 13 },
	{ id: 'large', scale: 1.25, labelKey: 'settings.text_size_large', size: 15 },
	{ id: 'xl', scale: 1.5, labelKey: 'settings.text_size_xl', size: 17 }
] as const;

export const SCALE_STEP = 0.1;

export function presetActive(scale: number, preset: number): boolean {
	return Math.abs(scale - preset) < 0.01;
}

/** One step of the minus or plus button, rounded to two decimals (1.25 + 0.1 = 1.35). */
export function stepScale(scale: number, direction: 1 | -1): number {
	return Math.round((scale + direction * SCALE_STEP) * 100) / 100;
}

export function canStep(scale: number, direction: 1 | -1): boolean {
	return direction < 0 ? scale > MIN_UI_SCALE : scale < MAX_UI_SCALE;
}

export function scalePercent(scale: number): string {
	return `${Math.round(scale * 100)}%`;
}

// --- stored values

/** A yes/no setting is on unless its text is exactly "0"; a missing one is on. */
export function readOnFlag(text: string | null): boolean {
	return text !== '0';
}

/**
 * A typed or stored number: leading blanks, an optional sign, then digits up to the
 * first other character. Nothing read, or less than one minute, gives `fallback`.
 */
export function readMinutes(text: string, fallback: number): number {
	const value = Number.parseInt(text, 10);
	return Number.isNaN(value) || value < 1 ? fallback : value;
}

/** A stored number setting: a missing or empty text keeps `fallback`. */
export function readNumberSetting(text: string | null, fallback: number): number {
	return text === null || text === '' ? fallback : readMinutes(text, fallback);
}

export const POMODORO_NUMBERS = [
	{ field: 'work', key: 'pomodoro_work_duration', labelKey: 'settings.pomodoro.work_duration', min: 1, max: 180, fallback: 25 },
	{ field: 'brk', key: 'pomodoro_break_duration', labelKey: 'settings.pomodoro.break_duration', min: 1, max: 60, fallback: 5 },
	{ field: 'long', key: 'pomodoro_long_break', labelKey: 'settings.pomodoro.long_break', min: 1, max: 120, fallback: 15 }
] as const;

export const POMODORO_TOGGLES = [
	{ field: 'autoStartBreak', key: 'pomodoro_auto_start_break', labelKey: 'settings.pomodoro.auto_start_break' },
	{ field: 'sound', key: 'pomodoro_sound_notification', labelKey: 'settings.pomodoro.sound_notification' },
	{ field: 'system', key: 'pomodoro_system_notification', labelKey: 'settings.pomodoro.system_notification' }
] as const;

export interface PomodoroValues {
	work: number;
	brk: number;
	long: number;
	autoStartBreak: boolean;
	sound: boolean;
	system: boolean;
}

export const DEFAULT_POMODORO: PomodoroValues = { work: 25, brk: 5, long: 15, autoStartBreak: true, sound: true, system: true };

// --- the application password

export const PASSWORD_TOO_SHORT = 'Password must be at least 4 characters.';
export const PASSWORDS_DIFFER = 'Passwords do not match.';
export const CURRENT_PASSWORD_WRONG = 'Current password is incorrect.';
export const PASSWORD_SET = 'Password set. App will require it on next launch.';
export const PASSWORD_REMOVED = 'App password removed.';
/** The back-end's refusal of a wrong current password. */
export const BACKEND_CURRENT_WRONG = 'The current password is wrong';

export const MIN_PASSWORD_CHARS = 4;

/** The first rule a new password breaks, or null. Characters, not UTF-16 units, are counted. */
export function newPasswordProblem(password: string, confirmation: string): string | null {
	if ([...password].length < MIN_PASSWORD_CHARS) return PASSWORD_TOO_SHORT;
	if (password !== confirmation) return PASSWORDS_DIFFER;
	return null;
}

/** What the tab says when the back-end refused a change: its own text, except for a wrong current password. */
export function passwordFailureText(message: string): string {
	return message === BACKEND_CURRENT_WRONG ? CURRENT_PASSWORD_WRONG : message;
}
