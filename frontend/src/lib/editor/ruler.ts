// ruler.ts - the ruler above the editor: its scale and the three markers (the book's
// inner and outer margins and the first-line indent), where a drag may take them and
// what it stores.

import { derived } from 'svelte/store';
import { currentBook } from '$lib/stores/books';
import { bookSettings } from '$lib/stores/book_settings';

export const PX_PER_INCH = 96;
export const PX_PER_MM = 96 / 25.4;
/** The text between the margin markers is never narrower than this. */
export const MIN_TEXT_PX = 96;

export type RulerUnit = 'in' | 'cm';
export type Marker = 'left' | 'right' | 'indent';

export interface BookLayout {
	marginInner: number; // millimetres
	marginOuter: number; // millimetres
	firstLineIndent: number; // inches
}

const LAYOUT_DEFAULTS: BookLayout = { marginInner: 22, marginOuter: 18, firstLineIndent: 0.2 };

export function layoutOf(json: string | null | undefined): BookLayout {
	const settings = bookSettings(json);
	const number = (key: string, fallback: number) => {
		const value = settings[key];
		return typeof value === 'number' && Number.isFinite(value) ? value : fallback;
	};
	return {
		marginInner: number('marginInner', LAYOUT_DEFAULTS.marginInner),
		marginOuter: number('marginOuter', LAYOUT_DEFAULTS.marginOuter),
		firstLineIndent: number('first_line_indent', LAYOUT_DEFAULTS.firstLineIndent)
	};
}

export const bookLayout = derived(currentBook, (book) => layoutOf(book?.settings_json));

/** Pixels of one ruler unit. */
export function unitPx(unit: RulerUnit): number {
	return unit === 'cm' ? PX_PER_INCH / 2.54 : PX_PER_INCH;
}

export interface Ticks {
	major: Array<{ x: number; label: number }>;
	minor: number[];
}

/** A labelled tick at every whole unit, an unlabelled one half a unit after each but the last. */
export function rulerTicks(width: number, unit: RulerUnit): Ticks {
	const step = unitPx(unit);
	const n = Math.max(0, Math.floor(width / step));
	const major = Array.from({ length: n + 1 }, (_, i) => ({ x: i * step, label: i }));
	const minor = major.slice(0, -1).map(({ x }) => x + step / 2);
	return { major, minor };
}

/** Clamped to [lo, hi]; when hi < lo, lo wins. */
export function clamp(value: number, lo: number, hi: number): number {
	return Math.min(Math.max(value, lo), Math.max(lo, hi));
}

export interface MarkerState {
	left: number; // px from the ruler's left edge
	right: number; // px from its right edge
	indent: number; // inches from the left marker
}

/** Where the dragged marker goes with the pointer `x` px from the ruler's left edge. */
export function dragMarker(marker: Marker, x: number, width: number, m: MarkerState): MarkerState {
	const at = clamp(x, 0, width);
	switch (marker) {
		case 'left':
			return { ...m, left: clamp(at, 0, width - m.right - MIN_TEXT_PX) };
		case 'right':
			return { ...m, right: clamp(width - at, 0, width - m.left - MIN_TEXT_PX) };
		case 'indent':
			return { ...m, indent: clamp(at - m.left, 0, Math.max(0, width - m.left - m.right)) / PX_PER_INCH };
	}
}

export function markersOf(layout: BookLayout): MarkerState {
	return { left: layout.marginInner * PX_PER_MM, right: layout.marginOuter * PX_PER_MM, indent: layout.firstLineIndent };
}

/** The one book setting a finished drag stores. */
export function savedValue(marker: Marker, m: MarkerState): Record<string, number> {
	const tenthMm = (px: number) => Math.round((px / PX_PER_MM) * 10) / 10;
	switch (marker) {
		case 'left':
			return { marginInner: tenthMm(m.left) };
		case 'right':
			return { marginOuter: tenthMm(m.right) };
		case 'indent':
			return { first_line_indent: Math.round(m.indent * 1000) / 1000 };
	}
}

const TITLES: Record<Marker, string> = {
	left: 'Left margin (inner): ',
	indent: 'First-line indent: ',
	right: 'Right margin (outer): '
};

/** "Left margin (inner): 0.87 in", or in centimetres with one decimal. */
export function markerTitle(marker: Marker, m: MarkerState, unit: RulerUnit): string {
	const inches = marker === 'indent' ? m.indent : (marker === 'left' ? m.left : m.right) / PX_PER_INCH;
	const value = unit === 'cm' ? (inches * 2.54).toFixed(1) : inches.toFixed(2);
	return `${TITLES[marker]}${value} ${unit}`;
}
