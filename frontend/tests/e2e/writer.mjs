// What the end-to-end tests share: a browser on a fresh data folder served by
// folvane-bridge, the database read back with sqlite3, and the steps a new writer takes
// (the setup wizard, a first book) done with clicks and keys.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import { answerDialogs, startBridge, stopBridge } from './bridge_process.mjs';

export const outputDir = process.env.FOLVANE_TEST_OUTPUT ?? tmpdir();
const bridgePath = process.env.FOLVANE_BRIDGE;
const chromiumPath = process.env.CHROMIUM ?? '/usr/bin/chromium';

/** The bridge's environment without a protected key store: keys cannot be kept. */
export const NO_KEY_STORE = { DBUS_SESSION_BUS_ADDRESS: 'unix:path=/nonexistent/folvane-e2e-bus' };

/**
 * Starts the bridge on a new data folder and a browser page of the test screen's size.
 * `run` gets {page, base, dataDir, db, restart, answerDialogs}, where
 * `answerDialogs(answers)` sets what the native dialogs answer (bridge_process.mjs).
 * The folder is removed afterwards, and a failure leaves a picture named after `name`
 * in the test output.
 */
export async function onFreshDataFolder(name, run, env = {}) {
	assert.ok(bridgePath, 'FOLVANE_BRIDGE must name the folvane-bridge program');
	assert.ok(existsSync(chromiumPath), `${chromiumPath} is missing: install the Debian package chromium`);
	const dataDir = mkdtempSync(join(tmpdir(), `folvane-e2e-${name}-`));
	let bridge = startBridge(bridgePath, dataDir, env);
	const browser = await chromium.launch({
		executablePath: chromiumPath,
		args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
			'--disable-component-update', '--disable-sync']
	});
	const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
	const errors = [];
	page.on('pageerror', (error) => errors.push(String(error)));
	try {
		const base = await bridge.url;
		await page.goto(base);
		await run({
			page,
			base,
			dataDir,
			db: (sql) => sqlite(join(dataDir, 'folvane.db'), sql),
			pageErrors: errors,
			answerDialogs: (answers) => answerDialogs(bridge, answers),
			async restart() {
				await stopBridge(bridge.child);
				bridge = startBridge(bridgePath, dataDir, env);
				return bridge.url;
			}
		});
	} catch (error) {
		mkdirSync(outputDir, { recursive: true });
		await page.screenshot({ path: join(outputDir, `${name}-failure.png`) }).catch(() => {});
		throw error;
	} finally {
		await browser.close();
		await stopBridge(bridge.child);
		rmSync(dataDir, { recursive: true, force: true });
	}
}

/** The rows of a query as arrays of texts, read by the sqlite3 program. */
export function sqlite(dbPath, sql) {
	let out;
	try {
		out = execFileSync('sqlite3', ['-separator', '\t', dbPath, sql], { encoding: 'utf8' });
	} catch (error) {
		if (error.code === 'ENOENT') throw new Error('sqlite3 is missing: install the Debian package sqlite3');
		throw error;
	}
	return out.split('\n').filter((line) => line !== '').map((line) => line.split('\t'));
}

/** One setting's stored text, or undefined when it has no row. */
export function setting(db, key) {
	return db(`SELECT value FROM settings WHERE key = '${key.replace(/'/g, "''")}'`)[0]?.[0];
}

/**
 * A setting the window stores without waiting for it (a tab's choice, say): its text once
 * it reads `expected`, or what it reads after `timeout` ms, for the assertion to show.
 */
export async function storedSetting(db, key, expected, timeout = 10000) {
	const end = Date.now() + timeout;
	let value = setting(db, key);
	while (value !== expected && Date.now() < end) {
		await new Promise((resolve) => setTimeout(resolve, 100));
		value = setting(db, key);
	}
	return value;
}

/**
 * Runs `check`, an assertion, until it holds: what the page did is stored by the back-end
 * without the page waiting for it, and a loaded machine can take seconds over it. After
 * `timeout` ms its last failure is thrown.
 */
export async function eventually(check, timeout = 15000) {
	const end = Date.now() + timeout;
	for (;;) {
		try {
			return await check();
		} catch (error) {
			if (Date.now() > end) throw error;
		}
		await new Promise((resolve) => setTimeout(resolve, 100));
	}
}

export async function screenshot(page, file) {
	mkdirSync(outputDir, { recursive: true });
	await page.screenshot({ path: join(outputDir, file) });
}

/**
 * Goes through the three screens of the setup wizard as a writer does, ending in the
 * library. `entries`: author, dark, usageEvents, sampleBook, claudeKey; `shots` names the
 * pictures of the screens to keep (a prefix), or nothing.
 */
export async function goThroughTheWizard(page, entries = {}, shots = null) {
	await page.locator('[data-screen="1"]').waitFor({ timeout: 30000 });
	if (shots) await screenshot(page, `${shots}-1-welcome.png`);
	await page.getByRole('button', { name: 'Get Started →' }).click();
	await page.locator('[data-screen="2"]').waitFor();
	if (shots) await screenshot(page, `${shots}-2-privacy.png`);
	// The screen's button has the focus: Enter goes on, as the mouse would.
	await page.keyboard.press('Enter');
	await page.locator('[data-screen="3"]').waitFor();
	if (entries.author !== undefined) await page.keyboard.type(entries.author);
	if (entries.dark) await page.getByRole('button', { name: 'Dark •' }).click();
	if (entries.usageEvents) await page.locator('#analytics-toggle').check();
	if (entries.claudeKey) await page.locator('#claude').fill(entries.claudeKey);
	if (entries.sampleBook) await page.locator('#demo-toggle').check();
	if (shots) await screenshot(page, `${shots}-3-quick-setup.png`);
	await page.getByRole('button', { name: 'Start Writing →' }).click();
	await page.locator('.library-page').waitFor({ timeout: 20000 });
	await page.waitForFunction(() => location.pathname === '/');
}

/** Creates a book with the New book dialog and waits for its editor. */
export async function newBook(page, title) {
	await page.getByRole('button', { name: '+ New Book' }).first().click();
	await page.locator('#nb-title').fill(title);
	await page.getByRole('button', { name: 'Create', exact: true }).click();
	await page.waitForURL(/\/editor\//, { timeout: 20000 });
	return page.url().replace(/^.*\/editor\//, '');
}

/** Opens the structure dialog with `opener`, names the new node `title` and adds it. */
export async function addInDialog(page, opener, title) {
	// A row's buttons show while the pointer is on the row; a button outside the tree has none.
	await opener.waitFor({ state: 'attached' });
	const row = opener.locator('xpath=ancestor::div[contains(@class,"row")]').first();
	if ((await row.count()) > 0) await row.hover();
	await opener.click();
	const field = page.locator('#structure-title');
	await field.waitFor();
	await field.fill(title);
	await field.press('Enter');
	await field.waitFor({ state: 'detached' });
}

/**
 * The editor once it takes keys: while a section's text is on its way, keys would be
 * lost, and the editor says so by taking none.
 */
export const EDITABLE = '.ProseMirror[contenteditable="true"]';

/** Types `text` at the end of the open section and waits until it is saved. */
export async function typeAndSave(page, text) {
	const editor = page.locator(EDITABLE);
	await editor.click();
	await page.keyboard.press('Control+End');
	await page.keyboard.type(text);
	await page.locator('[data-save-status="saved"]').waitFor({ timeout: 10000 });
	await page.waitForFunction(() => document.querySelector('[data-save-status]')?.textContent?.includes('Saved'));
}

/** Chooses the native menu item `id`, as a click on the window's menu bar would. */
export async function chooseMenu(page, id) {
	await page.evaluate((item) => window.__FOLVANE__.chooseMenu(item), id);
}
