// markdown_html.ts - a Markdown file's text as the editor's HTML, for the editor's import
// button: headings, paragraphs, quotes, lists, scene breaks and code blocks, with strong,
// emphasis, strike-through, code and web links inside them.
//
// The text is escaped before any mark is made, so a "<" of the file is always text. Links
// keep only web and mail addresses; an image keeps its description as text (the file's
// pictures are not read). What no rule reads stays as the text it is.

import { escapeHtml } from './text_forms';

const HEADING = /^(#{1,6})[ \t]+(.*?)[ \t]*#*[ \t]*$/;
const RULE = /^ {0,3}([-*_])[ \t]*(?:\1[ \t]*){2,}$/;
const FENCE = /^ {0,3}(```|~~~)/;
const QUOTE = /^ {0,3}> ?/;
const BULLET = /^ {0,3}[-*+][ \t]+/;
const NUMBERED = /^ {0,3}\d{1,9}[.)][ \t]+/;
const LINK_TARGET = /^(https?:\/\/|mailto:)/i;

type Inline = (text: string) => string;

// Marks inside one block's escaped text. Code spans are cut out first, so nothing in
// them is read as a mark; backslash escapes likewise.
function inline(text: string): string {
	const kept: string[] = [];
	const keep = (html: string) => `\u0000${kept.push(html) - 1}\u0000`;
	let out = escapeHtml(text)
		.replace(/`([^`]+)`/g, (_all, code: string) => keep(`<code>${code}</code>`))
		.replace(/\\([\\`*_{}[\]()#+\-.!~>])/g, (_all, char: string) => keep(char))
		.replace(/!\[([^\]]*)\]\((?:[^()]|\([^()]*\))*\)/g, (_all, alt: string) => alt)
		.replace(/\[([^\]]+)\]\(((?:[^()\s]|\([^()\s]*\))+)(?:\s+&quot;[^)]*&quot;)?\)/g, (all, label: string, target: string) =>
			LINK_TARGET.test(target) ? keep(`<a href="${target}">`) + label + keep('</a>') : label
		)
		.replace(/(\*\*|__)(?=\S)([\s\S]*?\S)\1/g, '<strong>$2</strong>')
		.replace(/\*(?=\S)([\s\S]*?\S)\*/g, '<em>$1</em>')
		.replace(/(^|[^\p{L}\p{N}_])_(?=\S)([\s\S]*?\S)_(?![\p{L}\p{N}_])/gu, '$1<em>$2</em>')
		.replace(/~~(?=\S)([\s\S]*?\S)~~/g, '<s>$1</s>');
	// A line of the file stays a line of the section (a writer's text file breaks its lines
	// where they are meant); a hard break's two spaces or backslash go.
	out = out.replace(/(?: {2,}|\\)?\n/g, '<br>');
	return out.replace(/\u0000(\d+)\u0000/g, (_all, i: string) => kept[Number(i)]);
}

// The lines of a list: each item starts at its marker; lines that follow it belong to it,
// as its words go on. A numbered item keeps its number: the list starts at its first
// item's, and an item whose number does not follow the one before starts a list of its own.
function listHtml(lines: string[], marker: RegExp, mark: Inline): string {
	const items: { number: number; lines: string[] }[] = [];
	for (const line of lines) {
		if (marker.test(line)) items.push({ number: parseInt(line.trim(), 10), lines: [line.replace(marker, '')] });
		else items[items.length - 1].lines.push(line.trim());
	}
	const item = (i: { lines: string[] }) => `<li><p>${mark(i.lines.join(' '))}</p></li>`;
	if (marker === BULLET) return `<ul>${items.map(item).join('')}</ul>`;
	let out = '';
	items.forEach((i, k) => {
		if (k === 0 || i.number !== items[k - 1].number + 1) {
			if (k > 0) out += '</ol>';
			out += i.number === 1 ? '<ol>' : `<ol start="${i.number}">`;
		}
		out += item(i);
	});
	return out + '</ol>';
}

/** The HTML blocks of a Markdown text; empty for a blank text. */
export function markdownToHtml(markdown: string): string {
	const lines = markdown.replace(/\r\n?/g, '\n').split('\n');
	const out: string[] = [];
	let paragraph: string[] = [];
	const closeParagraph = () => {
		if (paragraph.length > 0) out.push(`<p>${inline(paragraph.join('\n'))}</p>`);
		paragraph = [];
	};
	for (let i = 0; i < lines.length; i++) {
		const line = lines[i];
		if (line.trim() === '') {
			closeParagraph();
			continue;
		}
		const fence = FENCE.exec(line);
		if (fence) {
			closeParagraph();
			const code: string[] = [];
			for (i++; i < lines.length && !lines[i].trimStart().startsWith(fence[1]); i++) code.push(lines[i]);
			out.push(`<pre><code>${escapeHtml(code.join('\n'))}</code></pre>`);
			continue;
		}
		const heading = HEADING.exec(line);
		if (heading) {
			closeParagraph();
			// The editor's headings go to the fourth level.
			const level = Math.min(heading[1].length, 4);
			out.push(`<h${level}>${inline(heading[2])}</h${level}>`);
			continue;
		}
		if (RULE.test(line)) {
			closeParagraph();
			out.push('<hr>');
			continue;
		}
		if (QUOTE.test(line) && paragraph.length === 0) {
			const quoted: string[] = [];
			for (; i < lines.length && QUOTE.test(lines[i]); i++) quoted.push(lines[i].replace(QUOTE, ''));
			i--;
			out.push(`<blockquote>${markdownToHtml(quoted.join('\n'))}</blockquote>`);
			continue;
		}
		const marker = BULLET.test(line) ? BULLET : NUMBERED.test(line) ? NUMBERED : null;
		if (marker && paragraph.length === 0) {
			const items: string[] = [];
			for (; i < lines.length && lines[i].trim() !== '' && !HEADING.test(lines[i]); i++) {
				if (items.length > 0 && marker !== BULLET && BULLET.test(lines[i])) break;
				items.push(lines[i]);
			}
			i--;
			out.push(listHtml(items, marker, inline));
			continue;
		}
		paragraph.push(line.trimStart());
	}
	closeParagraph();
	return out.join('');
}
