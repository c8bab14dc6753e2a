// editor_keys.ts - the editor page's window keys: the page's own (focus mode, book
// search, the backups, export) and those of the bars above the editor (save, print,
// find and replace).
// "Mod" is Ctrl, or Cmd on a Mac keyboard.

export interface KeyPress {
	key: string;
	code?: string;
	ctrlKey: boolean;
	metaKey: boolean;
	shiftKey: boolean;
	altKey?: boolean;
}

export type PageKeyAction = 'toggleFocus' | 'toggleBookSearch' | 'leaveFocus' | 'backups' | 'export';
export type BarKeyAction = 'save' | 'print' | 'find' | 'replace' | 'next' | 'prev' | 'close';

const mod = (e: KeyPress) => e.ctrlKey || e.metaKey;
const letter = (e: KeyPress) => e.key.toLowerCase();

/** The page's action for a key, or null; the two Mod combinations take the browser's default. */
export function pageKeyAction(e: KeyPress, focusModeOn: boolean): PageKeyAction | null {
	if (mod(e) && e.shiftKey && letter(e) === 'f') return 'toggleFocus';
	if (mod(e) && e.shiftKey && (e.key === ' ' || e.code === 'Space')) return 'toggleBookSearch';
	if (mod(e) && e.shiftKey && !e.altKey && letter(e) === 'h') return 'backups';
	if (mod(e) && !e.shiftKey && !e.altKey && letter(e) === 'e') return 'export';
	if (e.key === 'Escape' && focusModeOn) return 'leaveFocus';
	return null;
}

/** The bars' action for a key, or null. `canPrint`: a print action was given. */
export function barKeyAction(e: KeyPress, findBarOpen: boolean, canPrint = true): BarKeyAction | null {
	if (e.key === 'Escape') return findBarOpen ? 'close' : null;
	if (!mod(e)) return null;
	switch (letter(e)) {
		// With Shift these are the editor's strike-through and nothing.
		case 's':
			return e.shiftKey ? null : 'save';
		case 'p':
			return canPrint && !e.shiftKey ? 'print' : null;
		case 'f':
			return e.shiftKey ? null : 'find';
		case 'h':
			return e.shiftKey ? null : 'replace';
		case 'g':
			if (!findBarOpen) return null;
			return e.shiftKey ? 'prev' : 'next';
		default:
			return null;
	}
}
