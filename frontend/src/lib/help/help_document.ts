// help_document.ts - the built-in help: one Markdown document per language, cut into
// sections at its "# " headings, and a section's text turned into safe HTML.

import DOMPurify from 'dompurify';
import en from './docs/en.md?raw';
import de from './docs/de.md?raw';
import es from './docs/es.md?raw';
import fr from './docs/fr.md?raw';
import pl from './docs/pl.md?raw';
import trDoc from './docs/tr.md?raw';

export const HELP_DOCUMENTS: Readonly<Record<string, string>> = { en, de, es, fr, pl, tr: trDoc };

export interface HelpSection {
	id: string;
	label: string;
	content: string;
}

export function helpDocument(language: string): string {
	return Object.hasOwn(HELP_DOCUMENTS, language) ? HELP_DOCUMENTS[language] : HELP_DOCUMENTS.en;
}

/** A section's id: its label in lower case, each run of other than a-z and 0-9 one "-". */
export function sectionId(label: string): string {
	return label
		.toLowerCase()
		.replace(/[^a-z0-9]+/g, '-')
		.replace(/^-+|-+$/g, '');
}

export function parseHelp(markdown: string): HelpSection[] {
	const sections: HelpSection[] = [];
	let current: { label: string; lines: string[] } | null = null;
	const close = () => {
		if (current) sections.push({ id: sectionId(current.label), label: current.label, content: current.lines.join('\n').trim() });
	};
	for (const line of markdown.split('\n')) {
		if (line.startsWith('# ')) {
			close();
			current = { label: line.slice(2).trim(), lines: [] };
		} else if (current) current.lines.push(line);
	}
	close();
	return sections;
}

/** The modifier key's name on this platform. */
export function modifierName(platform: string | null | undefined): string {
	return (platform ?? '').toLowerCase().includes('mac') ? 'Cmd' : 'Ctrl';
}

function escapeHtml(text: string): string {
	return text.replaceAll('&', '&amp;').replaceAll('<', '&lt;').replaceAll('>', '&gt;');
}

/** Escaped text with its inline marks; links only to http and https addresses. */
export function inlineHtml(text: string): string {
	return escapeHtml(text)
		.replace(/\*\*(.+?)\*\*/g, '<strong>$1</strong>')
		.replace(/__(.+?)__/g, '<strong>$1</strong>')
		.replace(/\*(.+?)\*/g, '<em>$1</em>')
		.replace(/_(.+?)_/g, '<em>$1</em>')
		.replace(/`(.+?)`/g, '<code>$1</code>')
		.replace(/\[(.+?)\]\((.+?)\)/g, (whole, label: string, target: string) =>
			/^https?:\/\//i.test(target) ? `<a href="${target.replaceAll('"', '&quot;')}" target="_blank" rel="noopener noreferrer">${label}</a>` : label
		);
}

const TABLE_LINE = /^\|.*\|$/;
const RULE_LINE = /^\|[\s|:-]*\|$/;
const BULLET = /^[-*+] /;
const NUMBERED = /^\d+\. /;

function cells(line: string): string[] {
	return line.slice(1, -1).split('|').map((c) => c.trim());
}

/** A section's content as HTML. */
export function renderHelp(content: string, modifier: string): string {
	const lines = content.replaceAll('{mod}', modifier).split('\n').map((l) => l.trim());
	const out: string[] = [];
	for (let i = 0; i < lines.length; i++) {
		const line = lines[i];
		if (line === '') continue;
		if (line.startsWith('### ')) {
			out.push(`<h3>${inlineHtml(line.slice(4))}</h3>`);
		} else if (line.startsWith('## ')) {
			out.push(`<h2>${inlineHtml(line.slice(3))}</h2>`);
		} else if (TABLE_LINE.test(line) && i + 1 < lines.length && RULE_LINE.test(lines[i + 1])) {
			const head = cells(line).map((c) => `<th>${inlineHtml(c)}</th>`).join('');
			const rows: string[] = [];
			i += 2;
			while (i < lines.length && TABLE_LINE.test(lines[i])) {
				rows.push(`<tr>${cells(lines[i]).map((c) => `<td>${inlineHtml(c)}</td>`).join('')}</tr>`);
				i++;
			}
			i--;
			out.push(`<table><thead><tr>${head}</tr></thead><tbody>${rows.join('')}</tbody></table>`);
		} else if (BULLET.test(line) || NUMBERED.test(line)) {
			const pattern = BULLET.test(line) ? BULLET : NUMBERED;
			const tag = pattern === BULLET ? 'ul' : 'ol';
			const items: string[] = [];
			while (i < lines.length && pattern.test(lines[i])) {
				items.push(`<li>${inlineHtml(lines[i].replace(pattern, ''))}</li>`);
				i++;
			}
			i--;
			out.push(`<${tag}>${items.join('')}</${tag}>`);
		} else {
			out.push(`<p>${inlineHtml(line)}</p>`);
		}
	}
	return DOMPurify.sanitize(out.join('\n'), { ADD_ATTR: ['target'] });
}
