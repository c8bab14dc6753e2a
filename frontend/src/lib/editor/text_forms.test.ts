// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { cssQuoted, countWords, fontSizePoints, lineHeightMultiplier, linkAddress, plainTextToHtml } from './text_forms';
import { coverImageType, editorImageType } from './media_types';
import { cleanPastedHtml } from './html_safety';

describe('plain text taken into a section', () => {
	it.each([
		['# Title\n\nline one\nline two', '<h1>Title</h1><p>line one<br>line two</p>'],
		['#### Four\n\n\n\n## Two', '<h4>Four</h4><h2>Two</h2>'],
		['   \n\n ', ''],
		['<script>alert(1)</script> & "x"', '<p>&lt;script&gt;alert(1)&lt;/script&gt; &amp; &quot;x&quot;</p>'],
		['#no space', '<p>#no space</p>']
	])('%j', (text, html) => expect(plainTextToHtml(text)).toBe(html));
});

describe('link prompt answers', () => {
	it.each([
		['example.com', 'https://example.com'],
		['  HTTP://x.org ', 'HTTP://x.org'],
		['MAILTO:a@b.c', 'MAILTO:a@b.c'],
		['tel:123', 'tel:123'],
		['#chapter', '#chapter'],
		['/local', '/local']
	])('%j -> %j', (answer, href) => expect(linkAddress(answer)).toBe(href));
});

describe('sizes read from HTML', () => {
	it.each([
		['12pt', '12'],
		['11.6', '12'],
		['16px', '12'],
		['1.5em', '18'],
		['1rem', '12'],
		['150%', '18'],
		['large', null],
		['', null]
	])('font size %j', (css, points) => expect(fontSizePoints(css)).toBe(points));

	it.each([
		['1.15', '1.15'],
		['2em', '2'],
		['150%', '1.5'],
		['normal', null],
		['20px', null]
	])('line height %j', (css, value) => expect(lineHeightMultiplier(css)).toBe(value));
});

describe('small rules', () => {
	it('counts words split at single spaces', () => {
		expect(countWords(' one  two three ')).toBe(3);
		expect(countWords('')).toBe(0);
	});

	it('quotes CSS text', () => expect(cssQuoted("a'b\\c")).toBe("'a\\'b\\\\c'"));

	it.each([
		['C:\\pics\\A.JPG', 'image/jpeg', 'image/jpeg'],
		['/x/y.gif', 'image/gif', 'image/png'],
		['/x/y.svg', 'image/svg+xml', 'image/png'],
		['/x/noext', 'image/png', 'image/png']
	])('media type of %j', (path, editor, cover) => {
		expect(editorImageType(path)).toBe(editor);
		expect(coverImageType(path)).toBe(cover);
	});
});

describe('pasted HTML', () => {
	it('keeps one of a run of empty paragraphs and drops spacing', () => {
		const html = '<p style="margin:4px;color:red">a</p><p></p><p> </p><p></p><p></p><p></p><p>b</p>';
		expect(cleanPastedHtml(html)).toBe('<p style="color: red;">a</p><p></p><p>b</p>');
	});

	it('keeps an empty paragraph that holds an image', () => {
		const html = '<p></p><p><img src="data:image/png;base64,AA=="></p>';
		expect(cleanPastedHtml(html)).toContain('<img src="data:image/png;base64,AA==">');
	});

	it('removes scripts and handlers', () => {
		const out = cleanPastedHtml('<p onclick="x()">a<script>bad()</script><img src=x onerror="y()"></p>');
		expect(out).not.toMatch(/script|onclick|onerror/);
	});
});
