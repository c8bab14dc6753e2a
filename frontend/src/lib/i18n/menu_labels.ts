// menu_labels.ts - the native menu bar's texts in the current language.

import { get } from 'svelte/store';
import { call } from '$lib/commands';
import { activeLanguage } from './active_language';
import { translate } from './translate';

/** Every menu item id and submenu title the native menu bar shows, in its order. */
export const MENU_IDS = [
	'about', 'settings', 'quit', 'app_menu_title', 'file_menu_title', 'new_book',
	'file.open', 'file.open_recent', 'file.open_recent_empty', 'file.save', 'file.save_as',
	'file.export', 'file.export.kdp', 'file.export.ingramspark', 'file.export.apple_books',
	'file.export.docx', 'file.export.pdf', 'file.export.epub', 'file.export.rtf',
	'file.export.html', 'file.export.md', 'file.close', 'edit_menu_title', 'edit.undo',
	'edit.redo', 'edit.paste_match_style', 'edit.find', 'edit.find_replace',
	'format_menu_title', 'format.bold', 'format.italic', 'format.underline',
	'format.heading_1', 'format.heading_2', 'format.heading_3', 'format.body_text',
	'format.drop_caps', 'format.paragraph_settings', 'insert_menu_title', 'insert.toc',
	'insert.front_matter_page', 'insert.front_matter.title_page',
	'insert.front_matter.copyright', 'insert.front_matter.dedication',
	'insert.front_matter.epigraph', 'insert.front_matter.foreword',
	'insert.front_matter.preface', 'insert.image', 'insert.page_break', 'view_menu_title',
	'view.typewriter_mode', 'view.focus_mode', 'view.toggle_sidebar', 'view.zoom_in',
	'view.zoom_out', 'view.actual_size', 'book_menu_title', 'book.chapters', 'book.lorebook',
	'book.story_timeline', 'book.settings', 'help_menu_title', 'help.shortcuts',
	'help.documentation', 'help.report_issue'
] as const;

// Items whose text is shared with a label outside the menu group.
const SHARED_LABELS: Readonly<Record<string, string>> = {
	'view.typewriter_mode': 'settings.typewriter_mode',
	'book.lorebook': 'editor.lorebook_tab'
};

const FRONT_MATTER_ITEM = 'insert.front_matter.';

export function menuLabelKey(id: string): string {
	if (id.startsWith(FRONT_MATTER_ITEM)) {
		return `front_matter.labels.${id.slice(FRONT_MATTER_ITEM.length)}`;
	}
	return SHARED_LABELS[id] ?? `menu.${id}`;
}

export function menuLabels(language: string): Record<string, string> {
	const labels: Record<string, string> = {};
	for (const id of MENU_IDS) labels[id] = translate(language, menuLabelKey(id));
	return labels;
}

/**
 * Relabels the native menu; a failure leaves it in its previous language. Resolves once
 * the new menu is in place, so what is set in it afterwards lands in the new one.
 */
export async function sendMenuLocale(): Promise<void> {
	await call('set_menu_locale', { labels: menuLabels(get(activeLanguage)) }).catch(() => null);
}
