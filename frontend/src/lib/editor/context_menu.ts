// context_menu.ts - the fixed parts of the editor's right-click menu.

export const TEXT_COLOURS = [
	'#000000', '#4a4a4a', '#8b0000', '#dc2626', '#c2410c', '#166534', '#1e3a5f', '#6b21a8',
	'#9ca3af', '#d1d5db', '#78350f', '#ea580c', '#ca8a04', '#16a34a', '#2563eb', '#db2777'
] as const;

export const HIGHLIGHT_COLOURS = [
	'#fef08a', '#bbf7d0', '#bfdbfe', '#e9d5ff', '#fecdd3', '#fed7aa', '#d1fae5', '#dbeafe',
	'#fde68a', '#a7f3d0', '#93c5fd', '#c4b5fd', '#fca5a5', '#fdba74', '#6ee7b7', '#60a5fa'
] as const;

/** "⌘" on Apple devices, "Ctrl+" elsewhere; the keys are only shown. */
export function shortcutPrefix(userAgent: string): string {
	return /Mac|iPod|iPhone|iPad/.test(userAgent) ? '⌘' : 'Ctrl+';
}
