// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { get } from 'svelte/store';
import { setBridge } from '$lib/shell/bridge';
import { installFakeShell, type FakeShell } from '$lib/testing/fake_shell';
import { contactModalOpen, sidebarHidden, triggerNewBook } from '$lib/stores/view';
import { registerMenuHandler, unregisterMenuHandler } from '$lib/stores/menu';
import { toasts } from '$lib/stores/toasts';
import { focusMode } from '$lib/editor/focus_mode';
import { setUiScale, typewriterMode, uiScale } from '$lib/stores/window_settings';
import { dispatchMenuAction, type MenuEnvironment } from './menu_dispatch';

let shell: FakeShell;
let env: MenuEnvironment & { visited: string[] };
const flush = () => new Promise((r) => setTimeout(r, 0));

beforeEach(() => {
	localStorage.clear();
	toasts.set([]);
	shell = installFakeShell();
	for (const c of ['set_menu_checkbox', 'save_setting', 'plugin:webview|set_webview_zoom', 'plugin:opener|open_url']) shell.on(c, null);
	const visited: string[] = [];
	env = { visited, navigate: (path) => visited.push(path) };
});
afterEach(() => setBridge(null));

describe('built-in menu actions', () => {
	it.each([
		['file.open_recent.b-42', '/editor/b-42'],
		['about', '/settings?tab=about'],
		['settings', '/settings?tab=general'],
		['file.open', '/'],
		['file.close', '/'],
		['help.shortcuts', '/help?section=shortcuts']
	])('%s navigates to %s', (id, path) => {
		dispatchMenuAction(id, env);
		expect(env.visited).toEqual([path]);
	});

	it('opens the dialogs through their stores', () => {
		triggerNewBook.set(false);
		contactModalOpen.set(false);
		dispatchMenuAction('new_book', env);
		dispatchMenuAction('help.report_issue', env);
		expect([get(triggerNewBook), get(contactModalOpen)]).toEqual([true, true]);
	});

	it('inverts the check items and tells the menu', async () => {
		typewriterMode.set(false);
		focusMode.set(true);
		sidebarHidden.set(false);
		dispatchMenuAction('view.typewriter_mode', env);
		dispatchMenuAction('view.focus_mode', env);
		dispatchMenuAction('view.toggle_sidebar', env);
		await flush();
		expect([get(typewriterMode), get(focusMode), get(sidebarHidden)]).toEqual([true, false, true]);
		expect(shell.callsOf('set_menu_checkbox')).toEqual([
			{ id: 'view.typewriter_mode', checked: true },
			{ id: 'view.focus_mode', checked: false },
			// checked means the sidebar is visible
			{ id: 'view.toggle_sidebar', checked: false }
		]);
		expect(shell.callsOf('save_setting')).toEqual([{ key: 'typewriter_mode', value: '1' }]);
	});

	it('zooms in steps, within the bounds', () => {
		setUiScale(2);
		dispatchMenuAction('view.zoom_in', env);
		expect(get(uiScale)).toBe(2);
		setUiScale(0.75);
		dispatchMenuAction('view.zoom_out', env);
		expect(get(uiScale)).toBe(0.75);
		dispatchMenuAction('view.zoom_in', env);
		expect(get(uiScale)).toBe(0.85);
		dispatchMenuAction('view.actual_size', env);
		expect(get(uiScale)).toBe(1);
	});

	it('opens the documentation in the browser, ignoring a failure', async () => {
		shell.on('plugin:opener|open_url', () => {
			throw 'not allowed';
		});
		dispatchMenuAction('help.documentation', env);
		await flush();
		expect(shell.callsOf('plugin:opener|open_url')).toHaveLength(1);
		expect(get(toasts)).toEqual([]);
	});

	it('adds front matter through the page that can', () => {
		const added: string[] = [];
		dispatchMenuAction('insert.toc', { ...env, addFrontMatter: (kind) => added.push(kind) });
		dispatchMenuAction('insert.front_matter.epigraph', { ...env, addFrontMatter: (kind) => added.push(kind) });
		expect(added).toEqual(['toc', 'epigraph']);
	});
});

describe('other menu ids', () => {
	it('runs the handler the page registered, the latest one', async () => {
		const first = vi.fn();
		const second = vi.fn();
		registerMenuHandler('file.save', first);
		registerMenuHandler('file.save', second);
		dispatchMenuAction('file.save', env);
		await flush();
		expect(first).not.toHaveBeenCalled();
		expect(second).toHaveBeenCalledOnce();
		unregisterMenuHandler('file.save');
	});

	it('gives Ctrl+Enter back to a text field that has the focus; elsewhere the item acts', async () => {
		const pageBreak = vi.fn();
		registerMenuHandler('insert.page_break', pageBreak);
		const pressed: string[] = [];
		for (const tag of ['textarea', 'input'] as const) {
			const field = document.body.appendChild(document.createElement(tag));
			field.addEventListener('keydown', (e) => {
				const key = e as KeyboardEvent;
				pressed.push(`${tag}:${key.ctrlKey ? 'Ctrl+' : ''}${key.key}`);
			});
			field.focus();
			dispatchMenuAction('insert.page_break', env);
			field.remove();
		}
		dispatchMenuAction('insert.page_break', env);
		await flush();
		expect(pressed).toEqual(['textarea:Ctrl+Enter', 'input:Ctrl+Enter']);
		expect(pageBreak).toHaveBeenCalledOnce();
		unregisterMenuHandler('insert.page_break');
	});

	it.each([
		['format.drop_caps', 'This feature is coming soon'],
		['book.story_timeline', 'This feature is coming soon'],
		['file.save_as', 'This feature is coming soon'],
		['edit.paste_match_style', 'This feature is coming soon'],
		['format.bold', 'Not available right now'],
		['insert.front_matter.title_page', 'Not available right now'], // no open book can take it
		['file.open_recent.', 'Not available right now']
	])('%s without a handler shows %j', (id, message) => {
		dispatchMenuAction(id, env);
		expect(get(toasts).map((t) => [t.message, t.type])).toEqual([[message, 'info']]);
		expect(env.visited).toEqual([]);
	});
});
