// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { get } from 'svelte/store';
import { setBridge } from '$lib/shell/bridge';
import { installFakeShell, type FakeShell } from '$lib/testing/fake_shell';
import {
	editorBackground,
	loadAiEnabled,
	loadEditorBackground,
	loadEditorSpacing,
	loadRuler,
	loadTheme,
	loadTypewriterMode,
	loadUiScale,
	rulerUnit,
	rulerVisible,
	setLineHeight,
	setTheme,
	setTypewriterMode,
	setUiScale,
	typewriterMode,
	aiEnabled,
	uiScale
} from './window_settings';

let shell: FakeShell;
const settings = new Map<string, string>();

beforeEach(() => {
	localStorage.clear();
	settings.clear();
	document.documentElement.removeAttribute('data-theme');
	shell = installFakeShell();
	shell.on('plugin:webview|set_webview_zoom', null);
	shell.on('get_setting', ({ key }) => settings.get(key as string) ?? null);
	shell.on('save_setting', ({ key, value }) => void settings.set(key as string, value as string));
});
afterEach(() => setBridge(null));

describe('theme', () => {
	it.each([
		[null, 'light'],
		['sepia', 'sepia'],
		['high-contrast', 'high-contrast'],
		['purple', 'light'],
		['Dark', 'light']
	])('a stored %j loads as %j on the root element', (stored, theme) => {
		if (stored !== null) localStorage.setItem('fv_theme', stored);
		expect(loadTheme()).toBe(theme);
		expect(document.documentElement.getAttribute('data-theme')).toBe(theme);
	});

	it('switching stores the name and sets the attribute at once', () => {
		setTheme('forest');
		expect(localStorage.getItem('fv_theme')).toBe('forest');
		expect(document.documentElement.getAttribute('data-theme')).toBe('forest');
	});
});

describe('interface zoom', () => {
	it.each([
		[null, 1],
		['3', 2],
		['0.5', 0.75],
		['abc', 1],
		['1.25', 1.25]
	])('a stored %j loads as %j and zooms the web view', (stored, value) => {
		if (stored !== null) localStorage.setItem('fv_ui_scale', stored);
		expect(loadUiScale()).toBe(value);
		expect(shell.callsOf('plugin:webview|set_webview_zoom').at(-1)).toEqual({ value });
	});

	it('stays inside its bounds when stepping past them', () => {
		expect(setUiScale(2 + 0.1)).toBe(2);
		expect(setUiScale(0.75 - 0.1)).toBe(0.75);
		expect(localStorage.getItem('fv_ui_scale')).toBe('0.75');
		expect(setUiScale(1 + 0.1 + 0.1)).toBe(1.2);
		expect(get(uiScale)).toBe(1.2);
	});

	it('keeps the value when the zoom call fails', () => {
		shell.on('plugin:webview|set_webview_zoom', () => {
			throw 'no web view';
		});
		expect(setUiScale(1.5)).toBe(1.5);
	});
});

describe('editor spacing', () => {
	it('applies the stored values, or the defaults, as custom properties', () => {
		loadEditorSpacing();
		const style = document.documentElement.style;
		expect(style.getPropertyValue('--editor-line-height')).toBe('1.5');
		expect(style.getPropertyValue('--editor-para-spacing')).toBe('1em');
		setLineHeight(2);
		expect(style.getPropertyValue('--editor-line-height')).toBe('2');
		expect(localStorage.getItem('fv_editor_line_height')).toBe('2');
	});
});

describe('settings-backed preferences', () => {
	it.each([
		[undefined, false],
		['0', false],
		['1', true],
		['yes', true]
	])('typewriter mode %j loads as %j', async (stored, on) => {
		if (stored !== undefined) settings.set('typewriter_mode', stored);
		await loadTypewriterMode();
		expect(get(typewriterMode)).toBe(on);
	});

	it('falls back when the settings cannot be read', async () => {
		shell.on('get_setting', () => {
			throw 'database not initialized';
		});
		typewriterMode.set(true);
		await Promise.all([loadTypewriterMode(), loadAiEnabled(), loadRuler(), loadEditorBackground()]);
		expect([get(typewriterMode), get(aiEnabled), get(rulerVisible), get(rulerUnit), get(editorBackground)]).toEqual([
			false,
			false,
			false,
			'in',
			'blank'
		]);
	});

	it.each([
		['grid', 'grid'],
		['carpet', 'blank']
	])('editor background %j loads as %j', async (stored, value) => {
		settings.set('editor_background', stored);
		await loadEditorBackground();
		expect(get(editorBackground)).toBe(value);
	});

	it.each([
		['cm', 'cm'],
		['CM', 'in'],
		['mm', 'in']
	])('ruler unit %j loads as %j', async (stored, unit) => {
		settings.set('editor_ruler_unit', stored);
		await loadRuler();
		expect(get(rulerUnit)).toBe(unit);
	});

	it('a setter changes the store even when saving fails', async () => {
		shell.on('save_setting', () => {
			throw 'disk full';
		});
		setTypewriterMode(true);
		expect(get(typewriterMode)).toBe(true);
		await new Promise((r) => setTimeout(r, 0));
		expect(shell.callsOf('save_setting')).toEqual([{ key: 'typewriter_mode', value: '1' }]);
	});
});
