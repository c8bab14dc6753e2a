// Exporting and printing from the editor against the real back-end: each export sends
// its command with the arguments the dialog, the menu or the tree gave, and the toast
// tells what the back-end answered (the file written, or "Export failed: " and the
// error); a chapter prints in each scope, a section through the back-end.
//
//   FOLVANE_BRIDGE=build/dev/src/folvane-bridge node --test tests/e2e/export_print.e2e.mjs
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chooseMenu, onFreshDataFolder, screenshot } from './writer.mjs';
import { recordCommands, sent, treeRow, writeABook } from './book_panels.mjs';

const EXPORTS = new Set(['export_book', 'export_with_preset', 'export_chapter']);

// The toast an export ends with, and the export call that led to it.
async function exportOutcome(page, before) {
	const toast = page.locator('.toast', { hasText: /Exported as|Export failed: / }).last();
	await toast.waitFor({ timeout: 30000 });
	const text = await toast.locator('.toast-message').innerText();
	await toast.getByRole('button', { name: 'Dismiss' }).click();
	const calls = (await sent(page, ...EXPORTS)).slice(before);
	assert.equal(calls.length, 1, `one export call, not ${JSON.stringify(calls)}`);
	return { text, call: calls[0] };
}

function assertAnswered({ text, call }, format, path) {
	if (call.ok) {
		assert.equal(text, `Exported as ${format.toUpperCase()}`);
		assert.ok(existsSync(path), `${path} was written`);
	} else {
		assert.equal(text, `Export failed: ${call.payload}`);
	}
}

test('exports and prints from the editor say what the back-end did', async () => {
	const outDir = mkdtempSync(join(tmpdir(), 'folvane-e2e-exports-'));
	try {
		await onFreshDataFolder('export-print', async ({ page, answerDialogs }) => {
			const bookId = await writeABook(page, 'Mon Livre: été');
			await recordCommands(page);

			// The header's button: a whole-book export in each format of the dialog.
			for (const format of ['md', 'html', 'pdf', 'docx']) {
				const path = join(outDir, `book.${format}`);
				await answerDialogs({ files: [path] });
				const before = (await sent(page, ...EXPORTS)).length;
				await page.getByRole('button', { name: 'Export', exact: true }).click();
				const dialog = page.getByRole('dialog', { name: 'Export Book' });
				await dialog.locator('select').waitFor({ timeout: 10000 });
				if (format === 'pdf') {
					await dialog.getByRole('button', { name: 'Non-fiction' }).click();
					await screenshot(page, 'export-dialog.png');
				}
				await dialog.locator(`[data-format="${format}"]`).click();
				const outcome = await exportOutcome(page, before);
				await dialog.waitFor({ state: 'detached' });
				const command = format === 'md' || format === 'html' ? 'export_book' : 'export_with_preset';
				assert.equal(outcome.call.cmd, command);
				assert.deepEqual(
					outcome.call.args,
					command === 'export_book'
						? { bookId, format, outputPath: path }
						: { bookId, outputPath: path, format, presetId: 'kdp-5.5x8.5', typography: format === 'pdf' ? 'nonfiction' : 'fiction' }
				);
				assertAnswered(outcome, format, path);
			}
			assert.match(readFileSync(join(outDir, 'book.md'), 'utf8'), /The keeper counted the ships\./);

			// The save dialog offered the book's title as a file name.
			const saves = await sent(page, 'plugin:dialog|save');
			assert.equal(saves[0].args.defaultPath, 'Mon_Livre___t_.md');
			assert.deepEqual(saves[0].args.filters, [{ name: 'Markdown', extensions: ['md'] }]);

			// A cancelled save dialog exports nothing and says nothing.
			await answerDialogs({ files: null });
			const beforeCancel = (await sent(page, ...EXPORTS)).length;
			await chooseMenu(page, 'file.export.md');
			// Answered, not only asked: the bridge reads the dialog answers when it serves the call,
			// so changing them before it has would answer this dialog with the next step's file.
			await page.waitForFunction(
				(n) => window.__sent.filter((c) => c.cmd === 'plugin:dialog|save' && 'ok' in c).length === n,
				saves.length + 1
			);
			assert.equal((await sent(page, ...EXPORTS)).length, beforeCancel);

			// The menu's presets.
			for (const [id, format, presetId] of [['file.export.kdp', 'pdf', 'kdp-5.5x8.5'], ['file.export.apple_books', 'epub', 'apple-epub']]) {
				const path = join(outDir, `menu-${presetId}.${format}`);
				await answerDialogs({ files: [path] });
				const before = (await sent(page, ...EXPORTS)).length;
				await chooseMenu(page, id);
				const outcome = await exportOutcome(page, before);
				assert.deepEqual(outcome.call.args, { bookId, outputPath: path, format, presetId, typography: 'fiction' });
				assertAnswered(outcome, format, path);
			}

			// A chapter from the tree's menu, in Markdown: the chapter command, never the book's.
			const chapterPath = join(outDir, 'chapter.md');
			await answerDialogs({ files: [chapterPath] });
			await treeRow(page, 'Chapter One').click({ button: 'right' });
			await page.getByRole('menuitem', { name: 'Export Chapter...' }).click();
			const chapterDialog = page.getByRole('dialog', { name: 'Export: Chapter One' });
			await chapterDialog.locator('[data-format="md"]').waitFor();
			const before = (await sent(page, ...EXPORTS)).length;
			await chapterDialog.locator('[data-format="md"]').click();
			const chapter = await exportOutcome(page, before);
			assert.equal(chapter.call.cmd, 'export_chapter');
			assert.equal(chapter.call.args.outputPath, chapterPath);
			assert.equal(chapter.call.args.format, 'md');
			assertAnswered(chapter, 'md', chapterPath);
			assert.equal((await sent(page, 'plugin:dialog|save')).at(-1).args.defaultPath, 'Chapter_One.md');

			// Printing: the web view's print is replaced so the printed overlay can be read.
			await page.evaluate(() => {
				window.__printed = [];
				window.print = () => {
					const overlay = document.getElementById('folvane-print-overlay');
					const style = document.getElementById('folvane-print-style');
					window.__printed.push({ html: overlay?.innerHTML ?? null, style: Boolean(style) });
				};
			});
			const printed = async (scope, pick = []) => {
				await treeRow(page, 'Chapter One').click();
				await page.locator('.section-bar .title-field').waitFor();
				await page.keyboard.press('Control+p');
				const dialog = page.getByRole('dialog', { name: 'Print "Chapter One"' });
				await dialog.waitFor();
				await dialog.getByLabel(new RegExp(scope)).check();
				for (const title of pick) await dialog.getByLabel(title).check();
				const count = await page.evaluate(() => window.__printed.length);
				await dialog.getByRole('button', { name: 'Print', exact: true }).click();
				await page.waitForFunction((n) => window.__printed.length > n, count);
				const last = await page.evaluate(() => window.__printed.at(-1));
				assert.ok(last.style, 'the print style is in the page while it prints');
				await page.waitForFunction(() => !document.getElementById('folvane-print-overlay'));
				return last.html;
			};
			assert.equal(
				await printed('and all its sections'),
				'<h3>Chapter One</h3><h4>Opening</h4><p>The keeper counted the ships.</p><h4>Night</h4><p>A lamp burned late.</p>'
			);
			assert.equal(await printed('heading'), '<h3>Chapter One</h3>');
			assert.equal(await printed('Selected sections', ['Night']), '<h3>Chapter One</h3><h4>Night</h4><p>A lamp burned late.</p>');

			// A section prints at once, without the scope dialog: its title and its text alone.
			await treeRow(page, 'Night').click();
			await page.waitForFunction(() => document.querySelector('.section-bar .title-field')?.value === 'Night');
			const printsBefore = await page.evaluate(() => window.__printed.length);
			await page.keyboard.press('Control+p');
			await page.waitForFunction((n) => window.__printed.length > n, printsBefore);
			assert.equal(await page.getByRole('dialog').count(), 0);
			assert.equal(await page.evaluate(() => window.__printed.at(-1).html), '<h3>Night</h3><p>A lamp burned late.</p>');
		});
	} finally {
		rmSync(outDir, { recursive: true, force: true });
	}
});
