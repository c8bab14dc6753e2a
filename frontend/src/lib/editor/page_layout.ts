// page_layout.ts - the editor page's shape: its columns and dividers, the tabs of the two
// side columns, and which of them a stored setting may bring back.

import type { OutlineNode } from '$lib/commands';

export const LEFT_DIVIDER = { min: 200, max: 400, defaultWidth: 268 } as const;
export const RIGHT_DIVIDER = { min: 280, max: 600, defaultWidth: 360 } as const;
/** Below this window width the dividers are hidden. */
export const DIVIDERS_MIN_WINDOW = 900;
/** The left tabs show their text labels only above this column width. */
export const TAB_LABELS_MIN_WIDTH = 200;

export interface PanelTab {
	id: string;
	labelKey: string;
}

/**
 * The right column's stored tabs, in their order; the first is the one it opens on.
 * The chat tab comes before them and is never stored.
 */
export const RIGHT_TABS: readonly PanelTab[] = [
	{ id: 'preview', labelKey: 'editor.preview_tab' },
	{ id: 'lorebook', labelKey: 'editor.lorebook_tab' },
	{ id: 'outline', labelKey: 'editor.outline_tab' }
];
export const DEFAULT_RIGHT_TAB = RIGHT_TABS[0].id;

/** The left column's tabs. */
export const SIDEBAR_TABS: readonly PanelTab[] = [
	{ id: 'manuscript', labelKey: 'editor.sidebar_tabs.manuscript' },
	{ id: 'front_matter', labelKey: 'editor.sidebar_tabs.front_matter' }
];
export const DEFAULT_SIDEBAR_TAB = SIDEBAR_TABS[0].id;

/** A stored tab the column has, or null (the default stays). */
export function restoredTab(stored: string | null, tabs: readonly PanelTab[]): string | null {
	return stored !== null && tabs.some((tab) => tab.id === stored) ? stored : null;
}

/** The width a divider drag gives its column: the pointer's distance from that side. */
export function dividerPosition(
	side: 'left' | 'right',
	pointerX: number,
	windowWidth: number,
	limits: { min: number; max: number }
): number {
	const raw = side === 'left' ? pointerX : windowWidth - pointerX;
	return Math.min(limits.max, Math.max(limits.min, raw));
}

/** The page grid's columns: left, divider, editor, divider, right; focus mode keeps only the editor. */
export function gridColumns(left: number, right: number, sidebarHidden: boolean, focus: boolean): string {
	if (focus) return '0px 0px minmax(0, 1fr) 0px 0px';
	return `${sidebarHidden ? 0 : left}px 1px minmax(0, 1fr) 1px ${right}px`;
}

/** True when some part or chapter is open, so the head's button collapses them all. */
export function anyExpanded(list: readonly OutlineNode[]): boolean {
	return list.some((n) => (n.type === 'part' || n.type === 'chapter') && !n.collapsed);
}
