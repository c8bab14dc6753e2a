// The editor page's shape in a browser against the real back-end: the writing modes
// without AI, the column dividers and tabs, the master context, and focus mode from the
// keys, the pointer and the View menu.
//
//   FOLVANE_BRIDGE=build/dev/src/folvane-bridge node --test tests/e2e/focus_modes.e2e.mjs
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { chooseMenu, goThroughTheWizard, newBook, onFreshDataFolder, screenshot, storedSetting, typeAndSave } from './writer.mjs';

async function columnWidth(page, selector) {
	return page.locator(selector).evaluate((el) => Math.round(el.getBoundingClientRect().width));
}

// The columns move over 0.2 s: the width once it has settled, which a loaded machine can take seconds to draw.
async function settledWidth(page, selector, expected) {
	await page
		.waitForFunction(([s, w]) => Math.round(document.querySelector(s).getBoundingClientRect().width) === w, [selector, expected], { timeout: 15000 })
		.catch(() => {});
	return columnWidth(page, selector);
}

async function dragDivider(page, side, toX) {
	const divider = page.locator(`.resize-divider.${side}`);
	const box = await divider.boundingBox();
	await page.mouse.move(box.x, box.y + 200);
	await page.mouse.down();
	await page.mouse.move(toX, box.y + 200, { steps: 5 });
	await page.mouse.up();
}

test('focus and writing modes shape the page', () =>
	onFreshDataFolder('focus-modes', async ({ page, db, pageErrors }) => {
		await goThroughTheWizard(page, { author: 'Ada' });
		const bookId = await newBook(page, 'Harbour Lights');
		await page.getByRole('button', { name: 'Add Section' }).click();
		await page.locator('.ProseMirror').waitFor();
		await typeAndSave(page, 'The tide came in over the stones');

		// Without AI, the AI modes are off with the hint, and the right column has no AI tab.
		const hint = 'Enable AI features in Settings to use this';
		for (const name of ['✨ Assist', '⚔ Challenge']) {
			const pill = page.getByRole('button', { name });
			assert.equal(await pill.isDisabled(), true, name);
			assert.equal(await pill.getAttribute('title'), hint);
		}
		assert.match(await page.locator('.mode-pill.mode-active').textContent(), /Writing/);
		assert.equal(await page.locator('.ai-tab').count(), 0);
		assert.match(await page.locator('footer .mode-name').textContent(), /Writing/);

		// The outline tab lists the headings; its choice is kept for the next visit.
		await page.locator('.right .tab[data-tab="outline"]').click();
		await page.locator('.outline-panel', { hasText: 'Add headings to see an outline here' }).waitFor();
		assert.equal(await storedSetting(db, 'right_panel_tab', 'outline'), 'outline');

		// The dividers stop at their limits and a double click restores the width.
		await dragDivider(page, 'left', 900);
		assert.equal(await settledWidth(page, 'aside.left', 400), 400);
		await dragDivider(page, 'left', 50);
		assert.equal(await settledWidth(page, 'aside.left', 200), 200);
		const tabLabels = async () => (await page.locator('.left-head .tab').allTextContents()).map((text) => text.trim());
		assert.deepEqual(await tabLabels(), ['', '']); // no room for labels
		await page.locator('.resize-divider.left').dblclick();
		assert.equal(await settledWidth(page, 'aside.left', 268), 268);
		assert.deepEqual(await tabLabels(), ['Manuscript', 'Front Matter']);
		await dragDivider(page, 'right', 100);
		assert.equal(await settledWidth(page, 'aside.right', 600), 600);
		await page.locator('.resize-divider.right').dblclick();
		assert.equal(await settledWidth(page, 'aside.right', 360), 360);

		// A narrow window hides the dividers; every column keeps its place.
		await page.setViewportSize({ width: 860, height: 800 });
		assert.equal(await page.locator('.resize-divider.left').isVisible(), false);
		const middle = await page.locator('main.middle').boundingBox();
		const right = await page.locator('aside.right').boundingBox();
		assert.deepEqual([Math.round(middle.x), Math.round(middle.width)], [269, 860 - 268 - 360 - 2]);
		assert.deepEqual([Math.round(right.x), Math.round(right.width)], [860 - 360, 360]);
		await page.setViewportSize({ width: 1280, height: 800 });

		// The master context panel saves the book's context.
		await page.locator('.master-toggle').click();
		await page.getByPlaceholder(/Write your master context here/).fill('A lighthouse novel.');
		await page.getByRole('button', { name: 'Save Context' }).click();
		await page.locator('.master-context').waitFor({ state: 'detached' });
		assert.equal(db(`SELECT master_context FROM books WHERE id = '${bookId}'`)[0][0], 'A lighthouse novel.');
		// Ctrl+Enter, which the window's menu takes as its page break, saves it too.
		const pageText = await page.locator('.ProseMirror').innerHTML();
		await page.locator('.master-toggle').click();
		await page.getByPlaceholder(/Write your master context here/).fill('A lighthouse novel in winter.');
		await chooseMenu(page, 'insert.page_break');
		await page.locator('.master-context').waitFor({ state: 'detached' });
		assert.equal(db(`SELECT master_context FROM books WHERE id = '${bookId}'`)[0][0], 'A lighthouse novel in winter.');
		assert.equal(await page.locator('.ProseMirror').innerHTML(), pageText);
		await screenshot(page, 'focus-modes-1-writing.png');

		// Focus mode from its key: only the page stays; the top edge shows the header.
		await page.locator('.ProseMirror').click();
		await page.keyboard.press('Control+Shift+F');
		const grid = page.locator('.editor-page');
		await page.locator('.editor-page.focus-mode').waitFor();
		await page.waitForTimeout(400);
		assert.equal(await settledWidth(page, 'aside.left', 0), 0);
		assert.equal(await settledWidth(page, 'main.middle', 1280), 1280);
		assert.equal(await page.locator('footer').evaluate((el) => el.getBoundingClientRect().height), 0);
		await page.mouse.move(640, 400);
		await page.locator('.focus-words.shown', { hasText: '7 words' }).waitFor();
		assert.equal(await page.locator('header.header-shown').count(), 0);
		await page.mouse.move(640, 3);
		await page.locator('header.header-shown').waitFor();
		await page.waitForTimeout(300); // the header has slid in
		await screenshot(page, 'focus-modes-2-focus.png');

		// Escape leaves it; the View menu enters and leaves it the same way.
		await page.mouse.move(640, 400);
		await page.keyboard.press('Escape');
		await page.waitForFunction(() => !document.querySelector('.editor-page.focus-mode'));
		assert.equal(await settledWidth(page, 'aside.left', 268), 268);
		await chooseMenu(page, 'view.focus_mode');
		await page.locator('.editor-page.focus-mode').waitFor();
		await chooseMenu(page, 'view.focus_mode');
		await page.waitForFunction(() => !document.querySelector('.editor-page.focus-mode'));
		assert.ok(await grid.isVisible());

		// The book search key opens the search in the left column, and Escape closes it.
		await page.keyboard.press('Control+Shift+Space');
		await page.getByPlaceholder('Search book...').waitFor();
		await page.keyboard.press('Escape');
		await page.locator('.book-search').waitFor({ state: 'detached' });
		assert.deepEqual(pageErrors, []);
	}));
