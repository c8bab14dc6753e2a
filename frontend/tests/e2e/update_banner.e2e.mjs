// The update banner against the real back-end and an HTTPS stand-in of the update
// service: an older package offered as a newer version is never offered, and the
// settings' check says why; a package whose signature does not match is refused, the
// banner says why once, and nothing changes; a verified one is downloaded with its
// progress, installed over the program file and restarted into.
//
//   FOLVANE_BRIDGE=build/dev/src/folvane-bridge node --test tests/e2e/update_banner.e2e.mjs
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { chmodSync, existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import { startBridge, stopBridge } from './bridge_process.mjs';
import { makeTls, makeUpdateKey, signPackage, startUpdateService } from './update_stand_in.mjs';

const bridgePath = process.env.FOLVANE_BRIDGE;
const chromiumPath = process.env.CHROMIUM ?? '/usr/bin/chromium';
const outputDir = process.env.FOLVANE_TEST_OUTPUT ?? tmpdir();

test('the update banner installs a verified update', async () => {
	assert.ok(bridgePath, 'FOLVANE_BRIDGE must name the folvane-bridge program');
	assert.ok(existsSync(chromiumPath), `${chromiumPath} is missing: install the Debian package chromium`);
	const root = mkdtempSync(join(tmpdir(), 'folvane-e2e-update-'));
	const dataDir = join(root, 'data');
	const binDir = join(dataDir, 'bin');
	mkdirSync(binDir, { recursive: true });
	// The installed program the bridge plays: a restart runs whatever this file holds then.
	const target = join(binDir, 'folvane');
	const marker = join(root, 'restarted-into');
	const oldProgram = `#!/bin/sh\necho old > '${marker}'\n`;
	const newProgram = Buffer.from(`#!/bin/sh\n# Folvane 0.3.0\necho new > '${marker}'\n${'#'.repeat(300_000)}\n`);
	writeFileSync(target, oldProgram);
	chmodSync(target, 0o750);

	const key = makeUpdateKey();
	// First a validly signed older package, offered as a far newer version.
	let version = '9.9.9';
	let signature = signPackage(key, newProgram, '0.1.0');
	const service = await startUpdateService(makeTls(root), newProgram, () => ({ version, signature }));
	const bridge = startBridge(bridgePath, dataDir, {}, [
		'--update-endpoint', `${service.url}/app/latest.json`,
		'--update-pubkey', key.setting,
		'--update-ca', join(root, 'ca.pem'),
		'--update-target', target
	]);
	const exited = new Promise((resolve) => bridge.child.once('exit', (code) => resolve(code)));
	const browser = await chromium.launch({
		executablePath: chromiumPath,
		args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
			'--disable-component-update', '--disable-sync']
	});
	const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
	const banner = page.locator('.update-banner');
	try {
		// The rollback: no banner, and the writer's own check says why.
		await page.goto(new URL('settings?tab=version', await bridge.url).href);
		await page.locator('.check-updates').click();
		await page
			.locator('.message.failed', {
				hasText: 'The update is offered as version 9.9.9 but was signed as version 0.1.0'
			})
			.waitFor({ timeout: 20000 });
		assert.equal(await banner.count(), 0, 'no offer is shown');
		assert.ok(service.requests.includes('/app/latest.json'));
		assert.ok(!service.requests.includes('/pkg'), 'the package was never downloaded');
		mkdirSync(outputDir, { recursive: true });
		await page.screenshot({ path: join(outputDir, 'update-rollback-refused.png') });

		// A signature of other bytes: offered, downloaded, refused; the banner says why,
		// once, and offers it no more.
		version = '0.3.0';
		signature = signPackage(key, Buffer.from(oldProgram), '0.3.0');
		await page.reload();
		await banner.getByText('Folvane 0.3.0 available').waitFor({ timeout: 20000 });
		await banner.getByRole('button', { name: 'Update Now' }).click();
		await banner
			.getByText("Folvane 0.3.0 was not installed: the update's signature does not match the package.")
			.waitFor({ timeout: 20000 });
		assert.equal(await banner.getByRole('button', { name: 'Update Now' }).count(), 0, 'no second download is offered');
		assert.ok(service.requests.includes('/pkg'), 'the package was downloaded');
		assert.equal(readFileSync(target, 'utf8'), oldProgram);
		assert.deepEqual(readdirSync(binDir), ['folvane'], 'no stray file beside the program');
		await page.screenshot({ path: join(outputDir, 'update-banner-refused.png') });
		// The writer's own check finds the same package: it says why it was not installed.
		await page.locator('.check-updates').click();
		await page
			.locator('.message.failed', { hasText: "The update's signature does not match the package" })
			.waitFor({ timeout: 20000 });
		assert.equal(await page.locator('.message.available').count(), 0, 'the refused package is offered no more');
		await page.screenshot({ path: join(outputDir, 'update-check-refused.png') });

		// "×" hides it for this run.
		await banner.getByRole('button', { name: 'Dismiss' }).click();
		await banner.waitFor({ state: 'detached' });

		// A verified package, offered again after the page starts anew.
		signature = signPackage(key, newProgram, '0.3.0');
		await page.reload();
		await banner.getByText('Folvane 0.3.0 available').waitFor({ timeout: 20000 });
		const states = [];
		await page.exposeFunction('__bannerState', (state) => states.push(state));
		await page.evaluate(() => {
			new MutationObserver(() => {
				const state = document.querySelector('.update-banner')?.dataset.state;
				if (state) window.__bannerState(state);
			}).observe(document.body, { subtree: true, childList: true, attributes: true });
		});
		await banner.getByRole('button', { name: 'Update Now' }).click();
		await banner.getByRole('button', { name: 'Install & Restart' }).waitFor({ timeout: 30000 });
		assert.equal(Buffer.compare(readFileSync(target), newProgram), 0, 'the exact bytes are installed');
		assert.equal(statSync(target).mode & 0o777, 0o750, 'with the program\'s mode');
		assert.deepEqual(readdirSync(binDir), ['folvane']);
		assert.deepEqual([...new Set(states)], ['downloading', 'ready'], 'the banner showed the download');
		mkdirSync(outputDir, { recursive: true });
		await page.screenshot({ path: join(outputDir, 'update-banner-ready.png') });

		// Install & Restart: the page is asked to save, the splash covers it, the program restarts.
		await banner.getByRole('button', { name: 'Install & Restart' }).click();
		await page.getByText('Folvane is updating... Please wait.').waitFor();
		await page.locator('.closing-overlay').waitFor();
		assert.equal(await exited, 0, 'the bridge ended by running the installed program');
		assert.equal(readFileSync(marker, 'utf8'), 'new\n', 'the restart ran the installed path');
	} catch (error) {
		mkdirSync(outputDir, { recursive: true });
		await page.screenshot({ path: join(outputDir, 'update-banner-failure.png') }).catch(() => {});
		throw error;
	} finally {
		await browser.close();
		await stopBridge(bridge.child);
		await service.close();
		rmSync(root, { recursive: true, force: true });
	}
});
