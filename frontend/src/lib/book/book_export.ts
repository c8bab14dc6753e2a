// book_export.ts - the editor page's export and print operations: the save dialog, the
// export command, the toasts that report it, and printing the active node.

import { derived, get, writable } from 'svelte/store';
import { call, errorMessage, type OutlineNode } from '$lib/commands';
import { tr } from '$lib/i18n';
import { saveDialog } from '$lib/shell/shell';
import { activeNodeId, currentBook, nodes } from '$lib/stores/books';
import { editorHtmlContent, flushEditorDocument, sectionLoading } from '$lib/stores/open_document';
import { showToast } from '$lib/stores/toasts';
import { exportChapter } from '$lib/stores/tree';
import { postUsageEvent } from '$lib/usage';
import { DEFAULT_PRESET_ID, DEFAULT_TYPOGRAPHY, exportCall, fileStem, formatFilters } from './export_rules';
import { printHtml, printThroughOverlay, printedIds, sectionPrintHtml, type PrintScope } from './print_node';

export const SUCCESS_TOAST_MS = 5000;
export const FAILURE_TOAST_MS = 15000;

/** An export is running: the page shows its overlay and refuses a second one from the dialog. */
export const isExporting = writable<boolean>(false);

/** Asks for the output file, exports, and reports the outcome in a toast. */
export async function runExport(
	bookId: string,
	format: string,
	presetId = DEFAULT_PRESET_ID,
	typography = DEFAULT_TYPOGRAPHY,
	chapterId: string | null = null
): Promise<void> {
	const stem = fileStem(chapterId ? get(exportChapter)?.title : get(currentBook)?.title);
	const outputPath = await saveDialog({ defaultPath: `${stem}.${format}`, filters: formatFilters(format) }).catch((error) => {
		console.error('Save dialog failed:', error);
		return null;
	});
	if (!outputPath) return;
	isExporting.set(true);
	try {
		const request = exportCall({ format, presetId, typography, chapterId }, bookId, outputPath);
		let path: string;
		if (request.command === 'export_chapter') {
			await call('export_chapter', request.args as Parameters<typeof call<'export_chapter'>>[1]);
			path = outputPath;
		} else if (request.command === 'export_book') {
			path = (await call('export_book', { bookId, format, outputPath })).path;
		} else {
			path = await call('export_with_preset', request.args as Parameters<typeof call<'export_with_preset'>>[1]);
		}
		void postUsageEvent('export', { format });
		showToast({
			message: tr('export_modal.export_success', { format: format.toUpperCase() }),
			type: 'success',
			duration: SUCCESS_TOAST_MS,
			action: { label: tr('export_modal.open_folder'), onClick: () => openFolder(path) }
		});
	} catch (error) {
		const text = errorMessage(error);
		const logPath = await call('get_export_log_path').catch(() => null);
		showToast({
			message: tr('export_modal.export_failure', { error: text }),
			type: 'error',
			duration: FAILURE_TOAST_MS,
			action: logPath ? { label: tr('export_modal.open_log'), onClick: () => openFolder(logPath) } : undefined
		});
	} finally {
		isExporting.set(false);
	}
}

function openFolder(path: string): void {
	call('open_containing_folder', { path }).catch((error) => showToast({ message: errorMessage(error), type: 'error' }));
}

// The section print that waits for its section's text, or null.
let waitingPrint: (() => void) | null = null;

/**
 * Runs `run` once the section `id` is in the editor: at once when it is, else when its
 * text has come. When the writer opens another node first, nothing runs. Answers the
 * function that stops waiting.
 */
function whenSectionIn(id: string, run: () => void): () => void {
	let done = false;
	let unsubscribe: (() => void) | null = null;
	const stop = () => {
		done = true;
		unsubscribe?.();
		unsubscribe = null;
	};
	// Subscribing reports the current values at once: the stop may come before `unsubscribe`.
	unsubscribe = derived([activeNodeId, sectionLoading], (values) => values).subscribe(([active, loading]) => {
		if (done) return;
		if (active !== id) return stop();
		if (loading) return;
		stop();
		run();
	});
	if (done) stop();
	return stop;
}

/**
 * Prints the active node: a section as the editor shows it (its title and its text,
 * unsaved words included, and nothing of the page around it) once its text is in the
 * editor, and nothing when another node is opened before; a part or a chapter after
 * its scope was asked with `askScope`.
 */
export function printActiveNode(askScope: (node: OutlineNode) => void): void {
	const id = get(activeNodeId);
	const node = id ? get(nodes).find((n) => n.id === id) : undefined;
	if (!node) return;
	// A later print replaces one still waiting: one key press, one print.
	waitingPrint?.();
	waitingPrint = null;
	if (node.type !== 'section') return askScope(node);
	waitingPrint = whenSectionIn(node.id, () => {
		const title = get(nodes).find((n) => n.id === node.id)?.title ?? node.title;
		flushEditorDocument();
		printThroughOverlay(sectionPrintHtml(title, get(editorHtmlContent)));
	});
}

/** Prints a part or a chapter in the chosen scope through the print overlay. */
export async function printNode(node: OutlineNode, scope: PrintScope, selectedIds: readonly string[]): Promise<void> {
	const all = get(nodes);
	const html = await printHtml(node, printedIds(node, all, scope, selectedIds), all, (nodeId) => call('get_content', { nodeId }));
	printThroughOverlay(html);
}
