// print_node.ts - printing a part or a chapter: which sections go, the HTML of the
// print, and the overlay that shows it alone while the web view prints.

import type { OutlineNode } from '$lib/commands';
import { documentHtml } from '$lib/editor/document_schema';
import { sanitizeHtml } from '$lib/editor/html_safety';

export type PrintScope = 'all' | 'heading-only' | 'selected';

export const PRINT_OVERLAY_ID = 'folvane-print-overlay';
export const PRINT_STYLE_ID = 'folvane-print-style';
export const PRINT_CLEANUP_MS = 500;

function childrenOf(node: OutlineNode, all: readonly OutlineNode[]): OutlineNode[] {
	return all.filter((n) => n.parent_id === node.id).sort((a, b) => a.position - b.position);
}

/**
 * The sections below a node in reading order: children by position, depth first, only
 * sections collected. A parent cycle in the list ends the walk instead of looping.
 */
export function sectionsBelow(node: OutlineNode, all: readonly OutlineNode[]): OutlineNode[] {
	const out: OutlineNode[] = [];
	const seen = new Set<string>([node.id]);
	const walk = (parent: OutlineNode) => {
		for (const child of childrenOf(parent, all)) {
			if (seen.has(child.id)) continue;
			seen.add(child.id);
			if (child.type === 'section') out.push(child);
			else walk(child);
		}
	};
	walk(node);
	return out;
}

/** The section ids a print of `scope` takes. */
export function printedIds(node: OutlineNode, all: readonly OutlineNode[], scope: PrintScope, selectedIds: readonly string[]): string[] {
	if (scope === 'all') return sectionsBelow(node, all).map((n) => n.id);
	if (scope === 'selected') return [...selectedIds];
	return [];
}

export function escapeText(text: string): string {
	return text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
}

/**
 * A section's stored text as safe HTML: a document tree goes through the editor's own
 * schema, stored HTML through the sanitiser. Scripts, handlers and script addresses never
 * survive either road.
 */
export function storedTextHtml(stored: string): string {
	const text = stored.trim();
	if (text.startsWith('{')) {
		try {
			return sanitizeHtml(documentHtml(JSON.parse(text)));
		} catch {
			return '';
		}
	}
	return sanitizeHtml(text);
}

/** The HTML of a print: the node's heading, then each section's heading and text. */
export async function printHtml(
	node: OutlineNode,
	ids: readonly string[],
	all: readonly OutlineNode[],
	content: (id: string) => Promise<string | null>
): Promise<string> {
	const tag = node.type === 'part' ? 'h2' : 'h3';
	let html = `<${tag}>${escapeText(node.title)}</${tag}>`;
	for (const id of ids) {
		const section = all.find((n) => n.id === id);
		if (!section) continue;
		html += `<h4>${escapeText(section.title)}</h4>`;
		let stored: string | null = null;
		try {
			stored = await content(id);
		} catch {
			stored = null;
		}
		const text = (stored ?? '').trim();
		if (text !== '') html += storedTextHtml(text);
	}
	return html;
}

/** The print of one section: its title, then its text as the editor holds it. */
export function sectionPrintHtml(title: string, editorHtml: string): string {
	return `<h3>${escapeText(title)}</h3>${sanitizeHtml(editorHtml)}`;
}

export const PRINT_OVERLAY_STYLE = `@media print {
  body > *:not(#${PRINT_OVERLAY_ID}) { display: none !important; }
  #${PRINT_OVERLAY_ID} { display: block !important; font-family: 'Crimson Pro', Georgia, serif; font-size: 12pt; line-height: 1.7; color: #000; padding: 2cm; }
  #${PRINT_OVERLAY_ID} h2 { font-family: 'Playfair Display', serif; font-size: 20pt; font-weight: 600; margin: 0 0 1em; }
  #${PRINT_OVERLAY_ID} h3 { font-family: 'Playfair Display', serif; font-size: 16pt; font-weight: 500; margin: 1.5em 0 0.8em; }
  #${PRINT_OVERLAY_ID} h4 { font-size: 12pt; font-weight: 600; font-style: italic; margin: 1.2em 0 0.5em; }
  #${PRINT_OVERLAY_ID} p { margin: 0 0 0.8em; }
  #${PRINT_OVERLAY_ID} blockquote { margin: 1em 0; padding-left: 1em; border-left: 2pt solid #999; color: #444; font-style: italic; }
  #${PRINT_OVERLAY_ID} strong { font-weight: 700; }
  #${PRINT_OVERLAY_ID} em { font-style: italic; }
}`;

/**
 * Shows `html` as the only printed thing, asks the web view to print, and removes the
 * overlay again 500 ms later. The overlay is hidden on screen.
 */
export function printThroughOverlay(html: string, doc: Document = document, print: () => void = () => window.print()): void {
	doc.getElementById(PRINT_OVERLAY_ID)?.remove();
	doc.getElementById(PRINT_STYLE_ID)?.remove();
	const overlay = doc.createElement('div');
	overlay.id = PRINT_OVERLAY_ID;
	overlay.style.display = 'none';
	overlay.innerHTML = html;
	const style = doc.createElement('style');
	style.id = PRINT_STYLE_ID;
	style.textContent = PRINT_OVERLAY_STYLE;
	doc.body.appendChild(overlay);
	doc.head.appendChild(style);
	try {
		print();
	} finally {
		setTimeout(() => {
			overlay.remove();
			style.remove();
		}, PRINT_CLEANUP_MS);
	}
}
