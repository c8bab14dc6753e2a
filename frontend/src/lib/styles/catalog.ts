// catalog.ts - the themes and font families as the pages offer them.

import type { ThemeName } from '$lib/stores/window_settings';

/** Each theme's swatch on the settings page and the label that names it. */
export const themeSwatches: ReadonlyArray<{ theme: ThemeName; color: string; labelKey: string }> = [
	{ theme: 'light', color: '#f5f3ee', labelKey: 'settings.theme_light' },
	{ theme: 'dark', color: '#0e0e0f', labelKey: 'settings.theme_dark' },
	// The sepia swatch is lighter than the sepia page background on purpose.
	{ theme: 'sepia', color: '#f4efe6', labelKey: 'settings.theme_sepia' },
	{ theme: 'gray', color: '#1c1c1e', labelKey: 'settings.theme_gray' },
	{ theme: 'soft-dark', color: '#18161a', labelKey: 'settings.theme_soft_dark' },
	{ theme: 'forest', color: '#141a14', labelKey: 'settings.theme_forest' },
	{ theme: 'high-contrast', color: '#ffffff', labelKey: 'settings.theme_high_contrast' }
];

/** Font stacks of the interface's typographic roles. */
export const interfaceFonts = {
	chrome: "'JetBrains Mono', monospace",
	titles: "'Playfair Display', serif",
	reading: "'Crimson Pro', serif",
	overlays: "'Inter', system-ui, sans-serif"
} as const;

/** The families the editor offers for book text: the shipped web fonts and three system fonts. */
export const bookFonts = [
	'Crimson Pro',
	'EB Garamond',
	'Libre Baskerville',
	'Libre Caslon Text',
	'Lora',
	'Cardo',
	'Playfair Display',
	'Inter',
	'Roboto',
	'Raleway',
	'Montserrat',
	'Oswald',
	'Fredoka',
	'Comic Neue',
	'JetBrains Mono',
	'Arial',
	'Helvetica',
	'Times New Roman'
] as const;
