// The settings page against the real back-end: every tab is there, and a theme, an
// interface scale, a language, a backup folder and the application password chosen on it
// take effect at once (and the window preferences again after a reload). What reaches the
// database is read back with the sqlite3 tool.
//
//   FOLVANE_BRIDGE=build/dev/src/folvane-bridge node --test tests/e2e/settings.e2e.mjs
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import { answerDialogs, startBridge, stopBridge } from './bridge_process.mjs';
import { eventually } from './writer.mjs';

const bridgePath = process.env.FOLVANE_BRIDGE;
const chromiumPath = process.env.CHROMIUM ?? '/usr/bin/chromium';
const outputDir = process.env.FOLVANE_TEST_OUTPUT ?? tmpdir();

const TABS = ['Version', 'Language', 'Appearance', 'Editor', 'AI Settings', 'Usage Analytics', 'Behavior', 'Writing', 'Security', 'About Folvane'];

function setting(dataDir, key) {
	try {
		return execFileSync('sqlite3', ['-readonly', join(dataDir, 'folvane.db'), `SELECT value FROM settings WHERE key = '${key}'`], {
			encoding: 'utf8'
		}).trim();
	} catch (error) {
		if (error.code === 'ENOENT') throw new Error('the sqlite3 tool is missing: install the Debian package sqlite3');
		throw error;
	}
}

test('the settings tabs take effect at once', async () => {
	assert.ok(bridgePath, 'FOLVANE_BRIDGE must name the folvane-bridge program');
	assert.ok(existsSync(chromiumPath), `${chromiumPath} is missing: install the Debian package chromium`);
	const dataDir = mkdtempSync(join(tmpdir(), 'folvane-e2e-settings-'));
	const backups = join(dataDir, 'my-backups');
	mkdirSync(backups);
	const bridge = startBridge(bridgePath, dataDir);
	const browser = await chromium.launch({
		executablePath: chromiumPath,
		args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
			'--disable-component-update', '--disable-sync']
	});
	const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
	const calls = [];
	page.on('request', (req) => {
		if (req.url().endsWith('/__invoke')) calls.push(JSON.parse(req.postData() ?? '{}'));
	});
	const alerts = [];
	page.on('dialog', async (dialog) => {
		alerts.push(dialog.message());
		await dialog.accept();
	});
	const tab = (name) => page.locator('nav .tab', { hasText: name });
	// A setting the page saves without waiting for it: its text once it reads `expected`,
	// or what it reads after ten seconds, for the assertion to show.
	const settled = async (key, expected) => {
		const end = Date.now() + 10000;
		let value = setting(dataDir, key);
		while (value !== expected && Date.now() < end) {
			await new Promise((resolve) => setTimeout(resolve, 100));
			value = setting(dataDir, key);
		}
		return value;
	};
	const zooms = () => calls.filter((c) => c.cmd === 'plugin:webview|set_webview_zoom').map((c) => c.args.value);
	try {
		const base = await bridge.url;
		await page.goto(new URL('settings', base).href);
		await page.locator('[data-testid=app-version]', { hasText: '0.2.8' }).waitFor({ timeout: 20000 });
		// This bridge has no update key: the check says so rather than "Up to date".
		await page.locator('.check-updates').click();
		await page
			.locator('.message.no-self-update', { hasText: 'This build of Folvane does not update itself' })
			.waitFor({ timeout: 10000 });
		assert.equal(await page.locator('.message.up-to-date').count(), 0);
		assert.deepEqual((await page.locator('nav .tab').allTextContents()).map((s) => s.trim()), TABS);

		// Appearance: the theme and the interface scale change the window at once.
		await tab('Appearance').click();
		await page.getByRole('button', { name: 'Dark', exact: true }).click();
		assert.equal(await page.evaluate(() => document.documentElement.dataset.theme), 'dark');
		await page.locator('[data-preset=large]').click();
		await page.getByTestId('scale-value').filter({ hasText: '125%' }).waitFor();
		await page.getByRole('button', { name: 'Increase scale' }).click();
		await page.getByTestId('scale-value').filter({ hasText: '135%' }).waitFor();
		assert.deepEqual(zooms().slice(-2), [1.25, 1.35]);
		await page.getByRole('button', { name: 'Reset' }).click();
		await page.getByTestId('scale-value').filter({ hasText: '100%' }).waitFor();
		assert.equal(await page.getByRole('button', { name: 'Reset' }).count(), 0);
		await page.locator('[data-preset=large]').click();
		mkdirSync(outputDir, { recursive: true });
		await page.screenshot({ path: join(outputDir, 'settings-appearance-dark.png') });

		// ... and hold when the window starts again.
		calls.length = 0;
		await page.reload();
		await page.locator('[data-testid=app-version]', { hasText: '0.2.8' }).waitFor({ timeout: 20000 });
		assert.equal(await page.evaluate(() => document.documentElement.dataset.theme), 'dark');
		assert.deepEqual(zooms(), [1.25]);

		// Language: the choice is kept and the menu bar is relabelled.
		await tab('Language').click();
		await page.locator('.language-select').selectOption('de');
		await page.waitForFunction(() => localStorage.getItem('user_language') === 'de');
		assert.ok(calls.some((c) => c.cmd === 'set_menu_locale'), 'the menu was relabelled');
		await page.locator('.language-select').selectOption('en');

		// Behavior: the default folder, a chosen one, a refused one, and back to the default.
		await tab('Behavior').click();
		const location = page.locator('.backup-location');
		await page.waitForFunction(() => document.querySelector('.backup-location')?.value.includes('backups'));
		const defaultShown = await location.inputValue();
		assert.equal(await page.locator('.reset-folder').count(), 0);
		await answerDialogs(bridge, { files: [backups] });
		await page.locator('.choose-folder').click();
		await page.waitForFunction((b) => document.querySelector('.backup-location')?.value === b, backups);
		assert.equal(await settled('backup_folder', backups), backups);
		await answerDialogs(bridge, { files: [join(dataDir, 'no-such-folder')] });
		await page.locator('.choose-folder').click();
		await eventually(() => assert.deepEqual(alerts, ['Folder does not exist']));
		assert.equal(await location.inputValue(), backups);
		assert.equal(setting(dataDir, 'backup_folder'), backups);
		await page.locator('.reset-folder').click();
		await page.waitForFunction((d) => document.querySelector('.backup-location')?.value === d, defaultShown);
		assert.equal(await settled('backup_folder', ''), '');

		// Security: a password set, changed (a wrong current one first), removed.
		await tab('Security').click();
		await page.getByText('App lock is disabled.', { exact: false }).waitFor();
		const fill = async (current, next) => {
			if (current !== null) await page.locator('#current-password').fill(current);
			await page.locator('#new-password').fill(next);
			await page.locator('#confirm-password').fill(next);
		};
		await fill(null, 'harbour');
		await page.getByRole('button', { name: 'Set Password' }).click();
		await page.getByText('Password set. App will require it on next launch.').waitFor();
		await page.getByText('App lock is enabled.', { exact: false }).waitFor();
		const firstHash = setting(dataDir, 'app_lock_hash');
		assert.ok(firstHash.length > 0, 'a hash is stored');
		assert.ok(!firstHash.includes('harbour'));
		await page.getByText('New Password (min 4 chars)').waitFor();

		await fill('wrong', 'lights');
		await page.getByRole('button', { name: 'Change Password' }).click();
		await page.getByText('Current password is incorrect.').waitFor();
		assert.equal(setting(dataDir, 'app_lock_hash'), firstHash);
		await fill('harbour', 'lights');
		await page.getByRole('button', { name: 'Change Password' }).click();
		await page.getByText('Password set. App will require it on next launch.').waitFor();
		assert.notEqual(setting(dataDir, 'app_lock_hash'), firstHash);

		await page.locator('#current-password').fill('lights');
		await page.getByRole('button', { name: 'Remove Password' }).click();
		await page.getByText('App password removed.').waitFor();
		await page.getByText('App lock is disabled.', { exact: false }).waitFor();
		await page.getByText('Set Password (min 4 chars)').waitFor();
		assert.equal(setting(dataDir, 'app_lock_hash'), '');
		await page.screenshot({ path: join(outputDir, 'settings-security.png') });

		// "/settings?tab=about" opens About.
		await page.goto(new URL('settings?tab=about', base).href);
		await page.locator('.tab.active', { hasText: 'About Folvane' }).waitFor();
		await page.getByText('Buy Folvane a Coffee').waitFor();
	} catch (error) {
		mkdirSync(outputDir, { recursive: true });
		await page.screenshot({ path: join(outputDir, 'settings-failure.png') }).catch(() => {});
		throw error;
	} finally {
		await browser.close();
		await stopBridge(bridge.child);
		rmSync(dataDir, { recursive: true, force: true });
	}
});
