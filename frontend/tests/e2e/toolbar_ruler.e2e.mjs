// The formatting bar, the editor's keys and the ruler in a browser against the real
// back-end: each change is checked in the stored section or book with sqlite3.
//
//   FOLVANE_BRIDGE=build/dev/src/folvane-bridge node --test tests/e2e/toolbar_ruler.e2e.mjs
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { addInDialog, EDITABLE, eventually, goThroughTheWizard, newBook, onFreshDataFolder, screenshot, typeAndSave } from './writer.mjs';

// The first text node's marks and the block types of the stored document.
function shape(json) {
	const doc = JSON.parse(json);
	const marks = new Map();
	for (const block of doc.content ?? [])
		for (const node of block.content ?? []) if (node.marks) marks.set(node.text, node.marks.map((m) => m.type).sort().join('+'));
	return { blocks: (doc.content ?? []).map((b) => (b.type === 'heading' ? `h${b.attrs.level}` : b.type)), marks: Object.fromEntries(marks) };
}

async function selectWord(page, word) {
	await page.locator('.ProseMirror').evaluate((root, w) => {
		const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
		for (let node = walker.nextNode(); node; node = walker.nextNode()) {
			const at = node.textContent.indexOf(w);
			if (at < 0) continue;
			const range = document.createRange();
			range.setStart(node, at);
			range.setEnd(node, at + w.length);
			const selection = window.getSelection();
			selection.removeAllRanges();
			selection.addRange(range);
			return;
		}
		throw new Error(`no ${w} in the editor`);
	}, word);
	await page.waitForTimeout(100);
}

test('the toolbar, the ruler and the shortcuts change the section', () =>
	onFreshDataFolder('toolbar-ruler', async ({ page, base, dataDir, db, pageErrors, answerDialogs }) => {
		const stored = (title) =>
			db(`SELECT c.content FROM contents c JOIN nodes n ON n.id = c.node_id WHERE n.title = '${title}'`)[0][0];

		await goThroughTheWizard(page, { author: 'Ada' });
		const bookId = await newBook(page, 'Harbour Lights');
		await page.getByRole('button', { name: 'Add Section' }).click();
		await page.locator('.ProseMirror').waitFor();

		// Right after a section opens there is nothing to undo, and the font is the book's.
		const bar = page.locator('.format-bar');
		const undo = bar.getByTitle('Undo (Ctrl+Z)');
		assert.equal(await undo.isDisabled(), true);
		await bar.getByTitle('Font Family').dispatchEvent('mousedown');
		const fonts = page.locator('[data-popover="font"]');
		await fonts.waitFor();
		assert.match(await fonts.locator('button.active').textContent(), /Crimson Pro\s*default/);
		await page.locator('.backdrop').dispatchEvent('mousedown');

		await typeAndSave(page, 'Storm over the harbour');
		await page.keyboard.press('Enter');
		await page.keyboard.type('The keeper climbed the stairs');

		// Bold from the bar, italic from the keys, a heading from the bar.
		await selectWord(page, 'keeper');
		await bar.getByTitle('Bold (Ctrl+B)').dispatchEvent('mousedown');
		await selectWord(page, 'stairs');
		await page.keyboard.press('Control+i');
		await selectWord(page, 'Storm');
		await bar.getByTitle('Heading 2').dispatchEvent('mousedown');
		assert.equal(await undo.isDisabled(), false);
		// The three changes are in the document before it is saved: a change that lands during
		// the save leaves it unsaved, and the button does not flash.
		await page.locator('.ProseMirror h2', { hasText: 'Storm' }).waitFor();
		await page.locator('.ProseMirror strong', { hasText: 'keeper' }).waitFor();
		await page.locator('.ProseMirror em', { hasText: 'stairs' }).waitFor();

		// Mod+S saves at once and the save button flashes.
		await page.keyboard.press('Control+s');
		await page.locator('.save-btn[data-flash="true"]').waitFor();
		await page.locator('.toast', { hasText: 'Saved ✓' }).first().waitFor();
		assert.deepEqual(shape(stored('Section 1')), {
			blocks: ['h2', 'paragraph'],
			marks: { keeper: 'bold', stairs: 'italic' }
		});
		await screenshot(page, 'toolbar-1-formats.png');

		// Undo from the bar takes back the heading.
		await undo.dispatchEvent('mousedown');
		await page.keyboard.press('Control+s');
		await page.waitForFunction(() => document.querySelector('[data-save-status]')?.dataset.saveStatus === 'saved');
		await eventually(() => assert.deepEqual(shape(stored('Section 1')).blocks, ['paragraph', 'paragraph']));

		// The import button appends a text file: its "# " line a heading, its lines a paragraph.
		const file = join(dataDir, 'storm.txt');
		writeFileSync(file, '# Landfall\n\nThe boats came home\nat first light.\n');
		await answerDialogs({ files: [file] });
		await page.getByRole('button', { name: '↑ import' }).click();
		await page.locator('.ProseMirror h1', { hasText: 'Landfall' }).waitFor();
		assert.equal(await page.locator('.ProseMirror p br').count(), 1);
		await page.keyboard.press('Control+s');
		await page.waitForFunction(() => document.querySelector('[data-save-status]')?.dataset.saveStatus === 'saved');
		await eventually(() => assert.deepEqual(shape(stored('Section 1')).blocks, ['paragraph', 'paragraph', 'h1', 'paragraph']));

		// The ruler, switched on in the settings: dragging the inner margin stores it.
		await page.goto(new URL('settings', base).href);
		await page.locator('[data-tab="editor"]').click();
		await page.getByText('Show ruler').click();
		await page.goto(new URL(`editor/${bookId}`, base).href);
		const inner = page.locator('.ruler .marker.left');
		await inner.waitFor({ timeout: 20000 });
		assert.equal(await inner.getAttribute('title'), 'Left margin (inner): 0.87 in');
		const box = await inner.boundingBox();
		await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
		await page.mouse.down();
		await page.mouse.move(box.x + box.width / 2 + 48, box.y + box.height / 2, { steps: 4 });
		await page.mouse.up();
		await page.waitForFunction(() => document.querySelector('.ruler .marker.left')?.title === 'Left margin (inner): 1.37 in');
		await eventually(() => {
			const settings = JSON.parse(db(`SELECT settings_json FROM books WHERE id = '${bookId}'`)[0][0]);
			assert.equal(settings.structure, 'part_chapter_section'); // the other settings stay
			assert.ok(Math.abs(settings.marginInner - 34.7) < 0.11, `marginInner ${settings.marginInner}`);
		});
		// The page's text follows the markers.
		const padding = await page.locator('.page-card').evaluate((el) => getComputedStyle(el).paddingLeft);
		assert.equal(Math.round(parseFloat(padding)), Math.round(34.7 * (96 / 25.4)));
		await screenshot(page, 'toolbar-2-ruler.png');

		// The outline lists the headings of the section as it was loaded.
		await page.locator('.tab[data-tab=outline]').click();
		const heading = page.locator('.outline-panel .outline-item', { hasText: 'Landfall' });
		await heading.waitFor();
		assert.equal(await heading.evaluate((el) => el.style.paddingLeft), '12px');

		// A second section opens with nothing to undo, and no headings of the first.
		await addInDialog(page, page.getByTitle('Add Section'), 'Night');
		await page.waitForFunction(() => document.querySelector('.title-field')?.value === 'Night');
		assert.equal(await undo.isDisabled(), true);
		await page.locator('.outline-panel', { hasText: 'Add headings to see an outline here' }).waitFor();
		// The ruler's first-line indent goes to paragraphs after paragraphs, not to a list's
		// items or to the paragraph after a list.
		await page.locator(EDITABLE).click();
		await page.keyboard.type('The tide turned', { delay: 20 });
		await page.keyboard.press('Enter');
		await page.keyboard.type('The keeper slept', { delay: 20 });
		await page.keyboard.press('Enter');
		await page.keyboard.type('1. One item', { delay: 20 });
		await page.keyboard.press('Enter');
		await page.keyboard.press('Enter');
		await page.keyboard.type('After the list', { delay: 20 });
		await page.keyboard.press('Enter');
		await page.keyboard.type('And on', { delay: 20 });
		await page.locator('.ProseMirror p', { hasText: 'And on' }).waitFor();
		const indents = await page.locator('.ProseMirror').evaluate((root) =>
			Object.fromEntries([...root.querySelectorAll('p')].map((p) => [p.textContent, getComputedStyle(p).textIndent])));
		assert.deepEqual(
			[indents['One item'], indents['After the list'], indents['And on'], indents['The keeper slept']],
			['0px', '0px', '19.2px', '19.2px']
		);
		assert.deepEqual(pageErrors, []);
	}));
