// What the tests of the editor's book panels share: a book with a part, a chapter and
// two written sections, built as a writer builds it, and a record of the commands the
// page sends.
import { addInDialog, EDITABLE, goThroughTheWizard, typeAndSave } from './writer.mjs';

/** The tree's row of a node by its title. */
export function treeRow(page, title) {
	return page.locator('.tree-scroll .row', { has: page.locator('.label', { hasText: title }) }).first();
}

/**
 * Goes through the wizard and writes a book by Ann Lee: "Part One" > "Chapter One" > "Opening" and
 * "Night", each section with its text (a list of texts makes paragraphs). Returns the
 * book's id.
 */
export async function writeABook(page, title, texts = { Opening: 'The keeper counted the ships.', Night: 'A lamp burned late.' }) {
	await goThroughTheWizard(page);
	await page.getByRole('button', { name: '+ New Book' }).first().click();
	await page.locator('#nb-title').fill(title);
	await page.locator('#nb-author').fill('Ann Lee');
	await page.getByRole('button', { name: 'Create', exact: true }).click();
	await page.waitForURL(/\/editor\//, { timeout: 20000 });
	const bookId = decodeURIComponent(page.url().replace(/^.*\/editor\//, '').replace(/[/?#].*$/, ''));
	await addInDialog(page, page.getByRole('button', { name: '+ part' }), 'Part One');
	await addInDialog(page, page.getByTitle('Add Chapter'), 'Chapter One');
	for (const [section, text] of Object.entries(texts)) {
		await addInDialog(page, page.getByTitle('Add Section').first(), section);
		await treeRow(page, section).click();
		await page.locator('.title-field').first().waitFor();
		await page.waitForFunction((name) => document.querySelector('.section-bar .title-field')?.value === name, section);
		if (Array.isArray(text)) {
			// Paragraphs, entered as a paste would.
			await page.locator(EDITABLE).click();
			for (const [i, paragraph] of text.entries()) {
				if (i > 0) await page.keyboard.press('Enter');
				await page.keyboard.insertText(paragraph);
			}
			await typeAndSave(page, '.');
		} else await typeAndSave(page, text);
	}
	return bookId;
}

/**
 * Records every command the page sends from now on, with its outcome, in
 * `window.__sent`: [{cmd, args, ok, payload}].
 */
export async function recordCommands(page) {
	await page.evaluate(() => {
		window.__sent = [];
		const shell = window.__FOLVANE__;
		const invoke = shell.invoke;
		shell.invoke = async (cmd, args) => {
			const entry = { cmd, args };
			window.__sent.push(entry);
			try {
				const payload = await invoke(cmd, args);
				Object.assign(entry, { ok: true, payload });
				return payload;
			} catch (error) {
				Object.assign(entry, { ok: false, payload: error });
				throw error;
			}
		};
	});
}

/** The recorded calls of the commands named. */
export function sent(page, ...names) {
	return page.evaluate((list) => window.__sent.filter((c) => list.includes(c.cmd)), names);
}
