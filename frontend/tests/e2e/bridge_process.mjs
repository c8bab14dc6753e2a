// The folvane-bridge program as the end-to-end tests start and stop it.
import { spawn } from 'node:child_process';

/**
 * Starts the bridge on a data folder; `url` resolves to the address to open its pages at
 * (the launch address, which alone hands the page its script), `token` to
 * the run's token, which the test's own calls to the bridge carry.
 * `env` adds to or replaces variables of this process's environment for the bridge;
 * `args` are further options (the update stand-in's).
 */
export function startBridge(bridgePath, dataDir, env = {}, args = []) {
	const child = spawn(bridgePath, ['--data-dir', dataDir, ...args], {
		stdio: ['ignore', 'pipe', 'inherit'],
		env: { ...process.env, ...env }
	});
	let seen = '';
	const started = new Promise((resolve, reject) => {
		// Cleared once the bridge is up: a pending timer would hold the test's process 20 s.
		const late = setTimeout(() => reject(new Error('folvane-bridge did not start')), 20000);
		child.stdout.on('data', (chunk) => {
			seen += chunk;
			const m = /listening on (http:\/\/127\.0\.0\.1:\d+\/\S*)\ntoken ([0-9a-f]+)\n/.exec(seen);
			if (m) {
				clearTimeout(late);
				resolve({ url: m[1], token: m[2] });
			}
		});
		child.on('exit', (code) => {
			clearTimeout(late);
			reject(new Error(`folvane-bridge ended with ${code}`));
		});
	});
	const url = started.then((s) => s.url);
	const token = started.then((s) => s.token);
	// A caller that only awaits one of the two must not leave the other's failure unhandled.
	token.catch(() => {});
	return { child, url, token };
}

/**
 * What the program's native dialogs answer from now on: every confirmation `confirm`,
 * every file chooser (open or save) the paths of `files`, or cancelled when `files` is
 * null.
 */
export async function answerDialogs(bridge, { confirm = true, files = null } = {}) {
	const r = await fetch(new URL('__dialog_answers', await bridge.url), {
		method: 'POST',
		headers: { 'x-folvane-token': await bridge.token, 'content-type': 'application/json' },
		body: JSON.stringify({ confirm, files })
	});
	if (!r.ok) throw new Error(`the bridge refused the dialog answers: ${r.status} ${await r.text()}`);
}

/** Ends the bridge as Ctrl-C does; one that is still running 20 s later is killed, and the test fails. */
export function stopBridge(child) {
	return new Promise((resolve, reject) => {
		if (child.exitCode !== null || child.signalCode !== null) return resolve();
		const stuck = setTimeout(() => {
			child.kill('SIGKILL');
			reject(new Error('folvane-bridge did not end within 20 s of SIGTERM'));
		}, 20000);
		child.once('exit', () => {
			clearTimeout(stuck);
			resolve();
		});
		child.kill('SIGTERM');
	});
}
