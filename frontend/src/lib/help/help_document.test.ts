// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { HELP_DOCUMENTS, helpDocument, inlineHtml, modifierName, parseHelp, renderHelp, sectionId } from './help_document';

describe('the help documents', () => {
	it.each([
		['en', ['Getting Started', 'Shortcuts', 'Writing Modes']],
		['de', ['Erste Schritte', 'Tastenkürzel', 'Schreibmodi']],
		['es', ['Primeros Pasos', 'Atajos', 'Modos de Escritura']],
		['fr', ['Premiers Pas', 'Raccourcis', "Modes d'Écriture"]],
		['pl', ['Pierwsze Kroki', 'Skróty Klawiszowe', 'Tryby Pisania']],
		['tr', ['Başlarken', 'Kısayollar', 'Yazma Modları']]
	])('%s has its three sections and four shortcut tables of 18 rows', (language, labels) => {
		const sections = parseHelp(HELP_DOCUMENTS[language]);
		expect(sections.map((s) => s.label)).toEqual(labels);
		const doc = new DOMParser().parseFromString(renderHelp(sections[1].content, 'Ctrl'), 'text/html');
		expect(doc.querySelectorAll('table')).toHaveLength(4);
		expect(doc.querySelectorAll('tbody tr')).toHaveLength(18);
		expect(doc.querySelector('tbody td')?.textContent).toBe('Ctrl+S');
	});

	it('falls back to English for other languages', () => {
		expect(helpDocument('it')).toBe(HELP_DOCUMENTS.en);
		expect(helpDocument('pt-BR')).toBe(HELP_DOCUMENTS.en);
	});

	it.each([
		['View & Export', 'view-export'],
		['Başlarken', 'ba-larken'],
		["Modes d'Écriture", 'modes-d-criture'],
		['  --  ', '']
	])('the label %s has the id %s', (label, id) => {
		expect(sectionId(label)).toBe(id);
	});

	it('cuts sections at "# " lines, dropping what stands before the first', () => {
		expect(parseHelp('intro\n# One\n\n text \n#NotHeading\n# Two')).toEqual([
			{ id: 'one', label: 'One', content: 'text \n#NotHeading' },
			{ id: 'two', label: 'Two', content: '' }
		]);
		expect(parseHelp('no headings')).toEqual([]);
	});

	it.each([
		['Mac', 'Cmd'],
		['MacIntel', 'Cmd'],
		['Linux x86_64', 'Ctrl'],
		[null, 'Ctrl']
	])('the platform %s names %s', (platform, name) => {
		expect(modifierName(platform)).toBe(name);
	});

	it.each([
		['{mod}+Shift+Z / Ctrl+Y', 'Cmd', '<p>Cmd+Shift+Z / Ctrl+Y</p>'],
		['| a | b |\nnot a rule', 'Ctrl', '<p>| a | b |</p>\n<p>not a rule</p>'],
		['a <b>bold</b> tag', 'Ctrl', '<p>a &lt;b&gt;bold&lt;/b&gt; tag</p>'],
		['- one\n- two\n1. first', 'Ctrl', '<ul><li>one</li><li>two</li></ul>\n<ol><li>first</li></ol>'],
		['## Two\n### Three', 'Ctrl', '<h2>Two</h2>\n<h3>Three</h3>']
	])('%j renders as %s', (content, mod, html) => {
		expect(renderHelp(content, mod)).toBe(html);
	});

	it('marks inline text and links only web addresses', () => {
		expect(inlineHtml('**b** __s__ *e* _u_ `c`')).toBe('<strong>b</strong> <strong>s</strong> <em>e</em> <em>u</em> <code>c</code>');
		expect(inlineHtml('[site](https://example.org) [bad](javascript:alert%281%29)')).toBe(
			'<a href="https://example.org" target="_blank" rel="noopener noreferrer">site</a> bad'
		);
	});
});
