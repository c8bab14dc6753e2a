// The folvane-bridge program as the end-to-end tests start and stop it.
import { spawn } from 'node:child_process';

/**
 * Starts the bridge on a data folder; `url` resolves to the address it listens on.
 * `env` adds to or replaces variables of this process's environment for the bridge;
 * `args` are further options (the update stand-in's).
 */
export function startBridge(bridgePath, dataDir, env = {}, args = []) {
	const child = spawn(bridgePath, ['--data-dir', dataDir, ...args], {
		stdio: ['ignore', 'pipe', 'inherit'],
		env: { ...process.env, ...env }
	});
	const url = new Promise((resolve, reject) => {
		let seen = '';
		child.stdout.on('data', (chunk) => {
			seen += chunk;
			const m = /listening on (http:\/\/127\.0\.0\.1:\d+\/)/.exec(seen);
			if (m) resolve(m[1]);
		});
		child.on('exit', (code) => reject(new Error(`folvane-bridge ended with ${code}`)));
		setTimeout(() => reject(new Error('folvane-bridge did not start')), 20000);
	});
	return { child, url };
}

export function stopBridge(child) {
	return new Promise((resolve) => {
		if (child.exitCode !== null) return resolve();
		child.once('exit', resolve);
		child.kill('SIGTERM');
	});
}
