// Book search and find and replace in a browser against the real back-end: a hit opens
// its section with the find bar on the match, and replacing all is stored.
//
//   FOLVANE_BRIDGE=build/dev/src/folvane-bridge node --test tests/e2e/find_search.e2e.mjs
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { addInDialog, eventually, goThroughTheWizard, newBook, onFreshDataFolder, screenshot, typeAndSave } from './writer.mjs';

const FIRST = 'The lamp was lit at dusk. A second lamp glowed on the quay. Mind the <b> tag.';
const SECOND = 'No light reached the harbour that night.';

test('find and replace and book search land on the match', () =>
	onFreshDataFolder('find-search', async ({ page, db, pageErrors }) => {
		const content = (title) =>
			db(`SELECT c.content FROM contents c JOIN nodes n ON n.id = c.node_id WHERE n.title = '${title}'`)[0]?.[0] ?? '';

		await goThroughTheWizard(page, { author: 'Ada' });
		await newBook(page, 'Harbour Lights');
		await page.getByRole('button', { name: 'Add Section' }).click();
		await page.locator('.ProseMirror').waitFor();
		await typeAndSave(page, FIRST);
		await addInDialog(page, page.getByTitle('Add Section'), 'Night');
		await page.waitForFunction(() => document.querySelector('.title-field')?.value === 'Night');
		await typeAndSave(page, SECOND);

		// The book search, from its key: a single character shows nothing.
		await page.keyboard.press('Control+Shift+Space');
		const query = page.getByPlaceholder('Search book...');
		await query.waitFor();
		await query.fill('l');
		await page.waitForTimeout(500);
		assert.equal(await page.locator('.book-search .summary').count(), 0);

		// Stored JSON keys are no hits; markup in the text shows as text, the query marked.
		await query.fill('para');
		await page.locator('.book-search .summary', { hasText: 'No results' }).waitFor();
		await query.fill('<b>');
		await page.locator('.book-search .summary', { hasText: '1 result in 1 section' }).waitFor();
		const snippet = page.locator('.book-search .snippet').first();
		assert.equal(await snippet.locator('mark').textContent(), '<b>');
		assert.equal(await snippet.locator('b').count(), 0);

		await query.fill('LAMP');
		await page.locator('.book-search .summary', { hasText: '2 results in 1 section' }).waitFor();
		assert.deepEqual(await page.locator('.book-search .snippet mark').allTextContents(), ['lamp', 'lamp', 'lamp', 'lamp']);
		await screenshot(page, 'find-search-1-book-search.png');

		// A hit opens its section, and the find bar stands on its first match.
		await page.locator('.book-search .hit-title', { hasText: 'Section 1' }).click();
		await page.waitForFunction(() => document.querySelector('.title-field')?.value === 'Section 1');
		const count = page.locator('.search-bar [data-count]');
		await page.locator('.search-bar [data-count]', { hasText: '1 / 2' }).waitFor();
		assert.equal(await page.locator('.search-bar .find-field').inputValue(), 'LAMP');
		assert.equal(await page.locator('.ProseMirror .search-highlight').count(), 2);
		// The section has its text one frame after it loaded; then the bar finds again.
		await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
		await page.keyboard.press('Enter');
		assert.equal(await count.textContent(), '2 / 2');
		await page.keyboard.press('Enter');
		assert.equal(await count.textContent(), '1 / 2');
		await page.keyboard.press('Shift+Enter');
		assert.equal(await count.textContent(), '2 / 2');

		// Replace all, then the stored text holds the new word only.
		await page.keyboard.press('Control+h');
		const replace = page.getByPlaceholder('Replace...');
		await replace.waitFor();
		await replace.fill('lantern');
		await page.getByRole('button', { name: 'All', exact: true }).click();
		assert.equal(await count.textContent(), '0');
		await screenshot(page, 'find-search-2-replaced.png');
		await page.waitForFunction(() => document.querySelector('[data-save-status]')?.dataset.saveStatus === 'saved');
		await eventually(() => {
			const stored = content('Section 1');
			assert.match(stored, /The lantern was lit at dusk\. A second lantern glowed/);
			assert.doesNotMatch(stored, /lamp/i);
		});
		assert.match(content('Night'), /No light reached the harbour/);

		// The bar closes on Escape and the marks go with it.
		await page.keyboard.press('Escape');
		await page.locator('.search-bar').waitFor({ state: 'detached' });
		assert.equal(await page.locator('.ProseMirror .search-highlight').count(), 0);
		assert.deepEqual(pageErrors, []);
	}));
