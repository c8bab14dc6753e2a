// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { activeNodeId, nodes } from '$lib/stores/books';
import { editorHtmlBlocks, sectionLoading } from '$lib/stores/open_document';
import type { ExportPreset } from '$lib/commands';
import { outlineNode as node } from '$lib/testing/outline_nodes';
import { bookLineSpacing, exportCall, fileStem, formatFilters, inchText, presetSummary, selectedPreset } from './export_rules';
import { printHtml, printedIds, sectionPrintHtml, sectionsBelow } from './print_node';
import { printActiveNode } from './book_export';

const labels: Record<string, string> = {
	'export_modal.header_none': 'none',
	'export_modal.typography_fiction_preview': '{leading} leading · no spacing',
	'export_modal.typography_nonfiction_preview': '{leading} leading · {spacing}pt spacing'
};
const t = (key: string, params: Record<string, string | number> = {}) =>
	(labels[key] ?? key).replace(/\{(\w+)\}/g, (_, name: string) => String(params[name]));

describe('export requests', () => {
	it.each([
		['Mon Livre: été', 'Mon_Livre___t_'],
		['', 'Untitled'],
		[null, 'Untitled'],
		['a-b_c9', 'a-b_c9']
	])('the title %j gives the stem %s', (title, stem) => {
		expect(fileStem(title)).toBe(stem);
	});

	it.each([
		[0.125, '0.13'],
		[6, '6'],
		[5.5, '5.5'],
		[0.625, '0.63'],
		[0.005, '0.01']
	])('%d inches read %s', (value, text) => {
		expect(inchText(value)).toBe(text);
	});

	const chapter = { presetId: 'kdp-5.5x8.5', typography: 'fiction', chapterId: 'ch1' };
	const book = { presetId: 'kdp-5.5x8.5', typography: 'nonfiction', chapterId: null };
	it.each([
		['md', book, 'export_book', { bookId: 'b1', format: 'md', outputPath: '/o' }],
		['html', book, 'export_book', { bookId: 'b1', format: 'html', outputPath: '/o' }],
		['pdf', book, 'export_with_preset', { bookId: 'b1', outputPath: '/o', format: 'pdf', presetId: 'kdp-5.5x8.5', typography: 'nonfiction' }],
		['rtf', book, 'export_with_preset', { bookId: 'b1', outputPath: '/o', format: 'rtf', presetId: 'kdp-5.5x8.5', typography: 'nonfiction' }],
		['md', chapter, 'export_chapter', { chapterId: 'ch1', outputPath: '/o', format: 'md', presetId: 'kdp-5.5x8.5', typography: 'fiction' }]
	])('%s of %j calls %s', (format, request, command, args) => {
		expect(exportCall({ format, ...request }, 'b1', '/o')).toEqual({ command, args });
	});

	it('names one filter per known format and none for another', () => {
		expect(formatFilters('docx')).toEqual([{ name: 'Word Document', extensions: ['docx'] }]);
		expect(formatFilters('odt')).toEqual([]);
		expect(formatFilters('constructor')).toEqual([]);
	});

	it('keeps a listed preset and takes the first when the list lacks it', () => {
		const list = [{ id: 'apple-epub', name: 'A', format: 'epub' }] as ExportPreset[];
		expect(selectedPreset(list, 'kdp-5.5x8.5')).toBe('apple-epub');
		expect(selectedPreset(list, 'apple-epub')).toBe('apple-epub');
		expect(selectedPreset([], 'kdp-5.5x8.5')).toBe('kdp-5.5x8.5');
	});

	it('summarises a PDF preset in inches and an EPUB preset in pixels', () => {
		const pdf = {
			id: 'p', name: 'P', format: 'pdf', trim_width: 6, trim_height: 9, margin_top: 0.75, margin_bottom: 0.75,
			margin_inside: 0.875, margin_outside: 0.625, gutter: 0.125, font_family: 'Garamond', font_size: 11, line_height: 1.3,
			header_style: 'none', header_rule: true, numbering_position: 'bottom-outside-corner'
		} as ExportPreset;
		expect(presetSummary(pdf, 'fiction', t).map((r) => r.value)).toEqual([
			'6" × 9"',
			'Garamond 11pt',
			'0.75 / 0.75 / 0.88 / 0.63" + 0.13" gutter',
			'none · rule · bottom outside-corner',
			'1.3 leading · no spacing'
		]);
		// The typography parts paragraphs; the line height is the preset's, or the book's own.
		expect(presetSummary(pdf, 'nonfiction', t).at(-1)?.value).toBe('1.3 leading · 4pt spacing');
		expect(presetSummary(pdf, 'fiction', t, bookLineSpacing({ lineSpacing: '1.5' })).at(-1)?.value).toBe('1.5 leading · no spacing');
		expect(bookLineSpacing({ lineSpacing: 1.5 })).toBeNull(); // a number is not the book's text
		expect(bookLineSpacing({ lineSpacing: '1.5x' })).toBeNull();
		const epub = { id: 'e', name: 'E', format: 'epub', font_family: 'Georgia', font_size: 16, line_height: 1.5, first_line_indent: 0.3 } as ExportPreset;
		expect(presetSummary(epub, 'fiction', t).map((r) => [r.labelKey, r.value])).toEqual([
			['export_modal.font', 'Georgia 16px'],
			['export_modal.line_height', '1.5×'],
			['export_modal.indent', '0.3"']
		]);
		expect(presetSummary({ id: 'd', name: 'D', format: 'docx' } as ExportPreset, 'fiction', t)).toEqual([]);
	});
});

describe('printing a part or a chapter', () => {
	const nodes = [
		node('part', 'part', null, 0, { title: 'Part <One>' }),
		node('ch2', 'chapter', 'part', 1),
		node('ch1', 'chapter', 'part', 0),
		node('s3', 'section', 'ch2', 0),
		node('s2', 'section', 'ch1', 1),
		node('s1', 'section', 'ch1', 0),
		node('empty', 'chapter', null, 1)
	];

	it.each([
		['all', [], ['s1', 's2', 's3']],
		['heading-only', ['s1'], []],
		['selected', ['s3', 's1'], ['s3', 's1']]
	] as const)('the scope %s of the part prints %j', (scope, chosen, expected) => {
		expect(printedIds(nodes[0], nodes, scope, chosen)).toEqual(expected);
	});

	it('stops at a parent cycle', () => {
		const cycle = [node('a', 'chapter', 'b', 0), node('b', 'chapter', 'a', 0), node('s', 'section', 'b', 1)];
		expect(sectionsBelow(cycle[0], cycle).map((n) => n.id)).toEqual(['s']);
	});

	it('escapes titles, sanitises stored HTML and renders document trees through the schema', async () => {
		const list = [
			node('ch', 'chapter', null, 0, { title: 'Fish & <Chips>' }),
			node('html', 'section', 'ch', 0, { title: 'a < b' }),
			node('tree', 'section', 'ch', 1, { title: 'Tree' }),
			node('fails', 'section', 'ch', 2, { title: 'Unreadable' }),
			node('blank', 'section', 'ch', 3, { title: 'Blank' })
		];
		const stored: Record<string, string> = {
			html: '<p>Kept <b>text</b></p><script>window.ran = 1</script><img src="x" onerror="window.ran = 2"><a href="javascript:alert(1)">link</a>',
			tree: JSON.stringify({
				type: 'doc',
				content: [{ type: 'paragraph', content: [{ type: 'text', text: 'Marked', marks: [{ type: 'italic' }] }] }, { type: 'pageBreak' }]
			}),
			blank: '   '
		};
		const html = await printHtml(list[0], ['html', 'tree', 'fails', 'blank', 'missing'], list, async (id) => {
			if (id === 'fails') throw new Error('no row');
			return stored[id] ?? null;
		});
		const doc = new DOMParser().parseFromString(html, 'text/html');
		expect(doc.querySelector('h3')?.textContent).toBe('Fish & <Chips>');
		expect([...doc.querySelectorAll('h4')].map((h) => h.textContent)).toEqual(['a < b', 'Tree', 'Unreadable', 'Blank']);
		expect(html).not.toMatch(/script|onerror|javascript:/);
		expect(doc.querySelector('b')?.textContent).toBe('text');
		expect(doc.querySelector('em')?.textContent).toBe('Marked');
	});

	it('prints a section as the editor holds it, under its escaped title', () => {
		const html = sectionPrintHtml('Fish & <Chips>', '<p>Typed <em>now</em></p><img src="x" onerror="window.ran = 1">');
		expect(html).toMatch(/^<h3>Fish &amp; &lt;Chips&gt;<\/h3><p>Typed <em>now<\/em><\/p>/);
		expect(html).not.toMatch(/onerror/);
	});

	it('prints a part heading as h2 and a chapter heading-only as its h3 alone', async () => {
		expect(await printHtml(nodes[0], [], nodes, async () => '')).toBe('<h2>Part &lt;One&gt;</h2>');
		expect(await printHtml(nodes[2], [], nodes, async () => '')).toBe('<h3>ch1</h3>');
	});
});

describe('printing the open section', () => {
	const night = node('night', 'section', 'c1', 1, { title: 'Night' });
	const dawn = node('dawn', 'section', 'c1', 0, { title: 'Dawn' });
	let printed: string[];

	beforeEach(() => {
		vi.useFakeTimers();
		printed = [];
		vi.spyOn(window, 'print').mockImplementation(() => {
			printed.push(document.getElementById('folvane-print-overlay')?.innerHTML ?? '');
		});
		nodes.set([node('c1', 'chapter', null, 0), dawn, night]);
		activeNodeId.set('dawn');
		editorHtmlBlocks.set(['<p>Grey light.</p>']);
		sectionLoading.set(false);
	});

	afterEach(() => {
		vi.runAllTimers();
		vi.useRealTimers();
		vi.restoreAllMocks();
	});

	// The section was clicked: its title shows, its text is still on its way.
	function openNight() {
		activeNodeId.set('night');
		sectionLoading.set(true);
		editorHtmlBlocks.set(['<p></p>']);
	}

	it('prints at once a section whose text is in the editor', () => {
		const askScope = vi.fn();
		printActiveNode(askScope);
		expect(printed).toEqual(['<h3>Dawn</h3><p>Grey light.</p>']);
		expect(askScope).not.toHaveBeenCalled();
	});

	it('waits for the text of a section still loading, and prints it once', () => {
		openNight();
		printActiveNode(vi.fn());
		printActiveNode(vi.fn());
		expect(printed).toEqual([]);
		editorHtmlBlocks.set(['<p>A lamp burned late.</p>']);
		sectionLoading.set(false);
		expect(printed).toEqual(['<h3>Night</h3><p>A lamp burned late.</p>']);
		sectionLoading.set(true);
		sectionLoading.set(false);
		expect(printed).toHaveLength(1);
	});

	it('prints nothing when another node is opened before the text came', () => {
		openNight();
		printActiveNode(vi.fn());
		activeNodeId.set('dawn');
		editorHtmlBlocks.set(['<p>Grey light.</p>']);
		sectionLoading.set(false);
		activeNodeId.set('night');
		sectionLoading.set(false);
		expect(printed).toEqual([]);
	});

	it('asks the scope of a chapter and drops a section print still waiting', () => {
		openNight();
		printActiveNode(vi.fn());
		activeNodeId.set('c1');
		const askScope = vi.fn();
		printActiveNode(askScope);
		expect(askScope).toHaveBeenCalledWith(expect.objectContaining({ id: 'c1' }));
		expect(printed).toEqual([]);
	});
});
