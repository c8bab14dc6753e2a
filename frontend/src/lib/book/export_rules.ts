// export_rules.ts - what the export dialog offers and what an export sends: the formats,
// the save dialog's filters, the file name, the command chosen, and the preset summary.

import type { DialogFilter, ExportPreset } from '$lib/commands';

export interface ExportFormat {
	id: string;
	label: string;
	extension: string;
}

export const EXPORT_FORMATS: readonly ExportFormat[] = [
	{ id: 'pdf', label: 'PDF', extension: '.pdf' },
	{ id: 'epub', label: 'EPUB', extension: '.epub' },
	{ id: 'docx', label: 'DOCX', extension: '.docx' },
	{ id: 'rtf', label: 'RTF', extension: '.rtf' },
	{ id: 'md', label: 'MD', extension: '.md' },
	{ id: 'html', label: 'HTML', extension: '.html' }
];

const FILTERS: Record<string, DialogFilter> = {
	md: { name: 'Markdown', extensions: ['md'] },
	html: { name: 'HTML', extensions: ['html'] },
	docx: { name: 'Word Document', extensions: ['docx'] },
	pdf: { name: 'PDF Document', extensions: ['pdf'] },
	epub: { name: 'EPUB eBook', extensions: ['epub'] },
	rtf: { name: 'Rich Text Format', extensions: ['rtf'] }
};

export const DEFAULT_PRESET_ID = 'kdp-5.5x8.5';
export const DEFAULT_TYPOGRAPHY = 'fiction';

/** The save dialog's filters for a format: one, or none for a format it does not know. */
export function formatFilters(format: string): DialogFilter[] {
	const filter = Object.hasOwn(FILTERS, format) ? FILTERS[format] : undefined;
	return filter ? [filter] : [];
}

/** The file name's stem: every character but ASCII letters, digits, "_" and "-" becomes "_". */
export function fileStem(title: string | null | undefined): string {
	const text = title && title !== '' ? title : 'Untitled';
	return Array.from(text, (c) => (/^[A-Za-z0-9_-]$/.test(c) ? c : '_')).join('');
}

export interface ExportCall {
	command: 'export_chapter' | 'export_book' | 'export_with_preset';
	args: Record<string, string>;
}

/** The command an export sends, with its arguments. */
export function exportCall(
	request: { format: string; presetId: string; typography: string; chapterId: string | null },
	bookId: string,
	outputPath: string
): ExportCall {
	const { format, presetId, typography, chapterId } = request;
	if (chapterId) return { command: 'export_chapter', args: { chapterId, outputPath, format, presetId, typography } };
	if (format === 'html' || format === 'md') return { command: 'export_book', args: { bookId, format, outputPath } };
	return { command: 'export_with_preset', args: { bookId, outputPath, format, presetId, typography } };
}

/** An inch number: two decimals, a tie rounded up, trailing zeros and point removed. */
export function inchText(value: number): string {
	const rounded = Math.round((value + Number.EPSILON) * 100) / 100;
	return rounded.toFixed(2).replace(/0+$/, '').replace(/\.$/, '');
}

export interface SummaryRow {
	labelKey: string;
	value: string;
}

type Translate = (key: string, params?: Record<string, string | number>) => string;

function num(preset: ExportPreset, key: string): number {
	const value = (preset as Record<string, unknown>)[key];
	return typeof value === 'number' ? value : Number(value ?? 0) || 0;
}

function str(preset: ExportPreset, key: string): string {
	const value = (preset as Record<string, unknown>)[key];
	return value === undefined || value === null ? '' : String(value);
}

/** The space non-fiction puts between paragraphs, in points (as the back-end lays it out). */
export const NONFICTION_SPACING = 4;

/**
 * The book's own line spacing, which a preset export takes in place of the preset's: the
 * settings' "lineSpacing" when it is a text that is wholly a decimal number; else null.
 */
export function bookLineSpacing(settings: Record<string, unknown>): number | null {
	const value = settings.lineSpacing;
	if (typeof value !== 'string' || !/^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/.test(value)) return null;
	const number = Number(value);
	return Number.isFinite(number) ? number : null;
}

/**
 * The rows of the preset's summary box; none for a preset that is neither PDF nor EPUB. The
 * typography row shows the line height the export sets: the book's own line spacing when it
 * has one, else the preset's.
 */
export function presetSummary(preset: ExportPreset, typography: string, t: Translate, lineSpacing: number | null = null): SummaryRow[] {
	const inch = (key: string) => `${inchText(num(preset, key))}"`;
	if (preset.format === 'pdf') {
		let margins = ['margin_top', 'margin_bottom', 'margin_inside', 'margin_outside'].map((k) => inchText(num(preset, k))).join(' / ') + '"';
		if (num(preset, 'gutter') > 0) margins += ` + ${inch('gutter')} gutter`;
		const style = str(preset, 'header_style');
		let headers = style === 'none' ? t('export_modal.header_none') : style;
		if ((preset as Record<string, unknown>).header_rule === true) headers += ' · rule';
		headers += ` · ${str(preset, 'numbering_position').replace('-', ' ')}`;
		return [
			{ labelKey: 'export_modal.trim', value: `${inch('trim_width')} × ${inch('trim_height')}` },
			{ labelKey: 'export_modal.font', value: `${str(preset, 'font_family')} ${str(preset, 'font_size')}pt` },
			{ labelKey: 'export_modal.margins', value: margins },
			{ labelKey: 'export_modal.headers', value: headers },
			{
				labelKey: 'export_modal.typography',
				value: t(typography === 'nonfiction' ? 'export_modal.typography_nonfiction_preview' : 'export_modal.typography_fiction_preview', {
					leading: lineSpacing ?? num(preset, 'line_height'),
					spacing: NONFICTION_SPACING
				})
			}
		];
	}
	if (preset.format === 'epub') {
		return [
			{ labelKey: 'export_modal.font', value: `${str(preset, 'font_family')} ${str(preset, 'font_size')}px` },
			{ labelKey: 'export_modal.line_height', value: `${str(preset, 'line_height')}×` },
			{ labelKey: 'export_modal.indent', value: inch('first_line_indent') }
		];
	}
	return [];
}

/** The preset to select: the current id when the list has it, else the first of a non-empty list. */
export function selectedPreset(list: readonly ExportPreset[], current: string): string {
	if (list.length > 0 && !list.some((p) => p.id === current)) return list[0].id;
	return current;
}
