// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { get } from 'svelte/store';
import { setBridge } from '$lib/shell/bridge';
import { installFakeShell, type FakeShell } from '$lib/testing/fake_shell';
import { labelTables, type LabelTree } from './labels';
import { activeLanguage, chooseStartLanguage, lookup, menuLabels, MENU_IDS, setLanguage, t, translate, withPlatformKeys } from './index';

function leaves(tree: LabelTree, prefix = ''): string[] {
	return Object.entries(tree).flatMap(([name, value]) =>
		typeof value === 'string' ? [prefix + name] : leaves(value, `${prefix}${name}.`)
	);
}

describe('key names of the keyboard in use', () => {
	it.each([
		['Save (Cmd+S)', false, 'Save (Ctrl+S)'],
		['Redo (Cmd+Shift+Z / Ctrl+Y)', false, 'Redo (Ctrl+Shift+Z / Ctrl+Y)'],
		['Save (Cmd+S)', true, 'Save (Cmd+S)'],
		['Cmdlet', false, 'Cmdlet']
	])('%j on a Mac: %j', (text, mac, shown) => expect(withPlatformKeys(text, mac)).toBe(shown));

	it('the label function names the keys of this keyboard', () => {
		expect(get(t)('editor.tooltips.save')).toBe('Save (Ctrl+S)');
	});
});

describe('lookup', () => {
	it.each([
		['a menu key holding dots', 'menu.file.export.pdf', 'Export as PDF'],
		['a nested key', 'new_book.journal.create_btn', 'Create Journal'],
		['a top-level text', 'export', 'Export'],
		['a key with a hyphen', 'settings.languages.pt-BR', 'Português (BR)']
	])('finds %s', (_name, key, text) => {
		expect(lookup(labelTables.en, key)).toBe(text);
	});

	it('prefers the entry named by the rest of the key over descending', () => {
		const tree = { a: { 'b.c': 'flat', b: { c: 'nested' } } };
		expect(lookup(tree, 'a.b.c')).toBe('flat');
	});

	it('answers nothing past a leaf', () => {
		expect(lookup(labelTables.en, 'export.more')).toBeUndefined();
	});
});

describe('translate', () => {
	it('falls back to English for a key the language lacks', () => {
		expect(translate('de', 'menu.quit')).toBe('Quit Folvane');
	});

	it('treats a language without a tree as one missing every key', () => {
		expect(translate('xx', 'dashboard.books')).toBe('Books');
	});

	it('shows a key that no language has as the key itself', () => {
		expect(translate('en', 'dashboard.nope')).toBe('dashboard.nope');
		expect(translate('fr', 'dashboard.nope')).toBe('dashboard.nope');
	});

	it('fills every occurrence of a placeholder and leaves unknown ones', () => {
		expect(translate('en', 'dashboard.trash_confirm_title', { title: 'Dune' })).toBe('Delete "Dune"?');
		expect(translate('en', 'pomodoro.today_stats_text', { pomodoros: 3, words: '1,200' })).toBe(
			'Today: 3 {pomodoro_label}, 1,200 words'
		);
	});

	it('replaces repeated placeholders', async () => {
		const { fill } = await import('./translate');
		expect(fill('{a} and {a}', { a: 'x' })).toBe('x and x');
	});
});

describe('the label table', () => {
	it('holds the 754 texts, none of them empty', () => {
		const keys = leaves(labelTables.en);
		expect(keys).toHaveLength(754);
		for (const key of keys) expect(translate('en', key), key).not.toBe('');
	});

	it('gives every language the English keys or none yet', () => {
		const english = new Set(leaves(labelTables.en));
		for (const [code, tree] of Object.entries(labelTables)) {
			for (const key of leaves(tree)) expect(english.has(key), `${code}: ${key}`).toBe(true);
		}
	});
});

describe('menu labels', () => {
	it('labels the 65 ids, with the shared labels where they apply', () => {
		const labels = menuLabels('en');
		expect(Object.keys(labels)).toEqual([...MENU_IDS]);
		expect(MENU_IDS).toHaveLength(65);
		expect(labels).toMatchObject({
			about: 'About Folvane',
			settings: 'Preferences',
			quit: 'Quit Folvane',
			'file.export.kdp': 'KDP (Paperback)',
			'file.open_recent_empty': 'No Recent Books',
			'help.report_issue': 'Report an Issue',
			'insert.front_matter.title_page': 'Title Page',
			'insert.front_matter.preface': 'Preface',
			'view.typewriter_mode': 'Typewriter mode',
			'book.lorebook': 'Lorebook',
			help_menu_title: 'Help'
		});
		for (const [id, text] of Object.entries(labels)) expect(text, id).not.toContain('.');
	});
});

describe('choosing the language', () => {
	let shell: FakeShell;
	beforeEach(() => {
		localStorage.clear();
		activeLanguage.set('en');
		shell = installFakeShell();
		shell.on('set_menu_locale', null);
	});
	afterEach(() => setBridge(null));

	it('takes a stored choice as it is, without asking the system', async () => {
		localStorage.setItem('user_language', 'it');
		expect(await chooseStartLanguage()).toBe('it');
		expect(shell.callsOf('get_os_language')).toEqual([]);
	});

	it.each([
		['de', 'de'],
		['tr', 'tr'],
		['it', 'en'],
		['pt', 'en'],
		['', 'en']
	])('starts a system language %j as %j and stores it', async (system, chosen) => {
		shell.on('get_os_language', system);
		expect(await chooseStartLanguage()).toBe(chosen);
		expect(get(activeLanguage)).toBe(chosen);
		expect(localStorage.getItem('user_language')).toBe(chosen);
	});

	it('starts in English when the system cannot say', async () => {
		shell.on('get_os_language', () => {
			throw 'no locale';
		});
		expect(await chooseStartLanguage()).toBe('en');
		expect(localStorage.getItem('user_language')).toBe('en');
	});

	it('relabels the menu when the user picks a language', async () => {
		await setLanguage('fr');
		await new Promise((r) => setTimeout(r, 0));
		expect(localStorage.getItem('user_language')).toBe('fr');
		expect(get(t)('menu.quit')).toBe('Quit Folvane');
		const [sent] = shell.callsOf('set_menu_locale');
		expect(Object.keys(sent.labels as object)).toHaveLength(65);
	});
});
