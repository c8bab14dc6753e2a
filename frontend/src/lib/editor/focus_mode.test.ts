import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { get } from 'svelte/store';
import { installFakeShell, type FakeShell } from '$lib/testing/fake_shell';
import { dispatchMenuAction } from '$lib/start/menu_dispatch';
import {
	focusHeaderEntered,
	focusHeaderLeft,
	focusHeaderVisible,
	focusMode,
	focusOverlaysVisible,
	focusPointerMoved,
	leaveFocusMode,
	startFocusMode,
	stopFocusMode,
	toggleFocusMode
} from './focus_mode';

let shell: FakeShell;
const fullscreen = () => shell.callsOf('plugin:window|set_fullscreen').map((a) => a.value);
const checks = () => shell.callsOf('set_menu_checkbox').map((a) => a.checked);

beforeEach(() => {
	vi.useFakeTimers();
	shell = installFakeShell();
	shell.on('plugin:window|set_fullscreen', null);
	shell.on('set_menu_checkbox', null);
	startFocusMode();
});

afterEach(() => {
	stopFocusMode();
	vi.useRealTimers();
});

describe('focus mode', () => {
	it('entering shows the overlays and goes full screen 220 ms later; leaving undoes both', async () => {
		toggleFocusMode();
		expect(get(focusOverlaysVisible)).toBe(true);
		await vi.advanceTimersByTimeAsync(219);
		expect(fullscreen()).toEqual([]);
		await vi.advanceTimersByTimeAsync(1);
		expect(fullscreen()).toEqual([true]);
		toggleFocusMode();
		expect(fullscreen()).toEqual([true, false]);
		expect(get(focusMode)).toBe(true); // the layout waits for the window's size
		await vi.advanceTimersByTimeAsync(80);
		expect(get(focusMode)).toBe(false);
		expect(checks()).toEqual([true, false]);
	});

	it('the View menu takes the same steps, and its check item follows', async () => {
		dispatchMenuAction('view.focus_mode', { navigate: () => {} });
		await vi.advanceTimersByTimeAsync(220);
		expect(get(focusMode)).toBe(true);
		expect(fullscreen()).toEqual([true]);
		dispatchMenuAction('view.focus_mode', { navigate: () => {} });
		expect(get(focusMode)).toBe(false);
		expect(fullscreen()).toEqual([true, false]);
		expect(checks().at(-1)).toBe(false);
	});

	it('leaving before full screen came asks for none', async () => {
		toggleFocusMode();
		await vi.advanceTimersByTimeAsync(100);
		leaveFocusMode();
		await vi.advanceTimersByTimeAsync(500);
		expect(fullscreen()).toEqual([]);
		expect(get(focusMode)).toBe(false);
	});

	it('a refused full screen leaves focus mode on', async () => {
		shell.on('plugin:window|set_fullscreen', () => {
			throw 'not allowed';
		});
		toggleFocusMode();
		await vi.advanceTimersByTimeAsync(300);
		expect(get(focusMode)).toBe(true);
	});

	it('the overlays stay 3 s after the last movement; the top edge and the header show the header', async () => {
		toggleFocusMode();
		await vi.advanceTimersByTimeAsync(2000);
		focusPointerMoved(300);
		await vi.advanceTimersByTimeAsync(2999);
		expect(get(focusOverlaysVisible)).toBe(true);
		await vi.advanceTimersByTimeAsync(1);
		expect(get(focusOverlaysVisible)).toBe(false);
		focusPointerMoved(3);
		expect(get(focusHeaderVisible)).toBe(true);
		focusHeaderLeft();
		await vi.advanceTimersByTimeAsync(1000);
		focusHeaderEntered();
		await vi.advanceTimersByTimeAsync(1000);
		expect(get(focusHeaderVisible)).toBe(true);
		focusHeaderLeft();
		await vi.advanceTimersByTimeAsync(1500);
		expect(get(focusHeaderVisible)).toBe(false);
	});

	it('switched on from the menu before the page opened, the page enters it', async () => {
		stopFocusMode();
		focusMode.set(true);
		startFocusMode();
		await vi.advanceTimersByTimeAsync(220);
		expect(fullscreen()).toEqual([true]);
		expect(get(focusOverlaysVisible)).toBe(true);
	});

	it('outside focus mode the pointer shows nothing; the page’s end leaves focus mode', async () => {
		focusPointerMoved(0);
		expect(get(focusHeaderVisible)).toBe(false);
		toggleFocusMode();
		await vi.advanceTimersByTimeAsync(300);
		stopFocusMode();
		expect(get(focusMode)).toBe(false);
		expect(fullscreen()).toEqual([true, false]);
	});
});
