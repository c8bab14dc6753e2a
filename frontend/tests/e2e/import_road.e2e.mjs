// A book imported from a Markdown file through the new-book dialog's import tab,
// against the real back-end: the file chooser answers with the fixture's path, the
// preview shows the tree the headings make, and the confirmed book opens in the editor
// with that tree (read back with sqlite3) and the sections' text.
//
//   FOLVANE_BRIDGE=build/dev/src/folvane-bridge node --test tests/e2e/import_road.e2e.mjs
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { goThroughTheWizard, onFreshDataFolder, screenshot } from './writer.mjs';

const MANUSCRIPT = `# Harbour Lights

A note before the first part.

## Part One
### Chapter One
#### Opening
The keeper counted **the ships** one by one.
#### Night
- a lamp
- a bell
### Chapter Two
## Part Two
### Chapter Three
#### Dawn
> The sea was calm.
`;

test('a Markdown file imported through the import tab becomes a book with its tree', async () => {
	const filesDir = mkdtempSync(join(tmpdir(), 'folvane-e2e-import-files-'));
	const fixture = join(filesDir, 'harbour.md');
	writeFileSync(fixture, MANUSCRIPT);
	try {
		await onFreshDataFolder('import-road', async ({ page, db, answerDialogs }) => {
			await goThroughTheWizard(page);
			await page.getByRole('button', { name: '+ New Book' }).first().click();
			await page.getByRole('tab', { name: 'Import File' }).click();
			// The native file chooser answers with the fixture, as a writer picking it would.
			await answerDialogs({ files: [fixture] });
			await page.getByRole('button', { name: /Click to select file/ }).click();

			const dialog = page.getByRole('dialog');
			await dialog.getByText('harbour.md').waitFor({ timeout: 20000 });
			const found = await dialog.getByText(/Found/).innerText();
			assert.match(found, /2 Parts\s*·\s*3 Chapters\s*·\s*4 Sections\s*·\s*~25 words/);
			for (const title of ['Section', 'Part One', 'Chapter One', 'Opening', 'Night', 'Chapter Two', 'Dawn'])
				await dialog.getByRole('button', { name: title }).first().waitFor();
			assert.equal(await page.locator('#ni-title').inputValue(), 'Harbour Lights');
			await page.locator('#ni-author').fill('A. Keeper');
			await screenshot(page, 'import-preview.png');

			await dialog.getByRole('button', { name: 'Create Book' }).click();
			await page.waitForURL(/\/editor\//, { timeout: 20000 });
			const bookId = decodeURIComponent(page.url().replace(/^.*\/editor\//, '').replace(/[/?#].*$/, ''));

			const id = bookId.replace(/'/g, "''");
			assert.deepEqual(db(`SELECT title, author FROM books WHERE id = '${id}'`), [['Harbour Lights', 'A. Keeper']]);
			const outline = db(
				`WITH RECURSIVE walk(id, depth, path) AS (SELECT id, 0, printf('%06d', position) FROM nodes` +
					` WHERE book_id = '${id}' AND parent_id IS NULL UNION ALL SELECT n.id, w.depth + 1,` +
					` w.path || '.' || printf('%06d', n.position) FROM nodes n JOIN walk w ON n.parent_id = w.id)` +
					` SELECT w.depth, n.type, n.title FROM walk w JOIN nodes n ON n.id = w.id ORDER BY w.path`
			);
			assert.deepEqual(outline.map((row) => row.join(' ')), [
				'0 section Section',
				'0 part Part One',
				'1 chapter Chapter One',
				'2 section Opening',
				'2 section Night',
				'1 chapter Chapter Two',
				'0 part Part Two',
				'1 chapter Chapter Three',
				'2 section Dawn'
			]);

			// The section's text, marks included, is there in the editor.
			await page.getByText('Opening', { exact: true }).first().click();
			const editor = page.locator('.ProseMirror', { hasText: 'The keeper counted' });
			await editor.waitFor({ timeout: 20000 });
			assert.equal(await editor.locator('strong').first().innerText(), 'the ships');
		});
	} finally {
		rmSync(filesDir, { recursive: true, force: true });
	}
});
