// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { openModal, openModalCount } from './modal_stack';

// The page behind: a text area standing for the manuscript, and a window shortcut.
let page: HTMLTextAreaElement;
let pageKeys: string[];
let windowKeys: string[];
const releases: Array<() => void> = [];

function dialog(html: string): HTMLElement {
	const element = document.createElement('div');
	element.tabIndex = -1;
	element.innerHTML = html;
	document.body.append(element);
	return element;
}

function open(element: HTMLElement, close = vi.fn()) {
	const release = openModal(element, close);
	releases.push(release);
	return { close, release };
}

function press(target: Element, key: string, shiftKey = false): KeyboardEvent {
	const event = new KeyboardEvent('keydown', { key, shiftKey, bubbles: true, cancelable: true });
	target.dispatchEvent(event);
	return event;
}

const focused = () => document.activeElement?.id || document.activeElement?.tagName;
const onWindow = (e: KeyboardEvent) => windowKeys.push(e.key);

beforeEach(() => {
	document.body.innerHTML = '<textarea id="manuscript"></textarea>';
	page = document.querySelector('#manuscript')!;
	pageKeys = [];
	windowKeys = [];
	page.addEventListener('keydown', (e) => pageKeys.push(e.key));
	window.addEventListener('keydown', onWindow);
	page.focus();
});

afterEach(() => {
	while (releases.length) releases.pop()!();
	window.removeEventListener('keydown', onWindow);
});

describe('a modal dialog', () => {
	it.each([
		['the marked control', '<button id="a">A</button><input id="b"><button id="c" data-autofocus>C</button>', 'c'],
		['the first text field', '<button id="a">A</button><input id="b" type="checkbox"><input id="c">', 'c'],
		['the dialog itself when it has no field', '<button id="a">A</button>', 'DIV']
	])('takes the focus on opening: %s', (_name, html, expected) => {
		open(dialog(html));
		expect(focused()).toBe(expected);
	});

	it.each([
		['Tab on the last control', 'c', false, 'a', true],
		['Shift+Tab on the first control', 'a', true, 'c', true],
		['Tab in the middle', 'a', false, 'a', false]
	])('keeps Tab inside: %s', (_name, from, shift, to, prevented) => {
		const element = dialog('<button id="a">A</button><button id="b" disabled>B</button><input id="c">');
		open(element);
		element.querySelector<HTMLElement>(`#${from}`)!.focus();
		const event = press(document.activeElement!, 'Tab', shift);
		expect([focused(), event.defaultPrevented]).toEqual([to, prevented]);
	});

	it('lets no key reach the page behind it', () => {
		const element = dialog('<input id="title">');
		open(element);
		const aimed = press(page, 'x');
		expect([pageKeys, aimed.defaultPrevented, focused()]).toEqual([[], true, 'title']);
		const inside = press(element.querySelector('#title')!, 'y');
		expect([inside.defaultPrevented, windowKeys]).toEqual([false, []]);
	});

	it('pulls back the focus that the page takes', () => {
		open(dialog('<input id="title">'));
		page.focus();
		expect(focused()).toBe('title');
	});

	it('closes on Escape, only the top one of two', () => {
		const below = open(dialog('<input id="one">'));
		const above = open(dialog('<input id="two">'));
		press(document.activeElement!, 'Escape');
		expect([above.close.mock.calls.length, below.close.mock.calls.length]).toEqual([1, 0]);
		expect(windowKeys).toEqual([]);
	});

	it('gives the focus back on closing to the element that had it', () => {
		const { release } = open(dialog('<input id="one">'));
		release();
		expect(focused()).toBe('manuscript');
	});

	it('gives the focus to the dialog below when the element that had it is gone', () => {
		const below = dialog('<input id="one"><button id="opener">open</button>');
		open(below);
		below.querySelector<HTMLElement>('#opener')!.focus();
		const { release } = open(dialog('<input id="two">'));
		below.querySelector('#opener')!.remove();
		release();
		expect(focused()).toBe('one');
	});

	it('stops listening when the last dialog closed', () => {
		const { release } = open(dialog('<input id="one">'));
		release();
		expect(openModalCount()).toBe(0);
		page.focus();
		press(page, 'z');
		expect([pageKeys, windowKeys, focused()]).toEqual([['z'], ['z'], 'manuscript']);
	});
});
