// A book imported from a Markdown file through the new-book dialog's import tab,
// against the real back-end: the file chooser answers with the fixture's path, the
// preview shows the tree the headings make, and the confirmed book opens in the editor
// with that tree and the sections' text.
//
//   FOLVANE_BRIDGE=build/dev/src/folvane-bridge node --test tests/e2e/import_road.e2e.mjs
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, mkdirSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { answerDialogs, launchChromium, startBridge, stopBridge } from './bridge_process.mjs';

const bridgePath = process.env.FOLVANE_BRIDGE;
const outputDir = process.env.FOLVANE_TEST_OUTPUT ?? tmpdir();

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

async function invoke(page, cmd, args) {
	return page.evaluate(([c, a]) => window.__FOLVANE__.invoke(c, a), [cmd, args]);
}

// The outline as "depth type title" lines, children under their parent in order.
function outline(nodes) {
	const lines = [];
	const walk = (parent, depth) => {
		nodes
			.filter((n) => (n.parent_id ?? null) === parent)
			.sort((a, b) => a.position - b.position)
			.forEach((n) => {
				lines.push(`${depth} ${n.type} ${n.title}`);
				walk(n.id, depth + 1);
			});
	};
	walk(null, 0);
	return lines;
}

test('a Markdown file imported through the import tab becomes a book with its tree', async () => {
	assert.ok(bridgePath, 'FOLVANE_BRIDGE must name the folvane-bridge program');
	const dataDir = mkdtempSync(join(tmpdir(), 'folvane-e2e-import-'));
	const filesDir = mkdtempSync(join(tmpdir(), 'folvane-e2e-import-files-'));
	const fixture = join(filesDir, 'harbour.md');
	writeFileSync(fixture, MANUSCRIPT);
	const bridge = startBridge(bridgePath, dataDir);
	const browser = await launchChromium().catch(async (error) => {
		await stopBridge(bridge.child);
		throw error;
	});
	const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
	try {
		await page.goto(await bridge.url);
		await page.waitForFunction(() => window.__FOLVANE__ !== undefined, null, { timeout: 20000 });
		await page.waitForFunction(() => window.__FOLVANE__.invoke('is_db_ready', {}), null, { timeout: 20000 });
		await invoke(page, 'save_setting', { key: 'setup_complete', value: 'true' });
		await page.goto(await bridge.url);

		await page.getByRole('button', { name: '+ New Book' }).first().click();
		await page.getByRole('tab', { name: 'Import File' }).click();
		// The native file chooser answers with the fixture, as a writer picking it would.
		await answerDialogs(bridge, { files: [fixture] });
		await page.getByRole('button', { name: /Click to select file/ }).click();

		const dialog = page.getByRole('dialog');
		await dialog.getByText('harbour.md').waitFor({ timeout: 20000 });
		await dialog.getByText(/Found/).waitFor();
		const found = await dialog.getByText(/Found/).innerText();
		assert.match(found, /2 Parts\s*·\s*3 Chapters\s*·\s*4 Sections\s*·\s*~25 words/);
		for (const title of ['Part One', 'Chapter One', 'Opening', 'Night', 'Chapter Two', 'Part Two', 'Dawn'])
			await dialog.getByRole('button', { name: title, exact: false }).first().waitFor();
		assert.equal(await page.locator('#ni-title').inputValue(), 'Harbour Lights');
		await page.locator('#ni-author').fill('A. Keeper');
		mkdirSync(outputDir, { recursive: true });
		await page.screenshot({ path: join(outputDir, 'import-preview.png') });

		await dialog.getByRole('button', { name: 'Create Book' }).click();
		await page.waitForURL(/\/editor\//, { timeout: 20000 });
		const bookId = decodeURIComponent(page.url().replace(/^.*\/editor\//, '').replace(/[/?#].*$/, ''));

		const book = await invoke(page, 'get_book', { id: bookId });
		assert.equal(book.title, 'Harbour Lights');
		assert.equal(book.author, 'A. Keeper');
		const nodes = await invoke(page, 'get_nodes', { bookId });
		assert.deepEqual(outline(nodes), [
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
	} catch (error) {
		mkdirSync(outputDir, { recursive: true });
		await page.screenshot({ path: join(outputDir, 'import-road-failure.png') }).catch(() => {});
		throw error;
	} finally {
		await browser.close();
		await stopBridge(bridge.child);
		rmSync(dataDir, { recursive: true, force: true });
		rmSync(filesDir, { recursive: true, force: true });
	}
});
