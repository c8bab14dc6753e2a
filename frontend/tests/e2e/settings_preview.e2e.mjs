// The book settings dialog and the preview against the real back-end: settings saved in
// the dialog are stored (read back with sqlite3), come back when it opens again, and the
// trim size changes the printed preview and the page counts at once.
//
//   FOLVANE_BRIDGE=build/dev/src/folvane-bridge node --test tests/e2e/settings_preview.e2e.mjs
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { onFreshDataFolder, screenshot } from './writer.mjs';
import { treeRow, writeABook } from './book_panels.mjs';

// 700 words in 14 paragraphs of 50 (the last ends with the saving ".", one word more).
const LONG = Array.from({ length: 14 }, (_, p) => Array.from({ length: 50 }, (_, i) => `w${p}x${i}`).join(' '));

test('book settings and the preview follow each other', async () => {
	await onFreshDataFolder('settings-preview', async ({ page, db }) => {
		const bookId = await writeABook(page, 'Harbour Lights', { Opening: LONG, Night: 'A lamp burned late.' });
		const id = bookId.replace(/'/g, "''");
		const pages = page.locator('.left-foot .pages');
		// 700 words at 343 a page (US Trade, the defaults) and a short section.
		await page.waitForFunction(() => document.querySelector('.left-foot .pages')?.textContent === '~4 pages');
		assert.equal(await treeRow(page, 'Part One').locator('.page-range').innerText(), '[p. 1–4]');

		await treeRow(page, 'Opening').click();
		await page.locator('.right .tab[data-tab="preview"]').click();
		await page.getByRole('button', { name: 'Print', exact: true }).click();
		const tag = page.locator('[data-preview-tag]');
		await page.waitForFunction(() => document.querySelector('[data-preview-tag]')?.textContent === 'US Trade · 3 pages');
		assert.deepEqual(await page.locator('[data-page-number]').allInnerTexts(), ['1', '2', '3']);

		// The dialog: a new title, imperial units, the pocket trim, a scene break and a goal.
		await page.getByRole('button', { name: 'Book Settings' }).click();
		const dialog = page.getByRole('dialog', { name: 'Book Settings' });
		await page.locator('#bs-title').fill('Harbour Lights at Night');
		await dialog.getByRole('tab', { name: 'Print' }).click();
		await dialog.getByRole('button', { name: 'Imperial (in)' }).click();
		assert.equal(await page.locator('#bs-margin-top').inputValue(), '0.787');
		await dialog.locator('[data-trim="pocket"]').click();
		await dialog.getByRole('tab', { name: 'Typography' }).click();
		await dialog.getByLabel('❧').check();
		await dialog.getByRole('tab', { name: 'Goals' }).click();
		await page.locator('#bs-word-goal').fill('50000');
		await screenshot(page, 'book-settings.png');
		await dialog.getByRole('button', { name: 'Save', exact: true }).click();
		await dialog.waitFor({ state: 'detached' });
		assert.equal(await page.locator('header .book-title').innerText(), 'Harbour Lights at Night');

		const [[title, goal, json]] = db(`SELECT title, word_goal, settings_json FROM books WHERE id = '${id}'`);
		assert.equal(title, 'Harbour Lights at Night');
		assert.equal(goal, '50000');
		const settings = JSON.parse(json);
		assert.equal(Object.keys(settings).length, 27);
		assert.deepEqual(Object.keys(settings).slice(0, 5), ['subtitle', 'genre', 'description', 'measurementUnit', 'trimSize']);
		assert.deepEqual(
			[settings.measurementUnit, settings.trimSize, settings.marginTop, settings.scene_break_style, settings.structure],
			['imperial', 'pocket', 20, 'fleuron', 'part_chapter_section']
		);

		// The page estimate and the preview follow at once: 124 words a page on a pocket book,
		// two whole paragraphs on a page of the preview.
		await page.waitForFunction(() => document.querySelector('[data-preview-tag]')?.textContent === 'Pocket · 7 pages');
		assert.equal(await pages.innerText(), '~7 pages');
		assert.equal(await page.locator('.rich-editor').getAttribute('data-scene-break'), 'fleuron');

		// Opened again, the dialog shows what was saved.
		await page.getByRole('button', { name: 'Book Settings' }).click();
		// The fields can be used once the book is read.
		await page.locator('#bs-title:enabled').waitFor();
		assert.equal(await page.locator('#bs-title').inputValue(), 'Harbour Lights at Night');
		await dialog.getByRole('tab', { name: 'Print' }).click();
		assert.equal(await page.locator('#bs-margin-top').inputValue(), '0.787');
		assert.match(await dialog.locator('[data-trim="pocket"]').getAttribute('class'), /active/);
		assert.equal(await dialog.locator('[data-trim="trade"]').innerText(), 'US Trade (6.00 × 9.00 in)');
		// Cancel writes nothing.
		await page.locator('#bs-margin-top').fill('1');
		await page.locator('#bs-margin-top').press('Tab');
		await dialog.getByRole('button', { name: 'Cancel' }).click();
		await dialog.waitFor({ state: 'detached' });
		assert.equal(JSON.parse(db(`SELECT settings_json FROM books WHERE id = '${id}'`)[0][0]).marginTop, 20);
		assert.equal(await tag.innerText(), 'Pocket · 7 pages');
	});
});
